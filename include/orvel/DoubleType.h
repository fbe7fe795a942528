#ifndef ORVEL_DOUBLETYPE_H
#define ORVEL_DOUBLETYPE_H

#include <orvel/TypeInterface.h>

#include <string>

namespace orv {

// Numbers, 0 by default. Text form: one finite decimal number, e.g. "-12.5" or "1e3".
class DoubleType : public TypeInterface<double, DoubleType> {
 public:
  static std::string toString(const RealType& value);
  static bool fromString(RealType& value, const std::string& text);
};

}  // namespace orv

#endif
