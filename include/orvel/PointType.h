#ifndef ORVEL_POINTTYPE_H
#define ORVEL_POINTTYPE_H

#include <orvel/Coord.h>
#include <orvel/TypeInterface.h>

#include <string>

namespace orv {

// Node positions. Text form "(x,y,z)": three finite decimal numbers, blanks allowed around each
// item.
class PointType : public TypeInterface<Coord, PointType> {
 public:
  static std::string toString(const RealType& value);
  static bool fromString(RealType& value, const std::string& text);
};

}  // namespace orv

#endif
