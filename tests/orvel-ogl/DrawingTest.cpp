#include "DrawnGraph.h"

#include <orvel/DefaultColors.h>
#include <orvel/NodeShape.h>
#include <orvel/Observable.h>
#include <orvel/ViewProperties.h>

#include <QColor>
#include <QCoreApplication>
#include <QSignalSpy>

#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <utility>

using orv::Color;
using orv::Coord;
using orv::Size;

namespace {

const Color red(255, 0, 0);
const Color green(0, 200, 0);
const Color blue(0, 0, 255);

::testing::AssertionResult pixelIs(const QImage& image, int x, int y, const Color& expected,
                                   int tolerance = 3) {
  QColor actual = image.pixelColor(x, y);
  if (std::abs(actual.red() - expected.getR()) <= tolerance &&
      std::abs(actual.green() - expected.getG()) <= tolerance &&
      std::abs(actual.blue() - expected.getB()) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pixel (" << x << ", " << y << ") is (" << actual.red() << ", " << actual.green()
         << ", " << actual.blue() << "), expected " << expected;
}

// Pixels of the rectangle [x0, x1) x [y0, y1) that are not the white background.
int paintedPixels(const QImage& image, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255))
        ++count;
  return count;
}

using Drawing = DrawnGraph;

TEST_F(Drawing, NodeColourBlendsOverTheBackgroundByItsAlpha) {
  // Large and oblong nodes are drawn as quads, small and square ones as points.
  for (Size nodeSize : {Size(40, 40), Size(6, 2), Size(6, 6), Size(2, 2)}) {
    orv::node n = addNode(shown, Coord(100, 100), nodeSize, red);
    struct Case {
      unsigned char alpha;
      Color expected;
    };
    for (const Case& c : {Case{255, red}, Case{0, Color(255, 255, 255)},
                          Case{128, Color(255, 127, 127)}, Case{255, red}}) {
      SCOPED_TRACE(testing::Message() << "size " << nodeSize << ", alpha " << int(c.alpha));
      // Held observers, as during a fade: the frame must still show the current colour.
      orv::Observable::holdObservers();
      color->setNodeValue(n, Color(255, 0, 0, c.alpha));
      QImage image = frame();
      orv::Observable::unholdObservers();
      EXPECT_TRUE(pixelIs(image, 100, 100, c.expected));
      EXPECT_TRUE(pixelIs(image, 10, 10, Color(255, 255, 255)));
    }
    shown->delNode(n);
  }
}

TEST_F(Drawing, BackgroundComesFromTheScene) {
  widget->getScene()->setBackgroundColor(blue);
  EXPECT_TRUE(pixelIs(frame(), 50, 50, blue));
}

TEST_F(Drawing, DrawTellsThatAFrameWasDrawn) {
  QSignalSpy drawn(widget.get(), &orv::GlMainWidget::viewDrawn);
  widget->draw(true);
  widget->draw(false);
  ASSERT_EQ(drawn.count(), 2);
  EXPECT_EQ(drawn.at(0).at(0).value<orv::GlMainWidget*>(), widget.get());
  EXPECT_TRUE(drawn.at(0).at(1).toBool());
  EXPECT_FALSE(drawn.at(1).at(1).toBool());
}

TEST_F(Drawing, EdgesAreLinesInTheirColourUnderTheNodes) {
  // Through the middle of pixel row 99, which the one-pixel line then covers whole.
  orv::node a = addNode(shown, Coord(20, 100.5f), Size(10, 10), red);
  orv::node b = addNode(shown, Coord(180, 100.5f), Size(10, 10), red);
  addEdge(shown, a, b, green);
  QImage image = frame();
  EXPECT_TRUE(pixelIs(image, 100, 99, green));
  EXPECT_TRUE(pixelIs(image, 100, 96, Color(255, 255, 255)));
  EXPECT_TRUE(pixelIs(image, 20, 99, red));
}

TEST_F(Drawing, LaterNodesAreDrawnOnTop) {
  addNode(shown, Coord(60, 100), Size(2, 2), green);
  addNode(shown, Coord(100, 100), Size(100, 60), red);
  addNode(shown, Coord(110, 100), Size(20, 20), blue);
  addNode(shown, Coord(80, 110), Size(2, 2), green);
  QImage image = frame();
  EXPECT_TRUE(pixelIs(image, 110, 100, blue));
  EXPECT_TRUE(pixelIs(image, 70, 100, red));
  // The small nodes: hidden below the large one, shown above it.
  EXPECT_TRUE(pixelIs(image, 60, 100, red));
  EXPECT_TRUE(pixelIs(image, 80, 90, green));
}

// Small square nodes are points, which the GL drops when their centre is out of the viewport:
// one straddling the border must still show the part that is inside.
TEST_F(Drawing, NodesAcrossTheBorderShowTheirInsidePart) {
  struct Case {
    Coord position;
    int x, y;
  };
  for (const Case& c : {Case{Coord(-2, 100), 0, 100}, Case{Coord(202, 100), 199, 100},
                        Case{Coord(100, 202), 100, 0}, Case{Coord(100, -2), 100, 199}}) {
    SCOPED_TRACE(testing::Message() << "node at " << c.position);
    orv::node n = addNode(shown, c.position, Size(6, 6), red);
    QImage image = frame();
    EXPECT_TRUE(pixelIs(image, c.x, c.y, red));
    shown->delNode(n);
  }
}

TEST_F(Drawing, NothingIsDrawnOutsideTheCameraViewport) {
  // A node far larger than the viewport, and a point-sized one just beyond its left border.
  addNode(shown, Coord(100, 100), Size(1000, 1000), red);
  mainCamera().setViewport(50, 50, 100, 100);
  addNode(shown, Coord(-4, 100), Size(4, 4), green);
  QImage image = frame();
  EXPECT_TRUE(pixelIs(image, 100, 100, red));
  for (auto [x, y] :
       {std::pair{48, 100}, std::pair{151, 100}, std::pair{100, 48}, std::pair{100, 151}})
    EXPECT_TRUE(pixelIs(image, x, y, Color(255, 255, 255)));
}

// A metanode of 100 x 50 whose content, two nodes 30 apart, measures 40 x 10: with the framing
// margin around it, 44.4 x 11.1, scaled by 2.25 to fit the node's width, it is 22.5 high and
// centred in the node.
class MetaNodeDrawing : public DrawnGraph {
 protected:
  void SetUp() override {
    DrawnGraph::SetUp();
    content = root->addSubGraph("content");
    addNode(content, Coord(0, 0), Size(10, 10), red);
    addNode(content, Coord(30, 0), Size(10, 10), green);
    metaNode = addNode(shown, Coord(100, 100), Size(100, 50), blue);
    shown->setMetaGraph(metaNode, content);
  }

