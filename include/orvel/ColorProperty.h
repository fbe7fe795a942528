#ifndef ORVEL_COLORPROPERTY_H
#define ORVEL_COLORPROPERTY_H

#include <orvel/AbstractProperty.h>
#include <orvel/ColorType.h>

#include <string>

namespace orv {

// A colour per node and per edge; "viewColor" is the one drawn. Opaque black by default.
class ColorProperty : public AbstractProperty<ColorType, ColorType> {
 public:
  explicit ColorProperty(Graph* g, std::string n = "");

  // "color".
  std::string getTypename() const override;
  // A new ColorProperty with this one's defaults, registered in g under n (owned by the caller when
  // n is empty); null when g is null or holds a property named n of another type.
  PropertyInterface* clonePrototype(Graph* g, const std::string& n) override;
};

// The library holds the one instance of these templates.
extern template class MutableContainer<Color>;
extern template class AbstractProperty<ColorType, ColorType>;

}  // namespace orv

#endif
