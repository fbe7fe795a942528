#ifndef ORVEL_BENCH_OGL_GRIDGRAPH_H
#define ORVEL_BENCH_OGL_GRIDGRAPH_H

#include <orvel/ColorProperty.h>
#include <orvel/DoubleProperty.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/SizeProperty.h>

#include <cmath>
#include <memory>
#include <random>

// nodeCount nodes on a jittered square grid two units apart, each 1.5 units wide, every node
// joined to its right-hand neighbour; colours vary so that blending has work to do.
inline std::unique_ptr<orv::Graph> makeGridGraph(unsigned int nodeCount) {
  auto graph = std::make_unique<orv::Graph>("grid");
  auto* layout = graph->getProperty<orv::LayoutProperty>("viewLayout");
  auto* size = graph->getProperty<orv::SizeProperty>("viewSize");
  auto* color = graph->getProperty<orv::ColorProperty>("viewColor");
  graph->getProperty<orv::DoubleProperty>("viewRotation");
  auto side = static_cast<unsigned int>(std::ceil(std::sqrt(double(nodeCount))));
  std::mt19937 random(42);
  std::uniform_real_distribution<float> jitter(-0.2f, 0.2f);
  orv::node previous;
  for (unsigned int i = 0; i < nodeCount; ++i) {
    orv::node n = graph->addNode();
    layout->setNodeValue(
        n, orv::Coord(2.f * (i % side) + jitter(random), 2.f * (i / side) + jitter(random), 0));
    size->setNodeValue(n, orv::Size(1.5f, 1.5f, 1));
    color->setNodeValue(n, orv::Color((i * 37) % 256, (i * 91) % 256, 200, 220));
    if (i % side != 0)
      graph->addEdge(previous, n);
    previous = n;
  }
  return graph;
}

#endif
