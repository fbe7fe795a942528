#ifndef ORVEL_OGL_CLAMPEDINTEGER_H
#define ORVEL_OGL_CLAMPEDINTEGER_H

namespace orv {

// value as an Integer within [lowest, highest], truncated towards zero; NaN gives lowest. The
// conversion of a floating-point value that does not fit the integer is undefined, and the
// lengths and positions the drawing computes are whatever a file makes them: every such
// conversion in the drawing and the picking goes through here.
template <class Integer>
Integer clampedInteger(double value, Integer lowest, Integer highest) {
  if (!(value > static_cast<double>(lowest)))
    return lowest;
  if (!(value < static_cast<double>(highest)))
    return highest;
  return static_cast<Integer>(value);
}

}  // namespace orv

#endif
