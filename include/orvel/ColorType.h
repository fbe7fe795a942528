#ifndef ORVEL_COLORTYPE_H
#define ORVEL_COLORTYPE_H

#include <orvel/Color.h>
#include <orvel/TypeInterface.h>

#include <istream>
#include <ostream>
#include <string>

namespace orv {

// Colour values. Text form "(r,g,b,a)": four decimal components from 0 to 255, blanks allowed
// around each item, e.g. "(255, 0, 0, 128)".
class ColorType : public TypeInterface<Color> {
 public:
  static std::string toString(const RealType& value);
  static bool fromString(RealType& value, const std::string& text);
  static void write(std::ostream& os, const RealType& value) { os << toString(value); }
  // Reads one line in the text form.
  static bool read(std::istream& is, RealType& value);
};

}  // namespace orv

#endif
