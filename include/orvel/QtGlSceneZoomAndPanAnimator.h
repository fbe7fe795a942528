#ifndef ORVEL_QTGLSCENEZOOMANDPANANIMATOR_H
#define ORVEL_QTGLSCENEZOOMANDPANANIMATOR_H

#include <orvel/GlSceneZoomAndPan.h>

#include <QObject>

namespace orv {

// Runs a zoom-and-pan animation in a widget: animateZoomAndPan() delivers every step, 0 to
// getNbAnimationSteps(), once and in order through zoomAndPanAnimStepSlot, a timer tick apart,
// waiting in a local event loop that holds back user input (or, once a TransitionInputGate is
// installed, lets it flow for the gate to drop its presses), and returns after the last step,
// once the widget has put that step's frame on the screen (at once when it is not shown).
class QtGlSceneZoomAndPanAnimator : public QObject, public GlSceneZoomAndPan {
  Q_OBJECT

 public:
  QtGlSceneZoomAndPanAnimator(GlMainWidget* glWidget, const BoundingBox& boundingBox,
                              const std::string& layerName = "Main", bool optimalPath = true,
                              double velocity = 1.1, double p = std::sqrt(1.6));
  ~QtGlSceneZoomAndPanAnimator() override;

  // A duration that is negative or not a number is replaced by 0 with a warning, so the camera
  // jumps to the target in one step. A second call while one runs is refused with a warning.
  // Stops early, with a warning, when the widget is destroyed during the animation.
  void animateZoomAndPan();

  // Milliseconds between two steps, for every animator. Zero runs the steps back to back, still
  // through the event loop. A negative value is refused with a warning.
  static void setStepInterval(int milliseconds);
  static int stepInterval();
  // The interval in force until setStepInterval is called: the environment variable
  // ORVEL_ANIMATION_STEP_MS when it holds a non-negative integer, else 40.
  static int defaultStepInterval();

 protected slots:
  // Moves the camera to the step and redraws the widget.
  virtual void zoomAndPanAnimStepSlot(int animationStep);

 private:
  bool animating = false;
};

}  // namespace orv

#endif
