#include "window/LevelZoom.h"

#include "window/FrameOnScreen.h"
#include "window/LevelNavigator.h"
#include "window/NavigationPress.h"
#include "window/WheelSteps.h"

#include <orvel/BoundingBox.h>
#include <orvel/Camera.h>
#include <orvel/DrawingTools.h>
#include <orvel/GlGraphComposite.h>
#include <orvel/GlGraphInputData.h>
#include <orvel/GlGraphRenderingParameters.h>
#include <orvel/GlLayer.h>
#include <orvel/GlMainWidget.h>
#include <orvel/GlNode.h>
#include <orvel/GlSceneZoomAndPan.h>
#include <orvel/Graph.h>
#include <orvel/NodeLinkDiagramComponent.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScopedValueRollback>

#include <cmath>

namespace navigator {

namespace {

// A camera that frames a level differs from the one shown by less than this, on the screen.
constexpr double framedPixelTolerance = 0.5;
constexpr double framedSpanTolerance = 1e-4;
// How long the first frame of a level entered may take to reach the screen before the zoom goes
// on inside.
constexpr int enteredFrameWaitMilliseconds = 200;

orv::Camera& mainCamera(orv::GlMainWidget* widget) {
  return widget->getScene()->getLayer("Main")->getCamera();
}

// World units across the smaller side of the viewport.
double spanOf(const orv::Camera& camera) {
  return 2 * camera.getSceneRadius() / camera.getZoomFactor();
}

orv::Camera framing(const orv::Camera& camera, const orv::BoundingBox& box) {
  orv::Camera framed = camera;
  framed.frame(box);
  return framed;
}

// The box that entering metanode, a node of the level shown, zooms onto: its drawn box, shrunk
// in x or y to the proportions of its meta-graph's drawing, which the metanode shows inside.
orv::BoundingBox enteringBox(orv::GlMainWidget* widget, orv::node metanode, orv::Graph* metaGraph) {
  orv::GlGraphInputData* data = widget->getScene()->getGlGraphComposite()->getInputData();
  const orv::BoundingBox box = orv::GlNode(metanode.id).getBoundingBox(data);
  if (!box.isValid())
    return box;
  orv::GlGraphRenderingParameters parameters = *data->getRenderingParameters();
  const orv::GlGraphInputData metaData(metaGraph, &parameters, nullptr);
  const orv::BoundingBox drawing =
      orv::computeBoundingBox(metaGraph, metaData.getElementLayout(), metaData.getElementSize(),
                              metaData.getElementRotation(), nullptr);
  const orv::Coord middle = box.center();
  orv::Coord half = (box[1] - box[0]) / 2.f;
  const orv::Coord extent = drawing[1] - drawing[0];
  if (drawing.isValid() && half[0] > 0 && half[1] > 0 && (extent[0] > 0 || extent[1] > 0) &&
      std::isfinite(extent[0]) && std::isfinite(extent[1])) {
    const float rx = half[0] / extent[0];
    const float ry = half[1] / extent[1];
    if (rx < ry)
      half[1] = half[1] * (rx / ry);
    else
      half[0] = half[0] * (ry / rx);
  }
  return orv::BoundingBox(middle - half, middle + half);
}

bool isNoZoom(double factor) {
  return !(std::abs(std::log(factor)) > 1e-9);
}

}  // namespace

LevelZoom::LevelZoom(orv::NodeLinkDiagramComponent* view, LevelNavigator* levels, QObject* parent)
    : QObject(parent), view(view), widget(view->getGlMainWidget()), levels(levels) {
  // After the host's input gate, so that the wheel turned during a transition is seen before
  // the gate drops it.
  QCoreApplication::instance()->installEventFilter(this);
}

bool LevelZoom::deliver(QEvent& event, const orv::MousePanNZoomNavigator& zoomer) {
  // The wheel turned while it runs is kept by the filter; what comes here then is its own.
  if (!enabled || runningZoomer || !widget || !shownHierarchy)
    return false;
  const std::optional<Zoom> zoom = zoomer.zoomOf(event, *widget);
  if (!zoom)
    return false;
  const Step step = stepFor(*zoom);
  if (step.kind == Step::Kind::Zoom)
    return false;
  run(step, *zoom, zoomer);
  return true;
}

LevelZoom::Step LevelZoom::stepFor(const Zoom& zoom) const {
  orv::Graph* shown = view->getGraph();
  if (!shown || !widget || !shownHierarchy || !widget->getScene()->getGlGraphComposite())
    return {};
  const orv::Camera& camera = mainCamera(widget);
  const double span = spanOf(camera);
  if (!(span > 0) || !std::isfinite(span))
    return {};
  const QPointF global = widget->mapToGlobal(zoom.centre);
  if (zoom.factor > 1) {
    const QMouseEvent press(QEvent::MouseButtonPress, zoom.centre, global, Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    const NavigationPress entering = NavigationPress::of(press, widget, shownHierarchy);
    orv::Graph* inside = entering.transition == NavigationPress::Transition::Entering
                             ? shown->getMetaGraph(entering.metanode)
                             : nullptr;
    if (!inside)
      return {};
    const double framed = spanOf(framing(camera, enteringBox(widget, entering.metanode, inside)));
    if (!(framed > 0) || !std::isfinite(framed) || span / zoom.factor > framed)
      return {};
    return {Step::Kind::Enter, zoom.factor * framed / span};
  }
  if (zoom.factor < 1) {
    const QMouseEvent press(QEvent::MouseButtonPress, zoom.centre, global, Qt::LeftButton,
                            Qt::LeftButton, Qt::ControlModifier);
    if (NavigationPress::of(press, widget, shownHierarchy).transition !=
        NavigationPress::Transition::Leaving)
      return {};
    // An empty level is shown whole at any zoom.
    const orv::BoundingBox whole = widget->getScene()->getMainBoundingBox();
    if (whole.isValid() &&
        span / zoom.factor <= spanOf(framing(camera, whole)) * (1 + framedSpanTolerance))
      return {};
    return {Step::Kind::Leave, 1};
  }
  return {};
}

void LevelZoom::run(Step step, Zoom zoom, const orv::MousePanNZoomNavigator& zoomer) {
  const QScopedValueRollback<const orv::MousePanNZoomNavigator*> running(runningZoomer, &zoomer);
  keptFactor = 1;
  keptCentre.reset();
  for (;;) {
    orv::Graph* before = view->getGraph();
    switch (step.kind) {
      case Step::Kind::Enter:
        if (enter(zoom.centre)) {
          emit levelEntered(view->getGraph());
          const Zoom kept = takeKeptZoom(zoom.centre);
          zoom = {step.remainingFactor * kept.factor, kept.centre};
          break;
        }
        zoomInLevel(zoom, zoomer);
        zoom = takeKeptZoom(zoom.centre);
        break;
      case Step::Kind::Leave:
        // The zoom out is spent on the glide out of the level.
        if (leave())
          emit levelLeft(before, view->getGraph());
        else
          zoomInLevel(zoom, zoomer);
        zoom = takeKeptZoom(zoom.centre);
        break;
      case Step::Kind::Zoom:
        zoomInLevel(zoom, zoomer);
        zoom = takeKeptZoom(zoom.centre);
        break;
    }
    if (isNoZoom(zoom.factor) || !widget)
      return;
    step = stepFor(zoom);
  }
}

bool LevelZoom::enter(const QPointF& point) {
  const orv::GlSceneZoomAndPan::DurationScope quick(glideMilliseconds);
  const std::optional<QPoint> pixel = orv::GlMainWidget::pixelAt(point);
  if (!pixel || !levels->enterAt(*pixel))
    return false;
  // The level entered first shows as the metanode showed it, before the zoom goes on: drawn
  // together, the switch would jump by the zoom.
  if (widget)
    showNextFrame(widget, enteredFrameWaitMilliseconds);
  return true;
}

bool LevelZoom::leave() {
  const orv::GlSceneZoomAndPan::DurationScope quick(glideMilliseconds);
  // The navigation puts back the camera that framed the metanode at its entering, which matches
  // the level framed whole: from anywhere else the switch would jump.
  const orv::Camera& camera = mainCamera(widget);
  const orv::BoundingBox whole = widget->getScene()->getMainBoundingBox();
  if (whole.isValid()) {
    const orv::Camera framed = framing(camera, whole);
    const orv::Coord shift = framed.getCenter() - camera.getCenter();
    const double shiftOnScreen =
        std::hypot(double(shift[0]), double(shift[1])) * camera.pixelsPerUnit();
    if (!(shiftOnScreen < framedPixelTolerance) ||
        !(std::abs(spanOf(framed) / spanOf(camera) - 1) < framedSpanTolerance))
      levels->fitLevel();
  }
  return widget && levels->leaveLevel();
}

void LevelZoom::zoomInLevel(const Zoom& zoom, const orv::MousePanNZoomNavigator& zoomer) {
  if (!widget || isNoZoom(zoom.factor))
    return;
  if (WheelSteps::stepsFor(zoom.factor) == 1) {
    WheelSteps::turnWheel(widget, zoomer.wheelAngleFor(zoom.factor), zoom.centre);
    return;
  }
  WheelSteps steps(widget, zoomer, zoom.factor, zoom.centre);
  steps.animateZoomAndPan();
}

LevelZoom::Zoom LevelZoom::takeKeptZoom(const QPointF& fallback) {
  const Zoom kept{keptFactor, keptCentre.value_or(fallback)};
  keptFactor = 1;
  keptCentre.reset();
  return kept;
}

bool LevelZoom::eventFilter(QObject* watched, QEvent* event) {
  // Only the user's own input: the steps of a kept zoom are sent, not spontaneous.
  if (!runningZoomer || !widget || watched != widget.data() || !event->spontaneous())
    return QObject::eventFilter(watched, event);
  // The zoom kept goes on about the pointer where it is when it follows.
  if (event->type() == QEvent::MouseMove) {
    if (const auto pixel = orv::GlMainWidget::pixelAt(static_cast<QMouseEvent*>(event)->position()))
      keptCentre = QPointF(*pixel);
    return QObject::eventFilter(watched, event);
  }
  if (event->type() != QEvent::Wheel && event->type() != QEvent::NativeGesture)
    return QObject::eventFilter(watched, event);
  const std::optional<Zoom> zoom = runningZoomer->zoomOf(*event, *widget);
  if (!zoom)
    return QObject::eventFilter(watched, event);
  keptFactor *= zoom->factor;
  keptCentre = zoom->centre;
  return true;
}

}  // namespace navigator
