// The gate is installed once per process, so its tests have a binary of their own.
#include "ServerClick.h"
#include "ShownView.h"

#include <orvel/QtGlSceneZoomAndPanAnimator.h>
#include <orvel/TransitionInputGate.h>

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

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
