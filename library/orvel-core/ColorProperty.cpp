/*
 * Defines the property that holds colours and instantiates its templates here.
 */
#include <orvel/ColorProperty.h>

namespace orv {

template class MutableContainer<Color>;
template class AbstractProperty<ColorType, ColorType>;

ColorProperty::ColorProperty(Graph* g, std::string n)
    : AbstractProperty<ColorType, ColorType>(g, n) {}

std::string ColorProperty::getTypename() const {
  return "color";
}

// Names the concrete class, which a caller holding a PropertyInterface need not know.
PropertyInterface* ColorProperty::clonePrototype(Graph* g, const std::string& n) {
  return clonePrototypeAs<ColorProperty>(g, n);
}

}  // namespace orv
