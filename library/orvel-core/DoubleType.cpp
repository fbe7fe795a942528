/*
 * Converts floating-point numbers to text and back.
 */
#include <orvel/DoubleType.h>

#include "ValueText.h"

namespace orv {

std::string DoubleType::toString(const RealType& value) {
  return formatNumber(value);
}

bool DoubleType::fromString(RealType& value, const std::string& text) {
  ValueTextReader reader(text);
  double parsed = 0;
  // The number must use up the whole text; otherwise value stays as it was.
  if (!reader.readDouble(parsed) || !reader.atEnd())
    return false;
  value = parsed;
  return true;
}

}  // namespace orv
