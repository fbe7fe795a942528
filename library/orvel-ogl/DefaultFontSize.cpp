#include "DefaultFontSize.h"

#include <orvel/DoubleProperty.h>
#include <orvel/Graph.h>
#include <orvel/SizeProperty.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orv {

namespace {

// The share of the typical node's height, and the medians are of this many nodes at most,
// spread over the graph.
constexpr double defaultFontShare = 0.3;
constexpr size_t fontSampleNodes = 255;

// The middle one of values, not empty, which it reorders.
template <typename T>
T median(std::vector<T>& values) {
  auto middle = values.begin() + values.size() / 2;
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The typical font size the file gives the labels, 0 when it gives none.
double typicalFontSize(const Graph* graph, const DoubleProperty* fontSize) {
  if (!fontSize)
    return 0;
  const std::vector<node>& nodes = graph->nodes();
  std::vector<double> sizes;
  size_t step = std::max<size_t>(1, nodes.size() / fontSampleNodes);
  for (size_t i = 0; i < nodes.size(); i += step) {
    double value = fontSize->getNodeValue(nodes[i]);
    if (std::isfinite(value) && value > 0)
      sizes.push_back(value);
  }
  return sizes.empty() ? 0 : median(sizes);
}

// The typical height of the plain nodes (all of the nodes when there are only metanodes).
double typicalNodeHeight(const Graph* graph, const SizeProperty* size) {
  const std::vector<node>& nodes = graph->nodes();
  std::vector<float> heights, metaNodeHeights;
  size_t step = std::max<size_t>(1, nodes.size() / fontSampleNodes);
  for (size_t i = 0; i < nodes.size(); i += step) {
    float height = std::abs(size->getNodeValue(nodes[i])[1]);
    if (std::isfinite(height) && height > 0)
      (graph->hasMetaGraph(nodes[i]) ? metaNodeHeights : heights).push_back(height);
  }
  if (heights.empty())
    heights.swap(metaNodeHeights);
  return heights.empty() ? 1 : median(heights);
}

}  // namespace

double defaultFontSize(const Graph* graph, const DoubleProperty* fontSize,
                       const SizeProperty* size) {
  double typical = typicalFontSize(graph, fontSize);
  return typical > 0 ? typical : defaultFontShare * typicalNodeHeight(graph, size);
}

}  // namespace orv
