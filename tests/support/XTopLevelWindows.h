#ifndef ORVEL_TESTS_XTOPLEVELWINDOWS_H
#define ORVEL_TESTS_XTOPLEVELWINDOWS_H

#include <QRect>
#include <QString>

#include <vector>

// A window the X server shows at the top level, as a user sees another program's window: its
// title and where it lies on the screen.
struct XTopLevelWindow {
  QString title;
  QRect geometry;
};

// The top-level windows mapped on the display, from the bottom of the stack to the top.
std::vector<XTopLevelWindow> xTopLevelWindows();

#endif
