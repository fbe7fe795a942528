#ifndef ORVEL_INTERACTORCOMPONENT_H
#define ORVEL_INTERACTORCOMPONENT_H

#include <QObject>

namespace orv {

class View;

// One event-handling part of an InteractorComposite, installed as an event filter of the view's
// widget.
class InteractorComponent : public QObject {
  Q_OBJECT

 public:
  // Called when the component is installed and after an undo; does nothing by default.
  virtual void init();
  // Called when the component is uninstalled, to drop what it keeps for the view.
  virtual void clear() {}
  virtual void viewChanged(View* view) = 0;
};

}  // namespace orv

#endif
