/*
 * Paints cues on a transparent child widget laid over the GL view. The setters only record a node
 * or text and ask for a repaint; paintEvent maps the nodes to pixels through the current camera,
 * so no stored position can go stale. A ring can also be held back until the view's next frame
 * swap, through a connection that setFound() cancels.
 */
#include "window/ViewOverlay.h"

#include <orvel/Camera.h>
#include <orvel/GlGraphComposite.h>
#include <orvel/GlGraphInputData.h>
#include <orvel/GlLayer.h>
#include <orvel/GlMainWidget.h>
#include <orvel/GlNode.h>
#include <orvel/Graph.h>

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#include <algorithm>

namespace navigator {

ViewOverlay::ViewOverlay(orv::GlMainWidget* view) : QWidget(view), view(view) {
  setObjectName("viewOverlay");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(view->rect());
  // Lets eventFilter() see the view's resizes, which the overlay has to follow itself as no layout
  // places it.
  view->installEventFilter(this);
  // A move of the camera is a new frame: the boxes are mapped again.
  connect(view, &orv::GlMainWidget::viewDrawn, this, qOverload<>(&QWidget::update));
}

void ViewOverlay::setHovered(orv::node n) {
  if (n == hoveredNode)
    return;
  hoveredNode = n;
  update();
}

void ViewOverlay::setFound(orv::node n) {
  // Drops a ring still waiting for its frame, so that it cannot replace this node later. When the
  // waiting connection itself makes this call, this is also what makes it fire only once.
  disconnect(pendingRing);
  foundNode = n;
  update();
}

// The boxes are measured before the nodes are reset, since afterwards both would be empty. A cue
// scrolled out of the view does not count as drawn.
bool ViewOverlay::clearCues() {
  const QRectF area = rect();
  const bool drawn =
      boxOnScreen(hoveredNode).intersects(area) || boxOnScreen(foundNode).intersects(area);
  setHovered(orv::node());
  setFound(orv::node());
  return drawn;
}

void ViewOverlay::ringOnceShown(orv::node n) {
  const QWindow* shownIn = view->window()->windowHandle();
  // A window that is not exposed may swap no frames, so waiting for one could leave the ring
  // unshown.
  if (!view->isVisible() || !shownIn || !shownIn->isExposed()) {
    setFound(n);
    return;
  }
  // Takes off the old ring and any earlier wait, so that at most one connection is pending.
  setFound(orv::node());
  pendingRing = connect(view, &QOpenGLWidget::frameSwapped, this, [this, n] { setFound(n); });
}

void ViewOverlay::setMessage(const QString& text) {
  messageText = text;
  update();
}

bool ViewOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view && event->type() == QEvent::Resize)
    setGeometry(view->rect());
  return QWidget::eventFilter(watched, event);
}

QRectF ViewOverlay::boxOnScreen(orv::node n) const {
  orv::GlGraphComposite* composite = view->getScene()->getGlGraphComposite();
  if (!n.isValid() || !composite)
    return {};
  orv::GlGraphInputData* data = composite->getInputData();
  if (!data->getGraph() || !data->getGraph()->contains(n))
    return {};
  const orv::Camera& camera = view->getScene()->getLayer("Main")->getCamera();
  const orv::BoundingBox box = orv::GlNode(n.id).getBoundingBox(data);
  const orv::Coord low = camera.worldToScreen(box[0]);
  const orv::Coord high = camera.worldToScreen(box[1]);
  // Normalized because the low world corner need not be the top left on screen, and a negative
  // width or height would make isEmpty() true and the node go unmarked.
  return QRectF(QPointF(low.getX(), low.getY()), QPointF(high.getX(), high.getY())).normalized();
}

void ViewOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF hoveredBox = boxOnScreen(hoveredNode);
  if (!hoveredBox.isEmpty()) {
    painter.setPen(QPen(QColor(255, 140, 0), 3));
    painter.setBrush(QColor(255, 140, 0, 40));
    painter.drawRoundedRect(hoveredBox.adjusted(-3, -3, 3, 3), 4, 4);
  }
  const QRectF foundBox = boxOnScreen(foundNode);
  if (!foundBox.isEmpty()) {
    // A ring a little larger than the node, so that even a tiny node is easy to spot.
    const qreal margin = std::max<qreal>(8, std::min(foundBox.width(), foundBox.height()) / 4);
    // The margin is a quarter of the shorter side but at least 8 pixels: a 100 by 60 box gets 15,
    // a 10 by 10 box gets 8. The brush is reset because the hover outline may have left its fill
    // set.
    painter.setBrush(Qt::NoBrush);
    // The wider pale stroke goes first and shows 1.5 pixels on either side of the red one, which
    // keeps the ring visible on dark or red drawings.
    painter.setPen(QPen(QColor(255, 255, 255, 220), 7));
    painter.drawEllipse(foundBox.adjusted(-margin, -margin, margin, margin));
    painter.setPen(QPen(QColor(220, 20, 60), 4));
    painter.drawEllipse(foundBox.adjusted(-margin, -margin, margin, margin));
  }
  if (!messageText.isEmpty()) {
    QFont large = font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    painter.setFont(large);
    painter.setPen(QColor(90, 90, 90));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, messageText);
  }
}

}  // namespace navigator
