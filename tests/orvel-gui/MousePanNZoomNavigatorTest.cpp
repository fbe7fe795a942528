/*
 * Sends hand-made Qt events to a shown view and compares the camera before and after, to pin down
 * how MousePanNZoomNavigator pans and zooms. An event reaches the navigator first and, unless
 * consumed, the RecordingComponent after it, which writes to the shared log. An empty log
 * therefore means that the event was consumed, and an entry means that it was passed on. Zooms are
 * measured as ratios of pixelsPerUnit and by whether a world point keeps its place on the screen.
 * The last tests check zoomOf and wheelAngleFor against the same factor of 1.2 for each wheel
 * notch.
 */
#include "RecordingComponent.h"
#include "ShownView.h"

#include <orvel/MousePanNZoomNavigator.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWheelEvent>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

using orv::Coord;
using orv::Size;
using Log = std::vector<std::string>;

namespace {

// A shown view of a small red node at world (40, 30) among others, with a composite whose
// navigator is called first and a recorder after it, which sees what the navigator passes on.
class Navigator : public ShownView {
 protected:
  // The view is filled and shown before the interactor is attached, since the tests work with the
  // widget and its camera from the start.
  void SetUp() override {
    ShownView::SetUp();
    addNode(root.get(), Coord(40, 30), Size(6, 6));
    addNode(root.get(), Coord(0, 0), Size(10, 10), orv::Color(0, 0, 255));
    addNode(root.get(), Coord(100, 80), Size(10, 10), orv::Color(0, 0, 255));
    show();
    view->setGraph(root.get());
    // The component pushed last is called first, so the recorder goes in before the navigator.
    interactor.push_back(new RecordingComponent("after", log));
    interactor.push_back(new orv::MousePanNZoomNavigator);
    view->setActiveInteractor(&interactor);
    // Drops whatever was logged while the interactor was being attached, so that each test starts
    // with an empty log.
    log.clear();
  }

  // sendEvent delivers the event before it returns, so events can live on the stack and the camera
  // can be checked on the next line.
  void send(QEvent& event) { QCoreApplication::sendEvent(widget(), &event); }

  // The middle of the 300 x 200 viewport, in widget coordinates.
  QPointF centre() const { return QPointF(150, 100); }

