/*
 * Boxes one T as a DataMem, to be recovered by casting to that exact type.
 */
#ifndef ORVEL_TYPEDVALUECONTAINER_H
#define ORVEL_TYPEDVALUECONTAINER_H

#include <orvel/DataMem.h>

namespace orv {

template <typename T>
struct TypedValueContainer : public DataMem {
  T value;
  TypedValueContainer() : value() {}
  TypedValueContainer(const T& val) : value(val) {}
};

}  // namespace orv

#endif
