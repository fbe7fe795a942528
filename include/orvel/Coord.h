/*
 * Keeps x, y and z in one array and builds vector arithmetic, comparison, length and distance on
 * it. The compound operators work in place and the binary ones apply them to a copy, so changing
 * += also changes +, and with it - changes dist().
 */
#ifndef ORVEL_COORD_H
#define ORVEL_COORD_H

#include <cmath>
#include <ostream>

namespace orv {

// A point or vector of three floats; arithmetic works component by component.
class Coord {
 public:
  // Not explicit, so a lone number converts with y and z at 0: c + 2 adds (2,0,0).
  Coord(float x = 0, float y = 0, float z = 0) : components{x, y, z} {}

  float getX() const { return components[0]; }
  float getY() const { return components[1]; }
  float getZ() const { return components[2]; }
  void setX(float value) { components[0] = value; }
  void setY(float value) { components[1] = value; }
  void setZ(float value) { components[2] = value; }

  // i must be 0, 1 or 2; it is not checked.
  float& operator[](unsigned int i) { return components[i]; }
  float operator[](unsigned int i) const { return components[i]; }

  Coord& operator+=(const Coord& o) {
    for (unsigned int i = 0; i < 3; ++i) components[i] += o.components[i];
    return *this;
  }
  Coord& operator-=(const Coord& o) {
    for (unsigned int i = 0; i < 3; ++i) components[i] -= o.components[i];
    return *this;
  }
  Coord& operator*=(float f) {
    for (float& c : components) c *= f;
    return *this;
  }
  // f is a copy, so c /= c[0] turns (2,4,6) into (1,2,3).
  Coord& operator/=(float f) {
    for (float& c : components) c /= f;
    return *this;
  }
  Coord operator+(const Coord& o) const { return Coord(*this) += o; }
  Coord operator-(const Coord& o) const { return Coord(*this) -= o; }
  Coord operator-() const { return Coord(-components[0], -components[1], -components[2]); }
  Coord operator*(float f) const { return Coord(*this) *= f; }
  Coord operator/(float f) const { return Coord(*this) /= f; }

  // Exact, without tolerance; a NaN component makes a Coord unequal even to itself.
  bool operator==(const Coord& o) const {
    return components[0] == o.components[0] && components[1] == o.components[1] &&
           components[2] == o.components[2];
  }
  bool operator!=(const Coord& o) const { return !(*this == o); }
  // The first differing component decides: (1,2,9) comes before (1,3,0). Sorted containers need
  // NaN-free components.
  bool operator<(const Coord& o) const {
    for (unsigned int i = 0; i < 3; ++i)
      if (components[i] != o.components[i]) return components[i] < o.components[i];
    return false;
  }

  // (3,4,0) gives sqrt(25) = 5; components beyond about 1.8e19 overflow to infinity when squared.
  float norm() const { return std::sqrt(dotProduct(*this)); }
  float dotProduct(const Coord& o) const {
    return components[0] * o.components[0] + components[1] * o.components[1] +
           components[2] * o.components[2];
  }
  float dist(const Coord& o) const { return (*this - o).norm(); }

 private:
  float components[3];
};

inline std::ostream& operator<<(std::ostream& os, const Coord& c) {
  return os << '(' << c.getX() << ',' << c.getY() << ',' << c.getZ() << ')';
}

}  // namespace orv

#endif
