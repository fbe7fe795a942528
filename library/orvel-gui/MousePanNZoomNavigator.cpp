#include <orvel/MousePanNZoomNavigator.h>

#include <orvel/Camera.h>
#include <orvel/GlLayer.h>
#include <orvel/GlMainWidget.h>

#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>

namespace orv {

namespace {

// Zoom of one wheel notch (120 eighths of a degree) and of one +/- key press.
constexpr double zoomPerStep = 1.2;
// An arrow key moves the drawing by this fraction of the viewport's smaller side.
constexpr double panFractionPerKey = 0.1;

// A pointer position the camera can zoom about: finite and within any screen. A drawing with
// coordinates beyond float can put the pointer's reported position anywhere.
std::optional<Coord> zoomCentre(const QPointF& position) {
  if (!GlMainWidget::pixelAt(position))
    return std::nullopt;
  return Coord(float(position.x()), float(position.y()), 0);
}

Camera* mainCamera(GlMainWidget* widget) {
  GlLayer* layer = widget->getScene()->getLayer("Main");
  return layer ? &layer->getCamera() : nullptr;
}

bool zoomWithWheel(GlMainWidget* widget, Camera& camera, const QWheelEvent& wheel, float speed) {
  QPoint delta = wheel.angleDelta();
  // Alt turns a vertical wheel into a horizontal one; either direction zooms.
  int notches = delta.y() != 0 ? delta.y() : delta.x();
  const std::optional<Coord> centre = zoomCentre(wheel.position());
  if (notches == 0 || !centre)
    return false;
  camera.zoomAtScreenPoint(std::pow(zoomPerStep, speed * notches / 120.0), *centre);
  widget->draw(false);
  return true;
}

bool moveWithKey(GlMainWidget* widget, Camera& camera, const QKeyEvent& key, float speed) {
  Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)
    return false;
  double zoom = std::pow(zoomPerStep, speed);
  float step = float(speed * panFractionPerKey *
                     std::max(1, std::min(camera.viewportWidth(), camera.viewportHeight())));
  Coord centre(camera.viewportX() + camera.viewportWidth() / 2.f,
               camera.viewportY() + camera.viewportHeight() / 2.f, 0);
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
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      camera.zoomAtScreenPoint(zoom, centre);
      break;
    case Qt::Key_Minus:
      camera.zoomAtScreenPoint(1 / zoom, centre);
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

bool MousePanNZoomNavigator::eventFilter(QObject* widget, QEvent* e) {
  auto* glWidget = qobject_cast<GlMainWidget*>(widget);
  if (!glWidget)
    return false;
  Camera* camera = mainCamera(glWidget);
  if (!camera)
    return false;
  switch (e->type()) {
    case QEvent::Wheel:
      return zoomWithWheel(glWidget, *camera, *static_cast<QWheelEvent*>(e), cameraScaleFactor);
    case QEvent::KeyPress:
      return moveWithKey(glWidget, *camera, *static_cast<QKeyEvent*>(e), cameraScaleFactor);
    case QEvent::NativeGesture: {
      auto* gesture = static_cast<QNativeGestureEvent*>(e);
      switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
          isGesturing = true;
          return true;
        case Qt::EndNativeGesture:
          isGesturing = false;
          return true;
        case Qt::ZoomNativeGesture: {
          // A pinch begun over another widget is not this widget's to follow.
          if (!isGesturing)
            return false;
          // value() is the change of scale since the previous event of the gesture.
          double factor = 1 + gesture->value();
          const std::optional<Coord> centre = zoomCentre(gesture->position());
          if (!(factor > 0) || !std::isfinite(factor) || !centre)
            return true;
          camera->zoomAtScreenPoint(factor, *centre);
          glWidget->draw(false);
          return true;
        }
        default:
          return false;
      }
    }
    default:
      return false;
  }
}

}  // namespace orv
