/*
 * Answers lookups on a finished hierarchy: edges by binary search, paths by climbing from a level
 * through its parent indices.
 */
#include "Hierarchy.h"

#include <algorithm>

namespace navigator {

Hierarchy::Hierarchy(std::unique_ptr<orv::Graph> root, std::vector<Level> levels,
                     std::vector<orv::edge> standIns)
    : rootGraph(std::move(root)), levelList(std::move(levels)), standInEdges(std::move(standIns)) {
  // Sorts the member, since the parameter has been moved from; the binary search in isStandIn
  // depends on this order.
  std::sort(standInEdges.begin(), standInEdges.end());
}

bool Hierarchy::isStandIn(orv::edge e) const {
  return std::binary_search(standInEdges.begin(), standInEdges.end(), e);
}

std::vector<std::string> Hierarchy::pathTo(const orv::Graph* graph) const {
  std::vector<std::string> path;
  int level = -1;
  for (std::size_t i = 0; i < levelList.size(); ++i)
    if (levelList[i].graph == graph)
      level = static_cast<int>(i);
  // The outermost level's parent of -1 ends the climb, which collects names innermost first.
  for (; level >= 0; level = levelList[static_cast<std::size_t>(level)].parent)
    path.push_back(levelList[static_cast<std::size_t>(level)].graph->getName());
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace navigator
