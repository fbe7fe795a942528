// The index on its own: a graph, its view properties and world coordinates, no widget.
#include <orvel/BooleanProperty.h>
#include <orvel/Camera.h>
#include <orvel/DoubleProperty.h>
#include <orvel/GlGraphInputData.h>
#include <orvel/GlPickIndex.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/NodeShape.h>
#include <orvel/Observable.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>
#include <orvel/ViewProperties.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using orv::Coord;
using orv::Size;

namespace {

class PickIndex : public ::testing::Test {
 protected:
  orv::node addNode(Coord position, Size nodeSize = Size(20, 20, 1)) {
    orv::node n = graph.addNode();
    layout->setNodeValue(n, position);
    size->setNodeValue(n, nodeSize);
    return n;
  }

  orv::node nodeAt(float x, float y, bool pickNodes = true) {
    orv::node n;
    orv::edge e;
    index.pickPoint(&data, Coord(x, y), 1, pickNodes, false, n, e);
    return n;
  }

  orv::edge edgeAt(float x, float y) {
    orv::node n;
    orv::edge e;
    index.pickPoint(&data, Coord(x, y), 1, false, true, n, e);
    return e;
  }

  // Everything met by the world box, topmost first.
  std::pair<std::vector<orv::node>, std::vector<orv::edge>> inBox(orv::GlPickIndex& picker,
                                                                  Coord min, Coord max) {
    std::pair<std::vector<orv::node>, std::vector<orv::edge>> found;
    picker.pickBox(&data, orv::BoundingBox(min, max), true, true, found.first, found.second);
    return found;
  }

