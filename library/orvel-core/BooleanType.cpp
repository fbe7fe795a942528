/*
 * Converts booleans to the words "true" and "false" and back.
 */
#include <orvel/BooleanType.h>

namespace orv {

std::string BooleanType::toString(const RealType& value) {
  return value ? "true" : "false";
}

bool BooleanType::fromString(RealType& value, const std::string& text) {
  // The match is exact: "True" or "1" fails and leaves value untouched.
  if (text != "true" && text != "false")
    return false;
  value = text == "true";
  return true;
}

}  // namespace orv
