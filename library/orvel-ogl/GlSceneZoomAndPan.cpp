/*
 * Moves a layer's camera in steps from its state at construction to a view that frames a target
 * box. The constructor copies the start camera, frames the box with a second copy and works out
 * the path once. Each step derives its camera from that stored data and not from the step before,
 * so steps can run in any order. The path either couples zoom and pan through hyperbolic functions
 * or, as the fallback, is linear.
 */
#include <orvel/GlSceneZoomAndPan.h>

#include <orvel/GlLayer.h>
#include <orvel/GlMainWidget.h>

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

constexpr double builtInAnimationDuration = 1000;
// The duration of the innermost DurationScope alive.
double scopedAnimationDuration = builtInAnimationDuration;

// Scene diameter divided by zoom: radius 50 at zoom 2 gives 50. zoomAndPanAnimationStep inverts
// this formula, so the two must change together.
double visibleSpan(const Camera& camera) {
  return 2 * camera.getSceneRadius() / camera.getZoomFactor();
}

bool isPositive(double value) {
  return value > 0 && std::isfinite(value);
}

}  // namespace

double GlSceneZoomAndPan::defaultAnimationDuration() {
  return scopedAnimationDuration;
}

GlSceneZoomAndPan::DurationScope::DurationScope(double milliseconds)
    : previous(scopedAnimationDuration) {
  if (!std::isfinite(milliseconds) || milliseconds < 0) {
    qWarning(
        "GlSceneZoomAndPan::DurationScope: %g is not a number of milliseconds (0 or more); "
        "animations keep %g ms",
        milliseconds, previous);
    return;
  }
  scopedAnimationDuration = milliseconds;
}

GlSceneZoomAndPan::DurationScope::~DurationScope() {
  // Scopes must end in reverse order of creation, or a stale duration is put back.
  scopedAnimationDuration = previous;
}

GlSceneZoomAndPan::GlSceneZoomAndPan(GlMainWidget* glWidget, const BoundingBox& boundingBox,
                                     const std::string& layerName, bool optimalPath,
                                     double velocity, double p)
    : glWidget(glWidget),
      layerName(layerName),
      animationDuration(scopedAnimationDuration),
      optimalPath(optimalPath),
      velocity(velocity),
      p(p),
      targetBox(boundingBox),
      w0(1),
      w1(1),
      u1(0),
      r0(0),
      pathLength(0),
      pureZoom(true) {
  if (Camera* camera = layerCamera())
    startCamera = *camera;
  targetCamera = startCamera;
  if (!targetBox.isValid())
    qWarning("GlSceneZoomAndPan: the target box is empty; the camera will not move");
  targetCamera.frame(targetBox);

  w0 = visibleSpan(startCamera);
  w1 = visibleSpan(targetCamera);
  // An unusable span takes the other's value, which leaves a pan without zoom. If both are
  // unusable, intermediate steps fail their span check and keep the start view.
  if (!isPositive(w0))
    w0 = w1;
  if (!isPositive(w1))
    w1 = w0;
  Coord delta = targetCamera.getCenter() - startCamera.getCenter();
  u1 = std::hypot(double(delta[0]), double(delta[1]));
  if (!isPositive(p)) {
    qWarning("GlSceneZoomAndPan: rho must be positive; the camera follows the linear path");
    this->optimalPath = false;
  }
  if (!this->optimalPath || !isPositive(w0) || !isPositive(w1))
    return;

  double rho = p;
  // Below this distance the pan is lost in rounding: the path is a pure zoom.
  pureZoom = !(u1 > 1e-9 * std::max(w0, w1));
  // NaN distances land here too, because the comparison above is negated. With w0 = 100, w1 = 400
  // and rho = 2 the length is ln(4) / 2, about 0.69.
  if (pureZoom) {
    pathLength = std::abs(std::log(w1 / w0)) / rho;
  } else {
    double rho2 = rho * rho;
    // For w0 = w1 = u1 = 100 and rho = 1, b0 is 0.5 and b1 is -0.5, so r0 is about -0.48 and the
    // length 0.96. Halfway, the span peaks near 111.8 at distance 50.
    double b0 = (w1 * w1 - w0 * w0 + rho2 * rho2 * u1 * u1) / (2 * w0 * rho2 * u1);
    double b1 = (w1 * w1 - w0 * w0 - rho2 * rho2 * u1 * u1) / (2 * w1 * rho2 * u1);
    // asinh rather than the logarithm of its closed form, which overflows for large zooms.
    r0 = -std::asinh(b0);
    double r1 = -std::asinh(b1);
    pathLength = (r1 - r0) / rho;
  }
  if (!std::isfinite(pathLength) || !std::isfinite(std::cosh(r0)))
    this->optimalPath = false;
}

