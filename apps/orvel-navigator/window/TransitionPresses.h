#ifndef ORVEL_NAVIGATOR_TRANSITIONPRESSES_H
#define ORVEL_NAVIGATOR_TRANSITIONPRESSES_H

#include <QObject>

class QMouseEvent;

namespace orv {
class NodeLinkDiagramComponent;
}

namespace navigator {

class Hierarchy;
class LeaveKeyQueue;
class ViewOverlay;

// The presses on the view that start a transition of the metanode navigation (the user's own,
// and those the viewer sends for its keys, its path and find), let through to the navigation
// with what the viewer adds around them: the cues over the view (the hover outline, the ring of
// the node found, the tooltip) end as the transition starts, before the switch of level when it
// comes first; the rest of the level fades with the metanode; the leave keys pressed while it
// leaves are kept for after it.
class TransitionPresses : public QObject {
  Q_OBJECT

 public:
  TransitionPresses(orv::NodeLinkDiagramComponent* view, ViewOverlay* overlay,
                    QObject* parent = nullptr);

  // Ends the cues over the view; true when one of them was on the screen.
  bool clearCues();

  // The levels of the graph shown (null: none known, so nothing can be left).
  void setHierarchy(const Hierarchy* hierarchy) { shownHierarchy = hierarchy; }
  LeaveKeyQueue* leaveKeys() const { return keys; }

  // For a press on the view that reaches the window before the navigation, the navigation being
  // the interactor in use: when the press starts a transition, delivers it to the view's
  // other event filters itself, the transition included, and returns true; the press is then
  // done with. False for a press that starts none, and for the one being delivered.
  bool deliver(QMouseEvent& press);

  // True from the moment a press is known to start a transition until it is delivered: the
  // cues are gone and must not come back, though the transition itself may not run yet.
  bool isStartingTransition() const { return startingTransition; }

 private:
  orv::NodeLinkDiagramComponent* view;
  ViewOverlay* overlay;
  const Hierarchy* shownHierarchy = nullptr;
  LeaveKeyQueue* keys;
  bool delivering = false;
  bool startingTransition = false;
};

}  // namespace navigator

#endif
