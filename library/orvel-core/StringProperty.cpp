/*
 * Instantiates the property templates for strings and defines the property whose type name is
 * "string".
 */
#include <orvel/StringProperty.h>

namespace orv {

// Explicit instantiation emits the template's members here for other units to link against.
template class MutableContainer<std::string>;
template class AbstractProperty<StringType, StringType>;

StringProperty::StringProperty(Graph* g, std::string n)
    : AbstractProperty<StringType, StringType>(g, n) {}

std::string StringProperty::getTypename() const {
  return "string";
}

PropertyInterface* StringProperty::clonePrototype(Graph* g, const std::string& n) {
  return clonePrototypeAs<StringProperty>(g, n);
}

}  // namespace orv
