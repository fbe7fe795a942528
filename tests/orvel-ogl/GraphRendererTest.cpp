#include <orvel/Camera.h>
#include <orvel/ColorProperty.h>
#include <orvel/DoubleProperty.h>
#include <orvel/FigureProperty.h>
#include <orvel/GlGraphInputData.h>
#include <orvel/GlGraphRenderer.h>
#include <orvel/GlGraphRenderingParameters.h>
#include <orvel/GlMetaNodeRenderer.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/Observable.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using orv::Color;
using orv::Coord;
using orv::FigureFill;
using orv::FigurePen;
using orv::FigurePrimitive;
using orv::Size;

namespace {

const Color white(255, 255, 255);
const Color red(255, 0, 0);
const Color green(0, 200, 0);
const Color blue(0, 0, 255);

// A renderer on an offscreen surface drawing into a 200 x 200 framebuffer whose camera maps
// world (x, y) to pixel (x, 200 - y), with no window at all.
class GraphRendering : public ::testing::Test {
 protected:
  void SetUp() override {
    surface.create();
    ASSERT_TRUE(context.create());
    ASSERT_TRUE(context.makeCurrent(&surface));
    framebuffer = std::make_unique<QOpenGLFramebufferObject>(200, 200);
    ASSERT_TRUE(renderer.initialize());
    layout = graph.getProperty<orv::LayoutProperty>("viewLayout");
    size = graph.getProperty<orv::SizeProperty>("viewSize");
    color = graph.getProperty<orv::ColorProperty>("viewColor");
    graph.getProperty<orv::DoubleProperty>("viewRotation");
    camera.setViewport(0, 0, 200, 200);
    camera.setCenter(Coord(100, 100, 0));
    camera.setSceneRadius(100);
  }

  // The context stays current until the renderer, declared after it, has released its pictures.
  void TearDown() override { framebuffer.reset(); }

  orv::node addNode(Coord position, Size nodeSize, Color nodeColor) {
    orv::node n = graph.addNode();
    layout->setNodeValue(n, position);
    size->setNodeValue(n, nodeSize);
    color->setNodeValue(n, nodeColor);
    return n;
  }

  // A hundred blue metanodes 16 wide, 20 apart from (10, 10), each showing the same content of
  // 25 green nodes.
  void addSmallMetaNodes() {
    orv::Graph* content = graph.addSubGraph("content");
    for (int i = 0; i < 25; ++i) {
      orv::node inner = content->addNode();
      layout->setNodeValue(inner, Coord(10.f * float(i % 5), 10.f * float(i / 5)));
      size->setNodeValue(inner, Size(6, 6));
      color->setNodeValue(inner, green);
    }
    for (int i = 0; i < 100; ++i)
      graph.setMetaGraph(addNode(Coord(10.f + 20.f * float(i % 10), 10.f + 20.f * float(i / 10)),
                                 Size(16, 16), blue),
                         content);
  }

  void removeAllNodes() {
    for (orv::node n : std::vector<orv::node>(graph.nodes()))
      graph.delNode(n);
  }

  QImage frame() { return frame(renderer); }

  // What a renderer starting afresh draws at the camera, with the same threshold; the count of
  // primitives it sent, when asked.
  QImage freshFrame(std::size_t* primitives = nullptr) {
    orv::GlGraphRenderer fresh;
    EXPECT_TRUE(fresh.initialize());
    fresh.setPictureThreshold(renderer.getPictureThreshold());
    QImage image = frame(fresh);
    if (primitives)
      *primitives = fresh.primitivesDrawn();
    return image;
  }

  // A blue focus node over a solid green square of nodesUnderFocus nodes, a red node beside it,
  // drawn before its fade and at its first step; returns the focus.
  orv::node startFade(int nodesUnderFocus) {
    removeAllNodes();
    for (int i = 0; i < nodesUnderFocus; ++i)
      addNode(Coord(41 + float(i % 20) * 2, 81 + float(i / 20) * 2), Size(2, 2), green);
    addNode(Coord(160, 100), Size(40, 40), red);
    orv::node focus = addNode(Coord(60, 100), Size(60, 60), blue);
    parameters.setFadingFocus(focus, 255);
    frame();
    color->setNodeValue(focus, Color(0, 0, 255, 230));
    frame();
    return focus;
  }

  // Builds a scene afresh and draws it where the zoom tests start: once, then after a pan step at
  // the same scale, which keeps a share beyond the view for the zoom's steps. Returns the
  // primitives that a fresh renderer sends there.
  std::size_t startZoom(const std::function<void()>& build) {
    removeAllNodes();
    build();
    camera.setCenter(Coord(103.37f, 99.71f, 0));
    camera.setZoomFactor(1);
    frame();
    camera.setCenter(Coord(100.37f, 99.71f, 0));
    frame();
    std::size_t primitives = 0;
    freshFrame(&primitives);
    return primitives;
  }

