#ifndef ORVEL_EVENT_H
#define ORVEL_EVENT_H

#include <climits>

namespace orv {

class Observable;

// A notification sent by an Observable to its observers. It is a plain value so that held
// notifications can be queued and delivered later.
class Event {
 public:
  enum Type {
    DELETE,        // the sender is being destroyed; it is delivered at once, even while held
    MODIFICATION,  // the sender changed as the detail says
  };
  enum Detail {
    NONE,
    // PropertyInterface notifications; elementId is the node or edge concerned.
    BEFORE_SET_NODE_VALUE,
    AFTER_SET_NODE_VALUE,
    BEFORE_SET_ALL_NODE_VALUE,
    AFTER_SET_ALL_NODE_VALUE,
    BEFORE_SET_EDGE_VALUE,
    AFTER_SET_EDGE_VALUE,
    BEFORE_SET_ALL_EDGE_VALUE,
    AFTER_SET_ALL_EDGE_VALUE,
    // Graph notifications; elementId is the node, edge or subgraph id concerned.
    ADD_NODE,
    DEL_NODE,
    ADD_EDGE,
    DEL_EDGE,
    ADD_SUBGRAPH,
    DEL_SUBGRAPH,
    ADD_LOCAL_PROPERTY,
    SET_META_GRAPH,  // elementId is the node whose meta-graph was attached or detached
    DEL_LOCAL_PROPERTY,
    // FigureProperty's figure of a whole graph; elementId is the graph's id.
    AFTER_SET_GRAPH_VALUE,
  };

  Event(Observable& sender, Type type, Detail detail = NONE, unsigned int elementId = UINT_MAX)
      : senderObject(&sender), eventType(type), eventDetail(detail), id(elementId) {}

  Observable* sender() const { return senderObject; }
  Type type() const { return eventType; }
  Detail detail() const { return eventDetail; }
  unsigned int elementId() const { return id; }

  bool operator==(const Event& o) const {
    return senderObject == o.senderObject && eventType == o.eventType &&
           eventDetail == o.eventDetail && id == o.id;
  }

 private:
  Observable* senderObject;
  Type eventType;
  Detail eventDetail;
  unsigned int id;
};

}  // namespace orv

#endif
