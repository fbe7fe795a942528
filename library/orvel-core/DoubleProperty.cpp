/*
 * Defines the property that holds floating-point values and instantiates its templates here.
 */
#include <orvel/DoubleProperty.h>

namespace orv {

template class MutableContainer<double>;
template class AbstractProperty<DoubleType, DoubleType>;

DoubleProperty::DoubleProperty(Graph* g, std::string n)
    : AbstractProperty<DoubleType, DoubleType>(g, n) {}

std::string DoubleProperty::getTypename() const {
  return "double";
}

// Names the concrete class, which a caller holding a PropertyInterface need not know.
PropertyInterface* DoubleProperty::clonePrototype(Graph* g, const std::string& n) {
  return clonePrototypeAs<DoubleProperty>(g, n);
}

}  // namespace orv
