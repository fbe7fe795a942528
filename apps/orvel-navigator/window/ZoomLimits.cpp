/*
 * Lets the view carry out a zoom itself, then compares the camera's scale before and after and
 * takes back whatever went past a limit. The lower limit comes from the drawing's bounding box,
 * the upper one from a label measurement kept until another graph is asked about or levelShown()
 * clears it. The delivering flag marks the event while it is on its way to the view, so that
 * meeting it again does not start a second delivery.
 */
#include "window/ZoomLimits.h"

#include <orvel/Camera.h>
#include <orvel/GlGraphComposite.h>
#include <orvel/GlLayer.h>
#include <orvel/GlMainWidget.h>
#include <orvel/LabelRasterLimit.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QScopedValueRollback>
#include <QWheelEvent>

#include <algorithm>
#include <limits>

namespace navigator {

namespace {

orv::Graph* shownGraph(orv::GlMainWidget* view) {
  orv::GlGraphComposite* composite = view->getScene()->getGlGraphComposite();
  return composite ? composite->getGraph() : nullptr;
}

}  // namespace

ZoomLimits::ZoomLimits(orv::GlMainWidget* view) : view(view) {}

bool ZoomLimits::isZoom(const QEvent& event) {
  switch (event.type()) {
    case QEvent::Wheel:
      return true;
    case QEvent::KeyPress:
      switch (static_cast<const QKeyEvent&>(event).key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
        case Qt::Key_Minus:
          return true;
        default:
          return false;
      }
    case QEvent::NativeGesture:
      return static_cast<const QNativeGestureEvent&>(event).gestureType() == Qt::ZoomNativeGesture;
    default:
      return false;
  }
}

// A drawing 1600 units wide gives 16 / 1600 = 0.01 pixels per unit. An invalid or zero-sized box
// gives 0, which no positive scale falls below, so zooming out is then unlimited.
double ZoomLimits::smallestScale() const {
  const orv::BoundingBox box = view->getScene()->getMainBoundingBox();
  if (!box.isValid())
    return 0;
  const double side = std::max(box[1][0] - box[0][0], box[1][1] - box[0][1]);
  return side > 0 ? smallestDrawingPixels / side : 0;
}

double ZoomLimits::largestScale() const {
  const orv::Graph* graph = shownGraph(view);
  if (!graph)
    return std::numeric_limits<double>::infinity();
  // Only the graph's address is compared: labels changed within the same graph are not measured
  // again until levelShown().
  if (graph != measuredGraph) {
    measuredGraph = graph;
    measuredLargestScale = orv::LabelRasterLimit::largestScale(graph);
  }
  // A drawing too small for its labels still gets its few pixels.
  return std::max(measuredLargestScale, smallestScale());
}

QPointF ZoomLimits::fixedPoint(const QEvent& zoom) const {
  if (zoom.type() == QEvent::Wheel)
    return static_cast<const QWheelEvent&>(zoom).position();
  if (zoom.type() == QEvent::NativeGesture)
    return static_cast<const QNativeGestureEvent&>(zoom).position();
  // A key press carries no position, so it zooms about the view's centre.
  return QPointF(view->width() / 2.0, view->height() / 2.0);
}

bool ZoomLimits::deliver(QEvent& zoom) {
  orv::GlLayer* layer = view->getScene()->getLayer("Main");
  if (delivering || !layer || !shownGraph(view))
    return false;
  orv::Camera& camera = layer->getCamera();
  const double before = camera.pixelsPerUnit();
  const orv::Graph* level = shownGraph(view);
  {
    const QScopedValueRollback<bool> ownZoom(delivering, true);
    QCoreApplication::sendEvent(view, &zoom);
  }
  // A zoom that went into another level (zooming through the levels) framed that one anew.
  if (shownGraph(view) != level)
    return true;
  const double after = camera.pixelsPerUnit();
  // With an upper limit of 4, a zoom from 3 to 5 is allowed 4, a correcting factor of 0.8. From 6,
  // already beyond it, a zoom to 7 goes back to 6, while one out to 5 stands.
  double allowed = after;
  if (after > before && after > largestScale())
    allowed = std::max(before, largestScale());
  else if (after < before && after < smallestScale())
    allowed = std::min(before, smallestScale());
  if (allowed != after && after > 0) {
    const QPointF point = fixedPoint(zoom);
    camera.zoomAtScreenPoint(allowed / after, orv::Coord(float(point.x()), float(point.y()), 0));
    view->draw(false);
  }
  return true;
}

}  // namespace navigator