  // Declared before the composite so that it is destroyed after it: the recorder in the composite
  // writes to this log.
  Log log;
  TestComposite interactor;
};

TEST_F(Navigator, WheelZoomsAboutThePointer) {
  struct Case {
    const char* name;
    int angle;
    double zoom;
  };
  // One notch is an angle of 120 and zooms by 1.2, so -240 is two notches back: 1 / (1.2 * 1.2) =
  // 1 / 1.44.
  for (const Case& c :
       {Case{"forward zooms in", 120, 1.2}, Case{"backward zooms out", -240, 1 / 1.44}}) {
    SCOPED_TRACE(c.name);
    view->setGraph(root.get());
    // Worked out from the current camera in each round, so the check does not depend on where the
    // previous zoom left the node.
    QPointF pointer = screenPoint(mainCamera(), Coord(40, 30));
    // Zooming about the pointer means that this world point is still under the pointer afterwards.
    Coord worldBefore = mainCamera().screenToWorld(Coord(pointer.x(), pointer.y(), 0));
    double pixelsPerUnit = mainCamera().pixelsPerUnit();
    // The pixel delta is left empty, so the angle is the only thing that tells the navigator how
    // far to zoom.
    QWheelEvent wheel(pointer, widget()->mapToGlobal(pointer), QPoint(), QPoint(0, c.angle),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    send(wheel);
    EXPECT_TRUE(log.empty()) << "the wheel is consumed";
    EXPECT_NEAR(mainCamera().pixelsPerUnit() / pixelsPerUnit, c.zoom, 1e-4);
    Coord worldAfter = mainCamera().screenToWorld(Coord(pointer.x(), pointer.y(), 0));
    EXPECT_NEAR(worldAfter[0], worldBefore[0], 1e-3);
    EXPECT_NEAR(worldAfter[1], worldBefore[1], 1e-3);
    // The frame drawn still shows the small node under the pointer.
    EXPECT_TRUE(isRed(widget()->grabFramebuffer(), pointer));
  }
}

TEST_F(Navigator, KeysPanByATenthOfTheViewAndZoomAboutTheCentre) {
  struct Case {
    const char* name;
    Qt::Key key;
    QPointF shiftOnScreen;
    double zoom;
  };
  // A tenth of the smaller side of the 300 x 200 viewport.
  const double step = 20;
  // The shift is that of the drawing, not of the viewpoint: the left arrow moves the drawing 20
  // pixels to the right. Screen y grows downwards, so the up arrow gives a positive y shift.
  for (const Case& c :
       {Case{"left", Qt::Key_Left, {step, 0}, 1}, Case{"right", Qt::Key_Right, {-step, 0}, 1},
        Case{"up", Qt::Key_Up, {0, step}, 1}, Case{"down", Qt::Key_Down, {0, -step}, 1},
        Case{"plus", Qt::Key_Plus, {0, 0}, 1.2}, Case{"minus", Qt::Key_Minus, {0, 0}, 1 / 1.2}}) {
    SCOPED_TRACE(c.name);
    view->setGraph(root.get());
    Coord atCentre = mainCamera().screenToWorld(Coord(centre().x(), centre().y(), 0));
    double pixelsPerUnit = mainCamera().pixelsPerUnit();
    QKeyEvent key(QEvent::KeyPress, c.key, Qt::NoModifier);
    send(key);
    EXPECT_TRUE(log.empty()) << "the key is consumed";
    // Projects the world point that was at the centre through the changed camera. For plus and
    // minus the expected shift is zero, which shows that they zoom about the centre.
    QPointF moved = screenPoint(mainCamera(), atCentre) - centre();
    EXPECT_NEAR(moved.x(), c.shiftOnScreen.x(), 1e-2);
    EXPECT_NEAR(moved.y(), c.shiftOnScreen.y(), 1e-2);
    EXPECT_NEAR(mainCamera().pixelsPerUnit() / pixelsPerUnit, c.zoom, 1e-4);
  }
  // A key with no meaning for the navigator must reach the recorder. The log was empty after every
  // key above, so this entry is the only one.
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  send(other);
  EXPECT_EQ(log, (Log{"after key"}));
}

TEST_F(Navigator, ButtonsAndMovesPassOnAndLeaveTheCamera) {
  // A copy, not a reference, since the camera itself is compared with it at the end.
  orv::Camera before = mainCamera();
  QPointF point(60, 40);
  QMouseEvent press(QEvent::MouseButtonPress, point, widget()->mapToGlobal(point), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, point, widget()->mapToGlobal(point),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QMouseEvent doubleClick(QEvent::MouseButtonDblClick, point, widget()->mapToGlobal(point),
                          Qt::RightButton, Qt::RightButton, Qt::ControlModifier);
  QMouseEvent move(QEvent::MouseMove, point, widget()->mapToGlobal(point), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  for (QMouseEvent* event : {&press, &release, &doubleClick, &move})
    send(*event);
  EXPECT_EQ(log, (Log{"after press", "after release", "after double click", "after move"}));
  // Compared for equality without a tolerance, as the camera must not be touched at all.
  EXPECT_TRUE(mainCamera() == before);
}

// A drawing with coordinates beyond float puts the pointer's reported position anywhere: the
// camera must not zoom about a point that is not finite or beyond any screen.
TEST_F(Navigator, WheelAndPinchAtAPositionBeyondAnyScreenLeaveTheCamera) {
  const double infinity = std::numeric_limits<double>::infinity();
  const double notANumber = std::numeric_limits<double>::quiet_NaN();
  const orv::Camera before = mainCamera();
  // The points cover infinity in either coordinate, not-a-number, a finite double far above the
  // float range, and the lowest 32-bit integer.
  for (const QPointF& point :
       {QPointF(infinity, 10), QPointF(10, -infinity), QPointF(notANumber, notANumber),
        QPointF(1e300, 5), QPointF(-2147483648.0, -2147483648.0)}) {
    SCOPED_TRACE(testing::Message() << point.x() << ", " << point.y());
    // Every event in a round is passed on and logged, so the log is emptied before the next point.
    log.clear();
    QWheelEvent wheel(point, point, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    send(wheel);
    EXPECT_EQ(log, (Log{"after wheel"})) << "passed on";
    // A complete gesture is sent, so the zoom is refused for its position and not for lack of a
    // beginning.
    for (const auto& [type, value] :
         {std::pair{Qt::BeginNativeGesture, 0.0}, std::pair{Qt::ZoomNativeGesture, 0.5},
          std::pair{Qt::EndNativeGesture, 0.0}}) {
      QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, point, point,
                                point, value, QPointF());
      send(event);
    }
    EXPECT_TRUE(mainCamera() == before);
  }
}

TEST_F(Navigator, PinchZoomsAboutItsPositionOnlyWhenItBeganOnTheWidget) {
  QPointF point = screenPoint(mainCamera(), Coord(40, 30));
  QPointF global = widget()->mapToGlobal(point);
  auto gesture = [&](Qt::NativeGestureType type, double value) {
    QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, point, point,
                              global, value, QPointF());
    send(event);
  };
  double pixelsPerUnit = mainCamera().pixelsPerUnit();
  // No gesture has begun yet, so this zoom is passed on and the scale stays exactly the same.
  gesture(Qt::ZoomNativeGesture, 0.5);
  EXPECT_EQ(mainCamera().pixelsPerUnit(), pixelsPerUnit);
  EXPECT_EQ(log, (Log{"after gesture"}));

  gesture(Qt::BeginNativeGesture, 0);
  gesture(Qt::ZoomNativeGesture, 0.5);
  gesture(Qt::ZoomNativeGesture, 0.2);
  gesture(Qt::EndNativeGesture, 0);
  // Each value is an increase relative to the current scale, and successive ones multiply: (1 +
  // 0.5) * (1 + 0.2) = 1.8.
  EXPECT_NEAR(mainCamera().pixelsPerUnit() / pixelsPerUnit, 1.5 * 1.2, 1e-4);
  Coord world = mainCamera().screenToWorld(Coord(point.x(), point.y(), 0));
  EXPECT_NEAR(world[0], 40, 1e-3);
  EXPECT_NEAR(world[1], 30, 1e-3);
  // Still the single entry from the zoom sent before the beginning, so the four events of the real
  // gesture were all consumed.
  EXPECT_EQ(log, (Log{"after gesture"}));
}

// What the navigator tells of an event's zoom is what it does with it: the viewer decides from it
// whether a zoom goes through a level before the navigator zooms.
TEST_F(Navigator, ZoomOfTellsTheZoomTheEventMakes) {
  const QPointF pointer = screenPoint(mainCamera(), Coord(40, 30));
  const QPointF global = widget()->mapToGlobal(pointer);
  QWheelEvent in(pointer, global, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  // Parts of a notch count in proportion in the exponent: an angle of -60 gives 1.2 to the power
  // of -0.5.
  QWheelEvent outByHalfANotch(pointer, global, QPoint(), QPoint(0, -60), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
  QWheelEvent still(pointer, global, QPoint(), QPoint(), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  // The keypad modifier does not stop plus from zooming, while Ctrl does, as the case for ctrlPlus
  // shows.
  QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier);
  QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier);
  QKeyEvent ctrlPlus(QEvent::KeyPress, Qt::Key_Plus, Qt::ControlModifier);
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QMouseEvent press(QEvent::MouseButtonPress, pointer, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  struct Case {
    const char* name;
    QEvent* event;
    // Empty when the event makes no zoom. An arrow key belongs here too, although it moves the
    // camera.
    std::optional<double> factor;
    QPointF centre;
  };
  const QPointF middle = centre();
  for (const Case& c :
       {Case{"wheel in", &in, 1.2, pointer},
        Case{"half a notch out", &outByHalfANotch, 1 / std::sqrt(1.2), pointer},
        Case{"a wheel that does not turn", &still, std::nullopt, {}},
        Case{"plus", &plus, 1.2, middle}, Case{"minus", &minus, 1 / 1.2, middle},
        Case{"Ctrl + plus", &ctrlPlus, std::nullopt, {}},
        Case{"an arrow", &right, std::nullopt, {}}, Case{"a press", &press, std::nullopt, {}}}) {
    SCOPED_TRACE(c.name);
    // A fresh navigator outside the composite, so the answer can come only from the event and the
    // widget, not from earlier events.
    orv::MousePanNZoomNavigator navigator;
    const auto zoom = navigator.zoomOf(*c.event, *widget());
    ASSERT_EQ(zoom.has_value(), c.factor.has_value());
    // With no zoom there is no factor or centre to compare, and the event is not sent.
    if (!zoom)
      continue;
    // The factor is plain arithmetic and is held to 1e-12; the scale read from the camera below
    // gets the wider tolerance of 1e-4.
    EXPECT_NEAR(zoom->factor, *c.factor, 1e-12);
    EXPECT_EQ(zoom->centre, c.centre);
    const double before = mainCamera().pixelsPerUnit();
    // The very event that zoomOf judged is now delivered, so the prediction and the effect are
    // compared on the same input.
    send(*c.event);
    EXPECT_NEAR(mainCamera().pixelsPerUnit() / before, zoom->factor, 1e-4) << "what it does";
  }
}

// The inverse of the wheel's zoom: the angle is 120 times the logarithm of the factor to base 1.2.
// A factor of 1 / 1.44 is the power -2 and gives -240, and the power 0.25 gives 30.
TEST_F(Navigator, WheelAngleForGivesTheTurnThatZoomsByAFactor) {
  orv::MousePanNZoomNavigator navigator;
  EXPECT_EQ(navigator.wheelAngleFor(1.2), 120);
  EXPECT_EQ(navigator.wheelAngleFor(1 / 1.44), -240);
  EXPECT_EQ(navigator.wheelAngleFor(1), 0);
  EXPECT_EQ(navigator.wheelAngleFor(std::pow(1.2, 0.25)), 30);
  // Zero, negative numbers, not-a-number and infinity have no usable logarithm; they give 0, which
  // is no turn.
  for (const double unusable : {0.0, -2.0, std::nan(""), HUGE_VAL})
    EXPECT_EQ(navigator.wheelAngleFor(unusable), 0) << unusable;
  // The largest zooms stay within what a wheel event holds.
  EXPECT_GT(navigator.wheelAngleFor(1e300), 0);
  // By that rule a factor of 1e300 is about 3789 notches, an angle near 455000. Only the sign is
  // checked, which would be wrong if the number had wrapped round.
  EXPECT_LT(navigator.wheelAngleFor(1e-300), 0);
}

}  // namespace
