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
  if (sizes.empty())
    return 0;
  auto middle = sizes.begin() + sizes.size() / 2;
  std::nth_element(sizes.begin(), middle, sizes.end());
  return *middle;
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
  if (heights.empty())
    return 1;
  auto middle = heights.begin() + heights.size() / 2;
  std::nth_element(heights.begin(), middle, heights.end());
  return *middle;
}

}  // namespace

double defaultFontSize(const Graph* graph, const DoubleProperty* fontSize,
                       const SizeProperty* size) {
  double typical = typicalFontSize(graph, fontSize);
  return typical > 0 ? typical : defaultFontShare * typicalNodeHeight(graph, size);
}

}  // namespace orv
