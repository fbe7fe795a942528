/*
 * Pairs an id with a type tag, since node and edge ids are both plain integers; the typed getters
 * check the tag before wrapping the id.
 */
#ifndef ORVEL_SELECTEDENTITY_H
#define ORVEL_SELECTEDENTITY_H

#include <orvel/Edge.h>
#include <orvel/Node.h>

#include <climits>

namespace orv {

class Graph;

// What a pick found: a node or an edge of a graph, or nothing.
class SelectedEntity {
 public:
  enum SelectedEntityType {
    UNKNOW_SELECTED = 0,
    NODE_SELECTED = 1,
    EDGE_SELECTED = 2,
    SIMPLE_ENTITY_SELECTED = 3
  };

  SelectedEntity() : graph(nullptr), id(UINT_MAX), type(UNKNOW_SELECTED) {}
  SelectedEntity(Graph* entityGraph, unsigned int entityId, SelectedEntityType entityType)
      : graph(entityGraph), id(entityId), type(entityType) {}

  SelectedEntityType getEntityType() const { return type; }
  unsigned int getComplexEntityId() const { return id; }
  Graph* getComplexEntityGraph() const { return graph; }
  // An EDGE_SELECTED entity with id 7 gives the invalid node here, not node 7.
  node getNode() const { return type == NODE_SELECTED ? node(id) : node(); }
  edge getEdge() const { return type == EDGE_SELECTED ? edge(id) : edge(); }

  bool operator==(const SelectedEntity& o) const {
    return graph == o.graph && id == o.id && type == o.type;
  }

 private:
  // Not owned: copies share the pointer and nothing here deletes it, so the graph must outlive its
  // use.
  Graph* graph;
  unsigned int id;
  SelectedEntityType type;
};

}  // namespace orv

#endif
