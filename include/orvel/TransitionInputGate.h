#ifndef ORVEL_TRANSITIONINPUTGATE_H
#define ORVEL_TRANSITIONINPUTGATE_H

#include <QObject>

class QEvent;

namespace orv {

// One rule for the user's input while a transition (a zoom-and-pan animation, or a sequence of
// them that the host runs as one) is on the screen: every press made meanwhile (mouse button,
// double click, wheel, key, shortcut) is dropped when it arrives, and nothing is replayed
// afterwards. Moves and releases pass, so the pointer and the cursor stay live.
//
// Without the gate, animations hold all user input back and it is delivered, every press
// included, once they end. Once the gate is installed on the application, animations let input
// flow and the gate drops the presses instead.
class TransitionInputGate : public QObject {
  Q_OBJECT

 public:
  // Installs the gate as an event filter of the application, once; later calls do nothing.
  static void install();
  static bool isInstalled();
  // The installed gate, or null.
  static TransitionInputGate* instance();
  // True while at least one Transition lives.
  static bool isTransitionRunning();

  // Marks a transition for as long as it lives; transitions nest.
  class Transition {
   public:
    Transition();
    ~Transition();
    Transition(const Transition&) = delete;
    Transition& operator=(const Transition&) = delete;
  };

  // Sends event to receiver as the user's own input, past the gate even while a transition
  // runs: the host's way of acting through the view's input (a key that leaves a level acts as
  // the press the navigation expects).
  static bool sendPastGate(QObject* receiver, QEvent* event);

 signals:
  // A press was dropped because a transition was running.
  void inputDropped();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TransitionInputGate() = default;
};

}  // namespace orv

#endif
