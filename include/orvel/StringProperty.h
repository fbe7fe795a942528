#ifndef ORVEL_STRINGPROPERTY_H
#define ORVEL_STRINGPROPERTY_H

#include <orvel/AbstractProperty.h>
#include <orvel/StringType.h>

#include <string>

namespace orv {

// A text per node and per edge; "viewLabel" is the one drawn. Empty by default.
class StringProperty : public AbstractProperty<StringType, StringType> {
 public:
  explicit StringProperty(Graph* g, std::string n = "");

  // "string".
  std::string getTypename() const override;
  // A new StringProperty with this one's defaults, registered in g under n (owned by the caller
  // when n is empty); null when g is null or holds a property named n of another type.
  PropertyInterface* clonePrototype(Graph* g, const std::string& n) override;
};

// The library holds the one instance of these templates.
extern template class MutableContainer<std::string>;
extern template class AbstractProperty<StringType, StringType>;

}  // namespace orv

#endif
