/*
 * Defines the property that holds boolean values and instantiates its templates here.
 */
#include <orvel/BooleanProperty.h>

namespace orv {

template class MutableContainer<bool>;
template class AbstractProperty<BooleanType, BooleanType>;

BooleanProperty::BooleanProperty(Graph* g, std::string n)
    : AbstractProperty<BooleanType, BooleanType>(g, n) {}

std::string BooleanProperty::getTypename() const {
  return "bool";
}

// Names the concrete class, which a caller holding a PropertyInterface need not know.
PropertyInterface* BooleanProperty::clonePrototype(Graph* g, const std::string& n) {
  return clonePrototypeAs<BooleanProperty>(g, n);
}

}  // namespace orv
