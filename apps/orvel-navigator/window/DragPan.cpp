/*
 * Turns the view's key, focus and mouse events into camera pans. A left press records the pointer
 * position and the graph shown, moves turn the distance since the last position into a shift of
 * the "Main" layer's camera, and the release ends the drag. The flag pressed means that a drag may
 * start, dragging that one is running; stop() clears both. The result of handle() decides whether
 * an event goes on to the rest of the view.
 */
#include "window/DragPan.h"

#include <orvel/Camera.h>
#include <orvel/GlGraphComposite.h>
#include <orvel/GlLayer.h>
#include <orvel/GlMainWidget.h>
#include <orvel/SelectedEntity.h>
#include <orvel/TransitionInputGate.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>
#include <optional>
#include <vector>

namespace navigator {

namespace {

const orv::Graph* shownGraph(orv::GlMainWidget* view) {
  orv::GlGraphComposite* composite = view->getScene()->getGlGraphComposite();
  return composite ? composite->getGraph() : nullptr;
}

// No node lies within the 3 x 3 pixels around point, the square a press acts on.
bool isBackground(orv::GlMainWidget* view, const QPointF& point) {
  // A point without a pixel counts as no background, so no drag starts from it.
  const std::optional<QPoint> pixel = orv::GlMainWidget::pixelAt(point);
  if (!pixel)
    return false;
  std::vector<orv::SelectedEntity> nodes;
  std::vector<orv::SelectedEntity> edges;
  // The square starts one pixel up and left of the point: for pixel (10, 20) it covers 9 to 11 by
  // 19 to 21.
  view->pickNodesEdges(pixel->x() - 1, pixel->y() - 1, 3, 3, nodes, edges, nullptr, true, false);
  return nodes.empty();
}

}  // namespace

DragPan::DragPan(orv::GlMainWidget* view, QObject* parent) : QObject(parent), view(view) {}

bool DragPan::handleKey(QEvent& event) {
  const auto& key = static_cast<const QKeyEvent&>(event);
  if (key.key() != Qt::Key_Space || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
    return false;
  // Auto-repeated events of a held Space are consumed but change neither the flag nor the cursor.
  if (!key.isAutoRepeat()) {
    spaceHeld = event.type() == QEvent::KeyPress;
    // During a drag the closed hand stays; stop() picks the next cursor from spaceHeld.
    if (!dragging)
      view->setCursor(spaceHeld ? Qt::OpenHandCursor : Qt::ArrowCursor);
  }
  return true;
}

void DragPan::stop() {
  pressed = false;
  if (dragging) {
    dragging = false;
    view->setCursor(spaceHeld ? Qt::OpenHandCursor : Qt::ArrowCursor);
  }
}

bool DragPan::handle(QEvent& event) {
  switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return handleKey(event);
    case QEvent::FocusOut:
      // The release of Space goes elsewhere now.
      if (spaceHeld && !dragging)
        view->setCursor(Qt::ArrowCursor);
      spaceHeld = false;
      return false;
    // The second press of a double click comes as the double click alone.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      const auto& press = static_cast<const QMouseEvent&>(event);
      if (press.button() != Qt::LeftButton)
        return false;
      last = press.position();
      // Kept only to be compared with the graph shown at each move; it is never dereferenced.
      pressedOn = shownGraph(view);
      if (spaceHeld) {
        pressed = dragging = true;
        view->setCursor(Qt::ClosedHandCursor);
        return true;
      }
      // Ctrl + press leaves the level: nothing to drag.
      pressed = press.modifiers() != Qt::ControlModifier && isBackground(view, last);
      return false;
    }
    case QEvent::MouseMove: {
      const auto& move = static_cast<const QMouseEvent&>(event);
      // Also ends a drag whose release never arrived here, and one whose level changed under the
      // pointer, where the old position means nothing.
      if (!pressed || !(move.buttons() & Qt::LeftButton) ||
          orv::TransitionInputGate::isTransitionRunning() || shownGraph(view) != pressedOn) {
        stop();
        // While Space is held the view is for panning: the hover cues wait.
        return spaceHeld;
      }
      const QPointF delta = move.position() - last;
      if (!dragging) {
        // Below the threshold last stays put, so small moves add up: with a distance of 10, moves
        // of 4, 3 and 5 to the right pass at the third, which pans by all 12.
        if (delta.manhattanLength() < QApplication::startDragDistance())
          return false;
        dragging = true;
        view->setCursor(Qt::ClosedHandCursor);
      }
      last = move.position();
      orv::GlLayer* layer = view->getScene()->getLayer("Main");
      if (layer && std::isfinite(delta.x()) && std::isfinite(delta.y())) {
        layer->getCamera().panByScreenDelta(float(delta.x()), float(delta.y()));
        view->draw(false);
        emit panned();
      }
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (static_cast<const QMouseEvent&>(event).button() != Qt::LeftButton)
        return false;
      // Read before stop() clears it: the release is consumed after a drag, while that of a plain
      // click passes on like its press.
      const bool dragged = dragging;
      stop();
      return dragged;
    }
    default:
      return false;
  }
}

}  // namespace navigator
