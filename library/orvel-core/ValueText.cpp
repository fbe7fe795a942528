/*
 * Parses and formats numbers and coordinates. The reader moves a single position forward through
 * its text, skipping spaces and tabs before each token, and composite reads chain simple ones,
 * stopping at the first failure.
 */
#include "ValueText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace orv {

void ValueTextReader::skipBlanks() {
  while (position < text.size() && (text[position] == ' ' || text[position] == '\t'))
    ++position;
}

bool ValueTextReader::peekChar(char expected) {
  skipBlanks();
  return position < text.size() && text[position] == expected;
}

// Consumes the character only on a match; a mismatch passes over blanks alone.
bool ValueTextReader::readChar(char expected) {
  if (!peekChar(expected))
    return false;
  ++position;
  return true;
}

bool ValueTextReader::readByte(unsigned char& value) {
  skipBlanks();
  unsigned int number = 0;
  const char* first = text.data() + position;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), number);
  // 256 is refused here, while a minus sign already fails in from_chars because number is
  // unsigned.
  if (error != std::errc() || number > 255)
    return false;
  position += static_cast<std::size_t>(end - first);
  value = static_cast<unsigned char>(number);
  return true;
}

bool ValueTextReader::readDouble(double& value) {
  skipBlanks();
  double number = 0;
  const char* first = text.data() + position;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), number);
  // from_chars accepts "inf" and "nan", so they are refused separately.
  if (error != std::errc() || !std::isfinite(number))
    return false;
  position += static_cast<std::size_t>(end - first);
  value = number;
  return true;
}

bool ValueTextReader::readFloat(float& value) {
  double number = 0;
  // Checked before the cast, which is undefined beyond float's range. 1e39 fails here, with the
  // position already past it.
  if (!readDouble(number) || std::abs(number) > double(std::numeric_limits<float>::max()))
    return false;
  value = static_cast<float>(number);
  return true;
}

// Accepts "(1, 2.5, 3)". On failure value is untouched, but the position is not restored.
bool ValueTextReader::readCoord(Coord& value) {
  float x = 0, y = 0, z = 0;
  if (!readChar('(') || !readFloat(x) || !readChar(',') || !readFloat(y) || !readChar(',') ||
      !readFloat(z) || !readChar(')'))
    return false;
  value = Coord(x, y, z);
  return true;
}

bool ValueTextReader::atEnd() {
  skipBlanks();
  return position == text.size();
}

template <typename NUMBER>
static std::string formatShortest(NUMBER value) {
  char buffer[64];
  // Without a precision, to_chars writes the shortest text that identifies the value, which fits
  // easily in 64 characters.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string formatNumber(double value) {
  return formatShortest(value);
}

// Kept apart from the double overload: 0.1f gives "0.1", not the longer digits of its double
// value.
std::string formatNumber(float value) {
  return formatShortest(value);
}

std::string formatCoord(const Coord& value) {
  return '(' + formatNumber(value.getX()) + ',' + formatNumber(value.getY()) + ',' +
         formatNumber(value.getZ()) + ')';
}

}  // namespace orv
