/*
 * Holds a list of components and attaches them as event filters to one target object at a time.
 * install() detaches from the former target first, then gives each component the view, the filter
 * and its init(), in that order. Components pushed later join the running installation. The
 * composite deletes its components when it is destroyed.
 */
#include <orvel/InteractorComposite.h>

#include <orvel/InteractorComponent.h>

#include <QAction>

#include <algorithm>

namespace orv {

InteractorComposite::InteractorComposite(const QIcon& icon, const QString& text)
    : interactorAction(new QAction(icon, text, this)) {}

InteractorComposite::~InteractorComposite() {
  // This has to precede the deletion, because it calls clear() on each component.
  uninstall();
  for (InteractorComponent* component : componentList)
    delete component;
}

QCursor InteractorComposite::cursor() const {
  return QCursor(Qt::ArrowCursor);
}

void InteractorComposite::setView(View* view) {
  interactorView = view;
  for (InteractorComponent* component : componentList)
    component->viewChanged(view);
}

void InteractorComposite::install(QObject* target) {
  uninstall();
  installTarget = target;
  if (!target)
    return;
  for (InteractorComponent* component : componentList)
    installComponent(component);
}

void InteractorComposite::uninstall() {
  if (installTarget) {
    for (InteractorComponent* component : componentList) {
      installTarget->removeEventFilter(component);
      component->clear();
    }
  }
  installTarget = nullptr;
}

void InteractorComposite::undoIsDone() {
  for (InteractorComponent* component : componentList)
    component->init();
}

void InteractorComposite::push_back(InteractorComponent* component) {
  if (!component) {
    qWarning("InteractorComposite::push_back: a null component is ignored");
    return;
  }
  if (std::find(componentList.begin(), componentList.end(), component) != componentList.end()) {
    qWarning(
        "InteractorComposite::push_back: the component is held already; it is not added "
        "twice");
    return;
  }
  componentList.push_back(component);
  // Without a target the component just waits in the list until install() attaches it.
  if (installTarget)
    installComponent(component);
}

void InteractorComposite::installComponent(InteractorComponent* component) {
  component->viewChanged(interactorView);
  // Qt runs the filter installed last first, so components later in the list see an event before
  // earlier ones.
  installTarget->installEventFilter(component);
  component->init();
}

}  // namespace orv
