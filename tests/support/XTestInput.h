#ifndef ORVEL_TESTS_XTESTINPUT_H
#define ORVEL_TESTS_XTESTINPUT_H

#include <QPoint>

// Only the key names: Xlib's own header defines macros (None, Bool, ...) that clash with Qt.
#include <X11/keysym.h>

#include <initializer_list>

class QWidget;
struct _XDisplay;

// Input made by the X server, as a user's: the pointer moves, buttons and keys go down and up,
// and the server delivers the events to the window under the pointer or with the keyboard,
// through Qt's whole input path (focus, shortcuts, queued input). Every call waits until the
// server has handled the request; the application still has to process its events.
class XTestInput {
 public:
  using Key = unsigned long;

  XTestInput();
  ~XTestInput();
  XTestInput(const XTestInput&) = delete;
  XTestInput& operator=(const XTestInput&) = delete;

  bool isAvailable() const;

  void moveTo(const QWidget* widget, const QPoint& point);
  void moveTo(const QPoint& global);
  // button 1 is the left one, 2 the middle, 3 the right; the keys are held around the click.
  void click(const QWidget* widget, const QPoint& point, unsigned int button = 1,
             std::initializer_list<Key> held = {});
  // Turns the wheel where the pointer is by notches clicks: away from the user (positive, which
  // zooms in) or towards the user (negative).
  void wheel(int notches);
  // A key typed with the modifiers held, for example type(XK_Left, {XK_Alt_L}).
  void type(Key key, std::initializer_list<Key> held = {});
  // One half of a click or of a key stroke, for drags and keys held meanwhile; buttons 4 and 5
  // are the wheel's notches up and down.
  void button(unsigned int button, bool down);
  void key(Key key, bool down);
  // Types text made of lower-case letters, digits, dots and spaces.
  void typeText(const char* text);

 private:
  void setKey(Key key, bool down);

  _XDisplay* display;
};

#endif
