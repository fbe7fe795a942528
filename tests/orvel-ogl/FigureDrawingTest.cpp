#include "DrawnGraph.h"

#include <orvel/Figure.h>
#include <orvel/FigureProperty.h>
#include <orvel/ViewProperties.h>

#include <QColor>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using orv::Color;
using orv::Coord;
using orv::Figure;
using orv::FigureFill;
using orv::FigureFont;
using orv::FigurePen;
using orv::FigurePrimitive;
using orv::Size;

namespace {

const Color white(255, 255, 255);
const Color black(0, 0, 0);
const Color red(255, 0, 0);
const Color blue(0, 0, 255);
const Color yellow(255, 230, 0);

FigurePen penOf(const Color& color, double width = 1,
                FigurePen::Style style = FigurePen::Style::Solid) {
  FigurePen pen;
  pen.color = color;
  pen.width = width;
  pen.style = style;
  return pen;
}

FigureFill solid(const Color& color) {
  FigureFill fill;
  fill.kind = FigureFill::Kind::Solid;
  fill.color = color;
  return fill;
}

FigurePrimitive shape(FigurePrimitive::Kind kind, std::vector<Coord> points, const FigurePen& pen,
                      const FigureFill& fill = FigureFill()) {
  FigurePrimitive primitive;
  primitive.kind = kind;
  primitive.points = std::move(points);
  primitive.pen = pen;
  primitive.fill = fill;
  return primitive;
}

FigurePrimitive rectangle(float x0, float y0, float x1, float y1, const FigurePen& pen,
                          const FigureFill& fill = FigureFill()) {
  return shape(FigurePrimitive::Kind::Polygon,
               {Coord(x0, y0, 0), Coord(x1, y0, 0), Coord(x1, y1, 0), Coord(x0, y1, 0)}, pen, fill);
}

FigurePrimitive line(float x0, float y0, float x1, float y1, const FigurePen& pen) {
  return shape(FigurePrimitive::Kind::Polyline, {Coord(x0, y0, 0), Coord(x1, y1, 0)}, pen);
}

FigurePrimitive ellipse(float x, float y, float radiusX, float radiusY, const FigurePen& pen,
                        const FigureFill& fill = FigureFill()) {
  return shape(FigurePrimitive::Kind::Ellipse, {Coord(x, y, 0), Coord(radiusX, radiusY, 0)}, pen,
               fill);
}

FigurePrimitive text(float x, float baseline, const std::string& line, double size,
                     FigurePrimitive::Align align = FigurePrimitive::Align::Center,
                     bool monospace = false) {
  FigurePrimitive primitive;
  primitive.kind = FigurePrimitive::Kind::Text;
  primitive.points = {Coord(x, baseline, 0)};
  primitive.pen = penOf(black);
  primitive.text = line;
  primitive.align = align;
  primitive.font.size = size;
  primitive.font.monospace = monospace;
  return primitive;
}

int darkIn(const QImage& image, int x0, int y0, int x1, int y1, int threshold = 110) {
  int count = 0;
  for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
    for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x)
      count += qGray(image.pixel(x, y)) < threshold;
  return count;
}

// The leftmost and rightmost columns with dark pixels in the rows [y0, y1); -1
// when none.
std::pair<int, int> inkColumns(const QImage& image, int y0, int y1) {
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x)
    if (darkIn(image, x, y0, x + 1, y1) > 0) {
      if (first < 0)
        first = x;
      last = x;
    }
  return {first, last};
}

