#ifndef ORVEL_NAVIGATOR_LEAVEKEYQUEUE_H
#define ORVEL_NAVIGATOR_LEAVEKEYQUEUE_H

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace navigator {

// The keys that leave a level (Escape, Backspace, Alt + Left) pressed on the view while a
// leaving runs. Every press made during a transition is dropped, since a click's target moves
// under the pointer; a leave key says only "one level up", which holds wherever the view
// stands: each one pressed during a leaving asks for one more leaving once it is over. An
// entering forgets them.
class LeaveKeyQueue : public QObject {
  Q_OBJECT

 public:
  // Watches the application's key presses on view; installed after the host's input gate, so
  // that it sees them before the gate drops them.
  explicit LeaveKeyQueue(QWidget* view, QObject* parent = nullptr);

  static bool isLeaveKey(const QKeyEvent& key);

  void leavingStarts();
  // Asks for the first of the leavings kept, once no transition runs any more.
  void leavingEnds();
  void enteringStarts();
  // Forgets the keys kept: there is no level left to go up to.
  void clear() { keys = 0; }

 signals:
  // One leaving kept is due.
  void leaveRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void requestNextLeaving();

  QPointer<QWidget> view;
  bool leaving = false;
  int keys = 0;
};

}  // namespace navigator

#endif
