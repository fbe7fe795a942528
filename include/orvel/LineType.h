#ifndef ORVEL_LINETYPE_H
#define ORVEL_LINETYPE_H

#include <orvel/Coord.h>
#include <orvel/TypeInterface.h>

#include <string>
#include <vector>

namespace orv {

// Edge bends: the points an edge passes through, none by default. Text form "((x,y,z),(x,y,z))",
// "()" for no bend.
class LineType : public TypeInterface<std::vector<Coord>, LineType> {
 public:
  static std::string toString(const RealType& value);
  static bool fromString(RealType& value, const std::string& text);
};

}  // namespace orv

#endif