  QImage frame(orv::GlGraphRenderer& drawer) {
    framebuffer->bind();
    QOpenGLFunctions* gl = context.functions();
    gl->glClearColor(1, 1, 1, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    drawer.beginFrame();
    orv::GlGraphInputData data(&graph, &parameters, &metaNodeRenderer);
    drawer.draw(data, camera, 200, 1);
    framebuffer->release();
    return framebuffer->toImage();
  }

  QOffscreenSurface surface;
  QOpenGLContext context;
  std::unique_ptr<QOpenGLFramebufferObject> framebuffer;
  orv::GlGraphRenderer renderer;
  orv::Graph graph{"drawn"};
  orv::LayoutProperty* layout = nullptr;
  orv::SizeProperty* size = nullptr;
  orv::ColorProperty* color = nullptr;
  orv::GlGraphRenderingParameters parameters;
  orv::GlMetaNodeRenderer metaNodeRenderer;
  orv::Camera camera;
};

FigurePen figurePen(double width, FigurePen::Style style = FigurePen::Style::Solid) {
  FigurePen pen;
  pen.color = Color(20, 20, 20);
  pen.width = width;
  pen.style = style;
  return pen;
}

FigurePrimitive figureShape(FigurePrimitive::Kind kind, std::vector<Coord> points,
                            const FigurePen& pen, const FigureFill& fill = FigureFill()) {
  FigurePrimitive primitive;
  primitive.kind = kind;
  primitive.points = std::move(points);
  primitive.pen = pen;
  primitive.fill = fill;
  return primitive;
}

::testing::AssertionResult pixelIs(const QImage& image, int x, int y, const Color& expected) {
  QColor actual = image.pixelColor(x, y);
  if (std::abs(actual.red() - expected.getR()) <= 3 &&
      std::abs(actual.green() - expected.getG()) <= 3 &&
      std::abs(actual.blue() - expected.getB()) <= 3)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pixel (" << x << ", " << y << ") is (" << actual.red() << ", " << actual.green()
         << ", " << actual.blue() << "), expected " << expected;
}

// Each change shows in the next frame, whether the graph is drawn element by element or from
// its kept picture, and whether notifications are held or not.
TEST_F(GraphRendering, EveryKindOfChangeShowsInTheNextFrame) {
  const struct {
    const char* name;
    std::size_t pictureThreshold;
    bool held;
  } modes[] = {{"elements", 0, false},
               {"elements, held", 0, true},
               {"picture", 1, false},
               {"picture, held", 1, true}};
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.name);
    removeAllNodes();
    renderer.setPictureThreshold(mode.pictureThreshold);
    orv::node a = addNode(Coord(40, 100), Size(20, 20), red);
    orv::node b = addNode(Coord(160, 100), Size(20, 20), red);
    addNode(Coord(100, 20), Size(10, 10), green);
    QImage image = frame();
    ASSERT_TRUE(pixelIs(image, 40, 100, red));
    ASSERT_TRUE(pixelIs(image, 100, 100, white));
    if (mode.pictureThreshold > 0) {
      EXPECT_LE(renderer.primitivesDrawn(), 2u);
    }

    auto step = [&](auto change) {
      if (mode.held)
        orv::Observable::holdObservers();
      change();
      QImage next = frame();
      if (mode.held)
        orv::Observable::unholdObservers();
      return next;
    };
    image = step([&] { layout->setNodeValue(a, Coord(60, 140)); });
    EXPECT_TRUE(pixelIs(image, 40, 100, white)) << "moved away";
    EXPECT_TRUE(pixelIs(image, 60, 60, red)) << "moved there";
    image = step([&] { color->setNodeValue(b, blue); });
    EXPECT_TRUE(pixelIs(image, 160, 100, blue)) << "recoloured";
    orv::edge e;
    image = step([&] {
      e = graph.addEdge(a, b);
      color->setEdgeValue(e, green);
    });
    // Half-way along the edge from (60, 140) to (160, 100).
    EXPECT_TRUE(pixelIs(image, 110, 80, green)) << "added edge";
    image = step([&] { graph.delEdge(e); });
    EXPECT_TRUE(pixelIs(image, 110, 80, white)) << "removed edge";
    image = step([&] { graph.delNode(b); });
    EXPECT_TRUE(pixelIs(image, 160, 100, white)) << "removed node";
    EXPECT_TRUE(pixelIs(image, 60, 60, red));
    image = step([&] { size->setNodeValue(a, Size(60, 20)); });
    EXPECT_TRUE(pixelIs(image, 85, 60, red)) << "resized";
  }
}

TEST_F(GraphRendering, WhatLiesOutsideTheViewIsNotSent) {
  renderer.setPictureThreshold(0);
  // A 6 x 6 node, one point, whose box reaches one pixel into the view, and one two pixels
  // short of it.
  addNode(Coord(-2, 100), Size(6, 6), red);
  EXPECT_TRUE(pixelIs(frame(), 0, 100, red)) << "the pixel of it inside the view";
  EXPECT_EQ(renderer.primitivesDrawn(), 1u);
  removeAllNodes();
  addNode(Coord(-5, 100), Size(6, 6), red);
  frame();
  EXPECT_EQ(renderer.primitivesDrawn(), 0u);
  // The same for an edge whose ends both lie outside, on either side of the view.
  orv::node a = addNode(Coord(-50, 100), Size(10, 10), red);
  orv::node b = addNode(Coord(250, 100), Size(10, 10), red);
  orv::node c = addNode(Coord(-50, -50), Size(10, 10), red);
  graph.addEdge(a, b);
  graph.addEdge(a, c);
  frame();
  EXPECT_EQ(renderer.primitivesDrawn(), 1u) << "the edge across the view";
}

// A flat metanode's label stands above its box: with the box just below the view, the label
// still shows inside it, as it does once the box is in view.
TEST_F(GraphRendering, TheLabelAboveAMetaNodeJustOutsideTheViewShows) {
  renderer.setPictureThreshold(0);
  auto* label = graph.getProperty<orv::StringProperty>("viewLabel");
  auto* fontSize = graph.getProperty<orv::DoubleProperty>("viewFontSize");
  orv::Graph* content = graph.addSubGraph("content");
  orv::node inner = content->addNode();
  layout->setNodeValue(inner, Coord(1000, 1000));
  size->setNodeValue(inner, Size(8, 8));
  orv::node metaNode = addNode(Coord(100, -8), Size(80, 8), Color(230, 230, 230));
  graph.setMetaGraph(metaNode, content);
  label->setNodeValue(metaNode, "below the view");
  fontSize->setNodeValue(metaNode, 12);
  auto darkPixels = [](const QImage& image) {
    int dark = 0;
    for (int y = 170; y < 200; ++y)
      for (int x = 0; x < 200; ++x)
        dark += qGray(image.pixel(x, y)) < 128;
    return dark;
  };
  EXPECT_GT(darkPixels(frame()), 20) << "the label's text";
}

// A graph of more vertices than the renderer sends at once keeps the painter's order across its
// submissions: a node drawn after tens of thousands of others still covers the one under it,
// and an edge's wide line still lies over every hairline.
TEST_F(GraphRendering, ALargeGraphIsSentInPiecesInItsOrder) {
  renderer.setPictureThreshold(0);
  auto* width = graph.getProperty<orv::DoubleProperty>("viewEdgeWidth");
  orv::node first = addNode(Coord(60, 100), Size(40, 40), blue);
  orv::node previous = first;
  for (int i = 0; i < 50000; ++i) {
    // Left and right in turn, so that the hairlines run across x = 60 from y = 130 to 180.
    orv::node n =
        addNode(Coord(i % 2 ? 20.f : 100.f, 130 + (i % 500) * 0.1f), Size(0.1f, 0.1f), green);
    color->setEdgeValue(graph.addEdge(previous, n), Color(40, 40, 40));
    previous = n;
  }
  orv::edge wide = graph.addEdge(first, addNode(Coord(60, 190), Size(4, 4), green));
  color->setEdgeValue(wide, red);
  width->setEdgeValue(wide, 6);
  addNode(Coord(60, 100), Size(10, 10), red);
  QImage image = frame();
  EXPECT_GT(renderer.primitivesDrawn(), 100000u);
  EXPECT_TRUE(pixelIs(image, 60, 100, red)) << "the last node, over the first";
  EXPECT_TRUE(pixelIs(image, 45, 100, blue)) << "the first node around it";
  // The wide edge from (60, 100) up to (60, 190) crosses the hairlines at y = 160.
  EXPECT_TRUE(pixelIs(image, 70, 40, Color(40, 40, 40))) << "the hairlines";
  EXPECT_TRUE(pixelIs(image, 60, 40, red)) << "the wide edge, over the hairlines";
}

// side² nodes laid out as a drawing of a large graph: on a grid of pitch 1 with jitter, each
// 0.75 wide, joined to their right neighbour.
void fillGrid(orv::Graph& graph, int side) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
  auto* layout = graph.getProperty<orv::LayoutProperty>("viewLayout");
  auto* size = graph.getProperty<orv::SizeProperty>("viewSize");
  auto* color = graph.getProperty<orv::ColorProperty>("viewColor");
  orv::node previous;
  for (int i = 0; i < side * side; ++i) {
    orv::node n = graph.addNode();
    layout->setNodeValue(n, Coord(i % side + jitter(random), i / side + jitter(random), 0));
    size->setNodeValue(n, Size(0.75f, 0.75f, 1));
    color->setNodeValue(n, Color((i * 37) % 256, (i * 91) % 256, 200, 255));
    if (i % side != 0)
      color->setEdgeValue(graph.addEdge(previous, n), Color(40, 40, 40));
    previous = n;
  }
}

