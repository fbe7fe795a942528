#ifndef ORVEL_NAVIGATOR_LEVELNAVIGATOR_H
#define ORVEL_NAVIGATOR_LEVELNAVIGATOR_H

#include <orvel/Node.h>

#include <QObject>
#include <QPoint>
#include <QString>

#include <optional>

namespace orv {
class GlMainWidget;
class Graph;
class NodeLinkDiagramComponent;
}  // namespace orv

namespace navigator {

class Hierarchy;

// The viewer's own ways of moving between levels: keys, the path and find-and-fly. Entering and
// leaving go through the view's input exactly as the user's clicks do (a left press on the
// metanode, a Ctrl + left press), so the navigation interactor installed on the view runs its
// own transition, animation included. Each call returns once the view is still again.
class LevelNavigator : public QObject {
  Q_OBJECT

 public:
  explicit LevelNavigator(orv::NodeLinkDiagramComponent* view, QObject* parent = nullptr);

  void setHierarchy(const Hierarchy* hierarchy) { shownHierarchy = hierarchy; }

  // Leaves the level shown for the enclosing one, as a Ctrl + click does; false when nothing
  // was left (the outermost level, or no navigation installed).
  bool leaveLevel();
  // Presses the left button at point of the view's widget, as a click does; true when a
  // metanode was entered.
  bool enterAt(const QPoint& point);
  // Whether the camera frames the whole drawing of the level shown (or there is nothing to
  // frame).
  bool framesLevel() const;
  // Glides the camera onto the whole drawing of the level shown; false, and no glide, when it
  // frames it already.
  bool fitLevel();
  // Leaves level by level until the view shows level, an enclosing level of the one shown.
  bool goUpTo(const orv::Graph* level);
  // Leaves to the level the one shown and level have in common, then enters metanode after
  // metanode down to level, each step animated. Returns why it stopped short, or nothing.
  std::optional<QString> flyTo(int level);

  // The widget point where a press enters metanode (drawn in the level shown): the pick there
  // finds it before any other metanode. Nothing when no such point is on the screen.
  std::optional<QPoint> pressPointOf(orv::node metanode) const;

 private:
  bool sendPress(const QPoint& point, Qt::KeyboardModifiers modifiers);
  // Glides the camera so that metanode fills about half of the view.
  void glideOnto(orv::node metanode);

  orv::NodeLinkDiagramComponent* view;
  const Hierarchy* shownHierarchy = nullptr;
};

}  // namespace navigator

#endif
