/*
 * Runs animations on a shown view and checks which steps come, when, and where the camera ends.
 * animateZoomAndPan returns once the animation has ended, so a test can compare the recorded steps
 * right after the call; what must happen in mid-animation is started from the atStep hook. The
 * step interval is static state shared by the tests, so the fixture sets it to 0 before each of
 * its tests.
 */
#include "ServerClick.h"
#include "ShownView.h"
#include "WarningCatcher.h"

#include <orvel/QtGlSceneZoomAndPanAnimator.h>

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

using orv::BoundingBox;
using orv::Coord;
using orv::QtGlSceneZoomAndPanAnimator;
using orv::Size;

namespace {

// Records every step it is given, when it is given, and runs an optional action at each step.
class RecordingAnimator : public QtGlSceneZoomAndPanAnimator {
 public:
  using QtGlSceneZoomAndPanAnimator::QtGlSceneZoomAndPanAnimator;
  void setDuration(double duration) { animationDuration = duration; }

  std::vector<int> steps;
  std::vector<qint64> times;
  std::function<void(int)> atStep;

 protected:
  // Does not call the base version, so a recorded animation leaves the camera where it is. The
  // step is stored before atStep runs, so the hook and whatever it triggers already see it
  // counted.
  void zoomAndPanAnimStepSlot(int animationStep) override {
    steps.push_back(animationStep);
    times.push_back(clock.elapsed());
    if (atStep)
      atStep(animationStep);
  }

 private:
  QElapsedTimer clock = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
};

std::vector<int> stepsUpTo(int last) {
  std::vector<int> all;
  for (int step = 0; step <= last; ++step)
    all.push_back(step);
  return all;
}

class Animator : public ShownView {
 protected:
  void SetUp() override {
    ShownView::SetUp();
    QtGlSceneZoomAndPanAnimator::setStepInterval(0);
    target = BoundingBox(Coord(280, 280, 0), Coord(320, 320, 0));
  }
  BoundingBox target;
};

TEST_F(Animator, DeliversEveryStepOnceInOrderToTheOverride) {
  struct Case {
    double duration;
    int lastStep;
    bool warns;
  };
  // The last steps fit the whole part of duration / 40, plus one: 1000 gives 25 + 1 = 26, 100
  // gives 2 + 1 = 3 and 39 gives 0 + 1 = 1. Zero and negative durations still run steps 0 and 1.
  for (const Case& c : {Case{1000, 26, false}, Case{100, 3, false}, Case{39, 1, false},
                        Case{0, 1, false}, Case{-100, 1, true}}) {
    SCOPED_TRACE(c.duration);
    RecordingAnimator animator(widget(), target);
    animator.setDuration(c.duration);
    WarningCatcher catcher;
    animator.animateZoomAndPan();
    EXPECT_EQ(animator.steps, stepsUpTo(c.lastStep));
    EXPECT_EQ(catcher.messages().size(), c.warns ? 1u : 0u);
  }
}

TEST_F(Animator, StepsAreOneTimerTickApart) {
  // Changes the wait between steps but not their number: 200 / 40 + 1 = 6 is still the last step.
  QtGlSceneZoomAndPanAnimator::setStepInterval(25);
  RecordingAnimator animator(widget(), target);
  animator.setDuration(200);
  animator.animateZoomAndPan();
  ASSERT_EQ(animator.steps, stepsUpTo(6));
  // Qt schedules the ticks from the start of the timer, so a late tick is followed by an early
  // one: only the time the last of the seven ticks takes from the start is bound to the interval.
  EXPECT_GE(animator.times.back(), 7 * 25 - 3);
}

TEST_F(Animator, CameraEndsOnTheTargetBox) {
  addNode(root.get(), Coord(300, 300), Size(40, 40));
  addNode(root.get(), Coord(0, 0), Size(10, 10), orv::Color(0, 0, 255));
  show();
  view->setGraph(root.get());
  ASSERT_FALSE(isRed(frame(), QPointF(20, 100)));

  QtGlSceneZoomAndPanAnimator animator(widget(), target);
  animator.animateZoomAndPan();
  const orv::Camera& camera = mainCamera();
  EXPECT_NEAR(camera.getCenter()[0], 300, 1e-3);
  EXPECT_NEAR(camera.getCenter()[1], 300, 1e-3);
  // The 40 x 40 box fills the height of the 300 x 200 viewport.
  EXPECT_NEAR(camera.pixelsPerUnit(), 200.0 / 40, 1e-3);
  // And the red node fills the frame that the last step drew, away from its own edges.
  QImage image = widget()->grabFramebuffer();
  // At 5 pixels per unit the node is 200 pixels wide and, centred at 150, covers x from 50 to 250.
  for (QPointF point : {QPointF(150, 100), QPointF(110, 10), QPointF(190, 190)})
    EXPECT_TRUE(isRed(image, point)) << point.x() << ", " << point.y();
}

TEST_F(Animator, ASecondAnimationDuringTheFirstIsRefused) {
  RecordingAnimator animator(widget(), target);
  animator.setDuration(80);
  WarningCatcher catcher;
  // Calls back into the animator from within its own step, while the outer call is still running.
  // A restart would show up as extra steps besides 0 to 3.
  animator.atStep = [&](int step) {
    if (step == 1)
      animator.animateZoomAndPan();
  };
  animator.animateZoomAndPan();
  EXPECT_EQ(animator.steps, stepsUpTo(3));
  EXPECT_EQ(catcher.messages().size(), 1u);
}

TEST_F(Animator, StopsWhenTheWidgetIsDestroyedDuringTheAnimation) {
  RecordingAnimator animator(widget(), target);
  // The zero timer puts the destruction off until the event loop runs again, so the view does not
  // vanish under the step that asked for it.
  animator.atStep = [&](int step) {
    if (step == 2)
      QTimer::singleShot(0, [&] { view.reset(); });
  };
  WarningCatcher catcher;
  animator.animateZoomAndPan();
  EXPECT_LT(animator.steps.size(), 27u);
  EXPECT_EQ(catcher.messages().size(), 1u);
}

// Counts the presses that reach the widget and notes the steps delivered before each.
class PressCounter : public QObject {
 public:
  explicit PressCounter(const std::vector<int>& steps) : steps(steps) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonPress)
      stepsDeliveredAtPress.push_back(steps.size());
    return false;
  }
  // Refers to the animator's own vector, so the animator must outlive the counter.
  const std::vector<int>& steps;
  std::vector<size_t> stepsDeliveredAtPress;
};

