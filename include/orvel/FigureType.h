#ifndef ORVEL_FIGURETYPE_H
#define ORVEL_FIGURETYPE_H

#include <orvel/Figure.h>
#include <orvel/TypeInterface.h>

#include <string>

namespace orv {

// Figures, empty by default. The text form is Figure::toText's.
class FigureType : public TypeInterface<Figure, FigureType> {
 public:
  static std::string toString(const RealType& value);
  static bool fromString(RealType& value, const std::string& text);
};

}  // namespace orv

#endif
