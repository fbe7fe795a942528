/*
 * Moves the view between levels by sending its widget the mouse presses a user would make, and
 * glides the camera where a press alone is not enough. The longest path is flyTo: it climbs
 * through goUpTo to the deepest level shared with the target, then for each level below asks
 * pressPointOf for a pixel, calls glideOnto if there is none, and presses. Success is read from
 * the graph the view shows, as the class keeps no record of the current level itself.
 */
#include "window/LevelNavigator.h"

#include "files/Hierarchy.h"

#include <orvel/BoundingBox.h>
#include <orvel/Camera.h>
#include <orvel/GlGraphComposite.h>
#include <orvel/GlLayer.h>
#include <orvel/GlMainWidget.h>
#include <orvel/GlNode.h>
#include <orvel/NodeLinkDiagramComponent.h>
#include <orvel/QtGlSceneZoomAndPanAnimator.h>
#include <orvel/SelectedEntity.h>
#include <orvel/TransitionInputGate.h>

#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace navigator {

namespace {

// The camera path of the navigation's own glides, so that all of them feel alike.
constexpr bool optimalPath = true;
constexpr double velocity = 1.1;
const double pathParameter = std::sqrt(1.6);
// A metanode smaller than this on the screen is first brought closer before it is pressed.
constexpr double smallestPressedSide = 24;

// Two cameras that put every point of the drawing within a tenth of a pixel of each other, over
// the viewport.
bool sameFraming(const orv::Camera& a, const orv::Camera& b) {
  // Both differences are measured in pixels at the scale of a. With a viewport side of 1000, the
  // zooms must agree to within one part in 10000; at 50 pixels per unit, a shift of 0.001 units is
  // 0.05 pixels and passes. Depth is left out of the shift, while the up vectors must be equal
  // exactly.
  const double scale = a.pixelsPerUnit();
  const double viewportSide = std::max(a.viewportWidth(), a.viewportHeight());
  const orv::Coord shift = a.getCenter() - b.getCenter();
  constexpr double tolerancePixels = 0.1;
  return std::abs(b.pixelsPerUnit() / scale - 1) * viewportSide < tolerancePixels &&
         std::hypot(shift.getX(), shift.getY()) * scale < tolerancePixels && a.getUp() == b.getUp();
}

orv::GlGraphInputData* inputDataOf(orv::GlMainWidget* widget) {
  orv::GlGraphComposite* composite = widget->getScene()->getGlGraphComposite();
  return composite ? composite->getInputData() : nullptr;
}

}  // namespace

LevelNavigator::LevelNavigator(orv::NodeLinkDiagramComponent* view, QObject* parent)
    : QObject(parent), view(view) {}

bool LevelNavigator::sendPress(const QPoint& point, Qt::KeyboardModifiers modifiers) {
  orv::GlMainWidget* widget = view->getGlMainWidget();
  if (!widget)
    return false;
  // Compared with the graph shown after the release: a press that enters or leaves nothing keeps
  // the same pointer, and the result is then false.
  const orv::Graph* before = view->getGraph();
  const QPointF local(point);
  const QPointF global = widget->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                    modifiers);
  // The gate drops presses made during a transition, and goUpTo and flyTo hold one around their
  // calls, so a press sent the ordinary way would be lost.
  orv::TransitionInputGate::sendPastGate(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      modifiers);
  orv::TransitionInputGate::sendPastGate(widget, &release);
  return view->getGraph() != before;
}

bool LevelNavigator::leaveLevel() {
  orv::GlMainWidget* widget = view->getGlMainWidget();
  if (!widget)
    return false;
  return sendPress(widget->rect().center(), Qt::ControlModifier);
}

bool LevelNavigator::enterAt(const QPoint& point) {
  return sendPress(point, Qt::NoModifier);
}

bool LevelNavigator::framesLevel() const {
  orv::GlMainWidget* widget = view->getGlMainWidget();
  // True here also covers fitLevel, which returns on it and so uses the widget without a null
  // check of its own.
  if (!widget || !inputDataOf(widget))
    return true;
  const orv::BoundingBox box = widget->getScene()->getMainBoundingBox();
  if (!box.isValid())
    return true;
  const orv::Camera& camera = widget->getScene()->getLayer("Main")->getCamera();
  // Framing is tried on a copy, so that asking does not move the camera shown.
  orv::Camera framed = camera;
  framed.frame(box);
  return sameFraming(camera, framed);
}

bool LevelNavigator::fitLevel() {
  // A view framed already would glide nowhere for a second, dropping the clicks made meanwhile.
  if (framesLevel())
    return false;
  orv::GlMainWidget* widget = view->getGlMainWidget();
  orv::QtGlSceneZoomAndPanAnimator animator(widget, widget->getScene()->getMainBoundingBox(),
                                            "Main", optimalPath, velocity, pathParameter);
  animator.animateZoomAndPan();
  return true;
}

bool LevelNavigator::goUpTo(const orv::Graph* level) {
  // Held across the whole climb, so that the user's input stays gated between two leavings as well
  // as during them.
  const orv::TransitionInputGate::Transition transition;
  while (view->getGraph() != level)
    if (!leaveLevel())
      return false;
  return true;
}

