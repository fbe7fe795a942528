#ifndef ORVEL_CORE_VALUETEXT_H
#define ORVEL_CORE_VALUETEXT_H

#include <orvel/Coord.h>

#include <string>

namespace orv {

// Reads the text forms of the property value types. Every read skips the blanks before the
// item; numbers are read in the C locale whatever the user's locale, so texts are portable.
class ValueTextReader {
 public:
  explicit ValueTextReader(const std::string& text) : text(text) {}

  bool readChar(char expected);
  bool peekChar(char expected);
  // A decimal integer from 0 to 255.
  bool readByte(unsigned char& value);
  // A finite decimal number.
  bool readDouble(double& value);
  bool readFloat(float& value);
  // "(x,y,z)".
  bool readCoord(Coord& value);
  // Nothing but blanks left.
  bool atEnd();

 protected:
  void skipBlanks();
  // For readers of richer forms that walk the text themselves.
  std::size_t offset() const { return position; }
  std::size_t size() const { return text.size(); }
  char at(std::size_t i) const { return text[i]; }
  void advance() { ++position; }

 private:
  const std::string& text;
  std::size_t position = 0;
};

// The shortest decimal text that reads back to the same number, in the C locale.
std::string formatNumber(double value);
std::string formatNumber(float value);
std::string formatCoord(const Coord& value);

}  // namespace orv

#endif
