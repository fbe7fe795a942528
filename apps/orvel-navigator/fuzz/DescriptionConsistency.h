#ifndef ORVEL_NAVIGATOR_FUZZ_DESCRIPTIONCONSISTENCY_H
#define ORVEL_NAVIGATOR_FUZZ_DESCRIPTIONCONSISTENCY_H

#include "files/GraphFileLimits.h"
#include "files/HierarchyDescription.h"

#include <cstdlib>
#include <vector>

namespace navigator::fuzz {

// A failed check is a finding: libFuzzer keeps the input that aborts.
inline void check(bool condition) {
  if (!condition)
    std::abort();
}

// What a reader hands the builder: at least one level, every index in range, every node listed
// by exactly the level it names, every nested level owned by a node of an outer level and no
// deeper than the writer writes, every size one the drawing can use.
inline void checkConsistent(const HierarchyDescription& description) {
  const int nodeCount = static_cast<int>(description.nodes.size());
  const int levelCount = static_cast<int>(description.levels.size());
  check(nodeCount > 0 && levelCount > 0 && description.levels[0].owner == -1);
  std::size_t members = 0;
  // Owners come before their levels, so one pass in order gives every depth.
  std::vector<int> depth(static_cast<std::size_t>(levelCount), 0);
  for (int level = 0; level < levelCount; ++level) {
    const auto& record = description.levels[static_cast<std::size_t>(level)];
    if (level > 0) {
      check(record.owner >= 0 && record.owner < nodeCount);
      const auto& owner = description.nodes[static_cast<std::size_t>(record.owner)];
      check(owner.nestedLevel == level && owner.level < level);
      depth[static_cast<std::size_t>(level)] = depth[static_cast<std::size_t>(owner.level)] + 1;
      check(depth[static_cast<std::size_t>(level)] < GraphFileLimits::deepestNesting);
    }
    for (int index : record.nodes) {
      check(index >= 0 && index < nodeCount);
      check(description.nodes[static_cast<std::size_t>(index)].level == level);
    }
    members += record.nodes.size();
  }
  check(members == description.nodes.size());
  for (const auto& node : description.nodes)
    if (node.size)
      check(GraphFileLimits::isUsable(GraphFileLimits::Length::Size, node.size->getW()) &&
            GraphFileLimits::isUsable(GraphFileLimits::Length::Size, node.size->getH()));
  for (const auto& edge : description.edges)
    check(edge.source >= 0 && edge.source < nodeCount && edge.target >= 0 &&
          edge.target < nodeCount);
}

}  // namespace navigator::fuzz

#endif
