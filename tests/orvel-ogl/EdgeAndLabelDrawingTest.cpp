#include "DrawnGraph.h"

#include <orvel/BooleanProperty.h>
#include <orvel/Figure.h>
#include <orvel/FigureProperty.h>
#include <orvel/GlGraphRenderingParameters.h>
#include <orvel/ViewProperties.h>

#include <QColor>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

using orv::Color;
using orv::Coord;
using orv::Size;

namespace {

const Color white(255, 255, 255);
const Color black(0, 0, 0);
const Color grey(200, 200, 200);

// Pixels darker than the threshold in the rectangle of widget pixels [x0, x1) x [y0, y1).
int darkIn(const QImage& image, int x0, int y0, int x1, int y1, int threshold = 100) {
  int count = 0;
  for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
    for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x)
      count += qGray(image.pixel(x, y)) < threshold;
  return count;
}

int darkPixels(const QImage& image, int threshold = 100) {
  return darkIn(image, 0, 0, image.width(), image.height(), threshold);
}

// The rows that hold dark pixels, top first.
std::vector<int> darkRows(const QImage& image, int x0 = 0, int x1 = 200) {
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y)
    if (darkIn(image, x0, y, x1, y + 1) > 0)
      rows.push_back(y);
  return rows;
}

class EdgeDrawing : public DrawnGraph {
 protected:
  // Two grey 40 x 40 nodes on row 99 of the widget, 100 apart between their borders.
  void SetUp() override {
    DrawnGraph::SetUp();
    a = addNode(shown, Coord(30, 100.5f), Size(40, 40), grey);
    b = addNode(shown, Coord(170, 100.5f), Size(40, 40), grey);
  }
  orv::node a, b;
};

TEST_F(EdgeDrawing, AnArrowheadShowsAtTheEndThatHasOneOnly) {
  orv::edge e = addEdge(shown, a, b, black);
  root->getProperty<orv::StringProperty>("viewTargetArrow")->setEdgeValue(e, "normal");
  QImage image = frame();
  // A column 8 pixels before the target's border crosses the head, one as far from the
  // source's crosses the line alone.
  EXPECT_GE(darkIn(image, 142, 90, 143, 110), 4);
  EXPECT_LE(darkIn(image, 58, 90, 59, 110), 2);
  EXPECT_GE(darkIn(image, 58, 90, 59, 110), 1);

  root->getProperty<orv::StringProperty>("viewSourceArrow")->setEdgeValue(e, "normal");
  root->getProperty<orv::StringProperty>("viewTargetArrow")->setEdgeValue(e, "none");
  image = frame();
  EXPECT_LE(darkIn(image, 142, 90, 143, 110), 2);
  EXPECT_GE(darkIn(image, 58, 90, 59, 110), 4);
}

TEST_F(EdgeDrawing, RoutesRunThroughTheirBendsOrAlongTheirCurves) {
  orv::edge e = addEdge(shown, a, b, black);
  // Up from a, across at the height of 170.5 (widget row 29), down to b.
  layout->setEdgeValue(e, {Coord(30, 170.5f), Coord(170, 170.5f)});
  QImage image = frame();
  EXPECT_GE(darkIn(image, 100, 29, 101, 30), 1);
  EXPECT_EQ(darkIn(image, 60, 95, 140, 105), 0) << "no straight line between the nodes";

  // The same points as a curve: a cubic from a's centre through (100, 160.5) at its middle.
  layout->setEdgeValue(
      e, {Coord(30, 100.5f), Coord(30, 180.5f), Coord(170, 180.5f), Coord(170, 100.5f)});
  root->getProperty<orv::BooleanProperty>("viewEdgeSpline")->setEdgeValue(e, true);
  image = frame();
  EXPECT_GE(darkIn(image, 100, 38, 101, 42), 1);
  EXPECT_EQ(darkIn(image, 95, 25, 105, 35), 0) << "not through the control points' line";
  EXPECT_EQ(darkIn(image, 60, 95, 140, 105), 0);
}

TEST_F(EdgeDrawing, EdgesBetweenTheSameNodesAreDrawnApartAndALabelShowsAtTheMiddle) {
  addEdge(shown, a, b, black);
  addEdge(shown, b, a, black);
  QImage image = frame();
  std::vector<int> rows = darkRows(image, 100, 101);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_GE(rows.back() - rows.front(), 4) << "the two edges overlap";

  shown->delEdge(shown->edges().back());
  orv::edge e = shown->edges().front();
  label->setEdgeValue(e, "flows");
  image = frame();
  // The one edge bows no more; its label stands above its middle, clear of the ends.
  EXPECT_GT(darkIn(image, 80, 70, 120, 98), 10);
  EXPECT_EQ(darkIn(image, 50, 70, 70, 98), 0);
  EXPECT_EQ(darkIn(image, 130, 70, 150, 98), 0);
}

