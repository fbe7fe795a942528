#ifndef ORVEL_SIZE_H
#define ORVEL_SIZE_H

#include <orvel/Coord.h>

namespace orv {

// Width, height and depth of a node's drawing: a Coord read through size names.
class Size : public Coord {
 public:
  Size(float width = 1, float height = 1, float depth = 1) : Coord(width, height, depth) {}
  Size(const Coord& c) : Coord(c) {}

  float getW() const { return getX(); }
  float getH() const { return getY(); }
  float getD() const { return getZ(); }
  void setW(float value) { setX(value); }
  void setH(float value) { setY(value); }
  void setD(float value) { setZ(value); }
};

}  // namespace orv

#endif
