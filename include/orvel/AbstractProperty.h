#ifndef ORVEL_ABSTRACTPROPERTY_H
#define ORVEL_ABSTRACTPROPERTY_H

#include <orvel/Edge.h>
#include <orvel/Graph.h>
#include <orvel/Iterator.h>
#include <orvel/MutableContainer.h>
#include <orvel/Node.h>
#include <orvel/PropertyInterface.h>
#include <orvel/SignatureText.h>
#include <orvel/TypedValueContainer.h>

#include <string>

namespace orv {

// A property with values of Tnode::RealType on nodes and Tedge::RealType on edges, each with its
// own default. Every change goes through the four virtual setters, which notify observers before
// and after the write, so a subclass can intercept every change.
//
// Tnode and Tedge are type classes derived from TypeInterface: they give the value type, the
// default of a new property and the text form used by the string operations.
template <class Tnode, class Tedge>
class AbstractProperty : public PropertyInterface {
 public:
  // Computes the value of a metanode or of a meta-edge; attached with setMetaValueCalculator.
  class MetaValueCalculator : public PropertyInterface::MetaValueCalculator {
   public:
    virtual void computeMetaValue(AbstractProperty<Tnode, Tedge>*, node, Graph*, Graph*) {}
    virtual void computeMetaValue(AbstractProperty<Tnode, Tedge>*, edge, Iterator<edge>*, Graph*) {}
  };

  AbstractProperty(Graph* sg, std::string n);
  ~AbstractProperty() override;

  void erase(const node n) override;
  void erase(const edge e) override;
  // Copies source's value in property (of the same value types) to destination; with
  // ifNotDefault, only a value of source's own. False when nothing was written.
  bool copy(const node destination, const node source, PropertyInterface* property,
            bool ifNotDefault = false) override;
  bool copy(const edge destination, const edge source, PropertyInterface* property,
            bool ifNotDefault = false) override;
  // Assigns property, which must have the same value types, to this one.
  void copy(PropertyInterface* property) override;

  std::string getNodeStringValue(const node n) const override;
  std::string getEdgeStringValue(const edge e) const override;
  // False, with nothing changed or notified, when the text does not parse.
  bool setNodeStringValue(const node inN, const std::string& inV) override;
  bool setEdgeStringValue(const edge inE, const std::string& inV) override;
  std::string getNodeDefaultStringValue() const override;
  std::string getEdgeDefaultStringValue() const override;
  bool setAllNodeStringValue(const std::string& inV) override;
  bool setAllEdgeStringValue(const std::string& inV) override;

  // The DataMem operations hand out and accept TypedValueContainer<RealType> boxes; the caller
  // deletes the boxes it receives.
  DataMem* getNodeDefaultDataMemValue() const override;
  DataMem* getEdgeDefaultDataMemValue() const override;
  void setAllNodeDataMemValue(const DataMem* v) override;
  void setAllEdgeDataMemValue(const DataMem* v) override;
  DataMem* getNodeDataMemValue(const node n) const override;
  DataMem* getEdgeDataMemValue(const edge e) const override;
  // Null when the element holds the default.
  DataMem* getNonDefaultDataMemValue(const node n) const override;
  DataMem* getNonDefaultDataMemValue(const edge e) const override;
  void setNodeDataMemValue(const node n, const DataMem* v) override;
  void setEdgeDataMemValue(const edge e, const DataMem* v) override;

  // The elements whose value differs from the default. An unnamed property yields only elements
  // of g (or of its own graph when g is null); a named one filters only when g is another graph.
  Iterator<node>* getNonDefaultValuatedNodes(const Graph* g = nullptr) const override;
  Iterator<edge>* getNonDefaultValuatedEdges(const Graph* g = nullptr) const override;

  void computeMetaValue(node n, Graph* sg, Graph* mg) override;
  void computeMetaValue(edge e, Iterator<edge>* itE, Graph* mg) override;
  // mvCalc must be an AbstractProperty<Tnode, Tedge>::MetaValueCalculator (or null, which
  // detaches); any other class is a programming error that stops the process.
  void setMetaValueCalculator(PropertyInterface::MetaValueCalculator* mvCalc) override;

  // -1, 0 or 1 as the first value is less than, equal to or greater than the second.
  int compare(const node n1, const node n2) const override;
  int compare(const edge e1, const edge e2) const override;

  typename Tnode::RealType getNodeValue(const node n) const { return nodeProperties.get(n.id); }
  typename Tedge::RealType getEdgeValue(const edge e) const { return edgeProperties.get(e.id); }
  typename Tnode::RealType getNodeDefaultValue() const { return nodeDefaultValue; }
  typename Tedge::RealType getEdgeDefaultValue() const { return edgeDefaultValue; }

  virtual void setNodeValue(const node n, const typename Tnode::RealType& v);
  virtual void setEdgeValue(const edge e, const typename Tedge::RealType& v);
  // Drops every stored value: v becomes the default of every element.
  virtual void setAllNodeValue(const typename Tnode::RealType& v);
  virtual void setAllEdgeValue(const typename Tedge::RealType& v);

  // Within one graph this property takes prop's defaults and values. Across graphs it keeps its
  // defaults and takes prop's value, default or not, for every element both graphs hold. A
  // property without a graph adopts prop's graph first.
  virtual AbstractProperty<Tnode, Tedge>& operator=(AbstractProperty<Tnode, Tedge>& prop);

 protected:
  // Called at the end of every assignment that is not a self-assignment.
  virtual void clone_handler(AbstractProperty<Tnode, Tedge>& prop);

  // The body of clonePrototype: a new PROPERTY with this property's defaults, registered in g
  // under name, or owned by the caller when name is empty. Null when g is null or already holds
  // a property of that name and another type.
  template <class PROPERTY>
  PROPERTY* clonePrototypeAs(Graph* g, const std::string& name);

  MutableContainer<typename Tnode::RealType> nodeProperties;
  MutableContainer<typename Tedge::RealType> edgeProperties;
  typename Tnode::RealType nodeDefaultValue;
  typename Tedge::RealType edgeDefaultValue;
};

}  // namespace orv

#include <orvel/cxx/AbstractProperty.cxx>

#endif
