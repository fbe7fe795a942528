#ifndef ORVEL_BOOLEANPROPERTY_H
#define ORVEL_BOOLEANPROPERTY_H

#include <orvel/AbstractProperty.h>
#include <orvel/BooleanType.h>

#include <string>

namespace orv {

// A flag per node and per edge; "viewSelection" marks the selected elements. False by default.
class BooleanProperty : public AbstractProperty<BooleanType, BooleanType> {
 public:
  explicit BooleanProperty(Graph* g, std::string n = "");

  // "bool".
  std::string getTypename() const override;
  // A new BooleanProperty with this one's defaults, registered in g under n (owned by the caller
  // when n is empty); null when g is null or holds a property named n of another type.
  PropertyInterface* clonePrototype(Graph* g, const std::string& n) override;
};

// The library holds the one instance of these templates.
extern template class MutableContainer<bool>;
extern template class AbstractProperty<BooleanType, BooleanType>;

}  // namespace orv

#endif
