/*
 * Holds a colour in one four-byte array that the named accessors, the indexing, the comparisons
 * and the text output all work on, so a write through one is seen by the others.
 */
#ifndef ORVEL_COLOR_H
#define ORVEL_COLOR_H

#include <ostream>

namespace orv {

// Four unsigned 8-bit components in the order red, green, blue, alpha. Colours compare
// component by component in that order, as unsigned numbers.
class Color {
 public:
  // Equals Color(0, 0, 0), whose alpha also defaults to 255.
  Color() : components{0, 0, 0, 255} {}
  Color(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha = 255)
      : components{red, green, blue, alpha} {}

  unsigned char getR() const { return components[0]; }
  unsigned char getG() const { return components[1]; }
  unsigned char getB() const { return components[2]; }
  unsigned char getA() const { return components[3]; }
  void setR(unsigned char value) { components[0] = value; }
  void setG(unsigned char value) { components[1] = value; }
  void setB(unsigned char value) { components[2] = value; }
  void setA(unsigned char value) { components[3] = value; }

  // The index is not checked and must be 0 to 3; the returned reference writes straight into the
  // colour.
  unsigned char& operator[](unsigned int i) { return components[i]; }
  unsigned char operator[](unsigned int i) const { return components[i]; }

  bool operator==(const Color& other) const {
    for (unsigned int i = 0; i < 4; ++i)
      if (components[i] != other.components[i]) return false;
    return true;
  }
  bool operator!=(const Color& other) const { return !(*this == other); }
  bool operator<(const Color& other) const {
    // The first difference decides: (1,0,0,255) sorts before (1,0,2,0) on blue, and alpha is never
    // reached.
    for (unsigned int i = 0; i < 4; ++i)
      if (components[i] != other.components[i]) return components[i] < other.components[i];
    // Equal colours are not less than each other, as sorted containers require.
    return false;
  }
  bool operator>(const Color& other) const { return other < *this; }

 private:
  unsigned char components[4];
};

inline std::ostream& operator<<(std::ostream& os, const Color& c) {
  // Without the int casts the stream would write each component as a character, not a number.
  return os << '(' << int(c.getR()) << ',' << int(c.getG()) << ',' << int(c.getB()) << ','
            << int(c.getA()) << ')';
}

}  // namespace orv

#endif
