#include "ParallelEdges.h"

#include "EdgeRoute.h"

#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>

#include <algorithm>
#include <utility>

namespace orv {

double ParallelEdge::offset(double defaultFontSize) const {
  const double offset =
      EdgeRoute::parallelOffset(index, count, parallelEdgeFontSizes * defaultFontSize);
  return reversed ? -offset : offset;
}

void findParallelEdges(const Graph* graph, const LayoutProperty* layout,
                       const std::vector<edge>& edges, std::vector<ParallelEdge>& found) {
  found.clear();
  // The pair of ends, lower id first, and the place: sorting finds the pairs at the cost of one
  // pass, where a table of every pair would miss the cache on each of a large graph's edges.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> edgePairs;
  for (std::size_t place = 0; place < edges.size(); ++place) {
    const std::pair<node, node>& ends = graph->endsOfOwnEdge(edges[place]);
    if (ends.first != ends.second && layout->getEdgeValue(edges[place]).empty())
      edgePairs.emplace_back((std::uint64_t(std::min(ends.first.id, ends.second.id)) << 32) |
                                 std::max(ends.first.id, ends.second.id),
                             std::uint32_t(place));
  }
  std::sort(edgePairs.begin(), edgePairs.end());
  for (std::size_t first = 0, last = 0; first < edgePairs.size(); first = last) {
    while (last < edgePairs.size() && edgePairs[last].first == edgePairs[first].first)
      ++last;
    if (last - first < 2)
      continue;
    for (std::size_t k = first; k < last; ++k) {
      const std::pair<node, node>& ends = graph->endsOfOwnEdge(edges[edgePairs[k].second]);
      found.push_back(
          {edgePairs[k].second, int(k - first), int(last - first), ends.first.id > ends.second.id});
    }
  }
  std::sort(found.begin(), found.end(),
            [](const ParallelEdge& a, const ParallelEdge& b) { return a.place < b.place; });
}

}  // namespace orv