  orv::Graph graph;
  orv::LayoutProperty* layout = graph.getProperty<orv::LayoutProperty>(orv::VIEW_LAYOUT);
  orv::SizeProperty* size = graph.getProperty<orv::SizeProperty>(orv::VIEW_SIZE);
  orv::DoubleProperty* rotation = graph.getProperty<orv::DoubleProperty>(orv::VIEW_ROTATION);
  orv::GlGraphInputData data{&graph, nullptr};
  orv::GlPickIndex index;
};

// A 40 x 20 node at the origin in several shapes and turns: a probe is picked when it lies in
// the drawn outline, not merely in the bounding box.
TEST_F(PickIndex, FindsNodesByTheirOutline) {
  orv::node n = addNode(Coord(0, 0), Size(40, 20, 1));
  auto* shape = graph.getProperty<orv::StringProperty>(orv::VIEW_SHAPE);
  struct Case {
    std::string shape;
    double degrees;
    std::vector<std::pair<Coord, bool>> probes;
  };
  for (const Case& k : std::vector<Case>{
           {orv::NODE_SHAPE_RECTANGLE,
            0,
            {{Coord(0, 0), true}, {Coord(19, 9), true}, {Coord(21, 0), false}}},
           {"", 0, {{Coord(19, 9), true}}},
           {orv::NODE_SHAPE_ELLIPSE,
            0,
            {{Coord(0, 0), true},
             {Coord(19, 9), false},
             {Coord(19, 0), true},
             {Coord(0, 9.5f), true},
             {Coord(14, 7), true},
             {Coord(15, 7.5f), false}}},
           {orv::NODE_SHAPE_DIAMOND,
            0,
            {{Coord(9, 5), true}, {Coord(11, 5), false}, {Coord(19, 9), false}}},
           {orv::NODE_SHAPE_TRIANGLE,
            0,
            {{Coord(19, -9), true}, {Coord(19, 9), false}, {Coord(0, 9), true}}},
           // Turned a quarter: 20 wide and 40 high.
           {orv::NODE_SHAPE_ELLIPSE,
            90,
            {{Coord(0, 19), true}, {Coord(19, 0), false}, {Coord(9, 19), false}}},
           {orv::NODE_SHAPE_RECTANGLE, 90, {{Coord(9, 19), true}, {Coord(11, 0), false}}},
       }) {
    SCOPED_TRACE(k.shape + " turned " + std::to_string(k.degrees));
    shape->setNodeValue(n, k.shape);
    rotation->setNodeValue(n, k.degrees);
    for (const auto& [point, inside] : k.probes) {
      SCOPED_TRACE(std::to_string(point[0]) + ", " + std::to_string(point[1]));
      EXPECT_EQ(nodeAt(point[0], point[1]), inside ? n : orv::node());
      // A box around the point meets the outline when the point lies well inside it.
      if (inside) {
        auto [nodes, edges] = inBox(index, point - Coord(0.2f, 0.2f), point + Coord(0.2f, 0.2f));
        EXPECT_EQ(nodes, std::vector<orv::node>{n});
      }
    }
  }
  // The box of the ellipse's corner misses it, though it lies within its bounding box.
  shape->setNodeValue(n, orv::NODE_SHAPE_ELLIPSE);
  rotation->setNodeValue(n, 0);
  EXPECT_TRUE(inBox(index, Coord(17, 8), Coord(20, 10)).first.empty());
}

// Two 20 x 20 nodes at (0, 0) and (100, 0); the edge between them is drawn from border to
// border, through its bends, or along its curve, as wide as its line.
TEST_F(PickIndex, FindsEdgesAlongTheirDrawnRoute) {
  orv::node a = addNode(Coord(0, 0)), b = addNode(Coord(100, 0));
  orv::edge ab = graph.addEdge(a, b);
  struct Case {
    std::string name;
    std::vector<Coord> route;
    bool spline;
    std::vector<std::pair<Coord, bool>> probes;
    double width = 0;
  };
  for (const Case& k : std::vector<Case>{
           {"straight",
            {},
            false,
            {{Coord(50, 0.5f), true},
             {Coord(12, 0), true},
             {Coord(5, 0), false},
             {Coord(95, 0), false},
             {Coord(50, 3), false}}},
           // Up to (50, 60) and down again: the chord between the ends is empty.
           {"bend",
            {Coord(50, 60)},
            false,
            {{Coord(25, 30), true},
             {Coord(75, 30), true},
             {Coord(50, 59.5f), true},
             {Coord(50, 0), false}}},
           // One cubic from (10, 0) to (90, 0) through controls at height 80: its middle is at
           // height 60, and neither the controls' polygon nor the chord is picked.
           {"curve",
            {Coord(10, 0), Coord(10, 80), Coord(90, 80), Coord(90, 0)},
            true,
            {{Coord(50, 60), true},
             {Coord(50, 80), false},
             {Coord(50, 0), false},
             {Coord(10, 40), false}}},
           // Points past the last whole cubic are run through straight.
           {"curve and a straight rest",
            {Coord(10, 0), Coord(10, 80), Coord(90, 80), Coord(90, 0), Coord(95, -30)},
            true,
            {{Coord(50, 60), true}, {Coord(92.5f, -15), true}, {Coord(50, 80), false}}},
           // The same points without the curve flag are bends.
           {"curve points as bends",
            {Coord(10, 0), Coord(10, 80), Coord(90, 80), Coord(90, 0)},
            false,
            {{Coord(50, 80), true}, {Coord(10, 40), true}, {Coord(50, 60), false}}},
           // A line 10 wide is reached on its stroke, then 20 wide once widened in place.
           {"wide", {}, false, {{Coord(50, 5.5f), true}, {Coord(50, 6.5f), false}}, 10},
           {"wider", {}, false, {{Coord(50, 10.5f), true}, {Coord(50, 11.5f), false}}, 20},
       }) {
    SCOPED_TRACE(k.name);
    layout->setEdgeValue(ab, k.route);
    graph.getProperty<orv::BooleanProperty>(orv::VIEW_EDGE_SPLINE)->setEdgeValue(ab, k.spline);
    if (k.width > 0)
      graph.getProperty<orv::DoubleProperty>(orv::VIEW_EDGE_WIDTH)->setEdgeValue(ab, k.width);
    for (const auto& [point, onRoute] : k.probes) {
      SCOPED_TRACE(std::to_string(point[0]) + ", " + std::to_string(point[1]));
      EXPECT_EQ(edgeAt(point[0], point[1]), onRoute ? ab : orv::edge());
      std::vector<orv::node> nodes;
      std::vector<orv::edge> edges;
      index.pickBox(&data, orv::BoundingBox(point - Coord(0.5f, 0.5f), point + Coord(0.5f, 0.5f)),
                    false, true, nodes, edges);
      EXPECT_EQ(edges, onRoute ? std::vector<orv::edge>{ab} : std::vector<orv::edge>{});
    }
  }
}

// A straight edge is cut by its ends' outlines, which follow their shapes: from the corner of a
// 40 x 40 square, or nearer the centre once the square is a circle, a diamond, then all squares.
// The same once many short edges elsewhere make it a long one, held in pieces, the first of them
// reaching into the square, or, given the shapes before the index is built, starting at the
// outline.
TEST_F(PickIndex, EdgesFollowTheShapesOfTheirEnds) {
  orv::node a = addNode(Coord(0, 0), Size(40, 40, 1)), b = addNode(Coord(100, 100));
  orv::edge ab = graph.addEdge(a, b);
  const Coord probe(16, 16);
  auto edgeInBox = [&] {
    return inBox(index, probe - Coord(0.5f, 0.5f), probe + Coord(0.5f, 0.5f)).second;
  };
  auto* shape = graph.getProperty<orv::StringProperty>(orv::VIEW_SHAPE);
  for (const char* length : {"short", "long"}) {
    SCOPED_TRACE(length);
    if (length == std::string("long"))
      for (int i = 0; i < 400; ++i)
        graph.addEdge(addNode(Coord(1000 + i, 1000), Size(0.1f, 0.1f, 1)),
                      addNode(Coord(1000 + i, 1001), Size(0.1f, 0.1f, 1)));
    EXPECT_EQ(edgeAt(probe[0], probe[1]), orv::edge());
    // Shapes given after the first pick.
    for (const auto& [kind, shown] :
         std::vector<std::pair<const char*, bool>>{{orv::NODE_SHAPE_ELLIPSE, true},
                                                   {orv::NODE_SHAPE_RECTANGLE, false},
                                                   {orv::NODE_SHAPE_DIAMOND, true}}) {
      SCOPED_TRACE(kind);
      shape->setNodeValue(a, kind);
      EXPECT_EQ(edgeAt(probe[0], probe[1]), shown ? ab : orv::edge());
      EXPECT_EQ(edgeInBox(), shown ? std::vector<orv::edge>{ab} : std::vector<orv::edge>{});
    }
    // Shapes given to all nodes at once, which rebuilds the index: a long edge's pieces start
    // where its end's outline cuts it.
    for (const auto& [kind, shown] : std::vector<std::pair<const char*, bool>>{
             {orv::NODE_SHAPE_RECTANGLE, false}, {orv::NODE_SHAPE_ELLIPSE, true}}) {
      SCOPED_TRACE(std::string("all ") + kind);
      shape->setAllNodeValue(kind);
      EXPECT_EQ(edgeAt(probe[0], probe[1]), shown ? ab : orv::edge());
      EXPECT_EQ(edgeInBox(), shown ? std::vector<orv::edge>{ab} : std::vector<orv::edge>{});
    }
    shape->setAllNodeValue(orv::NODE_SHAPE_RECTANGLE);
  }
}

// A rising and a falling diagonal between nodes too small to cut them: a box is met when its
// nearest corner lies on the line and missed when that corner is a unit in the last place off
// it, on either side of either line. Among many short edges the diagonals are long ones, held
// in pieces whose ends are rounded onto the line: there the corner is a thousandth in or out.
TEST_F(PickIndex, MeetsABoxThatTouchesAnEdgeAtACorner) {
  const Size point(0, 0, 1);
  const orv::edge rising =
      graph.addEdge(addNode(Coord(0, 0), point), addNode(Coord(100, 100), point));
  const orv::edge falling =
      graph.addEdge(addNode(Coord(0, 100), point), addNode(Coord(100, 0), point));
  constexpr float infinity = std::numeric_limits<float>::infinity();
  // A unit box at the corner, on the side of the line given by (x, y) from the corner, moved
  // off the line by offset along x.
  auto boxAt = [](Coord corner, float x, float y, float offset) {
    return std::make_pair(Coord(corner[0] + offset, corner[1], 0),
                          Coord(corner[0] + offset + x, corner[1] + y, 0));
  };
  struct Case {
    const char* name;
    Coord corner;
    float x, y;
    // The way off the line along x.
    float away;
    orv::edge edge;
  };
  const std::vector<Case> cases{
      {"under the rising line", Coord(20, 20), 1, -1, 1, rising},
      {"over the rising line", Coord(20, 20), -1, 1, -1, rising},
      {"under the falling line", Coord(20, 80), -1, -1, -1, falling},
      {"over the falling line", Coord(20, 80), 1, 1, 1, falling},
  };
  for (const bool isLong : {false, true}) {
    if (isLong)
      for (int i = 0; i < 400; ++i)
        graph.addEdge(addNode(Coord(1000 + i, 1000), Size(0.1f, 0.1f, 1)),
                      addNode(Coord(1000 + i, 1001), Size(0.1f, 0.1f, 1)));
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.name) + (isLong ? ", long" : ", short"));
      const float off =
          isLong ? 1e-3f * k.away : std::nextafter(k.corner[0], k.away * infinity) - k.corner[0];
      const float in = isLong ? -off : 0;
      for (const auto& [offset, met] : {std::make_pair(in, true), std::make_pair(off, false)}) {
        const auto [min, max] = boxAt(k.corner, k.x, k.y, offset);
        orv::BoundingBox box;
        box.expand(min);
        box.expand(max);
        EXPECT_EQ(inBox(index, box[0], box[1]).second,
                  met ? std::vector<orv::edge>{k.edge} : std::vector<orv::edge>{})
            << (met ? "on or across the line" : "off the line");
      }
    }
  }
}