// The mean colour of each 16 x 16 block: what the eye makes of details near the pixel size.
std::vector<double> blockMeans(const QImage& image) {
  constexpr int block = 16;
  std::vector<double> means;
  for (int by = 0; by + block <= image.height(); by += block)
    for (int bx = 0; bx + block <= image.width(); bx += block)
      for (int channel = 0; channel < 3; ++channel) {
        double sum = 0;
        for (int y = by; y < by + block; ++y)
          for (int x = bx; x < bx + block; ++x) {
            QRgb pixel = image.pixel(x, y);
            sum += channel == 0 ? qRed(pixel) : channel == 1 ? qGreen(pixel) : qBlue(pixel);
          }
        means.push_back(sum / (block * block));
      }
  return means;
}

// The mean difference of the blocks' means of two images of the same size.
double meanBlockDifference(const QImage& a, const QImage& b) {
  std::vector<double> expected = blockMeans(a), actual = blockMeans(b);
  double total = 0;
  for (std::size_t i = 0; i < expected.size(); ++i)
    total += std::abs(expected[i] - actual[i]);
  return total / double(expected.size());
}

TEST_F(GraphRendering, AZoomedOutFrameSendsAPictureThatLooksLikeTheFullDrawing) {
  // 40000 nodes and 39800 edges, from under one pixel each to a few pixels each.
  fillGrid(graph, 200);
  for (double pixelsPerUnit : {0.5, 0.7, 1.0, 1.3, 1.6}) {
    SCOPED_TRACE(pixelsPerUnit);
    camera.setCenter(Coord(100.37f, 99.71f, 0));
    camera.setSceneRadius(100 / pixelsPerUnit);
    renderer.setPictureThreshold(0);
    QImage full = frame();
    std::size_t fullPrimitives = renderer.primitivesDrawn();
    renderer.setPictureThreshold(20000);
    QImage fromPicture = frame();
    EXPECT_LE(renderer.primitivesDrawn(), 2u);
    EXPECT_GT(fullPrimitives, 20000u);
    std::vector<double> expected = blockMeans(full), actual = blockMeans(fromPicture);
    double largest = 0, total = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      largest = std::max(largest, std::abs(expected[i] - actual[i]));
      total += std::abs(expected[i] - actual[i]);
    }
    // Hairlines shown at 0.7 to 1.4 pixels wide make up to about 5 % of the scale.
    EXPECT_LT(total / expected.size(), 15) << "mean difference of the blocks";
    EXPECT_LT(largest, 40) << "largest difference of a block";
    // A camera step sends the picture again without drawing it anew, and uploads no vertex.
    camera.setCenter(Coord(103, 97, 0));
    frame();
    EXPECT_LE(renderer.primitivesDrawn(), 2u);
    EXPECT_EQ(renderer.bytesUploaded(), 0u);
  }
}

// Metanodes whose contents are drawn count with those contents: a level of a hundred small
// metanodes, each showing 25 nodes, is drawn from its picture as a level of 2600 plain elements
// is, and the picture looks like the full drawing.
TEST_F(GraphRendering, ALevelOfManySmallMetaNodesIsDrawnFromItsPicture) {
  addSmallMetaNodes();
  renderer.setPictureThreshold(0);
  QImage full = frame();
  EXPECT_GT(renderer.primitivesDrawn(), 2500u) << "every content node";
  renderer.setPictureThreshold(500);
  QImage fromPicture = frame();
  EXPECT_LE(renderer.primitivesDrawn(), 2u);
  EXPECT_LT(meanBlockDifference(full, fromPicture), 15);
  EXPECT_TRUE(pixelIs(full, 10, 190, green));
  EXPECT_TRUE(pixelIs(fromPicture, 10, 190, green)) << "a content node, in the picture";
}

// The first frame of a level of metanodes, which learns their contents from the index it builds,
// draws the level's picture once: the frames after it show that picture as it is.
TEST_F(GraphRendering, TheFirstPictureOfALevelOfMetaNodesIsKeptForTheFramesAfterIt) {
  addSmallMetaNodes();
  renderer.setPictureThreshold(500);
  frame();
  const std::size_t firstFrame = renderer.bytesUploaded();
  EXPECT_GT(firstFrame, 0u);
  camera.setCenter(Coord(130, 100, 0));
  const QImage panned = frame();
  EXPECT_LT(renderer.bytesUploaded(), firstFrame / 10) << "the picture, drawn again";
  EXPECT_EQ(panned, freshFrame());
}

// A pan keeps the scale: its steps draw again what the first of them kept on the GPU, uploading
// nothing and showing what a renderer drawing afresh shows, until a change or the view going
// beyond what was kept makes a new one.
TEST_F(GraphRendering, PanStepsDrawAgainWhatWasKeptUntilSomethingChanges) {
  fillGrid(graph, 60);
  orv::node marked = graph.nodes()[30 * 60 + 30];
  renderer.setPictureThreshold(0);
  camera.setCenter(Coord(30.2f, 29.7f, 0));
  camera.setSceneRadius(100 / 5.0);
  auto step = [&](float dx) {
    camera.setCenter(camera.getCenter() + Coord(dx, 0, 0));
    return frame();
  };
  auto afresh = [&]() {
    orv::GlGraphRenderer fresh;
    EXPECT_TRUE(fresh.initialize());
    fresh.setPictureThreshold(0);
    return frame(fresh);
  };
  step(0);
  EXPECT_GT(renderer.bytesUploaded(), 0u);
  step(0.5f);
  EXPECT_GT(renderer.bytesUploaded(), 0u) << "the first step of the pan keeps more than it shows";
  const std::size_t keptStepPrimitives = renderer.primitivesDrawn();
  QImage kept = step(0.5f);
  EXPECT_EQ(renderer.bytesUploaded(), 0u);
  EXPECT_LE(renderer.primitivesDrawn(), keptStepPrimitives + 200) << "only what meets the view";
  EXPECT_EQ(kept, afresh());

  color->setNodeValue(marked, red);
  QImage changed = step(0.5f);
  EXPECT_GT(renderer.bytesUploaded(), 0u);
  EXPECT_EQ(changed, afresh());

  step(0.5f);
  EXPECT_EQ(renderer.bytesUploaded(), 0u);
  QImage beyond = step(15);
  EXPECT_GT(renderer.bytesUploaded(), 0u) << "beyond what was kept";
  EXPECT_EQ(beyond, afresh());
}

