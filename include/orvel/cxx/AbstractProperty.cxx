/*
 * Keeps a value per node and per edge in two containers, each with a default for elements that
 * have no value of their own. After construction, typed, text and boxed writes all end in four
 * setters, which put the store between a before and an after notification. Text is converted by
 * Tnode and Tedge and boxes are checked by type, so input that does not convert changes nothing.
 * Assignment from another property goes through the same setters, so its writes are notified too.
 */
#include <orvel/GraphEltIterator.h>
#include <orvel/UINTIterator.h>

#include <QDebug>

#include <cstdlib>
#include <typeinfo>

namespace orv {

template <class Tnode, class Tedge>
AbstractProperty<Tnode, Tedge>::AbstractProperty(Graph* sg, std::string n) {
  graph = sg;
  name = n;
  // The default is kept here as well as inside the containers, and the two must agree: the
  // searches for non-default elements compare cells with these fields.
  nodeDefaultValue = Tnode::defaultValue();
  edgeDefaultValue = Tedge::defaultValue();
  nodeProperties.setAll(Tnode::defaultValue());
  edgeProperties.setAll(Tedge::defaultValue());
  metaValueCalculator = nullptr;
}

template <class Tnode, class Tedge>
AbstractProperty<Tnode, Tedge>::~AbstractProperty() {}

template <class Tnode, class Tedge>
void AbstractProperty<Tnode, Tedge>::erase(const node n) {
  setNodeValue(n, nodeDefaultValue);
}

template <class Tnode, class Tedge>
void AbstractProperty<Tnode, Tedge>::erase(const edge e) {
  setEdgeValue(e, edgeDefaultValue);
}

// Reads the source's container directly because notDefault tells an own value from the default.
// With ifNotDefault set, a source at its default returns false and destination keeps its value;
// otherwise the default is copied like any other value.
template <class Tnode, class Tedge>
bool AbstractProperty<Tnode, Tedge>::copy(const node destination, const node source,
                                          PropertyInterface* property, bool ifNotDefault) {
  if (property == nullptr)
    return false;
  auto* sourceProperty = dynamic_cast<AbstractProperty<Tnode, Tedge>*>(property);
  if (sourceProperty == nullptr) {
    qWarning() << Q_FUNC_INFO << "the source property has other value types: nothing copied";
    return false;
  }
  bool notDefault = false;
  const typename Tnode::RealType value = sourceProperty->nodeProperties.get(source.id, notDefault);
  if (ifNotDefault && !notDefault)
    return false;
  setNodeValue(destination, value);
  return true;
}

// The source must match both value types, not only Tedge, because the cast is to the whole
// property class.
template <class Tnode, class Tedge>
bool AbstractProperty<Tnode, Tedge>::copy(const edge destination, const edge source,
                                          PropertyInterface* property, bool ifNotDefault) {
  if (property == nullptr)
    return false;
  auto* sourceProperty = dynamic_cast<AbstractProperty<Tnode, Tedge>*>(property);
  if (sourceProperty == nullptr) {
    qWarning() << Q_FUNC_INFO << "the source property has other value types: nothing copied";
    return false;
  }
  bool notDefault = false;
  const typename Tedge::RealType value = sourceProperty->edgeProperties.get(source.id, notDefault);
  if (ifNotDefault && !notDefault)
    return false;
  setEdgeValue(destination, value);
  return true;
}

template <class Tnode, class Tedge>
void AbstractProperty<Tnode, Tedge>::copy(PropertyInterface* property) {
  auto* sourceProperty = dynamic_cast<AbstractProperty<Tnode, Tedge>*>(property);
  if (sourceProperty == nullptr) {
    qWarning() << Q_FUNC_INFO
               << "the source property is null or has other value types: nothing copied";
    return;
  }
  *this = *sourceProperty;
}

template <class Tnode, class Tedge>
std::string AbstractProperty<Tnode, Tedge>::getNodeStringValue(const node n) const {
  return Tnode::toString(getNodeValue(n));
}

template <class Tnode, class Tedge>
std::string AbstractProperty<Tnode, Tedge>::getEdgeStringValue(const edge e) const {
  return Tedge::toString(getEdgeValue(e));
}

template <class Tnode, class Tedge>
bool AbstractProperty<Tnode, Tedge>::setNodeStringValue(const node inN, const std::string& inV) {
  // Parsing into a local first means that text which fails leaves the stored value alone and sends
  // no notification.
  typename Tnode::RealType value = typename Tnode::RealType();
  if (!Tnode::fromString(value, inV))
    return false;
  setNodeValue(inN, value);
  return true;
}

template <class Tnode, class Tedge>
bool AbstractProperty<Tnode, Tedge>::setEdgeStringValue(const edge inE, const std::string& inV) {
  typename Tedge::RealType value = typename Tedge::RealType();
  if (!Tedge::fromString(value, inV))
    return false;
  setEdgeValue(inE, value);
  return true;
}

template <class Tnode, class Tedge>
std::string AbstractProperty<Tnode, Tedge>::getNodeDefaultStringValue() const {
  return Tnode::toString(nodeDefaultValue);
}

template <class Tnode, class Tedge>
std::string AbstractProperty<Tnode, Tedge>::getEdgeDefaultStringValue() const {
  return Tedge::toString(edgeDefaultValue);
}

template <class Tnode, class Tedge>
bool AbstractProperty<Tnode, Tedge>::setAllNodeStringValue(const std::string& inV) {
  typename Tnode::RealType value = typename Tnode::RealType();
  if (!Tnode::fromString(value, inV))
    return false;
  setAllNodeValue(value);
  return true;
}

template <class Tnode, class Tedge>
bool AbstractProperty<Tnode, Tedge>::setAllEdgeStringValue(const std::string& inV) {
  typename Tedge::RealType value = typename Tedge::RealType();
  if (!Tedge::fromString(value, inV))
    return false;
  setAllEdgeValue(value);
  return true;
}

// The box is a separate heap copy for the caller to delete; later changes of the property do not
// reach it.
template <class Tnode, class Tedge>
DataMem* AbstractProperty<Tnode, Tedge>::getNodeDefaultDataMemValue() const {
  return new TypedValueContainer<typename Tnode::RealType>(nodeDefaultValue);
}

template <class Tnode, class Tedge>
DataMem* AbstractProperty<Tnode, Tedge>::getEdgeDefaultDataMemValue() const {
  return new TypedValueContainer<typename Tedge::RealType>(edgeDefaultValue);
}

// The box as the value type it must hold, or null with a warning naming operation: a box of
// another type would otherwise be read as garbage.
template <typename T>
const TypedValueContainer<T>* typedValueBox(const DataMem* v, const char* operation) {
  // Nothing is converted: a box of int is refused where T is double. A null v also fails the cast,
  // so one test covers both cases.
  auto* box = dynamic_cast<const TypedValueContainer<T>*>(v);
  if (box == nullptr)
    qWarning() << operation << "the value box is null or of another type: ignored";
  return box;
}

template <class Tnode, class Tedge>
void AbstractProperty<Tnode, Tedge>::setAllNodeDataMemValue(const DataMem* v) {
  if (auto* box = typedValueBox<typename Tnode::RealType>(v, Q_FUNC_INFO))
    setAllNodeValue(box->value);
}

template <class Tnode, class Tedge>
void AbstractProperty<Tnode, Tedge>::setAllEdgeDataMemValue(const DataMem* v) {
  if (auto* box = typedValueBox<typename Tedge::RealType>(v, Q_FUNC_INFO))
    setAllEdgeValue(box->value);
}

template <class Tnode, class Tedge>
void AbstractProperty<Tnode, Tedge>::setNodeDataMemValue(const node n, const DataMem* v) {
  if (auto* box = typedValueBox<typename Tnode::RealType>(v, Q_FUNC_INFO))
    setNodeValue(n, box->value);
}

template <class Tnode, class Tedge>
void AbstractProperty<Tnode, Tedge>::setEdgeDataMemValue(const edge e, const DataMem* v) {
  if (auto* box = typedValueBox<typename Tedge::RealType>(v, Q_FUNC_INFO))
    setEdgeValue(e, box->value);
}

template <class Tnode, class Tedge>
DataMem* AbstractProperty<Tnode, Tedge>::getNodeDataMemValue(const node n) const {
  return new TypedValueContainer<typename Tnode::RealType>(getNodeValue(n));
}

template <class Tnode, class Tedge>
DataMem* AbstractProperty<Tnode, Tedge>::getEdgeDataMemValue(const edge e) const {
  return new TypedValueContainer<typename Tedge::RealType>(getEdgeValue(e));
}

// Null means that the node is at its default, so callers must test the result. A node explicitly
// set to the default counts too: with default 0, a node set to 0 gives null.
template <class Tnode, class Tedge>
DataMem* AbstractProperty<Tnode, Tedge>::getNonDefaultDataMemValue(const node n) const {
  bool notDefault = false;
  const typename Tnode::RealType value = nodeProperties.get(n.id, notDefault);
  if (!notDefault)
    return nullptr;
  return new TypedValueContainer<typename Tnode::RealType>(value);
}

template <class Tnode, class Tedge>
DataMem* AbstractProperty<Tnode, Tedge>::getNonDefaultDataMemValue(const edge e) const {
  bool notDefault = false;
  const typename Tedge::RealType value = edgeProperties.get(e.id, notDefault);
  if (!notDefault)
    return nullptr;
  return new TypedValueContainer<typename Tedge::RealType>(value);
}

// The caller deletes the iterator. An unnamed property goes through a GraphEltIterator on g, or on
// its own graph when g is null. A named one does so only when g is another graph; otherwise the
// stored ids come through directly.
template <class Tnode, class Tedge>
Iterator<node>* AbstractProperty<Tnode, Tedge>::getNonDefaultValuatedNodes(const Graph* g) const {
  Iterator<node>* it = new UINTIterator<node>(nodeProperties.findAll(nodeDefaultValue, false));
  if (name.empty())
    return new GraphEltIterator<node>(g != nullptr ? g : graph, it);
  if (g != nullptr && g != graph)
    return new GraphEltIterator<node>(g, it);
  return it;
}

// The iterator walks the live container, so this property's edge values must not be written until
// it is finished.
template <class Tnode, class Tedge>
Iterator<edge>* AbstractProperty<Tnode, Tedge>::getNonDefaultValuatedEdges(const Graph* g) const {
  Iterator<edge>* it = new UINTIterator<edge>(edgeProperties.findAll(edgeDefaultValue, false));
  if (name.empty())
    return new GraphEltIterator<edge>(g != nullptr ? g : graph, it);
  if (g != nullptr && g != graph)
    return new GraphEltIterator<edge>(g, it);
  return it;
}

// Does nothing without a calculator. The static_cast relies on setMetaValueCalculator having
// accepted only this property class's own calculator type.
template <class Tnode, class Tedge>
void AbstractProperty<Tnode, Tedge>::computeMetaValue(node n, Graph* sg, Graph* mg) {
  if (metaValueCalculator != nullptr)
    static_cast<MetaValueCalculator*>(metaValueCalculator)->computeMetaValue(this, n, sg, mg);
}

template <class Tnode, class Tedge>
void AbstractProperty<Tnode, Tedge>::computeMetaValue(edge e, Iterator<edge>* itE, Graph* mg) {
  if (metaValueCalculator != nullptr)
    static_cast<MetaValueCalculator*>(metaValueCalculator)->computeMetaValue(this, e, itE, mg);
}

template <class Tnode, class Tedge>
void AbstractProperty<Tnode, Tedge>::setMetaValueCalculator(
    PropertyInterface::MetaValueCalculator* mvCalc) {
  // Null is accepted and removes the calculator. One of another class stops the program, because
  // computeMetaValue would later call it through the wrong type.
  if (mvCalc != nullptr && dynamic_cast<MetaValueCalculator*>(mvCalc) == nullptr) {
    qWarning() << "Warning : " << signatureText(Q_FUNC_INFO).c_str()
               << " ... invalid conversion of " << typeid(mvCalc).name() << "into "
               << typeid(MetaValueCalculator*).name();
    std::abort();
  }
  metaValueCalculator = mvCalc;
}

// Values 2 and 5 give -1, 5 and 5 give 0, 5 and 2 give 1. Values that are neither less nor equal
// also give 1.
template <class Tnode, class Tedge>
int AbstractProperty<Tnode, Tedge>::compare(const node n1, const node n2) const {
  const typename Tnode::RealType n1Value = getNodeValue(n1);
  const typename Tnode::RealType n2Value = getNodeValue(n2);
  if (n1Value < n2Value)
    return -1;
  return n1Value == n2Value ? 0 : 1;
}

template <class Tnode, class Tedge>
int AbstractProperty<Tnode, Tedge>::compare(const edge e1, const edge e2) const {
  const typename Tedge::RealType e1Value = getEdgeValue(e1);
  const typename Tedge::RealType e2Value = getEdgeValue(e2);
  if (e1Value < e2Value)
    return -1;
  return e1Value == e2Value ? 0 : 1;
}

template <class Tnode, class Tedge>
void AbstractProperty<Tnode, Tedge>::setNodeValue(const node n, const typename Tnode::RealType& v) {
  // The old value is still readable during this call, and the new one is in place for the call
  // after the store.
  notifyBeforeSetNodeValue(n);
  nodeProperties.set(n.id, v);
  notifyAfterSetNodeValue(n);
}

template <class Tnode, class Tedge>
void AbstractProperty<Tnode, Tedge>::setEdgeValue(const edge e, const typename Tedge::RealType& v) {
  notifyBeforeSetEdgeValue(e);
  edgeProperties.set(e.id, v);
  notifyAfterSetEdgeValue(e);
}

template <class Tnode, class Tedge>
void AbstractProperty<Tnode, Tedge>::setAllNodeValue(const typename Tnode::RealType& v) {
  notifyBeforeSetAllNodeValue();
  // Field and container change together, between the notifications. setAll also discards each
  // node's own value.
  nodeDefaultValue = v;
  nodeProperties.setAll(v);
  notifyAfterSetAllNodeValue();
}

template <class Tnode, class Tedge>
void AbstractProperty<Tnode, Tedge>::setAllEdgeValue(const typename Tedge::RealType& v) {
  notifyBeforeSetAllEdgeValue();
  edgeDefaultValue = v;
  edgeProperties.setAll(v);
  notifyAfterSetAllEdgeValue();
}

// A property without a graph first takes prop's. On the same graph the result is a full copy,
// defaults included. On different graphs only elements found in both are written, and this
// property's defaults and other elements stay as they were.
template <class Tnode, class Tedge>
AbstractProperty<Tnode, Tedge>& AbstractProperty<Tnode, Tedge>::operator=(
    AbstractProperty<Tnode, Tedge>& prop) {
  if (this == &prop)
    return *this;
  if (graph == nullptr)
    graph = prop.graph;

  if (graph == prop.graph) {
    // Defaults go first because setting them wipes individual values. If prop has default 1 and
    // one node at 7, all nodes become 1 here and the loop then writes the 7.
    setAllNodeValue(prop.getNodeDefaultValue());
    setAllEdgeValue(prop.getEdgeDefaultValue());
    Iterator<node>* itN = prop.getNonDefaultValuatedNodes();
    while (itN->hasNext()) {
      const node n = itN->next();
      setNodeValue(n, prop.getNodeValue(n));
    }
    delete itN;
    Iterator<edge>* itE = prop.getNonDefaultValuatedEdges();
    while (itE->hasNext()) {
      const edge e = itE->next();
      setEdgeValue(e, prop.getEdgeValue(e));
    }
    delete itE;
  } else {
    if (prop.graph == nullptr) {
      qWarning() << Q_FUNC_INFO
                 << "the source property has no graph to match elements by: nothing assigned";
      return *this;
    }
    Iterator<node>* itN = graph->getNodes();
    while (itN->hasNext()) {
      // A shared node takes what prop reads for it, even a default: with prop's default 1 and 0
      // here, the node gets 1 as its own value.
      const node n = itN->next();
      if (prop.graph->contains(n))
        setNodeValue(n, prop.getNodeValue(n));
    }
    delete itN;
    Iterator<edge>* itE = graph->getEdges();
    while (itE->hasNext()) {
      const edge e = itE->next();
      if (prop.graph->contains(e))
        setEdgeValue(e, prop.getEdgeValue(e));
    }
    delete itE;
  }
  // Runs last, so the handler finds the values already copied; the early returns above skip it.
  clone_handler(prop);
  return *this;
}

template <class Tnode, class Tedge>
void AbstractProperty<Tnode, Tedge>::clone_handler(AbstractProperty<Tnode, Tedge>&) {}

// Without a name the clone is built directly and belongs to the caller; with one, g finds or
// creates it as a local property. A property already there under that name is reused and loses its
// own values to the two calls below. Only defaults are carried over.
template <class Tnode, class Tedge>
template <class PROPERTY>
PROPERTY* AbstractProperty<Tnode, Tedge>::clonePrototypeAs(Graph* g, const std::string& cloneName) {
  if (g == nullptr)
    return nullptr;
  PROPERTY* clone =
      cloneName.empty() ? new PROPERTY(g) : g->template getLocalProperty<PROPERTY>(cloneName);
  if (clone == nullptr)
    return nullptr;
  clone->setAllNodeValue(nodeDefaultValue);
  clone->setAllEdgeValue(edgeDefaultValue);
  return clone;
}

}  // namespace orv
