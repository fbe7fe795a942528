#ifndef ORVEL_COLORTYPE_H
#define ORVEL_COLORTYPE_H

#include <orvel/Color.h>
#include <orvel/TypeInterface.h>

#include <string>

namespace orv {

// Colour values. Text form "(r,g,b,a)": four decimal components from 0 to 255, blanks allowed
// around each item, e.g. "(255, 0, 0, 128)".
class ColorType : public TypeInterface<Color, ColorType> {
 public:
  static std::string toString(const RealType& value);
  static bool fromString(RealType& value, const std::string& text);
};

}  // namespace orv

#endif