// A frame kept for a moving camera reaches a share beyond the view, unless that share would
// hold more elements than the picture threshold while the view holds fewer: then it draws
// what is seen alone, as a renderer starting afresh does, and the next step draws again.
TEST_F(GraphRendering, AKeptFrameReachesBeyondTheViewOnlyWhileThatStaysUnderThePictureThreshold) {
  fillGrid(graph, 60);
  // The view holds some 40 x 40 nodes and their edges, the view and its share beyond some 60 x
  // 60.
  const struct {
    std::size_t pictureThreshold;
    bool reachesBeyond;
  } cases[] = {{0, true}, {8000, true}, {4500, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("threshold " + std::to_string(c.pictureThreshold));
    renderer.setPictureThreshold(c.pictureThreshold);
    camera.setCenter(Coord(30.2f, 29.7f, 0));
    camera.setSceneRadius(20);
    frame();
    freshFrame();
    camera.setCenter(Coord(30.7f, 29.7f, 0));
    const QImage kept = frame();
    const std::size_t keptBytes = renderer.bytesUploaded();
    freshFrame();
    std::size_t freshBytes = 0;
    {
      orv::GlGraphRenderer fresh;
      ASSERT_TRUE(fresh.initialize());
      fresh.setPictureThreshold(c.pictureThreshold);
      EXPECT_EQ(frame(fresh), kept);
      freshBytes = fresh.bytesUploaded();
    }
    if (c.reachesBeyond)
      EXPECT_GT(keptBytes, freshBytes * 3 / 2);
    else
      EXPECT_LE(keptBytes, freshBytes * 11 / 10);
    camera.setCenter(Coord(31.2f, 29.7f, 0));
    const QImage next = frame();
    EXPECT_EQ(renderer.bytesUploaded() == 0, c.reachesBeyond);
    EXPECT_EQ(next, freshFrame());
  }
}

// A node's colour set several times between two frames of the level's picture (set back, then
// changed anew) draws that node's part of the picture again, not the whole picture; two nodes
// changed show both.
TEST_F(GraphRendering, ANodeRecolouredSeveralTimesBetweenFramesRepaintsItsPartOfThePicture) {
  renderer.setPictureThreshold(1);
  for (int i = 0; i < 400; ++i)
    addNode(Coord(20 + float(i % 20) * 8, 20 + float(i / 20) * 8), Size(6, 6), green);
  const orv::node first = graph.nodes()[0], last = graph.nodes()[399];
  frame();
  const std::size_t wholePicture = renderer.bytesUploaded();
  ASSERT_GT(wholePicture, 0u);
  color->setNodeValue(first, blue);
  color->setNodeValue(first, green);
  color->setNodeValue(first, red);
  QImage image = frame();
  EXPECT_LT(renderer.bytesUploaded(), wholePicture / 10);
  EXPECT_TRUE(pixelIs(image, 20, 180, red));
  EXPECT_EQ(image, freshFrame());
  color->setNodeValue(first, blue);
  color->setNodeValue(last, blue);
  image = frame();
  EXPECT_TRUE(pixelIs(image, 20, 180, blue));
  EXPECT_TRUE(pixelIs(image, 172, 28, blue));
  EXPECT_EQ(image, freshFrame());
}

// With a time budget, a zoom onto a new scale shows at once the nearest whole picture and draws
// the new one over the next frames; a change made meanwhile shows in the next frame still, and
// the finished frame is the one drawn without a budget.
TEST_F(GraphRendering, APictureAtANewScaleIsDrawnOverSeveralFramesBehindAStandIn) {
  fillGrid(graph, 200);
  orv::node marker = addNode(Coord(90, 90), Size(3, 3), red);
  renderer.setPictureThreshold(1);
  // Spent before the first tile: each draw paints one tile of the new picture.
  renderer.setPictureTimeBudget(1e-6);
  camera.setCenter(Coord(100.37f, 99.71f, 0));
  camera.setSceneRadius(100 / 2.0);
  frame();
  EXPECT_FALSE(renderer.isDrawingIncomplete()) << "with no stand-in, the first picture is whole";

  camera.setSceneRadius(100 / 4.0);
  QImage standIn = frame();
  ASSERT_TRUE(renderer.isDrawingIncomplete());
  EXPECT_TRUE(renderer.hasFrameChanged()) << "the frame is to be drawn again";
  EXPECT_LE(renderer.primitivesDrawn(), 2u);
  EXPECT_TRUE(pixelIs(standIn, 58, 139, red)) << "the marker, magnified from the stand-in";

  layout->setNodeValue(marker, Coord(110, 110, 0));
  QImage moved = frame();
  EXPECT_TRUE(pixelIs(moved, 138, 59, red)) << "the moved marker, in the next frame";
  EXPECT_FALSE(pixelIs(moved, 58, 139, red)) << "and not where it was";

  int draws = 1;
  QImage finished;
  while (renderer.isDrawingIncomplete() && draws < 100) {
    finished = frame();
    ++draws;
  }
  EXPECT_FALSE(renderer.isDrawingIncomplete());
  EXPECT_GT(draws, 4) << "the picture took several frames";

  orv::GlGraphRenderer fresh;
  ASSERT_TRUE(fresh.initialize());
  fresh.setPictureThreshold(1);
  EXPECT_EQ(frame(fresh), finished) << "the tiles make up the picture drawn at once";
}

// Large nodes off the pixel grid: a picture puts every edge of them where the drawing does.
TEST_F(GraphRendering, APictureLiesWhereItsElementsAre) {
  addNode(Coord(100.3f, 100.6f), Size(50.5f, 30.2f), red);
  addNode(Coord(30.2f, 170.7f), Size(10, 10), blue);
  addNode(Coord(3.3f, 7.6f), Size(1.1f, 1.1f), blue);
  addNode(Coord(188.3f, 177.2f), Size(1.1f, 1.1f), blue);
  for (double pixelsPerUnit : {1.0, 0.8, 1.3}) {
    SCOPED_TRACE(pixelsPerUnit);
    camera.setCenter(Coord(100.37f, 99.71f, 0));
    camera.setSceneRadius(100 / pixelsPerUnit);
    renderer.setPictureThreshold(0);
    QImage full = frame();
    renderer.setPictureThreshold(1);
    QImage fromPicture = frame();
    EXPECT_LE(renderer.primitivesDrawn(), 2u);
    // Each pixel of the picture lies within the colours of the drawing's pixels up to two away:
    // the picture's filtering blends an outline's pixels when it enlarges, but moves nothing.
    int painted = 0, misplaced = 0;
    for (int y = 2; y < 198; ++y)
      for (int x = 2; x < 198; ++x) {
        painted += full.pixel(x, y) != qRgb(255, 255, 255);
        QRgb shown = fromPicture.pixel(x, y);
        bool within = true;
        for (int channel = 0; channel < 3; ++channel) {
          auto value = [&](QRgb pixel) {
            return channel == 0 ? qRed(pixel) : channel == 1 ? qGreen(pixel) : qBlue(pixel);
          };
          int low = 255, high = 0;
          for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
              low = std::min(low, value(full.pixel(x + dx, y + dy)));
              high = std::max(high, value(full.pixel(x + dx, y + dy)));
            }
          within = within && value(shown) >= low - 16 && value(shown) <= high + 16;
        }
        misplaced += !within;
      }
    EXPECT_GT(painted, 900);
    EXPECT_EQ(misplaced, 0);
  }
}

TEST_F(GraphRendering, ContentsAtEveryDepthFollowTheSameRules) {
  // A dense content inside a metanode filling the view: it is sent as a picture too.
  orv::Graph* content = graph.addSubGraph("content");
  fillGrid(*content, 200);
  orv::node metaNode = addNode(Coord(100, 100), Size(200, 200), Color(255, 255, 255, 0));
  graph.setMetaGraph(metaNode, content);
  renderer.setPictureThreshold(0);
  QImage full = frame();
  EXPECT_GT(renderer.primitivesDrawn(), 30000u);
  renderer.setPictureThreshold(20000);
  QImage fromPicture = frame();
  EXPECT_LE(renderer.primitivesDrawn(), 2u);
  EXPECT_LT(meanBlockDifference(full, fromPicture), 12);
}