  orv::Graph* content = nullptr;
  orv::node metaNode;
};

TEST_F(MetaNodeDrawing, ShowsItsContentScaledToFitWithItsProportions) {
  QImage image = frame();
  EXPECT_TRUE(pixelIs(image, 63, 100, red));
  EXPECT_TRUE(pixelIs(image, 137, 100, green));
  // Between the content nodes, and above and below the content's box: the metanode itself.
  EXPECT_TRUE(pixelIs(image, 100, 100, blue));
  EXPECT_TRUE(pixelIs(image, 63, 85, blue));
  EXPECT_TRUE(pixelIs(image, 63, 115, blue));
  // The content stays while the metanode fades out.
  color->setNodeValue(metaNode, Color(0, 0, 255, 0));
  image = frame();
  EXPECT_TRUE(pixelIs(image, 63, 100, red));
  EXPECT_TRUE(pixelIs(image, 100, 100, Color(255, 255, 255)));
}

TEST_F(MetaNodeDrawing, ContentNeedsARendererThePermissionAndDepth) {
  struct Case {
    std::string name;
    bool renderer;
    bool displayMetaNodes;
    unsigned int depth;
    bool contentShown;
  };
  for (const Case& c :
       {Case{"all allowed", true, true, 1, true}, Case{"no renderer", false, true, 3, false},
        Case{"not displayed", true, false, 3, false}, Case{"depth 0", true, true, 0, false}}) {
    SCOPED_TRACE(c.name);
    widget->getScene()->setGraph(shown, c.renderer ? &metaNodeRenderer : nullptr);
    orv::GlGraphRenderingParameters parameters = composite()->getRenderingParameters();
    parameters.setDisplayMetaNodes(c.displayMetaNodes);
    parameters.setMetaNodeDepth(c.depth);
    composite()->setRenderingParameters(parameters);
    EXPECT_TRUE(pixelIs(frame(), 63, 100, c.contentShown ? red : blue));
  }
}

TEST_F(MetaNodeDrawing, NestedContentIsDrawnDownToTheDepth) {
  // The green content node becomes a metanode holding one yellow node.
  orv::node greenNode = content->nodes().back();
  orv::Graph* inner = root->addSubGraph("inner");
  addNode(inner, Coord(500, 500), Size(4, 4), Color(255, 255, 0));
  content->setMetaGraph(greenNode, inner);
  struct Case {
    unsigned int depth;
    Color expected;
  };
  for (const Case& c : {Case{1, green}, Case{2, Color(255, 255, 0)}}) {
    SCOPED_TRACE(c.depth);
    orv::GlGraphRenderingParameters parameters = composite()->getRenderingParameters();
    parameters.setMetaNodeDepth(c.depth);
    composite()->setRenderingParameters(parameters);
    EXPECT_TRUE(pixelIs(frame(), 137, 100, c.expected));
  }
}

// A faded-out metanode at the end of an entering animation shows just what the meta-graph's own
// view shows: the content with its edges, and none of the outer edges that reach the metanode.
TEST_F(MetaNodeDrawing, FadedOutContentLooksLikeTheMetaGraphItself) {
  // Off the pixel boundaries, so that both views round lines to the same pixels.
  layout->setNodeValue(metaNode, Coord(100.4f, 100.4f));
  color->setNodeValue(metaNode, Color(0, 0, 255, 0));
  addEdge(content, content->nodes().front(), content->nodes().back(), blue);
  orv::node outer = addNode(shown, Coord(100.4f, 180), Size(10, 10), red);
  addEdge(shown, metaNode, outer, green);
  addEdge(shown, outer, metaNode, green);
  QImage inMetaNode = frame();
  // The two outer edges bow apart; each shows beside the straight line.
  int greenPixels = 0;
  for (int x = 80; x < 120; ++x) {
    QColor pixel = inMetaNode.pixelColor(x, 50);
    greenPixels += pixel.green() - pixel.red() > 50 && pixel.green() - pixel.blue() > 50;
  }
  EXPECT_GE(greenPixels, 2);

  // The content alone, 2.25 pixels per unit, its centre (15, 0) where the metanode's centre was.
  widget->getScene()->setGraph(content, &metaNodeRenderer);
  orv::Camera& camera = mainCamera();
  camera.setCenter(Coord(15 - 0.4f / 2.25f, -0.4f / 2.25f, 0));
  camera.setZoomFactor(2.25);
  QImage metaGraphItself = frame();
  EXPECT_TRUE(pixelIs(metaGraphItself, 100, 99, blue));

  // The metanode's box, 100 x 50 around its centre.
  int differing = 0;
  for (int y = 76; y < 125; ++y)
    for (int x = 51; x < 150; ++x)
      if (!pixelIs(inMetaNode, x, y,
                   orv::Color(metaGraphItself.pixelColor(x, y).red(),
                              metaGraphItself.pixelColor(x, y).green(),
                              metaGraphItself.pixelColor(x, y).blue())))
        ++differing;
  EXPECT_EQ(differing, 0);
}

TEST_F(Drawing, MistypedViewPropertiesDrawAndPickNothing) {
  orv::Graph odd;
  odd.getLocalProperty<orv::DoubleProperty>("viewLayout");
  odd.getLocalProperty<orv::DoubleProperty>("viewColor");
  odd.addNode();
  widget->getScene()->setGraph(&odd);
  EXPECT_TRUE(pixelIs(frame(), 100, 100, Color(255, 255, 255)));
  orv::SelectedEntity entity;
  EXPECT_FALSE(widget->pickNodesEdges(100, 100, entity));
  widget->getScene()->setGraph(nullptr);
}

}  // namespace

