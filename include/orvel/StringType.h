#ifndef ORVEL_STRINGTYPE_H
#define ORVEL_STRINGTYPE_H

#include <orvel/TypeInterface.h>

#include <string>

namespace orv {

// Texts, empty by default. The text form is the text itself; every text parses.
class StringType : public TypeInterface<std::string, StringType> {
 public:
  static std::string toString(const RealType& value);
  static bool fromString(RealType& value, const std::string& text);
};

}  // namespace orv

#endif