// Corrupt geometry among sound nodes: the sound ones are found as before, the others never,
// and nothing of theirs widens or breaks the trees.
TEST_F(PickIndex, SkipsElementsWithUnusableGeometry) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  orv::node left = addNode(Coord(0, 0)), right = addNode(Coord(100, 0));
  orv::edge sound = graph.addEdge(left, right);
  std::vector<orv::node> corrupt = {
      addNode(Coord(nan, 0)), addNode(Coord(50, infinity)), addNode(Coord(-1e31f, 0)),
      addNode(Coord(50, 50), Size(nan, 10, 1)), addNode(Coord(50, 50), Size(1e35f, 1e35f, 1))};
  orv::edge toCorrupt = graph.addEdge(left, corrupt.front());
  orv::edge badBend = graph.addEdge(right, left);
  layout->setEdgeValue(badBend, {Coord(50, nan)});

  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "first build" : "rebuilt, then changed in place");
    EXPECT_EQ(nodeAt(0, 0), left);
    EXPECT_EQ(nodeAt(100, 0), right);
    EXPECT_EQ(nodeAt(50, 50), orv::node());
    EXPECT_EQ(edgeAt(50, 0), sound);
    auto [nodes, edges] = inBox(index, Coord(-1e30f, -1e30f), Coord(1e30f, 1e30f));
    EXPECT_EQ(nodes, (std::vector<orv::node>{right, left}));
    EXPECT_EQ(edges, std::vector<orv::edge>{sound});
    // Moving a sound node onto a corrupt one's place, and a corrupt one to sound values.
    layout->setNodeValue(corrupt[0], Coord(50, 50));
    layout->setNodeValue(right, Coord(nan, nan));
    EXPECT_EQ(nodeAt(50, 50), corrupt[0]);
    EXPECT_EQ(edgeAt(25, 25), toCorrupt);
    layout->setNodeValue(corrupt[0], Coord(nan, 0));
    layout->setNodeValue(right, Coord(100, 0));
    // A query that is itself unusable finds nothing.
    EXPECT_EQ(nodeAt(nan, 0), orv::node());
    EXPECT_TRUE(inBox(index, Coord(nan, nan), Coord(1, 1)).first.empty());
    // So does a pick through a camera that lost its numbers, and a rectangle reaching past
    // the integers' range.
    orv::Camera lost;
    lost.setViewport(0, 0, 100, 100);
    lost.setCenter(Coord(nan, 0, 0));
    EXPECT_EQ(index.pickAt(&data, lost, 50, 50).getEntityType(),
              orv::SelectedEntity::UNKNOW_SELECTED);
    orv::Camera framing;
    framing.setViewport(0, 0, 100, 100);
    framing.frame(orv::BoundingBox(Coord(-10, -10, 0), Coord(110, 110, 0)));
    std::vector<orv::SelectedEntity> pickedNodes, pickedEdges;
    EXPECT_TRUE(index.pickIn(&data, framing, 10, 10, INT_MAX, INT_MAX, pickedNodes, pickedEdges));
    EXPECT_EQ(pickedNodes.size(), 2u);
    // The second pass: the same after a rebuild and changes learnt one by one.
    size->setAllNodeValue(Size(20, 20, 1));
    size->setNodeValue(corrupt[3], Size(nan, 10, 1));
    size->setNodeValue(corrupt[4], Size(1e35f, 1e35f, 1));
  }
}