using LabelDrawing = DrawnGraph;

TEST_F(LabelDrawing, LabelsShowWhileTheirFontIsLegible) {
  // The level's font size is 0.3 of its typical node's height: 18 units here.
  orv::node n = addNode(shown, Coord(100, 100), Size(120, 60), white);
  label->setNodeValue(n, "Label");
  orv::DoubleProperty* fontSize = root->getProperty<orv::DoubleProperty>("viewFontSize");
  struct Case {
    std::string name;
    double zoom;
    double fontSize;
    float minimumPixels;
    bool shown;
  };
  // Too small to read, the label is still read as the node's name at a readable size while the
  // node is wide enough for it, and the minimum holds for names too.
  for (const Case& c :
       {Case{"level's size", 1, 0, 6, true}, Case{"zoomed out, a name", 0.3, 0, 6, true},
        Case{"zoomed far out", 0.1, 0, 6, false}, Case{"minimum raised", 1, 0, 20, false},
        Case{"small font, a name", 1, 5, 6, true}, Case{"small font zoomed in", 2, 5, 6, true}}) {
    SCOPED_TRACE(c.name);
    mainCamera().setZoomFactor(c.zoom);
    fontSize->setNodeValue(n, c.fontSize);
    orv::GlGraphRenderingParameters parameters = composite()->getRenderingParameters();
    parameters.setMinimumLabelPixelSize(c.minimumPixels);
    composite()->setRenderingParameters(parameters);
    int dark = darkPixels(frame());
    if (c.shown)
      EXPECT_GT(dark, 20);
    else
      EXPECT_EQ(dark, 0);
  }
}

// Pixels of the rectangle that are a light grey: neither the white ground nor dark text.
int lightGreyIn(const QImage& image, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const QColor c = image.pixelColor(x, y);
      count += c.red() == c.green() && c.green() == c.blue() && c.red() >= 140 && c.red() <= 240;
    }
  return count;
}

// A text too small to read, a label or a figure's line alike, is a light grey bar where it
// stands, as wide as its text would be, where its node is too narrow to read it as a name; it is
// drawn as nothing only below a pixel and a half.
TEST_F(LabelDrawing, TextTooSmallToReadIsALightBarWhereItStands) {
  auto* fontSize = root->getProperty<orv::DoubleProperty>("viewFontSize");
  auto* figures = root->getProperty<orv::FigureProperty>(orv::VIEW_FIGURE);
  const orv::node labelled = addNode(shown, Coord(100, 150), Size(180, 40), white);
  label->setNodeValue(labelled, "a label of some words");
  const orv::node drawn = addNode(shown, Coord(100, 50), Size(180, 40), white);
  orv::FigurePrimitive line;
  line.kind = orv::FigurePrimitive::Kind::Text;
  line.points = {Coord(0, 0, 0)};
  line.text = "a figure's line of some words";
  figures->setNodeValue(drawn, orv::Figure({line}, orv::Figure::Scope::Labels));
  // 180 units wide while the texts are legible; 80, too narrow for either at a readable size,
  // while they are not.
  auto drawAt = [&](double size) {
    for (const orv::node n : {labelled, drawn})
      this->size->setNodeValue(n, Size(size < 12 ? 80 : 180, 40));
    fontSize->setNodeValue(labelled, size);
    line.font.size = size;
    figures->setNodeValue(drawn, orv::Figure({line}, orv::Figure::Scope::Labels));
    return frame();
  };
  // Legible at 12 units: the ink's extent, the label's around column 100 of rows 30 to 70, the
  // figure's line around that of rows 130 to 170.
  QImage image = drawAt(12);
  const auto inkOf = [&](int y0, int y1) {
    int first = -1, last = -1;
    for (int x = 0; x < 200; ++x)
      if (darkIn(image, x, y0, x + 1, y1) > 0) {
        first = first < 0 ? x : first;
        last = x;
      }
    return std::pair(first, last);
  };
  const auto [labelFirst, labelLast] = inkOf(30, 70);
  const auto [lineFirst, lineLast] = inkOf(130, 170);
  ASSERT_GE(labelFirst, 0);
  ASSERT_GE(lineFirst, 0);
  // Inside the nodes, clear of their grey borders.
  image = drawAt(4);
  for (const auto& [name, y0, y1, first, last] :
       {std::tuple("label", 33, 67, labelFirst, labelLast),
        std::tuple("figure's line", 133, 167, lineFirst, lineLast)}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(darkIn(image, 62, y0, 138, y1, 140), 0) << "nothing dark: no text";
    const int width = (last - first) / 3;
    EXPECT_GT(lightGreyIn(image, 62, y0, 138, y1), width / 2) << "a bar";
    EXPECT_EQ(lightGreyIn(image, 62, y0, 100 - width / 2 - 6, y1), 0) << "of the text's width";
    EXPECT_EQ(lightGreyIn(image, 100 + width / 2 + 6, y0, 138, y1), 0) << "of the text's width";
  }
  image = drawAt(1);
  EXPECT_EQ(lightGreyIn(image, 62, 33, 138, 67) + lightGreyIn(image, 62, 133, 138, 167), 0)
      << "a fraction of a pixel draws nothing";
}

