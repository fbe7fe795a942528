#include "render/FrameBuilder.h"
#include "render/LabelSource.h"
#include "render/LevelCaches.h"

#include <orvel/ColorProperty.h>
#include <orvel/DoubleProperty.h>
#include <orvel/Figure.h>
#include <orvel/GlGraphRenderingParameters.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>
#include <orvel/ViewProperties.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using orv::Color;
using orv::Coord;
using orv::DrawMode;
using orv::Size;
using orv::Vertex;

namespace {

const Color red(255, 0, 0), green(0, 200, 0), blue(0, 0, 255);

// Lays every label out as a quad one font size high and half a font size per character wide, in
// the page numbered by the text's length, as an atlas would without rasterising anything.
class QuadsOfTheTextsLength : public orv::LabelSource {
 public:
  void sizesKeepingQuad(double, double& above, double& upTo) const override {
    above = 0;
    upTo = 1e9;
  }
  bool layOutLabel(const std::string& text, double fontSize, double pixelsPerUnit, double, double,
                   double minimumPixels, orv::LabelQuad& quad) override {
    if (text.empty() || fontSize * pixelsPerUnit < minimumPixels)
      return false;
    laidOut.push_back(text);
    const double width = 0.5 * fontSize * double(text.size());
    quad.texture = unsigned(text.size());
    quad.rect = QRectF(-width / 2, -fontSize / 2, width, fontSize);
    quad.coordinates = QRectF(0, 0, 1, 1);
    return true;
  }
  bool layOutLine(const std::string& text, const orv::FigureFont& font, double,
                  orv::LabelQuad& quad) override {
    laidOut.push_back(text);
    const double width = 0.5 * font.size * double(text.size());
    quad.texture = unsigned(text.size());
    quad.rect = QRectF(-width / 2, -font.size / 2, width, font.size);
    quad.coordinates = QRectF(0, 0, 1, 1);
    quad.baseline = 0.25 * font.size;
    return true;
  }
  void labelLines(const std::string& text, double, double, std::vector<double>& widths,
                  double& lineSpacing) override {
    widths.assign(1, 0.5 * double(text.size()));
    lineSpacing = 1.25;
  }
  double lineWidth(const std::string& text, const orv::FigureFont&) override {
    return 0.5 * double(text.size());
  }
  std::vector<std::string> laidOut;
};

// A graph in the world's own coordinates, built into geometry by a frame builder with no GL
// context anywhere: a camera of 1 pixel per unit sees the square from (0, 0) to (200, 200).
class FrameBuilding : public ::testing::Test {
 protected:
  void SetUp() override {
    layout = graph.getProperty<orv::LayoutProperty>("viewLayout");
    size = graph.getProperty<orv::SizeProperty>("viewSize");
    color = graph.getProperty<orv::ColorProperty>("viewColor");
    label = graph.getProperty<orv::StringProperty>("viewLabel");
    graph.getProperty<orv::DoubleProperty>("viewRotation");
    context.graph = &graph;
    context.parameters = &parameters;
    context.showsContents = true;
    context.view.visible = context.view.reach =
        orv::BoundingBox(Coord(0, 0, 0), Coord(200, 200, 0));
    context.withLabels = true;
    context.depth = parameters.getMetaNodeDepth();
    context.keepsSpans = true;
  }

  orv::node addNode(orv::Graph* in, Coord position, Size nodeSize, Color nodeColor) {
    orv::node n = in->addNode();
    layout->setNodeValue(n, position);
    size->setNodeValue(n, nodeSize);
    color->setNodeValue(n, nodeColor);
    return n;
  }

  // Builds the context's frame; returns the scales it holds over.
  orv::ScaleRange build() {
    geometry.clear();
    orv::FrameBuilder builder(context, geometry, caches, nullptr, &labels, nullptr, nullptr);
    builder.appendGraph();
    focusBody = builder.focusBody();
    return builder.scales();
  }

