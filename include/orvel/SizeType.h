#ifndef ORVEL_SIZETYPE_H
#define ORVEL_SIZETYPE_H

#include <orvel/Size.h>
#include <orvel/TypeInterface.h>

#include <istream>
#include <ostream>
#include <string>

namespace orv {

// Node sizes, (1,1,1) by default. Text form "(w,h,d)" as for PointType.
class SizeType : public TypeInterface<Size> {
 public:
  static std::string toString(const RealType& value);
  static bool fromString(RealType& value, const std::string& text);
  static void write(std::ostream& os, const RealType& value) { os << toString(value); }
  // Reads one line in the text form.
  static bool read(std::istream& is, RealType& value);
};

}  // namespace orv

#endif
