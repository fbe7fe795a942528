#ifndef ORVEL_SIZETYPE_H
#define ORVEL_SIZETYPE_H

#include <orvel/Size.h>
#include <orvel/TypeInterface.h>

#include <string>

namespace orv {

// Node sizes, (1,1,1) by default. Text form "(w,h,d)", the same as PointType's.
class SizeType : public TypeInterface<Size, SizeType> {
 public:
  static std::string toString(const RealType& value);
  static bool fromString(RealType& value, const std::string& text);
};

}  // namespace orv

#endif
