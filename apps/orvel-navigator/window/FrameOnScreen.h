#ifndef ORVEL_NAVIGATOR_FRAMEONSCREEN_H
#define ORVEL_NAVIGATOR_FRAMEONSCREEN_H

class QOpenGLWidget;

namespace navigator {

// Asks widget for a frame and waits, for timeoutMilliseconds at most, until the window has put
// it on the screen; at once when the widget is not shown. Presses made meanwhile are dropped, as
// during a transition: what the frame shows is about to change under the pointer.
void showNextFrame(QOpenGLWidget* widget, int timeoutMilliseconds);

}  // namespace navigator

#endif
