#ifndef ORVEL_BENCH_OGL_LAIDOUTGRAPH_H
#define ORVEL_BENCH_OGL_LAIDOUTGRAPH_H

#include <orvel/ColorProperty.h>
#include <orvel/DoubleProperty.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>
#include <orvel/ViewProperties.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

// A graph shaped like a laid-out one: nodeCount nodes of varied sizes on a jittered square grid
// two units apart (some overlap their neighbours), two edges per node, each to a neighbour on the
// grid except 2 % that cross the drawing to a random node, a label per node and varied colours.
inline std::unique_ptr<orv::Graph> makeLaidOutGraph(unsigned int nodeCount) {
  auto graph = std::make_unique<orv::Graph>("laid out");
  auto* layout = graph->getProperty<orv::LayoutProperty>(orv::VIEW_LAYOUT);
  auto* size = graph->getProperty<orv::SizeProperty>(orv::VIEW_SIZE);
  auto* color = graph->getProperty<orv::ColorProperty>(orv::VIEW_COLOR);
  auto* label = graph->getProperty<orv::StringProperty>(orv::VIEW_LABEL);
  graph->getProperty<orv::DoubleProperty>(orv::VIEW_ROTATION);
  const auto side = static_cast<unsigned int>(std::ceil(std::sqrt(double(nodeCount))));
  std::mt19937 random(42);
  std::uniform_real_distribution<float> jitter(-0.45f, 0.45f);
  std::uniform_real_distribution<float> extent(1.f, 2.f);
  std::uniform_int_distribution<unsigned int> anyNode(0, nodeCount - 1);
  std::bernoulli_distribution isLong(0.02);
  for (unsigned int i = 0; i < nodeCount; ++i) {
    const orv::node n = graph->addNode();
    layout->setNodeValue(
        n, orv::Coord(2.f * (i % side) + jitter(random), 2.f * (i / side) + jitter(random), 0));
    size->setNodeValue(n, orv::Size(extent(random), extent(random) * 0.6f, 1));
    color->setNodeValue(n, orv::Color((i * 37) % 256, (i * 91) % 256, 200, 220));
    label->setNodeValue(n, "n" + std::to_string(i));
  }
  const std::vector<orv::node> nodes = graph->nodes();
  for (unsigned int i = 0; i < nodeCount; ++i) {
    const unsigned int neighbours[2] = {i + 1, i + side};
    for (unsigned int neighbour : neighbours) {
      if (neighbour >= nodeCount || isLong(random) || (neighbour == i + 1 && neighbour % side == 0))
        neighbour = anyNode(random);
      if (neighbour != i)
        graph->addEdge(nodes[i], nodes[neighbour]);
    }
  }
  return graph;
}

#endif
