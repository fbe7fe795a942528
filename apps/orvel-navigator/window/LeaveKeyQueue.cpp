/*
 * Counts the leave keys pressed while a level is being left and asks for one more leaving per key
 * afterwards. A filter on the application counts the keys, leavingEnds() starts the replay, and
 * entering a level drops what is left.
 */
#include "window/LeaveKeyQueue.h"

#include <orvel/TransitionInputGate.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace navigator {

namespace {

// How often a leaving kept looks again whether the transitions around the one that ended (the
// steps of a way up the path) are over.
constexpr int retryMilliseconds = 10;

}  // namespace

LeaveKeyQueue::LeaveKeyQueue(QWidget* view, QObject* parent) : QObject(parent), view(view) {
  QCoreApplication::instance()->installEventFilter(this);
}

bool LeaveKeyQueue::isLeaveKey(const QKeyEvent& key) {
  // The keypad flag is masked out, as some platforms set it for arrow keys too.
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  switch (key.key()) {
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
      return modifiers == Qt::NoModifier;
    case Qt::Key_Left:
      return modifiers == Qt::AltModifier;
    default:
      return false;
  }
}

void LeaveKeyQueue::leavingStarts() {
  leaving = true;
}

void LeaveKeyQueue::leavingEnds() {
  leaving = false;
  // The zero timer lets the caller return to the event loop before the next leaving is requested.
  if (keys > 0)
    QTimer::singleShot(0, this, &LeaveKeyQueue::requestNextLeaving);
}

void LeaveKeyQueue::enteringStarts() {
  leaving = false;
  keys = 0;
}

void LeaveKeyQueue::requestNextLeaving() {
  if (keys == 0)
    return;
  if (orv::TransitionInputGate::isTransitionRunning()) {
    QTimer::singleShot(retryMilliseconds, this, &LeaveKeyQueue::requestNextLeaving);
    return;
  }
  // Takes one key per request; any others wait for the next leavingEnds().
  --keys;
  emit leaveRequested();
}

bool LeaveKeyQueue::eventFilter(QObject* watched, QEvent* event) {
  // An application filter sees a key again for each widget it is passed to, so only the view's
  // counts.
  if (leaving && watched == view && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat() && isLeaveKey(*key))
      ++keys;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace navigator