  // The vertices of the given colour, with the ranges they lie in.
  std::vector<Vertex> verticesOf(const Color& c,
                                 std::vector<const orv::DrawRange*>* ranges = nullptr) const {
    std::vector<Vertex> found;
    for (const orv::DrawRange& range : geometry.ranges)
      for (std::size_t i = range.first; i < range.first + range.count; ++i) {
        const Vertex& v = geometry.vertices[i];
        if (v.color[0] == c.getR() && v.color[1] == c.getG() && v.color[2] == c.getB()) {
          found.push_back(v);
          if (ranges)
            ranges->push_back(&range);
        }
      }
    return found;
  }

  orv::Graph graph{"built"};
  orv::LayoutProperty* layout = nullptr;
  orv::SizeProperty* size = nullptr;
  orv::ColorProperty* color = nullptr;
  orv::StringProperty* label = nullptr;
  orv::GlGraphRenderingParameters parameters;
  orv::FrameContext context;
  orv::LevelCaches caches;
  QuadsOfTheTextsLength labels;
  orv::FrameGeometry geometry;
  orv::FocusSlot focusBody;
};

::testing::AssertionResult allWithin(const std::vector<Vertex>& vertices, float x0, float y0,
                                     float x1, float y1) {
  if (vertices.empty())
    return ::testing::AssertionFailure() << "no vertices";
  for (const Vertex& v : vertices)
    if (v.x < x0 || v.x > x1 || v.y < y0 || v.y > y1)
      return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ") lies outside";
  return ::testing::AssertionSuccess();
}

// Edges come first and as lines, the nodes over them as triangles in their colours with their
// labels after them; what lies beyond the view is not built, and every vertex lies in a span.
TEST_F(FrameBuilding, AFrameIsBuiltInThePaintersOrderWithoutAContext) {
  orv::node a = addNode(&graph, Coord(50, 100, 0), Size(40, 20, 1), red);
  orv::node b = addNode(&graph, Coord(150, 100, 0), Size(40, 20, 1), blue);
  addNode(&graph, Coord(900, 900, 0), Size(40, 20, 1), green);
  color->setEdgeValue(graph.addEdge(a, b), green);
  label->setNodeValue(a, "first");
  build();

  ASSERT_FALSE(geometry.ranges.empty());
  EXPECT_EQ(geometry.ranges.front().mode, DrawMode::Lines) << "the edge goes first";
  const std::vector<Vertex> line = verticesOf(green);
  ASSERT_EQ(line.size(), 2u) << "one hairline, and nothing of the node beyond the view";
  EXPECT_TRUE(allWithin(line, 70, 99, 130, 101)) << "cut at both ends' outlines";
  EXPECT_TRUE(allWithin(verticesOf(red), 30, 90, 70, 110));
  EXPECT_TRUE(allWithin(verticesOf(blue), 130, 90, 170, 110));
  EXPECT_EQ(labels.laidOut, std::vector<std::string>{"first"});
  const auto labelled = std::find_if(geometry.ranges.begin(), geometry.ranges.end(),
                                     [](const orv::DrawRange& range) { return range.atlas == 5; });
  EXPECT_NE(labelled, geometry.ranges.end()) << "the label's quad, from its page";

  std::size_t inSpans = 0;
  for (const orv::Span& span : geometry.spans)
    inSpans += span.count;
  EXPECT_EQ(inSpans, geometry.vertices.size());
}

// A metanode shows its content inset in its box; the frame holds over the scales at which each
// choice made by a size on screen stays the same: a 2-pixel node drawn as a point becomes an
// outline at 8 pixels.
TEST_F(FrameBuilding, ContentsAreBuiltInsideTheirMetaNodeAndTheScalesSayWhereItHolds) {
  // The content's nodes belong to the graph drawn too: they lie far beyond the view.
  orv::Graph* content = graph.addSubGraph("content");
  addNode(content, Coord(1000, 1000, 0), Size(10, 10, 1), green);
  addNode(content, Coord(1100, 1050, 0), Size(10, 10, 1), green);
  graph.setMetaGraph(addNode(&graph, Coord(100, 100, 0), Size(120, 80, 1), blue), content);
  addNode(&graph, Coord(20, 20, 0), Size(2, 2, 1), red);
  const orv::ScaleRange scales = build();

  EXPECT_TRUE(allWithin(verticesOf(green), 40, 60, 160, 140));
  std::vector<const orv::DrawRange*> ranges;
  const std::vector<Vertex> point = verticesOf(red, &ranges);
  ASSERT_EQ(point.size(), 1u);
  EXPECT_EQ(ranges[0]->mode, DrawMode::Points);
  EXPECT_FLOAT_EQ(point[0].size, 2);
  EXPECT_TRUE(scales.holds(1));
  EXPECT_FALSE(scales.holds(3.5)) << "the small node is an outline at 7 pixels";
}

// While the focus fades, everything but the focus goes to ranges that fade, and the builder
// says where the focus's own vertices lie.
TEST_F(FrameBuilding, TheSurroundingsOfAFadingFocusFadeAndTheFocusIsFound) {
  addNode(&graph, Coord(50, 100, 0), Size(30, 30, 1), red);
  orv::node focus = addNode(&graph, Coord(150, 100, 0), Size(30, 30, 1), blue);
  context.focusGraph = &graph;
  context.focusNode = focus;
  context.fadesSurroundings = true;
  context.surroundingsOpacity = 0.5f;
  build();

  std::vector<const orv::DrawRange*> redRanges, blueRanges;
  verticesOf(red, &redRanges);
  verticesOf(blue, &blueRanges);
  ASSERT_FALSE(redRanges.empty());
  ASSERT_FALSE(blueRanges.empty());
  for (const orv::DrawRange* range : redRanges)
    EXPECT_TRUE(range->fades);
  for (const orv::DrawRange* range : blueRanges)
    EXPECT_FALSE(range->fades);
  ASSERT_TRUE(focusBody.valid);
  ASSERT_GT(focusBody.count, 0u);
  // Its fill and its darker border, none of the other node's red.
  for (std::size_t i = focusBody.first; i < focusBody.first + focusBody.count; ++i) {
    EXPECT_EQ(geometry.vertices[i].color[0], 0);
    EXPECT_GT(geometry.vertices[i].color[2], 100);
  }
}

// Keeps a copy of every piece that a builder sends.
class KeptPieces : public orv::GeometrySink {
 public:
  void send(orv::FrameGeometry& geometry) override { pieces.push_back(geometry); }
  std::vector<orv::FrameGeometry> pieces;
};

::testing::AssertionResult sameGeometry(const orv::FrameGeometry& a, const orv::FrameGeometry& b) {
  if (a.vertices.size() != b.vertices.size())
    return ::testing::AssertionFailure()
           << a.vertices.size() << " vertices against " << b.vertices.size();
  if (!a.vertices.empty() &&
      std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(Vertex)) != 0)
    return ::testing::AssertionFailure() << "the vertices differ";
  if (a.ranges.size() != b.ranges.size())
    return ::testing::AssertionFailure()
           << a.ranges.size() << " ranges against " << b.ranges.size();
  for (std::size_t i = 0; i < a.ranges.size(); ++i) {
    const orv::DrawRange &x = a.ranges[i], &y = b.ranges[i];
    if (x.mode != y.mode || x.first != y.first || x.count != y.count || x.atlas != y.atlas ||
        x.fades != y.fades || x.firstSpan != y.firstSpan || x.spanCount != y.spanCount)
      return ::testing::AssertionFailure() << "range " << i << " differs";
  }
  if (a.spans.size() != b.spans.size())
    return ::testing::AssertionFailure() << a.spans.size() << " spans against " << b.spans.size();
  for (std::size_t i = 0; i < a.spans.size(); ++i) {
    const orv::Span &x = a.spans[i], &y = b.spans[i];
    if (x.first != y.first || x.count != y.count || x.low[0] != y.low[0] || x.low[1] != y.low[1] ||
        x.high[0] != y.high[0] || x.high[1] != y.high[1] || x.largestPoint != y.largestPoint ||
        x.largestOffset != y.largestOffset)
      return ::testing::AssertionFailure() << "span " << i << " differs";
  }
  return ::testing::AssertionSuccess();
}

