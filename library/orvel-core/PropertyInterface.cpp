/*
 * Raises the MODIFICATION events that tell a property's observers about value changes, with one
 * notification for before a write and one for after it. They all go through sendEvent, so while
 * observers are held they are queued, and a BEFORE event may reach its observer when the new value
 * is already stored.
 */
#include <orvel/PropertyInterface.h>

namespace orv {

PropertyInterface::PropertyInterface() : graph(nullptr), metaValueCalculator(nullptr) {}

PropertyInterface::~PropertyInterface() = default;

// The id tells observers which node is concerned.
void PropertyInterface::notifyBeforeSetNodeValue(const node n) {
  sendEvent(Event(*this, Event::MODIFICATION, Event::BEFORE_SET_NODE_VALUE, n.id));
}

void PropertyInterface::notifyAfterSetNodeValue(const node n) {
  sendEvent(Event(*this, Event::MODIFICATION, Event::AFTER_SET_NODE_VALUE, n.id));
}

void PropertyInterface::notifyBeforeSetEdgeValue(const edge e) {
  sendEvent(Event(*this, Event::MODIFICATION, Event::BEFORE_SET_EDGE_VALUE, e.id));
}

void PropertyInterface::notifyAfterSetEdgeValue(const edge e) {
  sendEvent(Event(*this, Event::MODIFICATION, Event::AFTER_SET_EDGE_VALUE, e.id));
}

// Carries no element id, because the change is not about one node.
void PropertyInterface::notifyBeforeSetAllNodeValue() {
  sendEvent(Event(*this, Event::MODIFICATION, Event::BEFORE_SET_ALL_NODE_VALUE));
}

void PropertyInterface::notifyAfterSetAllNodeValue() {
  sendEvent(Event(*this, Event::MODIFICATION, Event::AFTER_SET_ALL_NODE_VALUE));
}

void PropertyInterface::notifyBeforeSetAllEdgeValue() {
  sendEvent(Event(*this, Event::MODIFICATION, Event::BEFORE_SET_ALL_EDGE_VALUE));
}

void PropertyInterface::notifyAfterSetAllEdgeValue() {
  sendEvent(Event(*this, Event::MODIFICATION, Event::AFTER_SET_ALL_EDGE_VALUE));
}

}  // namespace orv
