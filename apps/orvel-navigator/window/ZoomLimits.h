#ifndef ORVEL_NAVIGATOR_ZOOMLIMITS_H
#define ORVEL_NAVIGATOR_ZOOMLIMITS_H

#include <QPointF>

class QEvent;

namespace orv {
class GlMainWidget;
class Graph;
}  // namespace orv

namespace navigator {

// Keeps the user's zoom of the view where it shows something: out, until the level's whole
// drawing would be smaller than a few pixels; in, until the level's largest label would be
// drawn larger than its raster, which would blur. The zooms are the view's own (the wheel, +
// and -, a pinch): each is delivered past the window, and the camera is then brought back to
// the limit it passed, about the same point, before the frame reaches the screen. A view beyond
// a limit already (a level framed so) is not moved back, only not further; a zoom that took the
// view into another level is left as it is.
class ZoomLimits {
 public:
  // The level's drawing keeps at least this many pixels on its longer side.
  static constexpr double smallestDrawingPixels = 16;

  explicit ZoomLimits(orv::GlMainWidget* view);

  // The zooms the limits apply to.
  static bool isZoom(const QEvent& event);
  // For a zoom on the view that reaches the window before the interactor's components: delivers
  // it to them, then holds the camera within the limits. True when it was delivered so; false
  // for the one being delivered.
  bool deliver(QEvent& zoom);
  // The view shows another level (or another file): its labels are measured again.
  void levelShown() { measuredGraph = nullptr; }

 private:
  // The pixels per world unit the level shown may be drawn at, at least and at most.
  double smallestScale() const;
  double largestScale() const;
  // The point of the view that a zoom keeps in place.
  QPointF fixedPoint(const QEvent& zoom) const;

  orv::GlMainWidget* view;
  bool delivering = false;
  // The largest scale of the level the limits were last asked about.
  mutable const orv::Graph* measuredGraph = nullptr;
  mutable double measuredLargestScale = 0;
};

}  // namespace navigator

#endif