namespace {

// A 120 x 80 node of each shape centred in the view: the share of its box it paints, a pixel of
// its box it leaves white and one near its outline it paints. Pixel (x, y) is world (x, 200 - y).
TEST_F(Drawing, EachShapeIsDrawnByItsTrueOutline) {
  const struct {
    const char* text;
    double area;
    int outsideX, outsideY, insideX, insideY;
  } cases[] = {
      {orv::NODE_SHAPE_RECTANGLE, 1, 38, 100, 42, 62},
      {orv::NODE_SHAPE_ROUND_RECTANGLE, 0.977, 41, 61, 41, 100},
      {orv::NODE_SHAPE_ELLIPSE, 0.785, 47, 67, 60, 75},
      {orv::NODE_SHAPE_DIAMOND, 0.5, 70, 70, 100, 64},
      // Apex up: the top corners are left out.
      {orv::NODE_SHAPE_TRIANGLE, 0.5, 50, 70, 55, 135},
      {orv::NODE_SHAPE_HEXAGON, 0.75, 45, 65, 75, 63},
      {orv::NODE_SHAPE_OCTAGON, 0.828, 43, 63, 43, 90},
      {orv::NODE_SHAPE_PARALLELOGRAM, 0.75, 45, 65, 155, 63},
      {orv::NODE_SHAPE_TRAPEZIUM, 0.75, 155, 63, 155, 137},
      {orv::NODE_SHAPE_NOTE, 0.985, 158, 62, 42, 62},
  };
  auto* shape = root->getProperty<orv::StringProperty>(orv::VIEW_SHAPE);
  orv::node n = addNode(shown, Coord(100, 100), Size(120, 80), red);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    shape->setNodeValue(n, c.text);
    QImage image = frame();
    EXPECT_TRUE(pixelIs(image, 100, 100, red));
    EXPECT_TRUE(pixelIs(image, c.outsideX, c.outsideY, Color(255, 255, 255)));
    EXPECT_FALSE(pixelIs(image, c.insideX, c.insideY, Color(255, 255, 255)));
    EXPECT_NEAR(paintedPixels(image, 40, 60, 160, 140) / (120.0 * 80), c.area, 0.02);
    // Nothing beyond the box.
    EXPECT_EQ(paintedPixels(image, 0, 0, 200, 200), paintedPixels(image, 40, 60, 160, 140));
  }
  // Turned a quarter, the triangle points left.
  rotation->setNodeValue(n, 90);
  shape->setNodeValue(n, orv::NODE_SHAPE_TRIANGLE);
  QImage image = frame();
  EXPECT_TRUE(pixelIs(image, 65, 100, red));
  EXPECT_TRUE(pixelIs(image, 65, 50, Color(255, 255, 255)));
  EXPECT_TRUE(pixelIs(image, 135, 50, red));
}

