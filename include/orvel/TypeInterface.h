#ifndef ORVEL_TYPEINTERFACE_H
#define ORVEL_TYPEINTERFACE_H

#include <istream>
#include <ostream>
#include <string>

namespace orv {

// The traits of a property value type. TYPE is the type class derived from this one: it adds
// static toString(const RealType&) and fromString(RealType&, const std::string&) (false, value
// untouched, when the text does not parse), and write and read stream values in that text form.
template <typename T, typename TYPE>
class TypeInterface {
 public:
  typedef T RealType;

  // The value that stands for "no value" where one is needed; a default-constructed T.
  static RealType undefinedValue() { return T(); }
  // The default value of a new property.
  static RealType defaultValue() { return T(); }

  static void write(std::ostream& os, const RealType& value) { os << TYPE::toString(value); }
  // Reads one line in the text form.
  static bool read(std::istream& is, RealType& value) {
    std::string line;
    return std::getline(is, line) && TYPE::fromString(value, line);
  }
};

}  // namespace orv

#endif
