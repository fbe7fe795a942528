#ifndef ORVEL_OGL_RENDER_SCALERANGE_H
#define ORVEL_OGL_RENDER_SCALERANGE_H

#include <cmath>
#include <limits>

namespace orv {

// The camera's pixels per unit, from lowest (included) to highest (excluded), at which vertices
// built at one scale draw what building them at that scale would: each choice made by the size
// of something on screen holds there. Every such choice goes through shorterThan, which narrows
// the range to where its answer stays the same. Equal bounds hold at the build's own scale only.
class ScaleRange {
 public:
  explicit ScaleRange(double pixelsPerUnit = 1) : builtAt(pixelsPerUnit) {}

  double builtAtScale() const { return builtAt; }
  double lowest() const { return low; }
  double highest() const { return high; }
  bool holds(double pixelsPerUnit) const { return pixelsPerUnit >= low && pixelsPerUnit < high; }

  // Whether length, in the units of a graph placed in the world at levelScale and drawn at
  // levelPixelsPerUnit, is shorter than pixels on screen (at most as long, with orEqual); the
  // range keeps only the scales at which the answer stays the same.
  bool shorterThan(double length, double levelScale, double levelPixelsPerUnit, double pixels,
                   bool orEqual = false) {
    const double onScreen = length * levelPixelsPerUnit;
    const bool shorter = orEqual ? onScreen <= pixels : onScreen < pixels;
    // The answer changes where the camera's pixels per unit reach this bound.
    const double worldLength = length * levelScale;
    if (!(worldLength > 0) || !std::isfinite(worldLength))
      return shorter;
    double bound = pixels / worldLength;
    if (orEqual)
      bound = std::nextafter(bound, std::numeric_limits<double>::infinity());
    if (shorter)
      high = std::min(high, bound);
    else
      low = std::max(low, bound);
    return shorter;
  }
  // Keeps the scales from lowest (included) to highest (excluded) only.
  void narrowTo(double lowest, double highest) {
    low = std::max(low, lowest);
    high = std::min(high, highest);
  }
  // What was built holds at its own scale only.
  void holdsAtItsScaleOnly() {
    low = high = builtAt;
    reset = true;
  }
  // The range as if the choices that later (built at the same scale, on its own) made had been
  // made on this one after its own: what is built apart and then appended holds where both hold.
  void followedBy(const ScaleRange& later) {
    if (later.reset) {
      *this = later;
      return;
    }
    narrowTo(later.low, later.high);
  }

 private:
  double builtAt;
  double low = 0;
  double high = std::numeric_limits<double>::infinity();
  // Whether the range was set to the build's own scale, which drops the choices before it.
  bool reset = false;
};

}  // namespace orv

#endif
