#ifndef ORVEL_INTERACTORCOMPOSITE_H
#define ORVEL_INTERACTORCOMPOSITE_H

#include <orvel/Interactor.h>

#include <QIcon>
#include <QPointer>
#include <QString>

#include <vector>

namespace orv {

class InteractorComponent;

// An interactor made of components, which it owns, keeps in the order they were added and
// deletes with itself. install() tells each component the view and makes it an event filter of
// the target, in that order (so Qt calls the last one first).
class InteractorComposite : public Interactor {
  Q_OBJECT

 public:
  InteractorComposite(const QIcon& icon, const QString& text = "");
  ~InteractorComposite() override;

  // The action that stands for the interactor in menus and tool bars; owned by the composite.
  QAction* action() const override { return interactorAction; }
  View* view() const override { return interactorView; }
  QCursor cursor() const override;
  // Tells every component the view.
  void setView(View* view) override;
  // Installs every component on target (null only uninstalls), moving them from any earlier
  // target, and calls their init().
  void install(QObject* target) override;
  // Removes every component from the target and calls its clear().
  void uninstall() override;
  // Calls every component's init().
  void undoIsDone() override;

  // Appends component and takes it over; while installed, it is installed at once. A null
  // component, or one already held, is refused with a warning.
  void push_back(InteractorComponent* component);
  const std::vector<InteractorComponent*>& components() const { return componentList; }

 private:
  void installComponent(InteractorComponent* component);

  QAction* interactorAction;
  View* interactorView = nullptr;
  // Guarded: the target (the view's widget) may be deleted while the composite is installed.
  QPointer<QObject> installTarget;
  std::vector<InteractorComponent*> componentList;
};

}  // namespace orv

#endif
