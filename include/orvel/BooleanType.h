#ifndef ORVEL_BOOLEANTYPE_H
#define ORVEL_BOOLEANTYPE_H

#include <orvel/TypeInterface.h>

#include <istream>
#include <ostream>
#include <string>

namespace orv {

// Flags, false by default. Text form "true" or "false".
class BooleanType : public TypeInterface<bool> {
 public:
  static std::string toString(const RealType& value);
  static bool fromString(RealType& value, const std::string& text);
  static void write(std::ostream& os, const RealType& value) { os << toString(value); }
  // Reads one line in the text form.
  static bool read(std::istream& is, RealType& value);
};

}  // namespace orv

#endif
