/*
 * Writes a colour as four numbers in parentheses, such as "(255,0,0,255)", and reads that form
 * back.
 */
#include <orvel/ColorType.h>

#include "ValueText.h"

namespace orv {

std::string ColorType::toString(const RealType& value) {
  return '(' + std::to_string(value.getR()) + ',' + std::to_string(value.getG()) + ',' +
         std::to_string(value.getB()) + ',' + std::to_string(value.getA()) + ')';
}

bool ColorType::fromString(RealType& value, const std::string& text) {
  ValueTextReader reader(text);
  // Parsing fills a local colour, so text that fails halfway leaves the caller's value unchanged.
  Color parsed;
  if (!reader.readChar('('))
    return false;
  for (unsigned int i = 0; i < 4; ++i) {
    if (i > 0 && !reader.readChar(','))
      return false;
    if (!reader.readByte(parsed[i]))
      return false;
  }
  // Text left over after the closing parenthesis makes the whole value invalid.
  if (!reader.readChar(')') || !reader.atEnd())
    return false;
  value = parsed;
  return true;
}

}  // namespace orv
