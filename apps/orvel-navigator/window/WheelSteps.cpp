/*
 * Splits a large zoom into equal wheel turns, one sent for each animation step after step 0. The
 * constructor works out the end view for the base animator, the angle of one turn and the duration
 * that yields the wanted number of steps.
 */
#include "window/WheelSteps.h"

#include <orvel/Camera.h>
#include <orvel/GlLayer.h>
#include <orvel/GlMainWidget.h>
#include <orvel/MousePanNZoomNavigator.h>
#include <orvel/TransitionInputGate.h>

#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace navigator {

namespace {

constexpr double zoomOfNotch = 1.2;
// The animations' duration unit: int(duration / 40 + 1) steps.
constexpr double millisecondsPerStep = 40;

// The view the zoom ends on, as the animator's target.
orv::BoundingBox zoomedBox(orv::GlMainWidget* widget, double factor, const QPointF& centre) {
  // Zooms a copy of the camera, so that the view itself stays put until the first turn.
  orv::Camera camera = widget->getScene()->getLayer("Main")->getCamera();
  camera.zoomAtScreenPoint(factor, orv::Coord(float(centre.x()), float(centre.y()), 0));
  return camera.visibleWorldBox();
}

}  // namespace

WheelSteps::WheelSteps(orv::GlMainWidget* widget, const orv::MousePanNZoomNavigator& zoomer,
                       double factor, const QPointF& centre)
    : orv::QtGlSceneZoomAndPanAnimator(widget, zoomedBox(widget, factor, centre)),
      angleOfStep(zoomer.wheelAngleFor(std::pow(factor, 1.0 / stepsFor(factor)))),
      centre(centre) {
  // For a factor of 1.728, three notches, this gives 40 * 2 = 80 ms, hence int(80 / 40 + 1) = 3
  // steps of 1.2 each.
  setAnimationDuration(millisecondsPerStep * (stepsFor(factor) - 1));
}

int WheelSteps::stepsFor(double factor) {
  const double notches = std::abs(std::log(factor)) / std::log(zoomOfNotch);
  // A factor of 2 is 3.8 notches, so 4 steps, and 0.5 gives the same. The 1e-9 keeps rounding from
  // adding a step to a whole number of notches; a factor of 0 falls back to 1.
  return std::isfinite(notches) ? std::max(1, int(std::ceil(notches - 1e-9))) : 1;
}

void WheelSteps::turnWheel(orv::GlMainWidget* widget, int angle, const QPointF& centre) {
  if (angle == 0)
    return;
  QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, angle), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  orv::TransitionInputGate::sendPastGate(widget, &wheel);
}

void WheelSteps::zoomAndPanAnimStepSlot(int animationStep) {
  // Step 0 is the view the zoom starts from.
  if (animationStep > 0 && glWidget)
    turnWheel(glWidget, angleOfStep, centre);
}

}  // namespace navigator
