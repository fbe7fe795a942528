// The gate is installed once per process, so its tests have a binary of their own.
#include "ShownView.h"

#include <orvel/QtGlSceneZoomAndPanAnimator.h>
#include <orvel/TransitionInputGate.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>

using orv::BoundingBox;
using orv::Coord;
using orv::QtGlSceneZoomAndPanAnimator;
using orv::TransitionInputGate;

namespace {

// Calls back at every step of its animation.
class SteppingAnimator : public QtGlSceneZoomAndPanAnimator {
 public:
  using QtGlSceneZoomAndPanAnimator::QtGlSceneZoomAndPanAnimator;
  std::function<void(int)> atStep;

 protected:
  void zoomAndPanAnimStepSlot(int animationStep) override {
    QtGlSceneZoomAndPanAnimator::zoomAndPanAnimStepSlot(animationStep);
    if (atStep)
      atStep(animationStep);
  }
};

// Records the mouse events that reach the widget, by type. The server clicks below carry no
// time, so Qt takes a second one for a double click: that is a press too.
class MouseRecorder : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
      types.push_back(QEvent::MouseButtonPress);
    else if (e->type() == QEvent::MouseButtonRelease)
      types.push_back(e->type());
    return false;
  }
  std::vector<QEvent::Type> types;
};

// A real press and release of the left button, sent to the window through the X server.
void sendServerClick(QWidget* widget, int x, int y) {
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
    const QPoint global = widget->mapToGlobal(QPoint(x, y));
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

class Gate : public ShownView {
 protected:
  void SetUp() override {
    ShownView::SetUp();
    TransitionInputGate::install();
    show();
    QtGlSceneZoomAndPanAnimator::setStepInterval(30);
    widget()->installEventFilter(&recorder);
  }
  BoundingBox target{Coord(280, 280, 0), Coord(320, 320, 0)};
  MouseRecorder recorder;
};

// The press made during the animation reaches nobody, then or later; its release passes.
TEST_F(Gate, DropsThePressesOfAnAnimationAndReplaysNothing) {
  QSignalSpy dropped(TransitionInputGate::instance(), &TransitionInputGate::inputDropped);
  SteppingAnimator animator(widget(), target);
  bool runningDuringStep = false;
  animator.atStep = [&](int step) {
    runningDuringStep = TransitionInputGate::isTransitionRunning();
    if (step == 1)
      sendServerClick(widget(), 50, 50);
  };
  animator.animateZoomAndPan();
  EXPECT_TRUE(runningDuringStep);
  EXPECT_FALSE(TransitionInputGate::isTransitionRunning());
  QTest::qWait(300);
  EXPECT_EQ(recorder.types, std::vector<QEvent::Type>{QEvent::MouseButtonRelease});
  EXPECT_GE(dropped.count(), 1);

  // After the animation, a press is delivered at once.
  sendServerClick(widget(), 50, 50);
  ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.types.size() == 3; }, 3000));
  EXPECT_EQ(recorder.types[1], QEvent::MouseButtonPress);
}

// The host's own press, sent past the gate, acts during a transition; another one does not.
TEST_F(Gate, LetsTheHostsOwnPressThroughDuringATransition) {
  const TransitionInputGate::Transition transition;
  const QPointF point(40, 40);
  QMouseEvent ownPress(QEvent::MouseButtonPress, point, widget()->mapToGlobal(point),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  TransitionInputGate::sendPastGate(widget(), &ownPress);
  QMouseEvent otherPress(QEvent::MouseButtonPress, point, widget()->mapToGlobal(point),
                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget(), &otherPress);
  EXPECT_EQ(recorder.types, std::vector<QEvent::Type>{QEvent::MouseButtonPress});
}

}  // namespace
