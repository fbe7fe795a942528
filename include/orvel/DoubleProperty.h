#ifndef ORVEL_DOUBLEPROPERTY_H
#define ORVEL_DOUBLEPROPERTY_H

#include <orvel/AbstractProperty.h>
#include <orvel/DoubleType.h>

#include <string>

namespace orv {

// A number per node and per edge; "viewRotation" holds the rotation of each node about z, in
// degrees. 0 by default.
class DoubleProperty : public AbstractProperty<DoubleType, DoubleType> {
 public:
  explicit DoubleProperty(Graph* g, std::string n = "");

  // "double".
  std::string getTypename() const override;
  // A new DoubleProperty with this one's defaults, registered in g under n (owned by the caller
  // when n is empty); null when g is null or holds a property named n of another type.
  PropertyInterface* clonePrototype(Graph* g, const std::string& n) override;
};

// The library holds the one instance of these templates.
extern template class MutableContainer<double>;
extern template class AbstractProperty<DoubleType, DoubleType>;

}  // namespace orv

#endif
