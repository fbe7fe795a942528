#ifndef ORVEL_LINETYPE_H
#define ORVEL_LINETYPE_H

#include <orvel/Coord.h>
#include <orvel/TypeInterface.h>

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace orv {

// Edge bends: the points an edge passes through, none by default. Text form "((x,y,z),(x,y,z))",
// "()" for no bend.
class LineType : public TypeInterface<std::vector<Coord>> {
 public:
  static std::string toString(const RealType& value);
  static bool fromString(RealType& value, const std::string& text);
  static void write(std::ostream& os, const RealType& value) { os << toString(value); }
  // Reads one line in the text form.
  static bool read(std::istream& is, RealType& value);
};

}  // namespace orv

#endif