// A drawing too small for a float to hold the reciprocal of its extent, or so large that it
// cannot hold its sums, is indexed and picked like any other.
TEST_F(PickIndex, PicksInDrawingsBeyondFloatArithmetic) {
  const std::vector<orv::node> row = {addNode(Coord(0, 0)), addNode(Coord(0, 0)),
                                      addNode(Coord(0, 0))};
  for (float unit : {1e-40f, 1e-36f, 1e28f}) {
    SCOPED_TRACE(unit);
    for (std::size_t i = 0; i < row.size(); ++i) {
      layout->setNodeValue(row[i], Coord(3 * unit * float(i), -unit));
      size->setNodeValue(row[i], Size(2 * unit, 2 * unit, 1));
    }
    orv::node n;
    orv::edge e;
    index.pickPoint(&data, Coord(3 * unit, -unit), unit / 4, true, false, n, e);
    EXPECT_EQ(n, row[1]);
    EXPECT_EQ(inBox(index, Coord(-unit, -2 * unit), Coord(7 * unit, 0)).first.size(), 3u);
  }
}

// Thousands of nodes of every shape, some turned, many overlapping, with a few spans of empty
// boxes among them: a pick at a point and in a box find what a scan of every outline finds,
// also on the borders of boxes, where rounding may put a point in the box but out of the node.
TEST_F(PickIndex, FindsNodesAsAScanOfEveryOutline) {
  auto* shape = graph.getProperty<orv::StringProperty>(orv::VIEW_SHAPE);
  const char* kinds[] = {orv::NODE_SHAPE_RECTANGLE, orv::NODE_SHAPE_ELLIPSE,
                         orv::NODE_SHAPE_DIAMOND, orv::NODE_SHAPE_TRIANGLE, orv::NODE_SHAPE_NOTE};
  std::mt19937 random(3);
  std::uniform_real_distribution<float> coordinate(0, 500), extent(2, 30);
  std::vector<orv::node> nodes;
  for (int i = 0; i < 5000; ++i) {
    const bool unusable = i % 997 < 3;
    nodes.push_back(
        addNode(Coord(unusable ? std::numeric_limits<float>::quiet_NaN() : coordinate(random),
                      coordinate(random)),
                Size(extent(random), extent(random), 1)));
    shape->setNodeValue(nodes.back(), kinds[i % 5]);
    if (i % 3 == 0)
      rotation->setNodeValue(nodes.back(), coordinate(random));
  }
  auto outlineOf = [&](orv::node n) {
    return orv::NodeShape(orv::NodeShape::kindNamed(shape->getNodeValue(n)),
                          layout->getNodeValue(n), size->getNodeValue(n),
                          rotation->getNodeValue(n));
  };
  auto topmostAt = [&](float x, float y) {
    orv::node topmost;
    for (const orv::node n : graph.nodes())
      if (const orv::NodeShape outline = outlineOf(n); outline.isFinite() && outline.contains(x, y))
        topmost = n;
    return topmost;
  };
  auto metBy = [&](const orv::BoundingBox& box) {
    std::vector<orv::node> met;
    for (const orv::node n : graph.nodes())
      if (const orv::NodeShape outline = outlineOf(n); outline.isFinite() && outline.meets(box))
        met.insert(met.begin(), n);
    return met;
  };
  constexpr float infinity = std::numeric_limits<float>::infinity();
  // Unturned rectangles, whose boxes are their outlines: a point, and a box reaching out from
  // it away from the node, a unit in the last place inside, on or outside a border.
  for (size_t i = 5; i < nodes.size(); i += 75) {
    const orv::BoundingBox box = outlineOf(nodes[i]).boundingBox();
    const Coord center = layout->getNodeValue(nodes[i]);
    for (int axis = 0; axis < 2; ++axis)
      for (const float bound : {box[0][axis], box[1][axis]})
        for (const float probe :
             {bound, std::nextafter(bound, -infinity), std::nextafter(bound, infinity)}) {
          const float x = axis == 0 ? probe : center[0], y = axis == 1 ? probe : center[1];
          SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
          ASSERT_EQ(nodeAt(x, y), topmostAt(x, y));
          Coord outward(x, y, 0);
          outward[axis] += bound == box[0][axis] ? -5 : 5;
          orv::BoundingBox reaching;
          reaching.expand(Coord(x, y, 0));
          reaching.expand(outward);
          for (const orv::BoundingBox& square :
               {orv::BoundingBox(Coord(x, y), Coord(x, y)), reaching}) {
            std::vector<orv::node> found;
            std::vector<orv::edge> noEdges;
            index.pickBox(&data, square, true, false, found, noEdges);
            ASSERT_EQ(found, metBy(square));
          }
        }
  }
  for (int probe = 0; probe < 500; ++probe) {
    const float x = coordinate(random), y = coordinate(random);
    orv::node topmost;
    std::vector<orv::node> met;
    const orv::BoundingBox box(Coord(x, y), Coord(x + extent(random), y + extent(random) / 4));
    for (const orv::node n : graph.nodes()) {
      const orv::NodeShape outline = outlineOf(n);
      if (!outline.isFinite())
        continue;
      if (outline.contains(x, y))
        topmost = n;
      if (outline.meets(box))
        met.insert(met.begin(), n);
    }
    SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
    ASSERT_EQ(nodeAt(x, y), topmost);
    std::vector<orv::node> found;
    std::vector<orv::edge> noEdges;
    index.pickBox(&data, box, true, false, found, noEdges);
    ASSERT_EQ(found, met);
  }
}