TEST_F(Drawing, BordersTakeTheNodesColourWidthAndPattern) {
  const Color grey(200, 200, 200);
  orv::node n = addNode(shown, Coord(100.5f, 100.5f), Size(101, 101), grey);
  // Without border properties: a darker shade of the fill, one pixel wide, the one a reader
  // writes for a node without a border colour of its own.
  QImage image = frame();
  EXPECT_TRUE(pixelIs(image, 50, 100, Color(120, 120, 120)));
  EXPECT_TRUE(pixelIs(image, 50, 100, orv::defaultBorderColor(grey)));
  EXPECT_TRUE(pixelIs(image, 51, 100, grey));

  auto* borderColor = root->getProperty<orv::ColorProperty>(orv::VIEW_BORDER_COLOR);
  auto* borderWidth = root->getProperty<orv::DoubleProperty>(orv::VIEW_BORDER_WIDTH);
  auto* borderStyle = root->getProperty<orv::StringProperty>(orv::VIEW_BORDER_STYLE);
  borderColor->setNodeValue(n, blue);
  borderWidth->setNodeValue(n, 6);
  image = frame();
  EXPECT_TRUE(pixelIs(image, 50, 100, blue));
  EXPECT_TRUE(pixelIs(image, 55, 100, blue));
  EXPECT_TRUE(pixelIs(image, 57, 100, grey));
  EXPECT_TRUE(pixelIs(image, 100, 100, grey));

  // Dashed: along the left side, both the border's colour and the fill show in the band.
  borderStyle->setNodeValue(n, orv::LINE_STYLE_DASHED);
  image = frame();
  int dashes = 0, gaps = 0;
  for (int y = 60; y < 140; ++y) {
    if (pixelIs(image, 52, y, blue))
      ++dashes;
    else if (pixelIs(image, 52, y, grey))
      ++gaps;
  }
  EXPECT_GT(dashes, 20);
  EXPECT_GT(gaps, 20);

  // A negative width draws no border at all.
  borderWidth->setNodeValue(n, -1);
  image = frame();
  EXPECT_TRUE(pixelIs(image, 50, 100, grey));
}

