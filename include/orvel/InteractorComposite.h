#ifndef ORVEL_INTERACTORCOMPOSITE_H
#define ORVEL_INTERACTORCOMPOSITE_H

#include <orvel/Interactor.h>

#include <QIcon>
#include <QString>

#include <vector>

namespace orv {

class InteractorComponent;

// An interactor made of components, which it owns and keeps in the order they were added.
// install() makes each component an event filter of the target in that order (so Qt calls the
// last one first) after telling it the view.
class InteractorComposite : public Interactor {
  Q_OBJECT

 public:
  InteractorComposite(const QIcon& icon, const QString& text = "");
  ~InteractorComposite() override;

  QAction* action() const override { return interactorAction; }
  View* view() const override { return interactorView; }
  QCursor cursor() const override;
  void setView(View* view) override;
  void install(QObject* target) override;
  void uninstall() override;
  void undoIsDone() override;

  void push_back(InteractorComponent* component);
  const std::vector<InteractorComponent*>& components() const { return componentList; }

 private:
  QAction* interactorAction;
  View* interactorView = nullptr;
  QObject* installTarget = nullptr;
  std::vector<InteractorComponent*> componentList;
};

}  // namespace orv

#endif
