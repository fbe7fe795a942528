#ifndef ORVEL_NAVIGATOR_WHEELSTEPS_H
#define ORVEL_NAVIGATOR_WHEELSTEPS_H

#include <orvel/QtGlSceneZoomAndPanAnimator.h>

#include <QPointF>

namespace orv {
class MousePanNZoomNavigator;
}

namespace navigator {

// A zoom larger than a wheel notch, about a point of the view's widget, shown as the wheel shows
// it, one notch or less per step: each step turns the wheel by its share of the zoom, through the
// view's input, so that the pan-and-zoom component zooms as it does for the user's own wheel. The
// steps come a timer tick apart, as those of every animation of the host, and presses made
// meanwhile are dropped as they are during those.
class WheelSteps : public orv::QtGlSceneZoomAndPanAnimator {
  Q_OBJECT

 public:
  WheelSteps(orv::GlMainWidget* widget, const orv::MousePanNZoomNavigator& zoomer, double factor,
             const QPointF& centre);

  // How many steps a zoom by factor takes: one a notch, at least one.
  static int stepsFor(double factor);
  // Turns the wheel by angle (eighths of a degree) at centre of widget, through its input.
  static void turnWheel(orv::GlMainWidget* widget, int angle, const QPointF& centre);

 protected slots:
  void zoomAndPanAnimStepSlot(int animationStep) override;

 private:
  int angleOfStep;
  QPointF centre;
};

}  // namespace navigator

#endif
