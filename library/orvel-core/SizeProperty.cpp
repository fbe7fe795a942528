/*
 * Instantiates the property templates for sizes and defines the property whose type name is
 * "size".
 */
#include <orvel/SizeProperty.h>

namespace orv {

// Explicit instantiation emits the template's members here for other units to link against.
template class MutableContainer<Size>;
template class AbstractProperty<SizeType, SizeType>;

SizeProperty::SizeProperty(Graph* g, std::string n) : AbstractProperty<SizeType, SizeType>(g, n) {}

std::string SizeProperty::getTypename() const {
  return "size";
}

PropertyInterface* SizeProperty::clonePrototype(Graph* g, const std::string& n) {
  return clonePrototypeAs<SizeProperty>(g, n);
}

}  // namespace orv
