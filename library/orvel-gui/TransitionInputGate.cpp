#include <orvel/TransitionInputGate.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <cstring>

namespace orv {

namespace {

QPointer<TransitionInputGate> installedGate;
int runningTransitions = 0;
// The one event the host sends past the gate, while it is being delivered.
const QEvent* passingEvent = nullptr;

bool isPress(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::NativeGesture:
      return true;
    default:
      return false;
  }
}

// The window of a widget hierarchy hands each event on to its widgets: the gate lets it do so
// and drops the press at the widget, so that Qt's own record of the pressed button and of the
// widget that grabs the mouse stays whole (a release then reaches its widget).
bool isWidgetsWindow(const QObject* watched) {
  return watched->isWindowType() &&
         std::strcmp(watched->metaObject()->className(), "QWidgetWindow") == 0;
}

}  // namespace

void TransitionInputGate::install() {
  if (installedGate || !QCoreApplication::instance())
    return;
  installedGate = new TransitionInputGate;
  installedGate->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(installedGate);
}

bool TransitionInputGate::isInstalled() {
  return !installedGate.isNull();
}

TransitionInputGate* TransitionInputGate::instance() {
  return installedGate.data();
}

bool TransitionInputGate::isTransitionRunning() {
  return runningTransitions > 0;
}

TransitionInputGate::Transition::Transition() {
  ++runningTransitions;
}

TransitionInputGate::Transition::~Transition() {
  --runningTransitions;
}

bool TransitionInputGate::sendPastGate(QObject* receiver, QEvent* event) {
  const QEvent* outer = passingEvent;
  passingEvent = event;
  const bool handled = QCoreApplication::sendEvent(receiver, event);
  passingEvent = outer;
  return handled;
}

bool TransitionInputGate::eventFilter(QObject* watched, QEvent* event) {
  if (runningTransitions == 0 || event == passingEvent || !isPress(event->type()) ||
      isWidgetsWindow(watched))
    return QObject::eventFilter(watched, event);
  // An accepted override keeps a shortcut from firing; the key press that follows is dropped.
  // Other events keep their state: Qt reads an accepted press as a grab of the pointer.
  if (event->type() == QEvent::ShortcutOverride)
    event->accept();
  emit inputDropped();
  return true;
}

}  // namespace orv