TEST_F(Drawing, NonFiniteOrHugeElementsAreSkippedAndTheRestStaysInView) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  orv::node good = addNode(shown, Coord(100, 100), Size(40, 40), red);
  orv::node bad[] = {addNode(shown, Coord(nan, 100), Size(40, 40), green),
                     addNode(shown, Coord(100, infinity), Size(40, 40), green),
                     addNode(shown, Coord(1e35f, -1e35f), Size(40, 40), green),
                     addNode(shown, Coord(20, 20), Size(infinity, 40), green),
                     addNode(shown, Coord(20, 20), Size(40, 5e30f), green)};
  for (orv::node end : bad)
    addEdge(shown, good, end, blue);
  // A metanode whose content holds a huge coordinate beside a drawable node.
  orv::Graph* content = root->addSubGraph("content");
  addNode(content, Coord(0, 0), Size(10, 10), blue);
  addNode(content, Coord(1e38f, 0), Size(10, 10), green);
  orv::node metaNode = addNode(shown, Coord(170, 170), Size(20, 20), red);
  shown->setMetaGraph(metaNode, content);

  widget->getScene()->centerScene();
  QImage image = frame();
  // Framed on what can be drawn: the red node and the metanode, with its blue content.
  orv::Coord at = mainCamera().worldToScreen(Coord(100, 100));
  EXPECT_TRUE(pixelIs(image, int(at[0]), int(at[1]), red));
  at = mainCamera().worldToScreen(Coord(170, 170));
  EXPECT_TRUE(pixelIs(image, int(at[0]), int(at[1]), blue));
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      ASSERT_FALSE(pixelIs(image, x, y, green)) << x << ", " << y;
  orv::SelectedEntity entity;
  at = mainCamera().worldToScreen(Coord(100, 100));
  EXPECT_TRUE(widget->pickNodesEdges(int(at[0]), int(at[1]), entity));
  EXPECT_EQ(entity.getNode(), good);
}

}  // namespace

namespace {

// Showing a view paints it more than once (resize, expose) and callers draw it too: a frame is
// drawn only when something it shows changed, held notifications included.
TEST_F(Drawing, AFrameIsDrawnAgainOnlyWhenWhatItShowsChanged) {
  orv::node n = addNode(shown, Coord(100, 100), Size(40, 40), red);
  widget->draw(false);
  QCoreApplication::processEvents();
  const unsigned long long first = widget->framesDrawn();
  widget->draw(false);
  widget->update();
  QCoreApplication::processEvents();
  EXPECT_EQ(widget->framesDrawn(), first) << "nothing changed";
  EXPECT_TRUE(pixelIs(widget->grabFramebuffer(), 100, 100, red));

  const struct {
    const char* name;
    std::function<void()> change;
    Color expected;
  } changes[] = {
      {"a colour", [&] { color->setNodeValue(n, blue); }, blue},
      {"a colour while held",
       [&] {
         orv::Observable::holdObservers();
         color->setNodeValue(n, green);
       },
       green},
      {"the camera", [&] { mainCamera().setCenter(Coord(160, 100, 0)); }, Color(255, 255, 255)},
      {"the background", [&] { widget->getScene()->setBackgroundColor(red); }, red},
  };
  unsigned long long drawn = widget->framesDrawn();
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    c.change();
    widget->draw(false);
    EXPECT_EQ(widget->framesDrawn(), ++drawn);
    // The node spans 80 to 120; a camera 60 to the right shows at 85 what is at 145.
    EXPECT_TRUE(pixelIs(widget->grabFramebuffer(), 85, 100, c.expected));
    if (orv::Observable::observersHoldCounter() > 0)
      orv::Observable::unholdObservers();
  }
  widget->resize(180, 200);
  QCoreApplication::processEvents();
  EXPECT_EQ(widget->framesDrawn(), drawn + 1) << "a new framebuffer";
}

}  // namespace
