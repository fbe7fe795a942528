#ifndef ORVEL_BOUNDINGBOX_H
#define ORVEL_BOUNDINGBOX_H

#include <orvel/Coord.h>

namespace orv {

// An axis-aligned box: corner 0 is the minimum, corner 1 the maximum. The default box is empty
// (invalid) and grows to hold the points and boxes given to expand().
class BoundingBox {
 public:
  BoundingBox();
  BoundingBox(const Coord& min, const Coord& max);

  bool isValid() const { return valid; }
  void expand(const Coord& point);
  void expand(const BoundingBox& box);

  Coord center() const { return (corners[0] + corners[1]) / 2.f; }
  float width() const { return corners[1][0] - corners[0][0]; }
  float height() const { return corners[1][1] - corners[0][1]; }
  float depth() const { return corners[1][2] - corners[0][2]; }
  bool contains(const Coord& point) const;
  bool intersect(const BoundingBox& box) const;

  Coord& operator[](unsigned int i) { return corners[i]; }
  const Coord& operator[](unsigned int i) const { return corners[i]; }

 private:
  Coord corners[2];
  bool valid;
};

}  // namespace orv

#endif
