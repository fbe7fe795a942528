/*
 * Keeps an axis-aligned box in three dimensions that starts empty and grows to take in points or
 * other boxes. The valid flag marks whether the corners mean anything.
 */
#include <orvel/BoundingBox.h>

#include <algorithm>

namespace orv {

BoundingBox::BoundingBox() : valid(false) {}

// The corners are stored as given, so min must not exceed max on any axis.
BoundingBox::BoundingBox(const Coord& min, const Coord& max) : corners{min, max}, valid(true) {}

void BoundingBox::expand(const Coord& point) {
  if (!valid) {
    // The first point becomes both corners, so an empty box never pulls the origin in.
    corners[0] = corners[1] = point;
    valid = true;
    return;
  }
  for (unsigned int i = 0; i < 3; ++i) {
    corners[0][i] = std::min(corners[0][i], point[i]);
    corners[1][i] = std::max(corners[1][i], point[i]);
  }
}

void BoundingBox::expand(const BoundingBox& box) {
  if (!box.valid)
    return;
  expand(box.corners[0]);
  expand(box.corners[1]);
}

bool BoundingBox::contains(const Coord& point) const {
  if (!valid)
    return false;
  for (unsigned int i = 0; i < 3; ++i)
    if (point[i] < corners[0][i] || point[i] > corners[1][i])
      return false;
  return true;
}

// Boxes that merely touch do intersect, and an empty box intersects nothing.
bool BoundingBox::intersect(const BoundingBox& box) const {
  if (!valid || !box.valid)
    return false;
  for (unsigned int i = 0; i < 3; ++i)
    if (box.corners[1][i] < corners[0][i] || box.corners[0][i] > corners[1][i])
      return false;
  return true;
}

}  // namespace orv