::testing::AssertionResult pixelNear(const QImage& image, int x, int y, const Color& expected,
                                     int tolerance = 12) {
  const QColor actual = image.pixelColor(x, y);
  if (std::abs(actual.red() - expected.getR()) <= tolerance &&
      std::abs(actual.green() - expected.getG()) <= tolerance &&
      std::abs(actual.blue() - expected.getB()) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pixel (" << x << ", " << y << ") is (" << actual.red() << ", " << actual.green()
         << ", " << actual.blue() << "), expected " << expected;
}

class FigureDrawing : public DrawnGraph {
 protected:
  void SetUp() override {
    DrawnGraph::SetUp();
    figures = root->getProperty<orv::FigureProperty>(orv::VIEW_FIGURE);
  }

  // A node drawn by the figure, of the scope given, in the node's own frame.
  orv::node addFigureNode(Coord position, Size nodeSize, std::vector<FigurePrimitive> primitives,
                          Figure::Scope scope = Figure::Scope::Whole,
                          const Color& fill = Color(255, 0, 255)) {
    const orv::node n = addNode(shown, position, nodeSize, fill);
    figures->setNodeValue(n, Figure(std::move(primitives), scope));
    return n;
  }

  orv::FigureProperty* figures = nullptr;
};

// A record's fields: the outline, the dividers between fields and a text in
// each, all the figure's, none of the node's own shape; the figure fades with
// the node's alpha.
TEST_F(FigureDrawing, ARecordShowsItsFieldsDividersAndTexts) {
  // On pixel centres, so that the hairlines cover whole pixels.
  const orv::node record =
      addFigureNode(Coord(100.5f, 100.5f), Size(150, 40),
                    {rectangle(-75, -20, 75, 20, penOf(black), solid(white)),
                     line(-25, -20, -25, 20, penOf(black)), line(25, -20, 25, 20, penOf(black)),
                     text(-50, -5, "left", 14), text(0, -5, "mid", 14), text(50, -5, "right", 14)});
  label->setNodeValue(record, "a label the figure replaces");
  QImage image = frame();
  // Rows 85 to 115 of the widget hold the record; its dividers stand at columns
  // 75 and 125.
  for (int x : {75, 125})
    EXPECT_GE(darkIn(image, x - 1, 88, x + 2, 112), 20) << "divider at column " << x;
  EXPECT_EQ(darkIn(image, 20, 70, 180, 78), 0) << "nothing above the record";
  EXPECT_TRUE(pixelNear(image, 100, 88, white)) << "the figure's fill, not the node's magenta";
  for (auto [x0, x1] : {std::pair(27, 73), std::pair(77, 123), std::pair(127, 173)})
    EXPECT_GT(darkIn(image, x0, 90, x1, 110), 15) << "a text between " << x0 << " and " << x1;

  color->setNodeValue(record, Color(255, 0, 255, 0));
  image = frame();
  EXPECT_EQ(darkIn(image, 0, 0, 200, 200, 250), 0) << "faded out with the node";
}

// Cells filled in their colours, the rings of a double circle with white
// between them, and gradients: linear through its stops, radial from its centre
// outwards.
TEST_F(FigureDrawing, FillsRingsAndGradientsShowTheirColours) {
  addFigureNode(Coord(50, 150), Size(80, 40),
                {rectangle(-40, -20, 0, 20, penOf(black), solid(blue)),
                 rectangle(0, -20, 40, 20, penOf(black), solid(yellow))});
  addFigureNode(Coord(150, 150), Size(72, 72),
                {ellipse(0, 0, 30, 30, penOf(black, 2)), ellipse(0, 0, 36, 36, penOf(black, 2))});
  FigureFill linear;
  linear.kind = FigureFill::Kind::Linear;
  linear.from = Coord(-40, 0, 0);
  linear.to = Coord(40, 0, 0);
  linear.stops = {{0, red}, {0.5f, white}, {1, blue}};
  addFigureNode(
      Coord(50, 50), Size(80, 40),
      {rectangle(-40, -20, 40, 20, penOf(black, 0, FigurePen::Style::Invisible), linear)});
  FigureFill radial;
  radial.kind = FigureFill::Kind::Radial;
  radial.from = radial.to = Coord(0, 0, 0);
  radial.fromRadius = 0;
  radial.toRadius = 30;
  radial.stops = {{0, white}, {1, blue}};
  addFigureNode(Coord(150, 50), Size(60, 60),
                {ellipse(0, 0, 30, 30, penOf(black, 0, FigurePen::Style::Invisible), radial)});
  const QImage image = frame();
  EXPECT_TRUE(pixelNear(image, 30, 50, blue)) << "the left cell";
  EXPECT_TRUE(pixelNear(image, 70, 50, yellow)) << "the right cell";
  // The double circle centred on pixel (150, 50): rings 30 and 36 from the
  // centre.
  EXPECT_GT(darkIn(image, 178, 48, 182, 53), 0) << "the inner ring";
  EXPECT_GT(darkIn(image, 184, 48, 188, 53), 0) << "the outer ring";
  EXPECT_TRUE(pixelNear(image, 183, 50, white)) << "between the rings";
  EXPECT_TRUE(pixelNear(image, 150, 50, white)) << "inside the inner ring";
  // The linear gradient from column 10 (red) through 50 (white) to 90 (blue),
  // on row 150.
  EXPECT_TRUE(pixelNear(image, 11, 150, red, 20));
  EXPECT_TRUE(pixelNear(image, 30, 150, Color(255, 128, 128), 20));
  EXPECT_TRUE(pixelNear(image, 50, 150, white, 20));
  EXPECT_TRUE(pixelNear(image, 70, 150, Color(128, 128, 255), 20));
  EXPECT_TRUE(pixelNear(image, 89, 150, blue, 20));
  // The radial one, white at its centre (150, 150), blue at radius 30.
  EXPECT_TRUE(pixelNear(image, 150, 150, white, 20));
  EXPECT_TRUE(pixelNear(image, 165, 150, Color(128, 128, 255), 25));
  EXPECT_TRUE(pixelNear(image, 178, 150, blue, 30));
}

// A label the file places itself, left-aligned in a monospace font: it starts
// at its point and runs on beyond a narrow node, whole; characters of a fixed
// pitch take the same width.
TEST_F(FigureDrawing, ALabelsFigureTextIsLeftAlignedMonospacedAndNotCut) {
  const auto left = FigurePrimitive::Align::Left;
  addFigureNode(Coord(40, 150), Size(40, 30), {text(-20, -5, "iiiiiiiiii", 14, left, true)},
                Figure::Scope::Labels, Color(230, 230, 230));
  addFigureNode(Coord(40, 50), Size(40, 30), {text(-20, -5, "MMMMMMMMMM", 14, left, true)},
                Figure::Scope::Labels, Color(230, 230, 230));
  const QImage image = frame();
  const auto [narrowFirst, narrowLast] = inkColumns(image, 35, 62);
  const auto [wideFirst, wideLast] = inkColumns(image, 135, 162);
  ASSERT_GE(narrowFirst, 0);
  ASSERT_GE(wideFirst, 0);
  EXPECT_NEAR(narrowFirst, 20, 3) << "the line starts at the node's left side";
  EXPECT_GT(narrowLast, 70) << "and runs on past its right side, not cut";
  // Ten i's and ten M's of a fixed pitch end within a character of each other.
  EXPECT_NEAR(narrowLast, wideLast, 10);
}

// A level's own figure (a title on a band) lies beneath its elements: a node
// over it hides it. A node over another hides the other's figure, its text
// included, and contents show their nodes' figures inside their metanodes.
TEST_F(FigureDrawing, FiguresStackAsTheirElementsDoAtEveryDepth) {
  figures->setGraphValue(shown, Figure({rectangle(0, 160, 200, 200, penOf(black), solid(yellow)),
                                        text(100, 170, "The level's title", 16)},
                                       Figure::Scope::Whole));
  addNode(shown, Coord(20, 180), Size(30, 30), red);
  // A record covered by a plain node drawn after it.
  addFigureNode(
      Coord(60, 100), Size(80, 30),
      {rectangle(-40, -15, 40, 15, penOf(black), solid(white)), text(0, -5, "covered text", 14)});
  addNode(shown, Coord(60, 100), Size(90, 40), Color(200, 220, 255));
  // A metanode whose content holds two nodes drawn by black squares, side by side.
  orv::Graph* content = root->addSubGraph("content");
  for (float x : {1000.f, 1040.f}) {
    const orv::node inner = content->addNode();
    layout->setNodeValue(inner, Coord(x, 1000));
    size->setNodeValue(inner, Size(20, 20));
    color->setNodeValue(inner, white);
    figures->setNodeValue(inner, Figure({rectangle(-10, -10, 10, 10, penOf(black), solid(black))},
                                        Figure::Scope::Whole));
  }
  // The metanode drawn by a yellow figure in place of its fill and frame, its content over it.
  const orv::node metaNode = addFigureNode(
      Coord(150, 60), Size(60, 60), {rectangle(-30, -30, 30, 30, penOf(black), solid(yellow))});
  shown->setMetaGraph(metaNode, content);
  const QImage image = frame();
  EXPECT_TRUE(pixelNear(image, 180, 10, yellow)) << "the level's band";
  EXPECT_GT(darkIn(image, 40, 24, 160, 36), 20) << "its title";
  EXPECT_TRUE(pixelNear(image, 20, 20, red)) << "the node over the band";
  EXPECT_EQ(darkIn(image, 16, 81, 104, 119, 60), 0) << "the covered record's text";
  // The content, 54 x 18 pixels centred on pixel (150, 140), in the metanode's 60 x 60.
  EXPECT_TRUE(pixelNear(image, 131, 140, black)) << "the content's figures";
  EXPECT_TRUE(pixelNear(image, 150, 120, yellow)) << "the metanode's figure above its content";
  EXPECT_TRUE(pixelNear(image, 122, 112, yellow)) << "and where its frame would be";
}

// A rounded box as Graphviz writes it, one closed curve whose straight sides are pieces with
// their controls on their ends: drawn as a hairline, each side is an unbroken line, between
// pixels as well as on them.
TEST_F(FigureDrawing, ARoundedBoxsStraightSidesAreUnbrokenHairlines) {
  // The box from (-20, -20) to (20, 20) about its node, corners of radius 16.
  const float r = 16, h = 20, k = 8;
  std::vector<Coord> controls{Coord(h - r, h, 0)};
  auto straight = [&](float x, float y) {
    const Coord from = controls.back();
    controls.insert(controls.end(), {from, Coord(x, y, 0), Coord(x, y, 0)});
  };
  auto corner = [&](Coord c1, Coord c2, Coord to) {
    controls.insert(controls.end(), {c1, c2, to});
  };
  straight(-h + r, h);
  corner(Coord(-h + k, h, 0), Coord(-h, h - k, 0), Coord(-h, h - r, 0));
  straight(-h, -h + r);
  corner(Coord(-h, -h + k, 0), Coord(-h + k, -h, 0), Coord(-h + r, -h, 0));
  straight(h - r, -h);
  corner(Coord(h - k, -h, 0), Coord(h, -h + k, 0), Coord(h, -h + r, 0));
  straight(h, h - r);
  corner(Coord(h, h - k, 0), Coord(h - k, h, 0), Coord(h - r, h, 0));
  for (const float centre : {100.5f, 100.f}) {
    SCOPED_TRACE(centre);
    const orv::node box =
        addFigureNode(Coord(centre, centre), Size(40, 40),
                      {shape(FigurePrimitive::Kind::BSpline, controls, penOf(black, 0.5))},
                      Figure::Scope::Whole, white);
    const QImage image = frame();
    // The sides stand 20 pixels from the centre, their straight parts within 4 of its row or
    // column.
    const int low = int(centre) - 20, high = int(centre) + 20;
    for (int along = int(centre) - 3; along < int(centre) + 3; ++along) {
      SCOPED_TRACE(along);
      EXPECT_GT(darkIn(image, low - 1, along, low + 1, along + 1, 160), 0) << "the left side";
      EXPECT_GT(darkIn(image, high - 1, along, high + 1, along + 1, 160), 0) << "the right side";
      EXPECT_GT(darkIn(image, along, low - 1, along + 1, low + 1, 160), 0) << "the top";
      EXPECT_GT(darkIn(image, along, high - 1, along + 1, high + 1, 160), 0) << "the bottom";
    }
    shown->delNode(box);
  }
}

// A circle written as a polygon of many corners, each under a pixel apart (Graphviz writes a
// distorted ellipse so), drawn as a hairline: a closed line, dark all round.
TEST_F(FigureDrawing, APolygonOfManyCornersIsAnUnbrokenHairline) {
  constexpr int corners = 400;
  constexpr float radius = 20;
  std::vector<Coord> points;
  for (int i = 0; i < corners; ++i) {
    const double angle = 2 * M_PI * i / corners;
    points.emplace_back(float(radius * std::cos(angle)), float(radius * std::sin(angle)), 0.f);
  }
  addFigureNode(Coord(100, 100), Size(40, 40),
                {shape(FigurePrimitive::Kind::Polygon, points, penOf(black, 0.5))},
                Figure::Scope::Whole, white);
  const QImage image = frame();
  for (int step = 0; step < 72; ++step) {
    const double angle = 2 * M_PI * step / 72;
    const int x = int(std::lround(100 + radius * std::cos(angle)));
    const int y = int(std::lround(100 - radius * std::sin(angle)));
    EXPECT_GT(darkIn(image, x - 1, y - 1, x + 1, y + 1, 160), 0) << "at " << step * 5 << " degrees";
  }
}

// An edge drawn by its figure: the figure's dashed route instead of the edge's
// straight line.
TEST_F(FigureDrawing, AnEdgeFigureReplacesItsLineAndDashesAlternate) {
  const orv::node a = addNode(shown, Coord(20, 100), Size(20, 20), Color(200, 200, 200));
  const orv::node b = addNode(shown, Coord(180, 100), Size(20, 20), Color(200, 200, 200));
  const orv::edge e = addEdge(shown, a, b, black);
  figures->setEdgeValue(
      e,
      Figure({shape(FigurePrimitive::Kind::Polyline,
                    {Coord(30, 100, 0), Coord(30, 160, 0), Coord(170, 160, 0), Coord(170, 100, 0)},
                    penOf(black, 2, FigurePen::Style::Dashed))},
             Figure::Scope::Whole));
  const QImage image = frame();
  EXPECT_EQ(darkIn(image, 50, 98, 150, 103), 0) << "no straight line";
  // Along row 40, the dashes of 12 units with gaps of 12.
  int dark = 0, runs = 0;
  bool inDash = false;
  for (int x = 40; x < 160; ++x) {
    const bool isDark = darkIn(image, x, 38, x + 1, 43) > 0;
    dark += isDark;
    runs += isDark && !inDash;
    inDash = isDark;
  }
  EXPECT_GE(runs, 4);
  EXPECT_NEAR(dark, 60, 15);
}

}  // namespace
