/*
 * A string is its own text form, so reading cannot fail.
 */
#include <orvel/StringType.h>

namespace orv {

std::string StringType::toString(const RealType& value) {
  return value;
}

bool StringType::fromString(RealType& value, const std::string& text) {
  value = text;
  return true;
}

}  // namespace orv