// While a metanode is the fading focus, everything else fades with the metanode's alpha over
// the reference, whether drawn element by element or from the level's picture; the metanode's
// content stays whole.
TEST_F(GraphRendering, TheRestOfTheGraphFadesWithTheFocusNode) {
  orv::Graph* content = graph.addSubGraph("content");
  // Two nodes 30 apart: in the metanode, 1.35 pixels per unit, the left one's centre at x 40.
  for (float x : {0.f, 30.f}) {
    orv::node inner = content->addNode();
    layout->setNodeValue(inner, Coord(x, 0));
    size->setNodeValue(inner, Size(10, 10));
    color->setNodeValue(inner, green);
  }
  orv::node metaNode = addNode(Coord(60, 100), Size(60, 60), blue);
  graph.setMetaGraph(metaNode, content);
  addNode(Coord(160, 100), Size(40, 40), red);
  struct Case {
    std::string name;
    unsigned char alpha;
    bool focused;
    Color metaNodeShows, otherShows;
  };
  for (std::size_t threshold : {0, 1}) {
    renderer.setPictureThreshold(threshold);
    for (const Case& c :
         {Case{"before the fade", 255, true, blue, red},
          Case{"half way", 128, true, Color(127, 127, 255), Color(255, 127, 127)},
          Case{"faded out", 0, true, white, white}, Case{"no focus", 0, false, white, red}}) {
      SCOPED_TRACE(c.name + (threshold > 0 ? ", from the picture" : ", element by element"));
      color->setNodeValue(metaNode, Color(0, 0, 255, c.alpha));
      if (c.focused)
        parameters.setFadingFocus(metaNode, 255);
      else
        parameters.clearFadingFocus();
      QImage image = frame();
      EXPECT_TRUE(pixelIs(image, 40, 100, green));
      EXPECT_TRUE(pixelIs(image, 60, 80, c.metaNodeShows));
      EXPECT_TRUE(pixelIs(image, 160, 100, c.otherShows));
    }
  }
}

// A fade step over the level's picture draws the focus node alone: the picture leaves the focus
// out, so the focus's new alpha draws nothing of the picture again, however much lies under it.
// What lies under it shows through, and once the fade ends the picture shows the focus's colour.
TEST_F(GraphRendering, AFadeStepOverAPictureDrawsTheFocusNodeAlone) {
  renderer.setPictureThreshold(1);
  std::vector<std::size_t> stepBytes;
  std::vector<QColor> halfWay;
  for (int nodesUnderFocus : {0, 400}) {
    SCOPED_TRACE(std::to_string(nodesUnderFocus) + " nodes under the focus");
    // The first step below the reference draws the picture again without the focus, once.
    orv::node focus = startFade(nodesUnderFocus);
    std::size_t largest = 0;
    for (unsigned char alpha : {200, 128, 50, 0}) {
      color->setNodeValue(focus, Color(0, 0, 255, alpha));
      QImage image = frame();
      largest = std::max(largest, renderer.bytesUploaded());
      if (alpha == 128)
        halfWay.push_back(image.pixelColor(60, 100));
      if (alpha == 0) {
        EXPECT_TRUE(pixelIs(image, 160, 100, white)) << "the rest fades with the focus";
        EXPECT_TRUE(pixelIs(image, 60, 100, white));
      }
    }
    stepBytes.push_back(largest);
    color->setNodeValue(focus, red);
    frame();
    parameters.clearFadingFocus();
    QImage after = frame();
    EXPECT_TRUE(pixelIs(after, 60, 100, red)) << "the focus, back in the picture";
    EXPECT_TRUE(pixelIs(after, 160, 100, red));
  }
  EXPECT_GT(stepBytes[0], 0u) << "the focus node itself";
  EXPECT_EQ(stepBytes[1], stepBytes[0]);
  EXPECT_GT(std::abs(halfWay[1].red() - halfWay[0].red()), 30)
      << "the green square shows through the half-faded focus";
}

int differingPixels(const QImage& a, const QImage& b) {
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      differing += a.pixel(x, y) != b.pixel(x, y);
  return differing;
}

// A metanode's content is framed by the box of its nodes, which the renderer keeps: each change
// that moves that box draws the content where a renderer starting afresh draws it, also from
// the level's picture when the content's nodes belong to the level too.
TEST_F(GraphRendering, AChangedContentIsFramedAfreshInTheNextFrame) {
  orv::Graph* content = graph.addSubGraph("content");
  auto addInner = [&](Coord position) {
    orv::node inner = content->addNode();
    layout->setNodeValue(inner, position);
    size->setNodeValue(inner, Size(10, 10));
    color->setNodeValue(inner, green);
    return inner;
  };
  orv::node left = addInner(Coord(0, 0));
  orv::node right = addInner(Coord(30, 0));
  orv::node metaNode = addNode(Coord(100, 100), Size(160, 160), blue);
  graph.setMetaGraph(metaNode, content);
  const struct {
    const char* name;
    std::size_t pictureThreshold;
    bool held;
  } modes[] = {{"elements", 0, false}, {"picture", 1, false}, {"picture, held", 1, true}};
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.name);
    renderer.setPictureThreshold(mode.pictureThreshold);
    orv::node added;
    const struct {
      const char* name;
      std::function<void()> change;
    } changes[] = {
        {"moved", [&] { layout->setNodeValue(right, Coord(90, 20)); }},
        {"resized", [&] { size->setNodeValue(left, Size(40, 40)); }},
        {"added", [&] { added = addInner(Coord(-60, -40)); }},
        {"removed", [&] { content->delNode(added); }},
        {"moved back",
         [&] {
           layout->setNodeValue(right, Coord(30, 0));
           size->setNodeValue(left, Size(10, 10));
         }},
    };
    QImage before = frame();
    for (const auto& c : changes) {
      SCOPED_TRACE(c.name);
      if (mode.held)
        orv::Observable::holdObservers();
      c.change();
      QImage after = frame();
      if (mode.held)
        orv::Observable::unholdObservers();
      orv::GlGraphRenderer fresh;
      ASSERT_TRUE(fresh.initialize());
      fresh.setPictureThreshold(mode.pictureThreshold);
      EXPECT_NE(after, before);
      EXPECT_EQ(differingPixels(after, frame(fresh)), 0);
      before = after;
    }
  }
}

// The screen point that the zoom steps below keep in place, off the view's centre so that each
// step pans as well.
const Coord zoomPoint(90, 110, 0);