TEST_F(Animator, UserInputWaitsUntilTheAnimationIsOver) {
  show();
  QtGlSceneZoomAndPanAnimator::setStepInterval(30);
  RecordingAnimator animator(widget(), target);
  animator.setDuration(200);
  PressCounter counter(animator.steps);
  widget()->installEventFilter(&counter);
  // At 30 ms a step, several ticks follow the click, so the press has time to arrive while steps
  // remain.
  animator.atStep = [&](int step) {
    if (step == 1)
      sendServerClick(widget(), 50, 50);
  };
  animator.animateZoomAndPan();
  EXPECT_TRUE(counter.stepsDeliveredAtPress.empty());

  QTRY_COMPARE_WITH_TIMEOUT(counter.stepsDeliveredAtPress.size(), size_t(1), 5000);
  EXPECT_EQ(counter.stepsDeliveredAtPress[0], 7u);
}

TEST(AnimatorStepInterval, DefaultComesFromTheEnvironment) {
  struct Case {
    const char* value;
    int interval;
    bool warns;
  };
  for (const Case& c : {Case{nullptr, 40, false}, Case{"0", 0, false}, Case{"15", 15, false},
                        Case{"fast", 40, true}, Case{"-3", 40, true}}) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    if (c.value)
      qputenv("ORVEL_ANIMATION_STEP_MS", c.value);
    else
      qunsetenv("ORVEL_ANIMATION_STEP_MS");
    WarningCatcher catcher;
    EXPECT_EQ(QtGlSceneZoomAndPanAnimator::defaultStepInterval(), c.interval);
    EXPECT_EQ(catcher.messages().size(), c.warns ? 1u : 0u);
  }
  // Keeps the last value tried from reaching code that asks for the default later.
  qunsetenv("ORVEL_ANIMATION_STEP_MS");
  WarningCatcher catcher;
  // 7 differs from the default of 40, so keeping it shows that -1 was ignored and not replaced by
  // the default.
  QtGlSceneZoomAndPanAnimator::setStepInterval(7);
  QtGlSceneZoomAndPanAnimator::setStepInterval(-1);
  EXPECT_EQ(QtGlSceneZoomAndPanAnimator::stepInterval(), 7);
  EXPECT_EQ(catcher.messages().size(), 1u);
}

}  // namespace
