/*
 * Defines the property that holds a position per node and a list of points per edge, and
 * instantiates its templates here.
 */
#include <orvel/LayoutProperty.h>

namespace orv {

template class MutableContainer<Coord>;
template class MutableContainer<std::vector<Coord>>;
template class AbstractProperty<PointType, LineType>;

LayoutProperty::LayoutProperty(Graph* g, std::string n)
    : AbstractProperty<PointType, LineType>(g, n) {}

std::string LayoutProperty::getTypename() const {
  return "layout";
}

// Names the concrete class, which a caller holding a PropertyInterface need not know.
PropertyInterface* LayoutProperty::clonePrototype(Graph* g, const std::string& n) {
  return clonePrototypeAs<LayoutProperty>(g, n);
}

}  // namespace orv
