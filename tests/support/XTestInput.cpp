/*
 * Fakes pointer, button and key events through the XTEST extension, over a display connection
 * opened and closed by the object itself. Requests go out in call order on that connection, and
 * the public actions finish with XSync so the server has handled them on return. The actions use
 * the display unchecked, so isAvailable must have returned true first.
 */
#include "XTestInput.h"

#include <QWidget>

#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

XTestInput::XTestInput() : display(XOpenDisplay(nullptr)) {}

XTestInput::~XTestInput() {
  if (display)
    XCloseDisplay(display);
}

bool XTestInput::isAvailable() const {
  int event, error, major, minor;
  return display && XTestQueryExtension(display, &event, &error, &major, &minor);
}

void XTestInput::moveTo(const QWidget* widget, const QPoint& point) {
  moveTo(widget->mapToGlobal(point));
}

void XTestInput::moveTo(const QPoint& global) {
  // Screen -1 means the one the pointer is on now.
  XTestFakeMotionEvent(display, -1, global.x(), global.y(), CurrentTime);
  XSync(display, False);
}

// Leaves the syncing to its callers. A keycode names a physical key, so XK_A and XK_a press the
// same one, and a capital needs Shift held.
void XTestInput::setKey(Key key, bool down) {
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), down ? True : False, CurrentTime);
}

void XTestInput::click(const QWidget* widget, const QPoint& point, unsigned int button,
                       std::initializer_list<Key> held) {
  moveTo(widget, point);
  // The server stamps the button events with the modifiers down at that moment, so these must
  // enclose both.
  for (Key key : held)
    setKey(key, true);
  XTestFakeButtonEvent(display, button, True, CurrentTime);
  XTestFakeButtonEvent(display, button, False, CurrentTime);
  for (Key key : held)
    setKey(key, false);
  XSync(display, False);
}

void XTestInput::wheel(int notches) {
  // X reports the wheel as presses of buttons 4 (away) and 5 (towards).
  const unsigned int button = notches > 0 ? 4 : 5;
  // 3 sends three pairs of button 4, -2 two pairs of button 5, and 0 none.
  for (int i = 0; i < std::abs(notches); ++i) {
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
  }
  XSync(display, False);
}

void XTestInput::type(Key key, std::initializer_list<Key> held) {
  for (Key modifier : held)
    setKey(modifier, true);
  setKey(key, true);
  setKey(key, false);
  for (Key modifier : held)
    setKey(modifier, false);
  XSync(display, False);
}

void XTestInput::button(unsigned int button, bool down) {
  XTestFakeButtonEvent(display, button, down ? True : False, CurrentTime);
  XSync(display, False);
}

void XTestInput::key(Key key, bool down) {
  setKey(key, down);
  XSync(display, False);
}

void XTestInput::typeText(const char* text) {
  for (const char* c = text; *c; ++c) {
    if (*c == ' ')
      type(XK_space);
    else if (*c == '.')
      type(XK_period);
    else {
      // A letter's or digit's keysym name is the character itself, while space and dot have names
      // of their own.
      const char name[2] = {*c, 0};
      type(XStringToKeysym(name));
    }
  }
}
