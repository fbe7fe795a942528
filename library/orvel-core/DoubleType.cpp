#include <orvel/DoubleType.h>

#include "ValueText.h"

namespace orv {

std::string DoubleType::toString(const RealType& value) {
  return formatNumber(value);
}

bool DoubleType::fromString(RealType& value, const std::string& text) {
  ValueTextReader reader(text);
  double parsed = 0;
  if (!reader.readDouble(parsed) || !reader.atEnd())
    return false;
  value = parsed;
  return true;
}

bool DoubleType::read(std::istream& is, RealType& value) {
  std::string line;
  return std::getline(is, line) && fromString(value, line);
}

}  // namespace orv