GlSceneZoomAndPan::~GlSceneZoomAndPan() = default;

// The layer is looked up on each call, so no pointer to it is kept between steps.
Camera* GlSceneZoomAndPan::layerCamera() const {
  if (!glWidget)
    return nullptr;
  GlLayer* layer = glWidget->getScene()->getLayer(layerName);
  if (!layer) {
    qWarning("GlSceneZoomAndPan: the scene has no layer \"%s\"", layerName.c_str());
    return nullptr;
  }
  return &layer->getCamera();
}

bool GlSceneZoomAndPan::optimalPathPoint(double t, Coord& center, double& span) const {
  double rho = p;
  double s = t * pathLength;
  double distance = 0;
  if (pureZoom) {
    // pathLength is an absolute value, so the direction of the zoom is restored here.
    span = w0 * std::exp((w1 < w0 ? -1 : 1) * rho * s);
    // What is left of the pan is below rounding; it follows the zoom's progress.
    distance = t * u1;
  } else {
    double coshAtS = std::cosh(rho * s + r0);
    span = w0 * std::cosh(r0) / coshAtS;
    distance = w0 / (rho * rho) * std::sinh(rho * s) / coshAtS;
  }
  Coord start = startCamera.getCenter();
  Coord delta = targetCamera.getCenter() - start;
  double along = u1 > 0 ? distance / u1 : 0;
  // u1 measures x and y only, so z keeps its start value.
  center = Coord(float(start[0] + delta[0] * along), float(start[1] + delta[1] * along), start[2]);
  return isPositive(span) && std::isfinite(center[0]) && std::isfinite(center[1]);
}

void GlSceneZoomAndPan::linearPathPoint(double t, Coord& center, double& span) const {
  Coord start = startCamera.getCenter();
  Coord delta = targetCamera.getCenter() - start;
  center = start + delta * float(t);
  // Interpolates by ratio, so equal steps scale equally: from 100 to 400, halfway is 200.
  span = w0 * std::pow(w1 / w0, t);
}

void GlSceneZoomAndPan::zoomAndPanAnimationStep(int animationStep) {
  Camera* camera = layerCamera();
  if (!camera)
    return;
  int nbSteps = getNbAnimationSteps();
  Camera next = startCamera;
  // Keeps a viewport set since construction, which the copied start camera would otherwise revert.
  next.setViewport(camera->viewportX(), camera->viewportY(), camera->viewportWidth(),
                   camera->viewportHeight());
  if (animationStep >= nbSteps) {
    // Framing the box again makes the end independent of rounding along the path. The division
    // below therefore never sees zero steps.
    next.frame(targetBox);
  } else if (animationStep > 0) {
    double t = double(animationStep) / nbSteps;
    Coord center;
    double span = w0;
    if (!optimalPath || !optimalPathPoint(t, center, span))
      linearPathPoint(t, center, span);
    if (isPositive(span) && std::isfinite(center[0]) && std::isfinite(center[1])) {
      // Moving the eyes with the center preserves the viewing direction.
      next.setEyes(center + (startCamera.getEyes() - startCamera.getCenter()));
      next.setCenter(center);
      if (isPositive(startCamera.getSceneRadius())) {
        next.setZoomFactor(2 * startCamera.getSceneRadius() / span);
      } else {
        // Without a usable start radius, the radius itself carries the span at zoom 1.
        next.setSceneRadius(span / 2, startCamera.getSceneBoundingBox());
        next.setZoomFactor(1);
      }
    }
  }
  *camera = next;
}

}  // namespace orv
