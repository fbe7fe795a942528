/*
 * Appends nodes, nested levels and edges and returns their indices, by which the records refer to
 * each other; style records are allocated on first use.
 */
#include "files/HierarchyDescription.h"

#include <utility>

namespace navigator {

HierarchyDescription::NodeStyle& HierarchyDescription::Node::styled() {
  if (!style)
    style = std::make_unique<NodeStyle>();
  return *style;
}

HierarchyDescription::EdgeStyle& HierarchyDescription::Edge::styled() {
  if (!style)
    style = std::make_unique<EdgeStyle>();
  return *style;
}

int HierarchyDescription::addNode(int level, std::string id, int line) {
  Node record;
  record.id = std::move(id);
  record.level = level;
  record.line = line;
  nodes.push_back(std::move(record));
  const int index = static_cast<int>(nodes.size()) - 1;
  // The level must already exist, as the index is not checked.
  levels[level].nodes.push_back(index);
  return index;
}

int HierarchyDescription::addNestedLevel(int owner) {
  Level level;
  level.owner = owner;
  // levels is a vector, so this may move its elements: keep a level's index across the call, not a
  // reference.
  levels.push_back(level);
  const int index = static_cast<int>(levels.size()) - 1;
  nodes[owner].nestedLevel = index;
  return index;
}

int HierarchyDescription::addEdge(int source, int target, int line) {
  Edge record;
  record.source = source;
  record.target = target;
  record.line = line;
  edges.push_back(std::move(record));
  return static_cast<int>(edges.size()) - 1;
}

}  // namespace navigator
