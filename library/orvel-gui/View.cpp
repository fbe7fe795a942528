/*
 * Keeps the view's single active interactor. A replacement that does not support the view's name
 * is refused and the current one stays; otherwise the current one is uninstalled before the new
 * one gets the view and then the widget.
 */
#include <orvel/View.h>

#include <orvel/Interactor.h>

#include <QWidget>

namespace orv {

View::~View() {
  releaseActiveInteractor();
}

void View::setActiveInteractor(Interactor* interactor) {
  if (interactor && !interactor->isCompatible(name())) {
    qWarning("View: the interactor \"%s\" does not work with the view \"%s\"; it is not installed",
             interactor->name().c_str(), name().c_str());
    return;
  }
  releaseActiveInteractor();
  activeInteractor = interactor;
  // Null is a valid argument and just removes the current interactor.
  if (!interactor)
    return;
  interactor->setView(this);
  QWidget* widget = getWidget();
  interactor->install(widget);
  if (widget)
    widget->setCursor(interactor->cursor());
}

Interactor* View::getActiveInteractor() const {
  return activeInteractor;
}

void View::releaseActiveInteractor() {
  // The interactor is uninstalled but not deleted.
  if (activeInteractor)
    activeInteractor->uninstall();
  activeInteractor = nullptr;
}

}  // namespace orv
