#ifndef ORVEL_TESTS_SERVERCLICK_H
#define ORVEL_TESTS_SERVERCLICK_H

#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>

// Sends a real press and release of the left button to the window through the X server, as the
// user's mouse would, and waits until the server has queued them for this client.
inline void sendServerClick(QWidget* widget, int x, int y) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_NE(x11, nullptr);
  xcb_connection_t* connection = x11->connection();
  auto window = static_cast<xcb_window_t>(widget->winId());
  for (uint8_t type : {uint8_t(XCB_BUTTON_PRESS), uint8_t(XCB_BUTTON_RELEASE)}) {
    xcb_button_press_event_t event{};
    event.response_type = type;
    event.detail = 1;
    event.time = XCB_CURRENT_TIME;
    event.root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    event.event = window;
    event.child = XCB_NONE;
    QPoint global = widget->mapToGlobal(QPoint(x, y));
    event.root_x = int16_t(global.x());
    event.root_y = int16_t(global.y());
    event.event_x = int16_t(x);
    event.event_y = int16_t(y);
    event.state = type == XCB_BUTTON_RELEASE ? XCB_BUTTON_MASK_1 : 0;
    event.same_screen = 1;
    xcb_send_event(
        connection, 0, window,
        type == XCB_BUTTON_PRESS ? XCB_EVENT_MASK_BUTTON_PRESS : XCB_EVENT_MASK_BUTTON_RELEASE,
        reinterpret_cast<const char*>(&event));
  }
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

#endif
