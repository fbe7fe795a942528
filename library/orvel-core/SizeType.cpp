#include <orvel/SizeType.h>

#include "ValueText.h"

namespace orv {

std::string SizeType::toString(const RealType& value) {
  return formatCoord(value);
}

bool SizeType::fromString(RealType& value, const std::string& text) {
  ValueTextReader reader(text);
  Coord parsed;
  if (!reader.readCoord(parsed) || !reader.atEnd())
    return false;
  value = parsed;
  return true;
}

bool SizeType::read(std::istream& is, RealType& value) {
  std::string line;
  return std::getline(is, line) && fromString(value, line);
}

}  // namespace orv
