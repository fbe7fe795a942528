#ifndef ORVEL_POINTTYPE_H
#define ORVEL_POINTTYPE_H

#include <orvel/Coord.h>
#include <orvel/TypeInterface.h>

#include <istream>
#include <ostream>
#include <string>

namespace orv {

// Node positions. Text form "(x,y,z)": three finite decimal numbers, blanks allowed around each
// item.
class PointType : public TypeInterface<Coord> {
 public:
  static std::string toString(const RealType& value);
  static bool fromString(RealType& value, const std::string& text);
  static void write(std::ostream& os, const RealType& value) { os << toString(value); }
  // Reads one line in the text form.
  static bool read(std::istream& is, RealType& value);
};

}  // namespace orv

#endif
