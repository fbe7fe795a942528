/*
 * Lists the viewable direct children of the X root window by asking the server over a connection
 * that lives only for the call. Titles and rectangles are copied into Qt values, so the result
 * outlives that connection. If the display can't be opened or the tree query fails, the list is
 * empty.
 */
#include "XTopLevelWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The window's title as the program set it in UTF-8, else its plain name.
QString titleOf(Display* display, Window window) {
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  QString title;
  // The limit of 4096 counts 32-bit units, so up to 16384 bytes are read. A missing property also
  // returns Success, hence the checks on data and type.
  if (XGetWindowProperty(display, window, netName, 0, 4096, False, utf8, &type, &format, &count,
                         &remaining, &data) == Success &&
      data && type == utf8)
    title = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
  // Data may be allocated even when the type didn't match, so it is freed outside that check.
  if (data)
    XFree(data);
  if (title.isEmpty()) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
      title = QString::fromLocal8Bit(name);
      XFree(name);
    }
  }
  return title;
}

}  // namespace

std::vector<XTopLevelWindow> xTopLevelWindows() {
  std::vector<XTopLevelWindow> windows;
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return windows;
  const Window root = DefaultRootWindow(display);
  Window rootReturn = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display, children[i], &attributes) ||
          attributes.map_state != IsViewable)
        continue;
      int x = 0, y = 0;
      Window child = 0;
      // Translating the window's own 0,0 gives the corner inside its border in root coordinates,
      // which fits the width and height, as those exclude the border too.
      XTranslateCoordinates(display, children[i], root, 0, 0, &x, &y, &child);
      windows.push_back(
          {titleOf(display, children[i]), QRect(x, y, attributes.width, attributes.height)});
    }
    if (children)
      XFree(children);
  }
  XCloseDisplay(display);
  return windows;
}
