#ifndef ORVEL_QTGLSCENEZOOMANDPANANIMATOR_H
#define ORVEL_QTGLSCENEZOOMANDPANANIMATOR_H

#include <orvel/GlSceneZoomAndPan.h>

#include <QObject>

namespace orv {

// Runs a zoom-and-pan animation in a widget: animateZoomAndPan() delivers every step, 0 to
// getNbAnimationSteps(), once and in order through zoomAndPanAnimStepSlot, a timer tick apart,
// waiting in a local event loop that holds back user input, and returns after the last step.
class QtGlSceneZoomAndPanAnimator : public QObject, public GlSceneZoomAndPan {
  Q_OBJECT

 public:
  QtGlSceneZoomAndPanAnimator(GlMainWidget* glWidget, const BoundingBox& boundingBox,
                              const std::string& layerName = "Main", bool optimalPath = true,
                              double velocity = 1.1, double p = std::sqrt(1.6));
  ~QtGlSceneZoomAndPanAnimator() override;

  void animateZoomAndPan();

  // Milliseconds between two steps, for every animator (default 40). Zero runs the steps
  // back to back, still through the event loop.
  static void setStepInterval(int milliseconds);
  static int stepInterval();

 protected slots:
  // Moves the camera to the step and redraws the widget.
  virtual void zoomAndPanAnimStepSlot(int animationStep);
};

}  // namespace orv

#endif
