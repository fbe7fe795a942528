#include "LevelIndex.h"

#include <orvel/DoubleProperty.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/SizeProperty.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

using orv::Coord;

namespace {

orv::BoundingBox around(const Coord& point) {
  return orv::BoundingBox(point - Coord(1, 1, 0), point + Coord(1, 1, 0));
}

}  // namespace

// Ids are shared by a whole hierarchy, so a subgraph of a few nodes of a large graph holds large
// ids: its index finds each of its elements by id and nothing else, and follows a moved node and
// its edge.
TEST(LevelIndex, ASmallSubgraphOfALargeGraphFindsItsElementsByTheirIds) {
  orv::Graph root("root");
  auto* layout = root.getLocalProperty<orv::LayoutProperty>("viewLayout");
  auto* size = root.getLocalProperty<orv::SizeProperty>("viewSize");
  auto* rotation = root.getLocalProperty<orv::DoubleProperty>("viewRotation");
  std::vector<orv::node> nodes;
  for (int i = 0; i < 6000; ++i) {
    nodes.push_back(root.addNode());
    layout->setNodeValue(nodes.back(), Coord(float(i), 0, 0));
  }
  const orv::node first = nodes[5990], last = nodes[5999];
  const orv::edge between = root.addEdge(first, last);
  orv::Graph* small = root.addSubGraph("small");
  small->addNode(first);
  small->addNode(last);
  small->addEdge(between);

  orv::LevelIndex index;
  index.rebuild(small, {layout, size, rotation, nullptr});
  for (orv::node n : {first, last}) {
    ASSERT_NE(index.positionOf(n), UINT_MAX);
    EXPECT_EQ(index.nodeAt(index.positionOf(n)), n);
  }
  EXPECT_EQ(index.positionOf(nodes[0]), UINT_MAX) << "a node of the large graph only";
  EXPECT_EQ(index.positionOf(root.addNode()), UINT_MAX) << "a node added since";

  layout->setNodeValue(first, Coord(-500, 40, 0));
  ASSERT_TRUE(index.updateNode(first));
  std::vector<unsigned int> positions;
  index.nodesMeeting(around(Coord(-500, 40, 0)), positions);
  EXPECT_EQ(positions, std::vector<unsigned int>{index.positionOf(first)});
  index.edgesMeeting(around(Coord((5999 - 500) / 2.f, 20, 0)), positions);
  ASSERT_EQ(positions.size(), 1u) << "the edge along its new course";
  EXPECT_EQ(index.edgeAt(positions[0]), between);
}

// A box holding the whole drawing finds every element once, in position order, as a box that
// holds most of it does with the elements it meets: the grid's, a moved node and its edges
// (which leave the grid) and an edge longer than a cell.
TEST(LevelIndex, AQueryOfTheWholeDrawingFindsEveryElementOnceInOrder) {
  orv::Graph graph("grid");
  auto* layout = graph.getLocalProperty<orv::LayoutProperty>("viewLayout");
  auto* size = graph.getLocalProperty<orv::SizeProperty>("viewSize");
  auto* rotation = graph.getLocalProperty<orv::DoubleProperty>("viewRotation");
  std::vector<orv::node> nodes;
  for (int i = 0; i < 400; ++i) {
    nodes.push_back(graph.addNode());
    layout->setNodeValue(nodes.back(), Coord(float(i % 20 * 10), float(i / 20 * 10), 0));
  }
  for (int i = 0; i + 1 < 400; ++i)
    graph.addEdge(nodes[i], nodes[i + 1]);
  graph.addEdge(nodes[0], nodes[399]);
  orv::LevelIndex index;
  index.rebuild(&graph, {layout, size, rotation, nullptr});
  layout->setNodeValue(nodes[42], Coord(95, 95, 0));
  ASSERT_TRUE(index.updateNode(nodes[42]));

  const orv::BoundingBox whole(Coord(-100, -100, 0), Coord(300, 300, 0));
  const orv::BoundingBox most(Coord(-0.5f, -0.5f, 0), Coord(189, 189, 0));
  std::vector<unsigned int> positions, allNodes(400), allEdges(400);
  for (unsigned int i = 0; i < 400; ++i)
    allNodes[i] = allEdges[i] = i;
  index.nodesMeeting(whole, positions);
  EXPECT_EQ(positions, allNodes);
  index.edgesMeeting(whole, positions);
  EXPECT_EQ(positions, allEdges);

  std::vector<unsigned int> expected;
  for (unsigned int i = 0; i < 400; ++i)
    if (orv::BoundingBox(index.nodeBox(i)).isValid() && index.nodeBox(i)[0][0] <= 189 &&
        index.nodeBox(i)[0][1] <= 189)
      expected.push_back(i);
  index.nodesMeeting(most, positions);
  EXPECT_EQ(positions, expected) << "the nodes the smaller box meets";
  EXPECT_LT(positions.size(), allNodes.size());
}
