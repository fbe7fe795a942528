#include "window/TransitionPresses.h"

#include "window/FrameOnScreen.h"
#include "window/LeaveKeyQueue.h"
#include "window/NavigationPress.h"
#include "window/SurroundingsFade.h"
#include "window/ViewOverlay.h"

#include <orvel/GlMainWidget.h>
#include <orvel/NodeLinkDiagramComponent.h>
#include <orvel/TransitionInputGate.h>

#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QToolTip>

namespace navigator {

namespace {

// How long the frame without the cues may take to reach the screen before the press goes on.
constexpr int cuelessFrameWaitMilliseconds = 200;

}  // namespace

TransitionPresses::TransitionPresses(orv::NodeLinkDiagramComponent* view, ViewOverlay* overlay,
                                     QObject* parent)
    : QObject(parent),
      view(view),
      overlay(overlay),
      keys(new LeaveKeyQueue(view->getGlMainWidget(), this)) {}

bool TransitionPresses::clearCues() {
  const bool tooltipShown = QToolTip::isVisible();
  QToolTip::hideText();
  return overlay->clearCues() || tooltipShown;
}

bool TransitionPresses::deliver(QMouseEvent& press) {
  orv::GlMainWidget* widget = view->getGlMainWidget();
  if (delivering || !widget)
    return false;
  const NavigationPress transition = NavigationPress::of(press, widget, shownHierarchy);
  if (transition.transition == NavigationPress::Transition::None)
    return false;
  const bool leaving = transition.transition == NavigationPress::Transition::Leaving;
  const QScopedValueRollback<bool> starting(startingTransition, true);
  // A leaving switches level at once: the cues go a frame before, not with the switch.
  if (clearCues() && leaving)
    showNextFrame(widget, cuelessFrameWaitMilliseconds);
  if (leaving)
    keys->leavingStarts();
  else
    keys->enteringStarts();
  {
    const SurroundingsFade fade(view, transition.metanode, transition.holder);
    const QScopedValueRollback<bool> ownPress(delivering, true);
    orv::TransitionInputGate::sendPastGate(widget, &press);
  }
  if (leaving)
    keys->leavingEnds();
  return true;
}

}  // namespace navigator
