#ifndef ORVEL_OGL_RENDER_BOXES_H
#define ORVEL_OGL_RENDER_BOXES_H

#include <orvel/BoundingBox.h>

#include <algorithm>

namespace orv {

// The box grown by margin on every side (shrunk when it is negative); an empty box stays empty.
inline BoundingBox grown(const BoundingBox& box, float margin) {
  if (!box.isValid())
    return box;
  return BoundingBox(box[0] - Coord(margin, margin, 0), box[1] + Coord(margin, margin, 0));
}

// What two boxes share; empty when nothing.
inline BoundingBox intersection(const BoundingBox& a, const BoundingBox& b) {
  if (!a.isValid() || !b.isValid())
    return BoundingBox();
  Coord low(std::max(a[0][0], b[0][0]), std::max(a[0][1], b[0][1]), 0);
  Coord high(std::min(a[1][0], b[1][0]), std::min(a[1][1], b[1][1]), 0);
  if (low[0] > high[0] || low[1] > high[1])
    return BoundingBox();
  return BoundingBox(low, high);
}

}  // namespace orv

#endif
