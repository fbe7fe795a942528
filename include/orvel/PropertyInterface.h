#ifndef ORVEL_PROPERTYINTERFACE_H
#define ORVEL_PROPERTYINTERFACE_H

#include <orvel/DataMem.h>
#include <orvel/Edge.h>
#include <orvel/Iterator.h>
#include <orvel/Node.h>
#include <orvel/Observable.h>

#include <string>

namespace orv {

class Graph;

// The untyped face of a property: one value per node and per edge of a graph. Value changes
// are announced to observers by the eight notify* operations, as Event details of the same
// names, carrying the node or edge id.
class PropertyInterface : public Observable {
 public:
  // Hook through which the value of a metanode or meta-edge is computed; the property never
  // deletes it. AbstractProperty declares the typed form.
  class MetaValueCalculator {
   public:
    virtual ~MetaValueCalculator() {}
  };

  PropertyInterface();
  ~PropertyInterface() override;

  virtual void erase(const node n) = 0;
  virtual void erase(const edge e) = 0;
  virtual bool copy(const node destination, const node source, PropertyInterface* property,
                    bool ifNotDefault = false) = 0;
  virtual bool copy(const edge destination, const edge source, PropertyInterface* property,
                    bool ifNotDefault = false) = 0;
  virtual void copy(PropertyInterface* property) = 0;
  // Supplied by each concrete property class.
  virtual std::string getTypename() const = 0;
  virtual PropertyInterface* clonePrototype(Graph* g, const std::string& name) = 0;

  virtual std::string getNodeStringValue(const node n) const = 0;
  virtual std::string getEdgeStringValue(const edge e) const = 0;
  virtual bool setNodeStringValue(const node n, const std::string& value) = 0;
  virtual bool setEdgeStringValue(const edge e, const std::string& value) = 0;
  virtual std::string getNodeDefaultStringValue() const = 0;
  virtual std::string getEdgeDefaultStringValue() const = 0;
  virtual bool setAllNodeStringValue(const std::string& value) = 0;
  virtual bool setAllEdgeStringValue(const std::string& value) = 0;
  virtual DataMem* getNodeDefaultDataMemValue() const = 0;
  virtual DataMem* getEdgeDefaultDataMemValue() const = 0;
  virtual void setAllNodeDataMemValue(const DataMem* value) = 0;
  virtual void setAllEdgeDataMemValue(const DataMem* value) = 0;
  virtual DataMem* getNodeDataMemValue(const node n) const = 0;
  virtual DataMem* getEdgeDataMemValue(const edge e) const = 0;
  virtual DataMem* getNonDefaultDataMemValue(const node n) const = 0;
  virtual DataMem* getNonDefaultDataMemValue(const edge e) const = 0;
  virtual void setNodeDataMemValue(const node n, const DataMem* value) = 0;
  virtual void setEdgeDataMemValue(const edge e, const DataMem* value) = 0;
  virtual Iterator<node>* getNonDefaultValuatedNodes(const Graph* g = nullptr) const = 0;
  virtual Iterator<edge>* getNonDefaultValuatedEdges(const Graph* g = nullptr) const = 0;
  virtual void computeMetaValue(node n, Graph* sg, Graph* mg) = 0;
  virtual void computeMetaValue(edge e, Iterator<edge>* itE, Graph* mg) = 0;
  virtual void setMetaValueCalculator(MetaValueCalculator* mvCalc) = 0;
  virtual int compare(const node n1, const node n2) const = 0;
  virtual int compare(const edge e1, const edge e2) const = 0;

  const std::string& getName() const { return name; }
  Graph* getGraph() const { return graph; }
  MetaValueCalculator* getMetaValueCalculator() const { return metaValueCalculator; }

 protected:
  void notifyBeforeSetNodeValue(const node n);
  void notifyAfterSetNodeValue(const node n);
  void notifyBeforeSetEdgeValue(const edge e);
  void notifyAfterSetEdgeValue(const edge e);
  void notifyBeforeSetAllNodeValue();
  void notifyAfterSetAllNodeValue();
  void notifyBeforeSetAllEdgeValue();
  void notifyAfterSetAllEdgeValue();

  std::string name;
  Graph* graph;
  MetaValueCalculator* metaValueCalculator;
};

}  // namespace orv

#endif
