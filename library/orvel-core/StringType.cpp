#include <orvel/StringType.h>

namespace orv {

std::string StringType::toString(const RealType& value) {
  return value;
}

bool StringType::fromString(RealType& value, const std::string& text) {
  value = text;
  return true;
}

bool StringType::read(std::istream& is, RealType& value) {
  std::string line;
  return std::getline(is, line) && fromString(value, line);
}

}  // namespace orv