// A zoom step that leaves every element on the same side of every level of detail draws again
// what the frame before kept, with the new matrices, and uploads nothing; sizes given in pixels
// (one-pixel borders, a metanode's frame, small nodes' points) stay right, so the frame is the
// one a renderer starting afresh draws. Every element stays in view: a fresh renderer sending as
// many primitives at each step shows that none crossed a level.
TEST_F(GraphRendering, ZoomStepsWithinALevelOfDetailDrawAgainWhatWasKept) {
  auto* shape = graph.getProperty<orv::StringProperty>("viewShape");
  auto* rotation = graph.getProperty<orv::DoubleProperty>("viewRotation");
  auto* edgeWidth = graph.getProperty<orv::DoubleProperty>("viewEdgeWidth");
  auto* targetArrow = graph.getProperty<orv::StringProperty>("viewTargetArrow");
  auto* sourceArrow = graph.getProperty<orv::StringProperty>("viewSourceArrow");
  // A content's nodes belong to the graph drawn too: they lie far outside the view.
  const Coord farAway(1000, 1000, 0);
  auto addMetaNode = [&](Coord position, Size metaNodeSize, std::vector<Coord> inside) {
    orv::Graph* content = graph.addSubGraph();
    for (const Coord& where : inside) {
      orv::node n = content->addNode();
      layout->setNodeValue(n, farAway + where);
      size->setNodeValue(n, Size(8, 8));
      color->setNodeValue(n, green);
    }
    content->addEdge(content->nodes()[0], content->nodes()[1]);
    graph.setMetaGraph(addNode(position, metaNodeSize, blue), content);
  };
  // Over the zoom's scales (0.91 to 1.33 pixels per unit) nodes stay more than 24 pixels across,
  // or between 8 and 24, or between 1 and 3, and inside the view.
  const struct {
    const char* name;
    std::function<void()> build;
  } scenes[] = {
      {"rectangles with one-pixel borders",
       [&] {
         addNode(Coord(60.3f, 70.6f), Size(30, 20), red);
         addNode(Coord(120.7f, 60.2f), Size(44, 28), blue);
         addNode(Coord(95.5f, 130.4f), Size(36, 36), green);
         addNode(Coord(140.2f, 140.8f), Size(12, 10), Color(200, 120, 40));
         addNode(Coord(50.6f, 140.3f), Size(16, 9), Color(90, 40, 160));
       }},
      {"ellipses and turned shapes",
       [&] {
         shape->setNodeValue(addNode(Coord(60.3f, 70.6f), Size(40, 28), red), "ellipse");
         shape->setNodeValue(addNode(Coord(140.2f, 140.8f), Size(14, 11), blue), "ellipse");
         rotation->setNodeValue(addNode(Coord(120.7f, 60.2f), Size(36, 20), green), 30);
         orv::node diamond = addNode(Coord(95.5f, 130.4f), Size(32, 32), Color(200, 120, 40));
         shape->setNodeValue(diamond, "diamond");
         rotation->setNodeValue(diamond, 15);
         shape->setNodeValue(addNode(Coord(50.6f, 140.3f), Size(15, 15), red), "hexagon");
       }},
      {"borders of a width in the world",
       [&] {
         auto* width = graph.getProperty<orv::DoubleProperty>("viewBorderWidth");
         auto* borderColor = graph.getProperty<orv::ColorProperty>("viewBorderColor");
         orv::node square = addNode(Coord(70.3f, 80.6f), Size(50, 40), red);
         width->setNodeValue(square, 3);
         borderColor->setNodeValue(square, Color(0, 0, 0));
         orv::node ellipse = addNode(Coord(130.7f, 120.2f), Size(36, 48), green);
         shape->setNodeValue(ellipse, "ellipse");
         width->setNodeValue(ellipse, 2);
         borderColor->setNodeValue(ellipse, blue);
         orv::node thin = addNode(Coord(60.2f, 140.5f), Size(30, 20), blue);
         width->setNodeValue(thin, 1.5);
         borderColor->setNodeValue(thin, red);
       }},
      {"metanodes with their frames and contents",
       [&] {
         // A frame of 2 to 3 pixels, in the world's scale, and one held at 2 pixels.
         addMetaNode(Coord(90.3f, 80.6f), Size(100, 90),
                     {Coord(0, 0), Coord(40, 0), Coord(0, 30), Coord(40, 30)});
         addMetaNode(Coord(130.7f, 145.2f), Size(50, 30), {Coord(0, 0), Coord(30, 0)});
       }},
      {"a metanode's title held at a readable size, and labels too small to read as bars",
       [&] {
         auto* label = graph.getProperty<orv::StringProperty>("viewLabel");
         auto* fontSize = graph.getProperty<orv::DoubleProperty>("viewFontSize");
         // A flat content, its nodes 14 to 20 pixels across, leaves a band of 40 units for the
         // title of 3 units.
         addMetaNode(Coord(100.3f, 90.6f), Size(140, 100), {Coord(0, 0), Coord(60, 0)});
         const orv::node metaNode = graph.nodes().back();
         label->setNodeValue(metaNode, "Title");
         fontSize->setNodeValue(metaNode, 3);
         const orv::node small = addNode(Coord(60.7f, 160.2f), Size(60, 20), white);
         label->setNodeValue(small, "too small to read");
         fontSize->setNodeValue(small, 3);
       }},
      {"wide edges with arrowheads, and hairlines",
       [&] {
         orv::node a = addNode(Coord(50.3f, 60.6f), Size(16, 16), red);
         orv::node b = addNode(Coord(150.7f, 70.2f), Size(30, 20), blue);
         orv::node c = addNode(Coord(100.5f, 150.4f), Size(34, 28), green);
         shape->setNodeValue(c, "ellipse");
         orv::node d = addNode(Coord(60.4f, 140.1f), Size(14, 14), Color(200, 120, 40));
         orv::edge wide = graph.addEdge(a, b);
         edgeWidth->setEdgeValue(wide, 3);
         targetArrow->setEdgeValue(wide, "normal");
         orv::edge bothEnds = graph.addEdge(b, c);
         edgeWidth->setEdgeValue(bothEnds, 2.5);
         sourceArrow->setEdgeValue(bothEnds, "diamond");
         targetArrow->setEdgeValue(bothEnds, "dot");
         targetArrow->setEdgeValue(graph.addEdge(c, a), "normal");
         graph.addEdge(a, d);
         orv::edge bent = graph.addEdge(d, b);
         layout->setEdgeValue(bent, {Coord(100.2f, 110.7f, 0)});
         edgeWidth->setEdgeValue(bent, 2);
         targetArrow->setEdgeValue(bent, "open");
         color->setEdgeValue(bent, Color(90, 40, 160));
       }},
      {"figures: fields, rings, gradients and pens of every kind",
       [&] {
         auto* figures = graph.getProperty<orv::FigureProperty>("viewFigure");
         FigureFill gradient;
         gradient.kind = FigureFill::Kind::Linear;
         gradient.from = Coord(-30, 0, 0);
         gradient.to = Coord(30, 0, 0);
         gradient.stops = {{0, red}, {1, blue}};
         figures->setNodeValue(
             addNode(Coord(70.3f, 60.6f), Size(60, 30), white),
             orv::Figure({figureShape(FigurePrimitive::Kind::Polygon,
                                      {Coord(-30, -15, 0), Coord(30, -15, 0), Coord(30, 15, 0),
                                       Coord(-30, 15, 0)},
                                      figurePen(0), gradient),
                          figureShape(FigurePrimitive::Kind::Polyline,
                                      {Coord(0, -15, 0), Coord(0, 15, 0)}, figurePen(3))},
                         orv::Figure::Scope::Whole));
         figures->setNodeValue(
             addNode(Coord(130.7f, 120.2f), Size(50, 50), white),
             orv::Figure(
                 {figureShape(FigurePrimitive::Kind::Ellipse, {Coord(0, 0, 0), Coord(20, 20, 0)},
                              figurePen(1.5)),
                  figureShape(FigurePrimitive::Kind::Ellipse, {Coord(0, 0, 0), Coord(24, 24, 0)},
                              figurePen(0, FigurePen::Style::Dashed))},
                 orv::Figure::Scope::Whole));
         orv::node a = addNode(Coord(50.6f, 140.3f), Size(16, 16), green);
         orv::node b = addNode(Coord(150.2f, 50.8f), Size(16, 16), green);
         figures->setEdgeValue(
             graph.addEdge(a, b),
             orv::Figure({figureShape(FigurePrimitive::Kind::BSpline,
                                      {Coord(50.6f, 140.3f, 0), Coord(90, 140, 0),
                                       Coord(110, 50, 0), Coord(150.2f, 50.8f, 0)},
                                      figurePen(2, FigurePen::Style::Dotted))},
                         orv::Figure::Scope::Whole));
       }},
      {"nodes thinner than a pixel, drawn as points that let through what they do not cover",
       [&] {
         std::mt19937 random(5);
         std::uniform_real_distribution<float> jitter(-1.5f, 1.5f), extent(0, 0.7f);
         for (int i = 0; i < 400; ++i)
           addNode(Coord(40.3f + 6 * float(i % 20) + jitter(random),
                         40.6f + 6 * float(i / 20) + jitter(random)),
                   Size(extent(random), i % 7 == 0 ? 0 : extent(random)),
                   Color((i * 37) % 256, (i * 91) % 256, 200));
       }},
      {"many small nodes drawn as points",
       [&] {
         std::mt19937 random(3);
         std::uniform_real_distribution<float> jitter(-1.5f, 1.5f), extent(1.2f, 2.2f);
         for (int i = 0; i < 400; ++i)
           addNode(Coord(40.3f + 6 * float(i % 20) + jitter(random),
                         40.6f + 6 * float(i / 20) + jitter(random)),
                   Size(extent(random), extent(random)),
                   Color((i * 37) % 256, (i * 91) % 256, 200));
       }},
  };
  renderer.setPictureThreshold(0);
  for (const auto& scene : scenes) {
    SCOPED_TRACE(scene.name);
    const std::size_t firstPrimitives = startZoom(scene.build);
    // In three times, then out four times, to a wider view than the first.
    for (double factor : {1.1, 1.1, 1.1, 1 / 1.1, 1 / 1.1, 1 / 1.1, 1 / 1.1}) {
      camera.zoomAtScreenPoint(factor, zoomPoint);
      SCOPED_TRACE("at " + std::to_string(camera.pixelsPerUnit()) + " pixels per unit");
      QImage kept = frame();
      EXPECT_EQ(renderer.bytesUploaded(), 0u);
      std::size_t freshPrimitives = 0;
      EXPECT_EQ(differingPixels(kept, freshFrame(&freshPrimitives)), 0);
      EXPECT_EQ(freshPrimitives, firstPrimitives) << "the scene crossed a level of detail";
    }
  }
}

