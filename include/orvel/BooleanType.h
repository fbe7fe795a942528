#ifndef ORVEL_BOOLEANTYPE_H
#define ORVEL_BOOLEANTYPE_H

#include <orvel/TypeInterface.h>

#include <string>

namespace orv {

// Flags, false by default. Text form "true" or "false".
class BooleanType : public TypeInterface<bool, BooleanType> {
 public:
  static std::string toString(const RealType& value);
  static bool fromString(RealType& value, const std::string& text);
};

}  // namespace orv

#endif