// Distance from (x, y) to the segment from a to b, in double precision.
double distanceToSegment(double x, double y, const Coord& a, const Coord& b) {
  const double dx = double(b[0]) - a[0], dy = double(b[1]) - a[1];
  const double length = dx * dx + dy * dy;
  const double t =
      length > 0 ? std::clamp(((x - a[0]) * dx + (y - a[1]) * dy) / length, 0.0, 1.0) : 0;
  return std::hypot(a[0] + t * dx - x, a[1] + t * dy - y);
}

// Short edges on a grid and enough edges across the drawing to fill a group of long ones (32768)
// and a small second, in one shuffled drawing order, then a band of short edges above
// them all: the topmost edge near each probe is the last one in that order passing within the
// tolerance, whichever tree holds it.
TEST_F(PickIndex, FindsTheTopmostEdgeAmongShortAndLongOnes) {
  constexpr int side = 200;
  std::vector<orv::node> nodes;
  // Nodes so small that every edge shows from centre to centre, to within a hundredth.
  for (int i = 0; i < side * side; ++i)
    nodes.push_back(addNode(Coord(float(i % side), float(i / side)), Size(0.01f, 0.01f, 1)));
  std::vector<std::pair<int, int>> ends;
  for (int i = 0; i < side * side; ++i) {
    if ((i + 1) % side != 0)
      ends.emplace_back(i, i + 1);
    if (i + side < side * side)
      ends.emplace_back(i, i + side);
  }
  std::mt19937 random(5);
  std::uniform_int_distribution<int> anyNode(0, side * side - 1);
  for (int added = 0; added < 2 * 16384 + 100;) {
    const int from = anyNode(random), to = anyNode(random);
    if (std::max(std::abs(from % side - to % side), std::abs(from / side - to / side)) > 60) {
      ends.emplace_back(from, to);
      ++added;
    }
  }
  std::shuffle(ends.begin(), ends.end(), random);
  // Short edges drawn above every long one, across a band of rows.
  for (int i = 100 * side; i < 120 * side; ++i)
    if ((i + 1) % side != 0)
      ends.emplace_back(i, i + 1);
  for (const auto& [from, to] : ends)
    graph.addEdge(nodes[from], nodes[to]);
  const float tolerance = 0.6f;
  std::uniform_real_distribution<float> coordinate(0, side - 1);
  int compared = 0;
  for (int probe = 0; probe < 400; ++probe) {
    const float x = coordinate(random), y = coordinate(random);
    orv::edge expected;
    bool ambiguous = false;
    for (const orv::edge e : graph.edges()) {
      const auto& [source, target] = graph.ends(e);
      const double distance =
          distanceToSegment(x, y, layout->getNodeValue(source), layout->getNodeValue(target));
      // Only an edge that may be near, after the last that surely is, leaves the answer open.
      if (std::abs(distance - tolerance) < 0.02)
        ambiguous = true;
      else if (distance < tolerance) {
        expected = e;
        ambiguous = false;
      }
    }
    if (ambiguous)
      continue;
    ++compared;
    orv::node n;
    orv::edge found;
    index.pickPoint(&data, Coord(x, y), tolerance, false, true, n, found);
    ASSERT_EQ(found, expected) << "at " << x << ", " << y;
  }
  EXPECT_GT(compared, 300);
  // A box over the whole drawing meets every edge once, topmost first, and far more blocks of
  // the trees than a search holds side by side.
  std::vector<orv::node> nodesMet;
  std::vector<orv::edge> edgesMet;
  index.pickBox(&data, orv::BoundingBox(Coord(-1, -1), Coord(side, side)), true, true, nodesMet,
                edgesMet);
  EXPECT_EQ(nodesMet, std::vector<orv::node>(graph.nodes().rbegin(), graph.nodes().rend()));
  EXPECT_EQ(edgesMet, std::vector<orv::edge>(graph.edges().rbegin(), graph.edges().rend()));
  // Boxes across the band of short edges drawn last, with the long edges drawn before them that
  // pass through: many hits close together in the drawing's order and a few far below. Each
  // edge inside a box is met, none whose ends' box misses it, each once, topmost first.
  std::vector<unsigned int> positionOf(graph.numberOfEdges());
  for (unsigned int position = 0; position < graph.edges().size(); ++position)
    positionOf[graph.edges()[position].id] = position;
  for (const float width : {3.f, 30.f, 150.f}) {
    SCOPED_TRACE("box " + std::to_string(width) + " wide");
    const orv::BoundingBox box(Coord(20.5f, 100.5f), Coord(20.5f + width, 102.5f));
    std::vector<orv::edge> met;
    index.pickBox(&data, box, false, true, nodesMet, met);
    std::vector<bool> isMet(graph.numberOfEdges());
    for (size_t i = 0; i < met.size(); ++i) {
      isMet[positionOf[met[i].id]] = true;
      if (i > 0) {
        ASSERT_GT(positionOf[met[i - 1].id], positionOf[met[i].id]) << "at " << i;
      }
    }
    for (const orv::edge e : graph.edges()) {
      const auto& [source, target] = graph.ends(e);
      orv::BoundingBox ends;
      ends.expand(layout->getNodeValue(source));
      ends.expand(layout->getNodeValue(target));
      const bool inside = box.contains(ends[0]) && box.contains(ends[1]);
      const bool found = isMet[positionOf[e.id]];
      if (inside) {
        ASSERT_TRUE(found);
      }
      if (!ends.intersect(box)) {
        ASSERT_FALSE(found);
      }
    }
  }
  // Nodes crowded around the first one and drawn after all others: hundreds of hits in a short
  // run of the drawing's order and one far below it, topmost first.
  std::vector<orv::node> expected;
  std::uniform_real_distribution<float> nearOrigin(0, 0.3f);
  for (int i = 0; i < 300; ++i)
    expected.insert(expected.begin(),
                    addNode(Coord(nearOrigin(random), nearOrigin(random)), Size(0.01f, 0.01f, 1)));
  expected.push_back(nodes.front());
  std::vector<orv::node> crowded;
  index.pickBox(&data, orv::BoundingBox(Coord(-0.1f, -0.1f), Coord(0.4f, 0.4f)), true, false,
                crowded, edgesMet);
  EXPECT_EQ(crowded, expected);
}

