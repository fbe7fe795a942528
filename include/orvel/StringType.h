#ifndef ORVEL_STRINGTYPE_H
#define ORVEL_STRINGTYPE_H

#include <orvel/TypeInterface.h>

#include <istream>
#include <ostream>
#include <string>

namespace orv {

// Texts, empty by default. The text form is the text itself; every text parses.
class StringType : public TypeInterface<std::string> {
 public:
  static std::string toString(const RealType& value);
  static bool fromString(RealType& value, const std::string& text);
  static void write(std::ostream& os, const RealType& value) { os << toString(value); }
  // Reads one line in the text form.
  static bool read(std::istream& is, RealType& value);
};

}  // namespace orv

#endif
