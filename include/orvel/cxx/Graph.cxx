/*
 * Finds a property by name or creates and registers it locally in this graph.
 */
#include <orvel/PropertyInterface.h>

namespace orv {

template <typename PROPERTY>
PROPERTY* Graph::getProperty(const std::string& propertyName) {
  // A name already taken by another property type gives null, not a new property.
  if (hasProperty(propertyName)) return dynamic_cast<PROPERTY*>(getProperty(propertyName));
  return getLocalProperty<PROPERTY>(propertyName);
}

template <typename PROPERTY>
PROPERTY* Graph::getLocalProperty(const std::string& propertyName) {
  if (hasLocalProperty(propertyName)) return dynamic_cast<PROPERTY*>(getProperty(propertyName));
  PROPERTY* property = new PROPERTY(this, propertyName);
  addLocalProperty(propertyName, property);
  return property;
}

}  // namespace orv