// A name too small to read (a figure's first line, as a yEd state's, at 5 pixels) is read at a
// readable size in the room its node gives it, as glyphs and not as a bar; of two names that
// would stand over each other only one is read. (Where the node is too narrow for the name, it
// stays a bar: see TextTooSmallToReadIsALightBarWhereItStands.)
TEST_F(LabelDrawing, ANameTooSmallToReadIsReadWhereItsRoomHoldsItAndNamesNeverMeet) {
  auto* figures = root->getProperty<orv::FigureProperty>(orv::VIEW_FIGURE);
  const auto named = [&](Coord at, const std::string& name) {
    const orv::node n = addNode(shown, at, Size(120, 14), white);
    orv::FigurePrimitive line;
    line.kind = orv::FigurePrimitive::Kind::Text;
    line.points = {Coord(0, -2, 0)};
    line.text = name;
    line.font.size = 5;
    figures->setNodeValue(n, orv::Figure({line}, orv::Figure::Scope::Labels));
    return n;
  };
  named(Coord(100, 100), "waiting");
  QImage image = frame();
  const int alone = darkIn(image, 30, 85, 170, 115);
  EXPECT_GT(alone, 20) << "dark ink: text, not a light bar";
  // Glyphs: the dark columns of the line come in several runs, one or more a letter.
  int runs = 0;
  for (int x = 30, previous = 0; x < 170; ++x) {
    const int dark = darkIn(image, x, 85, x + 1, 115) > 0;
    runs += dark && !previous;
    previous = dark;
  }
  EXPECT_GE(runs, 4);
  const std::vector<int> rows = darkRows(image, 30, 170);
  ASSERT_FALSE(rows.empty());
  EXPECT_GE(rows.back() - rows.front() + 1, 6) << "about 9 pixels high, not 5";

  int last = 169;
  while (last > 30 && darkIn(image, last, 85, last + 1, 115) == 0)
    --last;

  // A second name 6 units lower and 20 to the right, where the first one's line stands: the
  // first is read, the second (offered later) not, so nothing dark lies right of the first.
  named(Coord(120, 94), "running");
  image = frame();
  EXPECT_GT(darkIn(image, 30, 85, 170, 115), alone * 2 / 3);
  EXPECT_EQ(darkIn(image, last + 2, 80, 190, 120), 0) << "not both";
}

TEST_F(LabelDrawing, ALevelSharesOneFontAndCutsWhatDoesNotFit) {
  // Two nodes of different heights, the same word: the same height of text in both.
  orv::node low = addNode(shown, Coord(50, 100), Size(80, 40), white);
  orv::node high = addNode(shown, Coord(150, 100), Size(80, 120), white);
  label->setNodeValue(low, "Hello");
  label->setNodeValue(high, "Hello");
  QImage image = frame();
  std::vector<int> lowRows = darkRows(image, 10, 90), highRows = darkRows(image, 110, 190);
  ASSERT_FALSE(lowRows.empty());
  ASSERT_FALSE(highRows.empty());
  EXPECT_NEAR(lowRows.back() - lowRows.front(), highRows.back() - highRows.front(), 1);

  // Too long for its node: cut to the node's width, not dropped.
  label->setNodeValue(low, "a label far too long for its node");
  image = frame();
  EXPECT_GT(darkIn(image, 10, 80, 90, 120), 20);
  EXPECT_EQ(darkIn(image, 0, 80, 10, 120) + darkIn(image, 90, 80, 110, 120), 0);

  // Two lines: two bands of text.
  label->setNodeValue(high, "one\ntwo");
  image = frame();
  highRows = darkRows(image, 110, 190);
  ASSERT_FALSE(highRows.empty());
  int gaps = 0;
  for (size_t i = 1; i < highRows.size(); ++i)
    gaps += highRows[i] > highRows[i - 1] + 1;
  EXPECT_EQ(gaps, 1);
}

TEST_F(LabelDrawing, ANodeDrawnLaterCoversTheLabelsUnderIt) {
  orv::node labelled = addNode(shown, Coord(100, 100), Size(120, 60), white);
  label->setNodeValue(labelled, "Label");
  addNode(shown, Coord(100, 100), Size(140, 80), white);
  EXPECT_EQ(darkPixels(frame()), 0);
  // The other way round, the label lies over the larger node.
  shown->delNode(labelled);
  labelled = addNode(shown, Coord(100, 100), Size(120, 60), white);
  label->setNodeValue(labelled, "Label");
  EXPECT_GT(darkPixels(frame()), 20);
}

