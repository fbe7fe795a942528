/*
 * Answers questions about nesting from a flat list of levels linked by parent indices. A graph is
 * looked up by pointer to get its index, and climbing the parents from there gives its chain and
 * the names along it. Totals of what lies below come from one pass over all levels, kept for later
 * calls.
 */
#include "files/Hierarchy.h"

#include <algorithm>

namespace navigator {

Hierarchy::Hierarchy(std::unique_ptr<orv::Graph> root, std::vector<Level> levels,
                     std::vector<orv::edge> standIns)
    : rootGraph(std::move(root)), levelList(std::move(levels)), standInEdges(std::move(standIns)) {
  // isStandIn's binary search relies on this order.
  std::sort(standInEdges.begin(), standInEdges.end());
}

bool Hierarchy::isStandIn(orv::edge e) const {
  return std::binary_search(standInEdges.begin(), standInEdges.end(), e);
}

std::vector<std::string> Hierarchy::pathTo(const orv::Graph* graph) const {
  std::vector<std::string> path;
  // A foreign graph gives -1, for which chainTo returns an empty chain.
  for (int level : chainTo(levelOf(graph)))
    path.push_back(levelList[static_cast<std::size_t>(level)].graph->getName());
  return path;
}

int Hierarchy::levelOf(const orv::Graph* graph) const {
  for (std::size_t i = 0; i < levelList.size(); ++i)
    if (levelList[i].graph == graph)
      return static_cast<int>(i);
  return -1;
}

std::vector<int> Hierarchy::chainTo(int level) const {
  std::vector<int> chain;
  for (; level >= 0 && level < static_cast<int>(levelList.size());
       level = levelList[static_cast<std::size_t>(level)].parent)
    chain.push_back(level);
  // The climb gathers the innermost level first.
  std::reverse(chain.begin(), chain.end());
  return chain;
}

Hierarchy::Contents Hierarchy::contentsBelow(int level) const {
  if (depthBelow.size() != levelList.size()) {
    depthBelow.assign(levelList.size(), 0);
    nodesBelow.assign(levelList.size(), 0);
    // Each level adds its nodes to every enclosing level, and its distance to their depth.
    for (std::size_t i = 0; i < levelList.size(); ++i) {
      // With levels 0, 1, 2 nested in a row, holding 1, 3 and 4 nodes, level 0 ends with depth 2
      // and 7 nodes.
      int distance = 1;
      for (int up = levelList[i].parent; up >= 0;
           up = levelList[static_cast<std::size_t>(up)].parent, ++distance) {
        const auto at = static_cast<std::size_t>(up);
        depthBelow[at] = std::max(depthBelow[at], distance);
        nodesBelow[at] += levelList[i].graph->numberOfNodes();
      }
    }
  }
  if (level < 0 || level >= static_cast<int>(levelList.size()))
    return {};
  const auto at = static_cast<std::size_t>(level);
  return {depthBelow[at], nodesBelow[at]};
}

}  // namespace navigator
