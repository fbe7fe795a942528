#ifndef ORVEL_STOREDTYPE_H
#define ORVEL_STOREDTYPE_H

namespace orv {

// How MutableContainer holds values of TYPE. Every stored type of the host is held by value:
// clone copies and destroy has nothing to release.
template <typename TYPE>
struct StoredType {
  typedef TYPE Value;
  typedef TYPE ReturnedValue;
  typedef TYPE ReturnedConstValue;

  static ReturnedValue get(const Value& value) { return value; }
  static bool equal(const Value& a, const Value& b) { return a == b; }
  static Value clone(const Value& value) { return value; }
  static void destroy(Value&) {}
  static Value defaultValue() { return Value(); }
};

}  // namespace orv

#endif