class MetaNodeLabels : public DrawnGraph {
 protected:
  // A 160 x 100 metanode whose content is one node: drawn 90 x 90, centred, with 5 units above
  // and below it.
  void SetUp() override {
    DrawnGraph::SetUp();
    content = root->addSubGraph("content");
    inner = addNode(content, Coord(0, 0), Size(10, 10), white);
    metaNode = addNode(shown, Coord(100, 100), Size(160, 100), Color(0, 0, 200));
    shown->setMetaGraph(metaNode, content);
  }
  orv::Graph* content = nullptr;
  orv::node inner, metaNode;
};

TEST_F(MetaNodeLabels, AMetanodeLabelStaysClearOfItsContentAndContentLabelsShow) {
  label->setNodeValue(metaNode, "Group");
  QImage image = frame();
  // Too low a band for a line: the label stands just above the box (widget rows above 50),
  // and nothing of it is on the white content (widget pixels 55 to 145 both ways).
  EXPECT_GT(darkIn(image, 20, 0, 180, 50), 20);
  EXPECT_EQ(darkIn(image, 56, 56, 144, 144), 0);
  // With the white that reads on its blue fill as its label colour (as readers write it for
  // nodes whose file sets none), the title above the box still reads on the background.
  root->getProperty<orv::ColorProperty>(orv::VIEW_LABEL_COLOR)->setNodeValue(metaNode, white);
  EXPECT_GT(darkIn(frame(), 20, 0, 180, 50), 20);

  // The content's own label, drawn by the same rules as at its own level.
  label->setNodeValue(inner, "in");
  image = frame();
  EXPECT_GT(darkIn(image, 56, 56, 144, 144), 10);
}

// A metanode's title guides the way in: in a band that holds a readable line it is drawn at least
// at a readable size (about 9 pixels), whatever its font, and with its font once that is larger.
TEST_F(MetaNodeLabels, ATitleIsReadableWhileItsBandHoldsIt) {
  auto* fontSize = root->getProperty<orv::DoubleProperty>("viewFontSize");
  label->setNodeValue(metaNode, "Group");
  fontSize->setNodeValue(metaNode, 3);
  color->setNodeValue(metaNode, Color(220, 220, 220));
  // The content as wide as the box and flat: 144 x 14, a band of 43 units above it.
  layout->setNodeValue(inner, Coord(-45, 0));
  addNode(content, Coord(45, 0), Size(10, 10), white);
  // The height of the title's ink, the only dark pixels, with the view centred on the band.
  auto titleRows = [&](double zoom) {
    mainCamera().setCenter(Coord(100, 128, 0));
    mainCamera().setZoomFactor(zoom);
    const std::vector<int> rows = darkRows(frame());
    return rows.empty() ? 0 : rows.back() - rows.front() + 1;
  };
  const int atOne = titleRows(1), atTwo = titleRows(2);
  EXPECT_GE(atOne, 6) << "3 units at 1 pixel a unit, drawn readable";
  EXPECT_LE(atOne, 12);
  EXPECT_EQ(atTwo, atOne) << "6 pixels at twice the scale: still the readable size";
  EXPECT_GT(titleRows(5), atOne + 2) << "15 pixels: its own font";

  // A square content fills the box's height, leaving a band of 5 units: too low for a readable
  // line, the title is a bar.
  resetCamera();
  layout->setNodeValue(inner, Coord(0, 0));
  content->delNode(content->nodes().back());
  EXPECT_EQ(darkIn(frame(), 0, 0, 200, 200), 0);
}

TEST_F(MetaNodeLabels, AMetanodeShowsAFrameAndAnEmptyOneSaysSo) {
  // Beside the content, just inside the left border: the frame's darker blue, where a plain node
  // of the same colour shows its fill.
  QImage image = frame();
  QColor frameColour = image.pixelColor(21, 100);
  EXPECT_LE(frameColour.blue(), 175);
  EXPECT_TRUE(image.pixelColor(40, 100) == QColor(0, 0, 200));
  shown->setMetaGraph(metaNode, nullptr);
  image = frame();
  EXPECT_GE(image.pixelColor(21, 100).blue(), 195);

  // Empty: a light node with "empty" written in it, which a plain one of the same colour lacks.
  color->setNodeValue(metaNode, white);
  int plain = darkIn(frame(), 40, 80, 160, 120, 200);
  EXPECT_EQ(plain, 0);
  shown->setMetaGraph(metaNode, root->addSubGraph("nothing"));
  EXPECT_GT(darkIn(frame(), 40, 80, 160, 120, 200), 20);
}

}  // namespace