std::optional<QPoint> LevelNavigator::pressPointOf(orv::node metanode) const {
  orv::GlMainWidget* widget = view->getGlMainWidget();
  orv::GlGraphInputData* data = widget ? inputDataOf(widget) : nullptr;
  orv::Graph* shown = view->getGraph();
  if (!data || !shown || !shown->contains(metanode))
    return std::nullopt;
  const orv::Camera& camera = widget->getScene()->getLayer("Main")->getCamera();
  const orv::BoundingBox box = orv::GlNode(metanode.id).getBoundingBox(data);
  const orv::Coord low = camera.worldToScreen(box[0]);
  const orv::Coord high = camera.worldToScreen(box[1]);
  // The two corners may swap order once projected, as when the screen's y axis runs against the
  // world's; normalized() makes width and height positive again for the size test.
  const QRectF onScreen =
      QRectF(QPointF(low.getX(), low.getY()), QPointF(high.getX(), high.getY())).normalized();
  // The margin of 2 pixels keeps the 3 by 3 pick square inside the widget. The size test looks at
  // the visible part alone, so a large metanode with a strip of 10 pixels in view is refused too.
  const QRectF visible = onScreen.intersected(QRectF(widget->rect()).adjusted(2, 2, -2, -2));
  if (visible.width() < smallestPressedSide || visible.height() < smallestPressedSide)
    return std::nullopt;
  // The centre first, then a grid over the visible part: another metanode may lie on top.
  std::vector<QPointF> candidates{visible.center()};
  // The grid points lie at sixths of the visible part, off its borders: with left 10 and width
  // 120, the columns are at 30, 50, 70, 90 and 110.
  for (int row = 1; row < 6; ++row)
    for (int column = 1; column < 6; ++column)
      candidates.emplace_back(visible.left() + visible.width() * column / 6,
                              visible.top() + visible.height() * row / 6);
  for (const QPointF& candidate : candidates) {
    const QPoint point = candidate.toPoint();
    std::vector<orv::SelectedEntity> nodes;
    std::vector<orv::SelectedEntity> edges;
    // Must stay the same pick and choice as in NavigationPress::of: the first metanode in a 3 by 3
    // square, plain nodes skipped. Otherwise a press at the point returned could enter another
    // metanode.
    widget->pickNodesEdges(point.x() - 1, point.y() - 1, 3, 3, nodes, edges, nullptr, true, false);
    const auto firstMetanode = std::find_if(nodes.begin(), nodes.end(), [&](const auto& entity) {
      return shown->hasMetaGraph(orv::node(entity.getComplexEntityId()));
    });
    if (firstMetanode != nodes.end() && firstMetanode->getComplexEntityId() == metanode.id)
      return point;
  }
  return std::nullopt;
}

void LevelNavigator::glideOnto(orv::node metanode) {
  orv::GlMainWidget* widget = view->getGlMainWidget();
  orv::GlGraphInputData* data = inputDataOf(widget);
  const orv::BoundingBox box = orv::GlNode(metanode.id).getBoundingBox(data);
  const orv::Coord centre = box.center();
  const orv::Coord extent = box[1] - box[0];
  // Going a full extent each way from the centre doubles the box: a metanode 10 by 4 is framed by
  // a box 20 by 8.
  orv::QtGlSceneZoomAndPanAnimator animator(widget,
                                            orv::BoundingBox(centre - extent, centre + extent),
                                            "Main", optimalPath, velocity, pathParameter);
  animator.animateZoomAndPan();
}

std::optional<QString> LevelNavigator::flyTo(int level) {
  if (!shownHierarchy)
    return tr("there is no graph shown");
  const std::vector<int> target = shownHierarchy->chainTo(level);
  const std::vector<int> current =
      shownHierarchy->chainTo(shownHierarchy->levelOf(view->getGraph()));
  if (target.empty() || current.empty())
    return tr("the level is not part of the graph shown");
  const orv::TransitionInputGate::Transition transition;
  // Counts on both chains starting at the same outermost level, which is not compared. From {0, 2,
  // 7} to {0, 2, 5}, common ends at 1: the view climbs to level 2, then enters 5. When the target
  // is itself an enclosing level, the loop below has no steps.
  std::size_t common = 0;
  while (common + 1 < target.size() && common + 1 < current.size() &&
         target[common + 1] == current[common + 1])
    ++common;
  const auto& levels = shownHierarchy->levels();
  if (!goUpTo(levels[static_cast<std::size_t>(target[common])].graph))
    return tr("the view could not leave the level shown");
  for (std::size_t step = common + 1; step < target.size(); ++step) {
    const Hierarchy::Level& next = levels[static_cast<std::size_t>(target[step])];
    // Looked up anew at each step, since the metanode is drawn only in the level just reached. One
    // glide is tried; if it gives no point, the flight ends and the view stays where it got to.
    std::optional<QPoint> point = pressPointOf(next.metanode);
    if (!point) {
      glideOnto(next.metanode);
      point = pressPointOf(next.metanode);
    }
    if (!point || !enterAt(*point) || view->getGraph() != next.graph)
      return tr("the metanode \"%1\" could not be entered")
          .arg(QString::fromStdString(next.graph->getName()));
  }
  return std::nullopt;
}

}  // namespace navigator
