#include <orvel/MousePanNZoomNavigator.h>

#include <orvel/Camera.h>
#include <orvel/GlLayer.h>
#include <orvel/GlMainWidget.h>

#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace orv {

namespace {

// Zoom of one wheel notch (120 eighths of a degree) and of one +/- key press.
constexpr double zoomPerStep = 1.2;
constexpr double angleOfNotch = 120;
// An arrow key moves the drawing by this fraction of the viewport's smaller side.
constexpr double panFractionPerKey = 0.1;

// A pointer position the camera can zoom about: finite and within any screen. A drawing with
// coordinates beyond float can put the pointer's reported position anywhere.
std::optional<QPointF> zoomCentre(const QPointF& position) {
  if (!GlMainWidget::pixelAt(position))
    return std::nullopt;
  return position;
}

Camera* mainCamera(GlMainWidget* widget) {
  GlLayer* layer = widget->getScene()->getLayer("Main");
  return layer ? &layer->getCamera() : nullptr;
}

bool zoomKeyModifiers(const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  return modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier;
}

std::optional<MousePanNZoomNavigator::Zoom> wheelZoom(const QWheelEvent& wheel, float speed) {
  const QPoint delta = wheel.angleDelta();
  // Alt turns a vertical wheel into a horizontal one; either direction zooms.
  const int angle = delta.y() != 0 ? delta.y() : delta.x();
  const std::optional<QPointF> centre = zoomCentre(wheel.position());
  if (angle == 0 || !centre)
    return std::nullopt;
  return MousePanNZoomNavigator::Zoom{std::pow(zoomPerStep, speed * angle / angleOfNotch), *centre};
}

std::optional<MousePanNZoomNavigator::Zoom> keyZoom(const QKeyEvent& key, const Camera& camera,
                                                    float speed) {
  if (!zoomKeyModifiers(key))
    return std::nullopt;
  const double zoom = std::pow(zoomPerStep, speed);
  const QPointF centre(camera.viewportX() + camera.viewportWidth() / 2.,
                       camera.viewportY() + camera.viewportHeight() / 2.);
  switch (key.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      return MousePanNZoomNavigator::Zoom{zoom, centre};
    case Qt::Key_Minus:
      return MousePanNZoomNavigator::Zoom{1 / zoom, centre};
    default:
      return std::nullopt;
  }
}

// A pinch step whose scale change can be applied; value() is the change of scale since the
// previous event of the gesture.
std::optional<MousePanNZoomNavigator::Zoom> pinchZoom(const QNativeGestureEvent& gesture) {
  const double factor = 1 + gesture.value();
  const std::optional<QPointF> centre = zoomCentre(gesture.position());
  if (!(factor > 0) || !std::isfinite(factor) || !centre)
    return std::nullopt;
  return MousePanNZoomNavigator::Zoom{factor, *centre};
}

void zoomCamera(GlMainWidget* widget, Camera& camera, const MousePanNZoomNavigator::Zoom& zoom) {
  camera.zoomAtScreenPoint(zoom.factor, Coord(float(zoom.centre.x()), float(zoom.centre.y()), 0));
  widget->draw(false);
}

bool panWithKey(GlMainWidget* widget, Camera& camera, const QKeyEvent& key, float speed) {
  if (!zoomKeyModifiers(key))
    return false;
  const float step = float(speed * panFractionPerKey *
                           std::max(1, std::min(camera.viewportWidth(), camera.viewportHeight())));
  // The arrows move the view over the drawing, so the drawing moves the other way.
  switch (key.key()) {
    case Qt::Key_Left:
      camera.panByScreenDelta(step, 0);
      break;
    case Qt::Key_Right:
      camera.panByScreenDelta(-step, 0);
      break;
    case Qt::Key_Up:
      camera.panByScreenDelta(0, step);
      break;
    case Qt::Key_Down:
      camera.panByScreenDelta(0, -step);
      break;
    default:
      return false;
  }
  widget->draw(false);
  return true;
}

}  // namespace

MousePanNZoomNavigator::~MousePanNZoomNavigator() = default;

void MousePanNZoomNavigator::viewChanged(View*) {}

std::optional<MousePanNZoomNavigator::Zoom> MousePanNZoomNavigator::zoomOf(
    const QEvent& event, GlMainWidget& widget) const {
  switch (event.type()) {
    case QEvent::Wheel:
      return wheelZoom(static_cast<const QWheelEvent&>(event), cameraScaleFactor);
    case QEvent::KeyPress: {
      const Camera* camera = mainCamera(&widget);
      return camera ? keyZoom(static_cast<const QKeyEvent&>(event), *camera, cameraScaleFactor)
                    : std::nullopt;
    }
    case QEvent::NativeGesture: {
      const auto& gesture = static_cast<const QNativeGestureEvent&>(event);
      if (gesture.gestureType() != Qt::ZoomNativeGesture || !isGesturing)
        return std::nullopt;
      return pinchZoom(gesture);
    }
    default:
      return std::nullopt;
  }
}

int MousePanNZoomNavigator::wheelAngleFor(double factor) const {
  if (!(factor > 0) || !std::isfinite(factor) || !(cameraScaleFactor > 0))
    return 0;
  const double angle = std::round(angleOfNotch * std::log(factor) /
                                  (double(cameraScaleFactor) * std::log(zoomPerStep)));
  return int(std::clamp(angle, double(INT_MIN / 2), double(INT_MAX / 2)));
}

bool MousePanNZoomNavigator::eventFilter(QObject* widget, QEvent* e) {
  auto* glWidget = qobject_cast<GlMainWidget*>(widget);
  if (!glWidget)
    return false;
  Camera* camera = mainCamera(glWidget);
  if (!camera)
    return false;
  switch (e->type()) {
    case QEvent::Wheel:
      if (const std::optional<Zoom> zoom = zoomOf(*e, *glWidget)) {
        zoomCamera(glWidget, *camera, *zoom);
        return true;
      }
      return false;
    case QEvent::KeyPress:
      if (const std::optional<Zoom> zoom = zoomOf(*e, *glWidget)) {
        zoomCamera(glWidget, *camera, *zoom);
        return true;
      }
      return panWithKey(glWidget, *camera, *static_cast<QKeyEvent*>(e), cameraScaleFactor);
    case QEvent::NativeGesture: {
      auto* gesture = static_cast<QNativeGestureEvent*>(e);
      switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
          isGesturing = true;
          return true;
        case Qt::EndNativeGesture:
          isGesturing = false;
          return true;
        case Qt::ZoomNativeGesture:
          // A pinch begun over another widget is not this widget's to follow.
          if (!isGesturing)
            return false;
          if (const std::optional<Zoom> zoom = zoomOf(*e, *glWidget))
            zoomCamera(glWidget, *camera, *zoom);
          return true;
        default:
          return false;
      }
    }
    default:
      return false;
  }
}

}  // namespace orv
