#include <orvel/QtGlSceneZoomAndPanAnimator.h>

#include <orvel/GlMainWidget.h>
#include <orvel/TransitionInputGate.h>

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtGlobal>

#include <cmath>
#include <optional>

namespace orv {

namespace {

constexpr int builtInStepInterval = 40;
// How long the last step's frame may take to reach the screen before the animation ends anyway.
constexpr int lastFrameWaitMilliseconds = 1000;

// Set by setStepInterval; until then the default (environment or built-in) holds.
std::optional<int> chosenStepInterval;

}  // namespace

QtGlSceneZoomAndPanAnimator::QtGlSceneZoomAndPanAnimator(GlMainWidget* glWidget,
                                                         const BoundingBox& boundingBox,
                                                         const std::string& layerName,
                                                         bool optimalPath, double velocity,
                                                         double p)
    : GlSceneZoomAndPan(glWidget, boundingBox, layerName, optimalPath, velocity, p) {}

QtGlSceneZoomAndPanAnimator::~QtGlSceneZoomAndPanAnimator() = default;

void QtGlSceneZoomAndPanAnimator::setStepInterval(int milliseconds) {
  if (milliseconds < 0) {
    qWarning(
        "QtGlSceneZoomAndPanAnimator::setStepInterval: %d ms is negative; the interval "
        "stays %d ms",
        milliseconds, stepInterval());
    return;
  }
  chosenStepInterval = milliseconds;
}

int QtGlSceneZoomAndPanAnimator::stepInterval() {
  // The optional is tested, not its value, so a chosen interval of 0 also overrides the default.
  return chosenStepInterval ? *chosenStepInterval : defaultStepInterval();
}

int QtGlSceneZoomAndPanAnimator::defaultStepInterval() {
  if (!qEnvironmentVariableIsSet("ORVEL_ANIMATION_STEP_MS"))
    return builtInStepInterval;
  bool isNumber = false;
  int milliseconds = qEnvironmentVariableIntValue("ORVEL_ANIMATION_STEP_MS", &isNumber);
  // An unset variable is silent, but a text such as "fast" or "-5" warns and gives 40 ms.
  if (!isNumber || milliseconds < 0) {
    qWarning(
        "ORVEL_ANIMATION_STEP_MS=\"%s\" is not a number of milliseconds (0 or more); "
        "animations step every %d ms",
        qgetenv("ORVEL_ANIMATION_STEP_MS").constData(), builtInStepInterval);
    return builtInStepInterval;
  }
  return milliseconds;
}

void QtGlSceneZoomAndPanAnimator::animateZoomAndPan() {
  if (animating) {
    qWarning("QtGlSceneZoomAndPanAnimator::animateZoomAndPan: the animation is running already");
    return;
  }
  if (!std::isfinite(animationDuration) || animationDuration < 0) {
    qWarning(
        "QtGlSceneZoomAndPanAnimator: the animation duration %g is not a number of "
        "milliseconds (0 or more); the camera moves to the target at once",
        animationDuration);
    animationDuration = 0;
  }
  animating = true;
  const int lastStep = getNbAnimationSteps();
  int nextStep = 0;
  QPointer<GlMainWidget> widget(glWidget);
  const bool hadWidget = glWidget != nullptr;

  // One step per tick of a timer, rather than a QTimeLine, which skips frames.
  QEventLoop loop;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setInterval(stepInterval());
  // A step's frame reaches the screen at the window's next composition. The last one is waited
  // for: what the caller draws next (the graph it switches to) would replace it unseen, and the
  // screen would jump from the step before, short of the target.
  QTimer lastFrameShown;
  lastFrameShown.setSingleShot(true);
  connect(&lastFrameShown, &QTimer::timeout, &loop, &QEventLoop::quit);
  const auto showLastFrame = [&] {
    QWidget* window = widget ? widget->window() : nullptr;
    if (!window || !widget->isVisible() || !window->windowHandle() ||
        !window->windowHandle()->isExposed()) {
      loop.quit();
      return;
    }
    connect(widget.data(), &QOpenGLWidget::frameSwapped, &loop, &QEventLoop::quit);
    lastFrameShown.start(lastFrameWaitMilliseconds);
  };
  connect(&timer, &QTimer::timeout, &loop, [&] {
    if (hadWidget && !widget) {
      qWarning(
          "QtGlSceneZoomAndPanAnimator: the widget was destroyed during the animation; "
          "it stops at step %d of %d",
          nextStep, lastStep);
      nextStep = lastStep + 1;
    } else {
      zoomAndPanAnimStepSlot(nextStep++);
    }
    if (nextStep > lastStep) {
      timer.stop();
      showLastFrame();
    }
  });
  const TransitionInputGate::Transition transition;
  timer.start();
  // With the gate installed, input flows and the gate drops the presses; without it, user
  // input waits in the window system's queue until the animation is over.
  loop.exec(TransitionInputGate::isInstalled() ? QEventLoop::AllEvents
                                               : QEventLoop::ExcludeUserInputEvents);
  animating = false;
}

void QtGlSceneZoomAndPanAnimator::zoomAndPanAnimStepSlot(int animationStep) {
  zoomAndPanAnimationStep(animationStep);
  if (glWidget)
    glWidget->draw(false);
}

}  // namespace orv
