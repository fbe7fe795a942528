#ifndef ORVEL_TYPEINTERFACE_H
#define ORVEL_TYPEINTERFACE_H

namespace orv {

// The traits of a property value type. Each derived type class adds static
// toString(const RealType&), fromString(RealType&, const std::string&) (false, value untouched,
// when the text does not parse), write(std::ostream&, const RealType&) and
// read(std::istream&, RealType&), which use the same text form.
template <typename T>
class TypeInterface {
 public:
  typedef T RealType;

  // The value that stands for "no value" where one is needed; a default-constructed T.
  static RealType undefinedValue() { return T(); }
  // The default value of a new property.
  static RealType defaultValue() { return T(); }
};

}  // namespace orv

#endif