// Zoom steps across a level of detail, and over what is drawn at the pixels' own scale (legible
// labels, dashes), build the frame again: each shows what a renderer starting afresh shows.
TEST_F(GraphRendering, ZoomStepsAcrossALevelOfDetailShowWhatIsDrawnAfresh) {
  auto* label = graph.getProperty<orv::StringProperty>("viewLabel");
  auto* fontSize = graph.getProperty<orv::DoubleProperty>("viewFontSize");
  auto* borderStyle = graph.getProperty<orv::StringProperty>("viewBorderStyle");
  const struct {
    const char* name;
    std::function<void()> build;
    // Whether the zoom takes the scene across a level of detail.
    bool crosses;
  } scenes[] = {
      {"nodes growing past 8 pixels get their border",
       [&] {
         addNode(Coord(60.3f, 70.6f), Size(7.6f, 5), red);
         addNode(Coord(120.7f, 130.2f), Size(7.6f, 7.6f), blue);
       },
       true},
      {"a metanode's content appears at 4 pixels",
       [&] {
         orv::Graph* content = graph.addSubGraph();
         // Far outside the view, as they belong to the graph drawn too.
         for (float x : {1000.f, 1020.f}) {
           orv::node n = content->addNode();
           layout->setNodeValue(n, Coord(x, 1000));
           size->setNodeValue(n, Size(10, 10));
           color->setNodeValue(n, green);
         }
         for (float x : {60.3f, 100.5f, 140.7f})
           graph.setMetaGraph(addNode(Coord(x, 100.4f), Size(3.8f, 3.8f), blue), content);
       },
       true},
      {"a legible label",
       [&] {
         orv::node n = addNode(Coord(90.3f, 100.6f), Size(80, 30), Color(255, 230, 200));
         label->setNodeValue(n, "legible");
         fontSize->setNodeValue(n, 12);
       },
       false},
      {"a figure's text in its own font",
       [&] {
         FigurePrimitive line;
         line.kind = FigurePrimitive::Kind::Text;
         line.points = {Coord(-35, -4, 0)};
         line.pen = figurePen(1);
         line.text = "left aligned";
         line.align = FigurePrimitive::Align::Left;
         line.font.size = 12;
         line.font.bold = true;
         graph.getProperty<orv::FigureProperty>("viewFigure")
             ->setNodeValue(addNode(Coord(90.3f, 100.6f), Size(80, 30), Color(255, 230, 200)),
                            orv::Figure({line}, orv::Figure::Scope::Labels));
       },
       false},
      {"a dashed border",
       [&] {
         borderStyle->setNodeValue(
             addNode(Coord(90.3f, 100.6f), Size(50, 40), Color(255, 230, 200)), "dashed");
       },
       false},
  };
  renderer.setPictureThreshold(0);
  for (const auto& scene : scenes) {
    SCOPED_TRACE(scene.name);
    const std::size_t firstPrimitives = startZoom(scene.build);
    std::size_t lastPrimitives = 0;
    for (double factor : {1.1, 1.1, 1 / 1.1}) {
      camera.zoomAtScreenPoint(factor, zoomPoint);
      SCOPED_TRACE("at " + std::to_string(camera.pixelsPerUnit()) + " pixels per unit");
      QImage zoomed = frame();
      EXPECT_EQ(differingPixels(zoomed, freshFrame(factor > 1 ? &lastPrimitives : nullptr)), 0);
    }
    if (scene.crosses) {
      EXPECT_NE(lastPrimitives, firstPrimitives) << "the zoom crossed the level";
    }
  }
}

// A fade step of a zoom onto the focus node, over a graph drawn element by element, draws the
// focus node's own vertices anew and nothing else, also onto and from no alpha at all: as many
// bytes whether 0 or 400 nodes lie under it, while the rest fades with it and every step shows
// what a renderer starting afresh shows.
TEST_F(GraphRendering, AFadeStepWithAZoomOverALiveLevelUploadsTheFocusNodeAlone) {
  renderer.setPictureThreshold(0);
  std::vector<std::vector<std::size_t>> stepBytes;
  for (int nodesUnderFocus : {0, 400}) {
    SCOPED_TRACE(std::to_string(nodesUnderFocus) + " nodes under the focus");
    camera.setCenter(Coord(100, 100, 0));
    camera.setZoomFactor(1);
    // The square's nodes stay points under 3 pixels across until the zoom's end.
    orv::node focus = startFade(nodesUnderFocus);
    const Coord onFocus = camera.worldToScreen(Coord(60, 100, 0));
    std::vector<std::size_t>& bytes = stepBytes.emplace_back();
    // Down to no alpha and back, as an entering ends and a leaving starts.
    for (unsigned char alpha : {200, 50, 0, 0, 10}) {
      SCOPED_TRACE("alpha " + std::to_string(alpha));
      color->setNodeValue(focus, Color(0, 0, 255, alpha));
      camera.zoomAtScreenPoint(1.1, onFocus);
      QImage image = frame();
      bytes.push_back(renderer.bytesUploaded());
      EXPECT_GT(bytes.back(), 0u) << "the focus node itself";
      EXPECT_EQ(differingPixels(image, freshFrame()), 0);
    }
  }
  EXPECT_EQ(stepBytes[1], stepBytes[0]);
}

