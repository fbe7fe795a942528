/*
 * Converts figures to and from text by handing over to Figure's own text form.
 */
#include <orvel/FigureType.h>

namespace orv {

std::string FigureType::toString(const RealType& value) {
  return value.toText();
}

bool FigureType::fromString(RealType& value, const std::string& text) {
  return Figure::fromText(text, value);
}

}  // namespace orv
