#include "DrawnGraph.h"

#include <orvel/Observable.h>

#include <QColor>
#include <QSignalSpy>

#include <cstdlib>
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

int darkPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 100)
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
  orv::node a = addNode(shown, Coord(20, 100), Size(10, 10), red);
  orv::node b = addNode(shown, Coord(180, 100), Size(10, 10), red);
  addEdge(shown, a, b, green);
  QImage image = frame();
  EXPECT_TRUE(pixelIs(image, 100, 100, green));
  EXPECT_TRUE(pixelIs(image, 100, 96, Color(255, 255, 255)));
  EXPECT_TRUE(pixelIs(image, 20, 100, red));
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

// A metanode of 100 x 50 whose content, two nodes 30 apart, measures 40 x 10: scaled by 2.5
// to fit the node's width, it is 25 high and centred in the node.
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
  EXPECT_TRUE(pixelIs(inMetaNode, 100, 50, green));

  // The content alone, 2.5 pixels per unit, its centre (15, 0) where the metanode's centre was.
  widget->getScene()->setGraph(content, &metaNodeRenderer);
  orv::Camera& camera = mainCamera();
  camera.setCenter(Coord(15 - 0.4f / 2.5f, -0.4f / 2.5f, 0));
  camera.setZoomFactor(2.5);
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

TEST_F(Drawing, LabelsAppearOnlyWhenLargeEnoughToRead) {
  orv::node n = addNode(shown, Coord(100, 100), Size(120, 60), Color(255, 255, 255));
  label->setNodeValue(n, "Label");
  struct Case {
    std::string name;
    double zoom;
    float minimumPixelSize;
    bool shown;
  };
  // The text takes half the node's height, 30 pixels at zoom 1, and at most 24 pixels.
  for (const Case& c : {Case{"large", 1, 8, true}, Case{"zoomed out", 0.1, 8, false},
                        Case{"minimum raised", 0.5, 20, false}, Case{"zoomed in", 1, 20, true},
                        Case{"minimum above the largest text", 3, 30, false}}) {
    SCOPED_TRACE(c.name);
    mainCamera().setZoomFactor(c.zoom);
    orv::GlGraphRenderingParameters parameters = composite()->getRenderingParameters();
    parameters.setMinimumLabelPixelSize(c.minimumPixelSize);
    composite()->setRenderingParameters(parameters);
    int dark = darkPixels(frame());
    if (c.shown)
      EXPECT_GT(dark, 20);
    else
      EXPECT_EQ(dark, 0);
  }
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