// After any sequence of changes, the index answers as one built afresh on the same graph.
TEST_F(PickIndex, AnswersAfterChangesAsAFreshIndex) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> coordinate(0, 200);
  std::vector<orv::node> nodes;
  for (int i = 0; i < 400; ++i)
    nodes.push_back(addNode(Coord(coordinate(random), coordinate(random)), Size(8, 5, 1)));
  for (int i = 0; i + 1 < 400; ++i)
    graph.addEdge(nodes[i], nodes[(i * 7 + 1) % 400]);
  // Parallel edges, either way round, bowed apart by the default font size.
  for (int i = 0; i < 60; ++i)
    graph.addEdge(nodes[(i * 7 + 1) % 400], nodes[i]);
  for (int i = 0; i < 60; i += 3)
    graph.addEdge(nodes[i], nodes[(i * 7 + 1) % 400]);
  auto* fontSize = graph.getProperty<orv::DoubleProperty>(orv::VIEW_FONT_SIZE);
  // So many changes of the first kinds: the last two route edges, which may join or leave
  // parallel edges.
  struct Round {
    int changed, kinds;
  };
  for (const auto& [changed, kinds] :
       {Round{0, 6}, Round{3, 6}, Round{40, 6}, Round{700, 6}, Round{30, 4}}) {
    SCOPED_TRACE(std::to_string(changed) + " changes of " + std::to_string(kinds) + " kinds");
    inBox(index, Coord(0, 0), Coord(1, 1));
    for (int i = 0; i < changed; ++i) {
      orv::node n = nodes[random() % nodes.size()];
      switch (i % kinds) {
        case 0:
          layout->setNodeValue(n, Coord(coordinate(random), coordinate(random)));
          break;
        case 1:
          size->setNodeValue(n, Size(coordinate(random) / 10, coordinate(random) / 10, 1));
          break;
        case 2:
          rotation->setNodeValue(n, coordinate(random));
          break;
        case 3:
          fontSize->setNodeValue(n, coordinate(random) / 10);
          break;
        case 4:
          layout->setEdgeValue(graph.edges()[random() % graph.numberOfEdges()], {});
          break;
        default:
          layout->setEdgeValue(graph.edges()[random() % graph.numberOfEdges()],
                               {Coord(coordinate(random), coordinate(random))});
      }
    }
    orv::GlPickIndex fresh;
    for (int probe = 0; probe < 200; ++probe) {
      const Coord min(coordinate(random), coordinate(random));
      const Coord max = min + Coord(coordinate(random) / 20, coordinate(random) / 20);
      ASSERT_EQ(inBox(index, min, max), inBox(fresh, min, max));
      orv::node byIndex, byFresh;
      orv::edge edgeByIndex, edgeByFresh;
      index.pickPoint(&data, min, 0.5, true, true, byIndex, edgeByIndex);
      fresh.pickPoint(&data, min, 0.5, true, true, byFresh, edgeByFresh);
      ASSERT_EQ(byIndex, byFresh);
      ASSERT_EQ(edgeByIndex, edgeByFresh);
    }
  }
}

}  // namespace