// A level of many edges, as a picture draws it (no texts), is built in batches on several
// threads: what is sent, piece by piece, and the scales it holds over are those built on one
// thread, for the screen and for a picture, fading or not. The drawing is shaped like a real
// one: a jittered grid of neighbours, long edges, parallel pairs, bends, dashes, heads and wide
// lines (whose triangles wait until every hairline is drawn).
TEST_F(FrameBuilding, EdgesBuiltOnSeveralThreadsAreThoseBuiltOnOne) {
  auto* width = graph.getProperty<orv::DoubleProperty>(orv::VIEW_EDGE_WIDTH);
  auto* style = graph.getProperty<orv::StringProperty>(orv::VIEW_BORDER_STYLE);
  auto* arrow = graph.getProperty<orv::StringProperty>(orv::VIEW_TARGET_ARROW);
  unsigned int seed = 7;
  auto random = [&seed](unsigned int below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % below;
  };
  constexpr int side = 150;
  std::vector<orv::node> nodes;
  for (int i = 0; i < side * side; ++i)
    nodes.push_back(addNode(
        &graph, Coord(float(i % side * 10 + random(5)), float(i / side * 10 + random(5)), 0),
        Size(4, 4, 1), Color(0, 0, 255)));
  for (int i = 0; i < side * side; ++i) {
    std::vector<orv::node> targets;
    if (i % side + 1 < side)
      targets.push_back(nodes[i + 1]);
    if (i + side < side * side)
      targets.push_back(nodes[i + side]);
    if (i % 10 == 0)
      targets.push_back(nodes[random(side * side)]);
    if (i % 50 == 0 && i + 1 < side * side)
      targets.push_back(nodes[i + 1]);
    for (orv::node target : targets) {
      if (target == nodes[i])
        continue;
      const orv::edge e = graph.addEdge(nodes[i], target);
      const unsigned int kind = random(40);
      color->setEdgeValue(e, Color(0, 120, 0, kind < 4 ? 128 : 255));
      if (kind % 7 == 0)
        style->setEdgeValue(e, orv::LINE_STYLE_DASHED);
      if (kind % 5 == 0)
        arrow->setEdgeValue(e, orv::ARROW_NORMAL);
      if (kind % 11 == 0)
        width->setEdgeValue(e, 3);
      if (kind == 13)
        layout->setEdgeValue(e, {Coord(float(random(1500)), float(random(1500)), 0)});
    }
  }
  ASSERT_GT(graph.numberOfEdges(), 2u * 4096u) << "enough edges for several batches";
  context.view.visible = context.view.reach =
      orv::BoundingBox(Coord(0, 0, 0), Coord(1500, 1500, 0));
  context.view.pixelsPerUnit = 1.5;
  context.withLabels = false;

  struct Case {
    bool keepsSpans, fades;
  };
  for (const Case& drawn : {Case{true, false}, Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message()
                 << "spans kept " << drawn.keepsSpans << ", fading " << drawn.fades);
    context.keepsSpans = drawn.keepsSpans;
    context.focusGraph = drawn.fades ? &graph : nullptr;
    context.focusNode = drawn.fades ? nodes[side + 1] : orv::node();
    context.fadesSurroundings = drawn.fades;
    context.surroundingsOpacity = drawn.fades ? 0.5f : 1;
    auto buildOn = [&](unsigned int threads, KeptPieces& sent) {
      context.buildThreads = threads;
      orv::LevelCaches ownCaches;
      orv::FrameGeometry left;
      orv::FrameBuilder builder(context, left, ownCaches, nullptr, nullptr, nullptr, &sent);
      builder.appendGraph();
      sent.pieces.push_back(left);
      return builder.scales();
    };
    KeptPieces alone, together;
    const orv::ScaleRange aloneScales = buildOn(1, alone);
    const orv::ScaleRange togetherScales = buildOn(3, together);
    ASSERT_GT(alone.pieces.size(), 2u) << "sent on the way";
    ASSERT_EQ(alone.pieces.size(), together.pieces.size());
    for (std::size_t i = 0; i < alone.pieces.size(); ++i)
      EXPECT_TRUE(sameGeometry(alone.pieces[i], together.pieces[i])) << "piece " << i;
    EXPECT_EQ(aloneScales.lowest(), togetherScales.lowest());
    EXPECT_EQ(aloneScales.highest(), togetherScales.highest());
  }
}

}  // namespace
