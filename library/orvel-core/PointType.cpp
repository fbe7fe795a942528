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
  value = parsed;
  return true;
}

bool PointType::read(std::istream& is, RealType& value) {
  std::string line;
  return std::getline(is, line) && fromString(value, line);
}

}  // namespace orv
