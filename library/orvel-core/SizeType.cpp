/*
 * Gives sizes the same text form as points.
 */
#include <orvel/SizeType.h>

#include <orvel/PointType.h>

namespace orv {

std::string SizeType::toString(const RealType& value) {
  return PointType::toString(value);
}

bool SizeType::fromString(RealType& value, const std::string& text) {
  Coord parsed;
  if (!PointType::fromString(parsed, text))
    return false;
  // Assigned only after a successful parse, so bad text leaves value unchanged.
  value = parsed;
  return true;
}

}  // namespace orv
