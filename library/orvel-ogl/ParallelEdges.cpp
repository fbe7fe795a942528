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
  // The pair of ends, lower id first, of an edge that may be parallel to others.
  auto pairOf = [&](edge e, std::uint64_t& pair) {
    const std::pair<node, node>& ends = graph->endsOfOwnEdge(e);
    if (ends.first == ends.second || !layout->getEdgeValue(e).empty())
      return false;
    pair = (std::uint64_t(std::min(ends.first.id, ends.second.id)) << 32) |
           std::max(ends.first.id, ends.second.id);
    return true;
  };
  // Sorting the pairs finds those met more than once, where a table of every pair would miss
  // the cache on each of a large graph's edges; first, a table of bits eight times as long as
  // the list tells the slots that pairs hash to once and those hashed to again, so that only the
  // edges of the latter (the parallel ones and about an eighth of the others) are sorted.
  int slotBits = 6;
  while ((std::size_t(1) << slotBits) < 8 * edges.size())
    ++slotBits;
  auto slotOf = [&](std::uint64_t pair) {
    return std::size_t((pair * 0x9e3779b97f4a7c15ull) >> (64 - slotBits));
  };
  std::vector<std::uint64_t> metOnce(std::size_t(1) << (slotBits - 6)), metAgain(metOnce.size());
  std::uint64_t pair = 0;
  for (const edge e : edges)
    if (pairOf(e, pair)) {
      const std::size_t slot = slotOf(pair);
      const std::uint64_t bit = std::uint64_t(1) << (slot % 64);
      if (metOnce[slot / 64] & bit)
        metAgain[slot / 64] |= bit;
      metOnce[slot / 64] |= bit;
    }
  // The pair and the place of each edge that may be parallel.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> edgePairs;
  for (std::size_t place = 0; place < edges.size(); ++place)
    if (pairOf(edges[place], pair)) {
      const std::size_t slot = slotOf(pair);
      if (metAgain[slot / 64] & (std::uint64_t(1) << (slot % 64)))
        edgePairs.emplace_back(pair, std::uint32_t(place));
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
