#ifndef ORVEL_TESTS_XTESTINPUT_H
#define ORVEL_TESTS_XTESTINPUT_H

#include <QPoint>
#include <QTest>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <initializer_list>

// Input made by the X server, as a user's: the pointer moves, buttons and keys go down and up,
// and the server delivers the events to the window under the pointer or with the keyboard,
// through Qt's whole input path (focus, shortcuts, queued input). Every call waits until the
// server has handled the request; the application still has to process its events.
class XTestInput {
 public:
  XTestInput() : display(XOpenDisplay(nullptr)) {}
  ~XTestInput() {
    if (display)
      XCloseDisplay(display);
  }
  XTestInput(const XTestInput&) = delete;
  XTestInput& operator=(const XTestInput&) = delete;

  bool isAvailable() const {
    int event, error, major, minor;
    return display && XTestQueryExtension(display, &event, &error, &major, &minor);
  }

  void moveTo(const QWidget* widget, const QPoint& point) { moveTo(widget->mapToGlobal(point)); }
  void moveTo(const QPoint& global) {
    XTestFakeMotionEvent(display, -1, global.x(), global.y(), CurrentTime);
    XSync(display, False);
  }

  // button 1 is the left one, 2 the middle, 3 the right; the keys are held around the click.
  void click(const QWidget* widget, const QPoint& point, unsigned int button = 1,
             std::initializer_list<KeySym> held = {}) {
    moveTo(widget, point);
    for (KeySym key : held)
      XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    for (KeySym key : held)
      XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), False, CurrentTime);
    XSync(display, False);
  }

  // A key typed with the modifiers held, for example type(XK_Left, {XK_Alt_L}).
  void type(KeySym key, std::initializer_list<KeySym> held = {}) {
    for (KeySym modifier : held)
      XTestFakeKeyEvent(display, XKeysymToKeycode(display, modifier), True, CurrentTime);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), False, CurrentTime);
    for (KeySym modifier : held)
      XTestFakeKeyEvent(display, XKeysymToKeycode(display, modifier), False, CurrentTime);
    XSync(display, False);
  }

  // Types text made of letters, digits and spaces.
  void typeText(const char* text) {
    for (const char* c = text; *c; ++c) {
      const char name[2] = {*c, 0};
      type(*c == ' ' ? XK_space : XStringToKeysym(name));
    }
  }

 private:
  Display* display;
};

#endif
