#ifndef ORVEL_GLSCENEZOOMANDPAN_H
#define ORVEL_GLSCENEZOOMANDPAN_H

#include <orvel/BoundingBox.h>
#include <orvel/Camera.h>

#include <cmath>
#include <string>

namespace orv {

class GlMainWidget;

// The camera path from the current view of a layer to a target box, after van Wijk and Nuij,
// "Smooth and efficient zooming and panning" (InfoVis 2003). With optimalPath set the path is
// their optimal one, with velocity V and parameter rho; otherwise the camera pans and zooms
// linearly. The animation has int(animationDuration / 40 + 1) steps after step 0; step 0 is
// the starting camera and the last step frames the target box exactly.
class GlSceneZoomAndPan {
 public:
  GlSceneZoomAndPan(GlMainWidget* glWidget, const BoundingBox& boundingBox,
                    const std::string& layerName = "Main", bool optimalPath = true,
                    double velocity = 1.1, double p = std::sqrt(1.6));
  virtual ~GlSceneZoomAndPan();

  // Every animation starts with the default duration, 1000 ms, or that of the innermost
  // DurationScope alive when it is built.
  static double defaultAnimationDuration();

  // For as long as it lives, the animations built meanwhile, a plug-in's included, start with
  // its duration: the host makes quick the transitions that a gesture asks to be quick without
  // changing the code that builds them. Scopes nest; a duration that is negative or not a number
  // is refused with a warning, and the one in force stays.
  class DurationScope {
   public:
    explicit DurationScope(double milliseconds);
    ~DurationScope();
    DurationScope(const DurationScope&) = delete;
    DurationScope& operator=(const DurationScope&) = delete;

   private:
    double previous;
  };

  void setAnimationDuration(double duration) { animationDuration = duration; }
  double getAnimationDuration() const { return animationDuration; }
  int getNbAnimationSteps() const { return static_cast<int>(animationDuration / 40. + 1.); }

  // Moves the layer's camera to step animationStep (0 .. getNbAnimationSteps()).
  void zoomAndPanAnimationStep(int animationStep);

 protected:
  GlMainWidget* glWidget;
  std::string layerName;
  // Milliseconds; read at every step.
  double animationDuration;
  bool optimalPath;
  double velocity;
  double p;
  BoundingBox targetBox;
  // The layer's camera when the animation was built, and that camera framing the target box.
  Camera startCamera;
  Camera targetCamera;

 private:
  Camera* layerCamera() const;
  // The centre and the visible span (world units across the smaller viewport side) at
  // fraction t of the path; false when the arithmetic gave a non-finite value.
  bool optimalPathPoint(double t, Coord& center, double& span) const;
  void linearPathPoint(double t, Coord& center, double& span) const;

  // Spans at the start and at the end, distance between the centres, and the path's terms:
  // its length S and r0 of the closed form.
  double w0, w1, u1, r0, pathLength;
  bool pureZoom;
};

}  // namespace orv

#endif
