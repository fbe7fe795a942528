#ifndef ORVEL_LAYOUTPROPERTY_H
#define ORVEL_LAYOUTPROPERTY_H

#include <orvel/AbstractProperty.h>
#include <orvel/LineType.h>
#include <orvel/PointType.h>

#include <string>

namespace orv {

// Node positions and edge bends; "viewLayout" is the one drawn. Nodes at the origin and edges
// straight by default.
class LayoutProperty : public AbstractProperty<PointType, LineType> {
 public:
  explicit LayoutProperty(Graph* g, std::string n = "");

  // "layout".
  std::string getTypename() const override;
  // A new LayoutProperty with this one's defaults, registered in g under n (owned by the caller
  // when n is empty); null when g is null or holds a property named n of another type.
  PropertyInterface* clonePrototype(Graph* g, const std::string& n) override;
};

// The library holds the one instance of these templates.
extern template class MutableContainer<Coord>;
extern template class MutableContainer<std::vector<Coord>>;
extern template class AbstractProperty<PointType, LineType>;

}  // namespace orv

#endif
