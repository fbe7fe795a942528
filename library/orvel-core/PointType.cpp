/*
 * Converts points to and from text with the ValueText helpers.
 */
#include <orvel/PointType.h>

#include "ValueText.h"

namespace orv {

std::string PointType::toString(const RealType& value) {
  return formatCoord(value);
}

bool PointType::fromString(RealType& value, const std::string& text) {
  ValueTextReader reader(text);
  Coord parsed;
  if (!reader.readCoord(parsed) || !reader.atEnd())
    return false;
  // Reached only once the whole text has parsed, so failure leaves value untouched.
  value = parsed;
  return true;
}

}  // namespace orv
