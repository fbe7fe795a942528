#ifndef ORVEL_SIZEPROPERTY_H
#define ORVEL_SIZEPROPERTY_H

#include <orvel/AbstractProperty.h>
#include <orvel/SizeType.h>

#include <string>

namespace orv {

// Node and edge sizes; "viewSize" is the one drawn. (1,1,1) by default.
class SizeProperty : public AbstractProperty<SizeType, SizeType> {
 public:
  explicit SizeProperty(Graph* g, std::string n = "");

  // "size".
  std::string getTypename() const override;
  // A new SizeProperty with this one's defaults, registered in g under n (owned by the caller when
  // n is empty); null when g is null or holds a property named n of another type.
  PropertyInterface* clonePrototype(Graph* g, const std::string& n) override;
};

// The library holds the one instance of these templates.
extern template class MutableContainer<Size>;
extern template class AbstractProperty<SizeType, SizeType>;

}  // namespace orv

#endif
