/*
 * Writes a list of points in parentheses, separated by commas, and reads it back.
 */
#include <orvel/LineType.h>

#include "ValueText.h"

namespace orv {

std::string LineType::toString(const RealType& value) {
  std::string text = "(";
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (i > 0)
      text += ',';
    text += formatCoord(value[i]);
  }
  return text + ')';
}

bool LineType::fromString(RealType& value, const std::string& text) {
  ValueTextReader reader(text);
  RealType parsed;
  if (!reader.readChar('('))
    return false;
  // An empty list is written "()", so the closing parenthesis is looked for before any point is
  // read. After a comma a point must follow.
  if (!reader.peekChar(')')) {
    do {
      Coord bend;
      if (!reader.readCoord(bend))
        return false;
      parsed.push_back(bend);
    } while (reader.readChar(','));
  }
  if (!reader.readChar(')') || !reader.atEnd())
    return false;
  // The caller's value changes only once the whole text has been accepted.
  value = std::move(parsed);
  return true;
}

}  // namespace orv