// Labels are rasterised at a few pixel sizes: zoom steps that keep a label's raster size draw its
// quad again as it was kept, and a step onto the next size lays the labels out afresh. An edge's
// label stands half a pixel off a hairline, whatever the scale.
TEST_F(GraphRendering, ZoomStepsKeepLabelsWhileTheirRasterSizeHolds) {
  auto* label = graph.getProperty<orv::StringProperty>("viewLabel");
  auto* fontSize = graph.getProperty<orv::DoubleProperty>("viewFontSize");
  orv::node a = addNode(Coord(60.3f, 70.6f), Size(70, 30), Color(255, 230, 200));
  orv::node b = addNode(Coord(130.7f, 140.2f), Size(60, 24), Color(200, 230, 255));
  label->setNodeValue(a, "kept");
  label->setNodeValue(b, "labels");
  orv::edge e = graph.addEdge(a, b);
  label->setEdgeValue(e, "edge");
  for (orv::node n : {a, b})
    fontSize->setNodeValue(n, 10);
  fontSize->setEdgeValue(e, 10);
  renderer.setPictureThreshold(0);
  camera.setCenter(Coord(95.37f, 105.71f, 0));
  // 10 units are 12.5 to 14 pixels: all take the raster size of 14 pixels; at 14.5 the next one.
  camera.setZoomFactor(1.25);
  frame();
  camera.setCenter(Coord(95.07f, 105.41f, 0));
  frame();
  for (double zoom : {1.3, 1.35, 1.4, 1.45}) {
    SCOPED_TRACE("zoom " + std::to_string(zoom));
    camera.setZoomFactor(zoom);
    QImage kept = frame();
    if (zoom < 1.4001)
      EXPECT_EQ(renderer.bytesUploaded(), 0u);
    else
      EXPECT_GT(renderer.bytesUploaded(), 0u) << "the labels' next raster size";
    EXPECT_EQ(differingPixels(kept, freshFrame()), 0);
  }
}

// A zoom step that first shows a thousand labels, as bars or as text, lays out past the first few
// hundred only those that the time budget has room for: the frame is incomplete and drawn again,
// each draw going on with the labels, until it is the frame drawn without a budget. A view shown
// for the first time shows every label at once.
TEST_F(GraphRendering, LabelsThatAZoomStepFirstShowsComeOverTheNextFramesWithinTheBudget) {
  auto* label = graph.getProperty<orv::StringProperty>("viewLabel");
  auto* fontSize = graph.getProperty<orv::DoubleProperty>("viewFontSize");
  for (int i = 0; i < 1024; ++i) {
    orv::node n = addNode(Coord(76.3f + 1.5f * float(i % 32), 76.6f + 1.5f * float(i / 32)),
                          Size(1.4f, 1), Color(255, 230, 200));
    label->setNodeValue(n, "n" + std::to_string(i));
    fontSize->setNodeValue(n, 2);
  }
  renderer.setPictureThreshold(0);
  // Spent by the first text laid out: each draw lays out the few hundred and no more.
  renderer.setPictureTimeBudget(1e-6);
  camera.setCenter(Coord(100.37f, 99.71f, 0));
  // Labels of a pixel: none drawn.
  camera.setZoomFactor(0.5);
  frame();
  EXPECT_FALSE(renderer.isDrawingIncomplete());
  // Bars at 2 pixels, then text at 8, every label in view.
  for (double zoom : {1.0, 4.0}) {
    SCOPED_TRACE("zoom " + std::to_string(zoom));
    camera.setZoomFactor(zoom);
    const QImage first = frame();
    ASSERT_TRUE(renderer.isDrawingIncomplete());
    EXPECT_TRUE(renderer.hasFrameChanged()) << "the frame is to be drawn again";
    int draws = 1;
    QImage finished = first;
    while (renderer.isDrawingIncomplete() && draws < 100) {
      finished = frame();
      ++draws;
    }
    EXPECT_FALSE(renderer.isDrawingIncomplete());
    EXPECT_GT(differingPixels(first, finished), 0) << "the first frame left labels out";
    EXPECT_EQ(differingPixels(finished, freshFrame()), 0) << "the labels drawn at once";

    orv::GlGraphRenderer shownFirst;
    ASSERT_TRUE(shownFirst.initialize());
    shownFirst.setPictureThreshold(0);
    shownFirst.setPictureTimeBudget(1e-6);
    EXPECT_EQ(differingPixels(frame(shownFirst), finished), 0);
    EXPECT_FALSE(shownFirst.isDrawingIncomplete()) << "a view shown for the first time is whole";
  }
}

// The label of a fading focus fades with it: a fade step writes the label's new colour where the
// frame keeps it, as it writes the node's, and uploads nothing else.
TEST_F(GraphRendering, AFadeStepWritesTheNewColourOfTheFocusLabelToo) {
  auto* label = graph.getProperty<orv::StringProperty>("viewLabel");
  renderer.setPictureThreshold(0);
  for (int i = 0; i < 400; ++i)
    addNode(Coord(10 + float(i % 40) * 2, 150 + float(i / 40) * 2), Size(1.5f, 1.5f), green);
  orv::node focus = addNode(Coord(110, 90), Size(90, 50), Color(230, 230, 255));
  label->setNodeValue(focus, "fading");
  graph.getProperty<orv::DoubleProperty>("viewFontSize")->setNodeValue(focus, 14);
  parameters.setFadingFocus(focus, 255);
  frame();
  color->setNodeValue(focus, Color(230, 230, 255, 230));
  frame();
  const std::size_t whole = renderer.bytesUploaded();
  for (unsigned char alpha : {200, 128, 50}) {
    SCOPED_TRACE("alpha " + std::to_string(alpha));
    color->setNodeValue(focus, Color(230, 230, 255, alpha));
    QImage image = frame();
    EXPECT_GT(renderer.bytesUploaded(), 0u);
    EXPECT_LT(renderer.bytesUploaded(), whole / 4) << "the focus node and its label alone";
    EXPECT_EQ(differingPixels(image, freshFrame()), 0);
  }
}

// A focus node that a metanode's content holds too shows its new colour there as well.
TEST_F(GraphRendering, AFadeStepShowsTheFocusInTheContentsThatHoldItToo) {
  renderer.setPictureThreshold(0);
  orv::node focus = addNode(Coord(150, 100), Size(40, 40), red);
  orv::Graph* content = graph.addSubGraph("holds the focus");
  content->addNode(focus);
  orv::node other = graph.addNode();
  content->addNode(other);
  layout->setNodeValue(other, Coord(190, 100));
  size->setNodeValue(other, Size(40, 40));
  color->setNodeValue(other, green);
  graph.setMetaGraph(addNode(Coord(60, 100), Size(80, 60), blue), content);
  parameters.setFadingFocus(focus, 255);
  frame();
  for (unsigned char alpha : {230, 200, 128}) {
    SCOPED_TRACE("alpha " + std::to_string(alpha));
    color->setNodeValue(focus, Color(255, 0, 0, alpha));
    EXPECT_EQ(differingPixels(frame(), freshFrame()), 0);
  }
}

}  // namespace
