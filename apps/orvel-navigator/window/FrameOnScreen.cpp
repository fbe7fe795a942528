/*
 * Turns a repaint request into a blocking wait: a nested event loop runs until the widget's next
 * buffer swap or the timer, whichever comes first.
 */
#include "window/FrameOnScreen.h"

#include <orvel/TransitionInputGate.h>

#include <QEventLoop>
#include <QOpenGLWidget>
#include <QTimer>
#include <QWindow>

namespace navigator {

void showNextFrame(QOpenGLWidget* widget, int timeoutMilliseconds) {
  const QWindow* window = widget->window()->windowHandle();
  // An unexposed window may swap no buffers, so waiting would only use up the timeout.
  if (!widget->isVisible() || !window || !window->isExposed())
    return;
  const orv::TransitionInputGate::Transition waiting;
  QEventLoop loop;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(widget, &QOpenGLWidget::frameSwapped, &loop, &QEventLoop::quit);
  widget->update();
  guard.start(timeoutMilliseconds);
  loop.exec();
}

}  // namespace navigator
