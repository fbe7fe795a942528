/*
 * Checks the camera path of GlSceneZoomAndPan by stepping it by hand on a widget's "Main" layer,
 * so that no timer or event loop is involved. The tests that step an animation place the camera,
 * build the animation from there, step it and read the same camera back. A shared table of start
 * positions and target boxes feeds them, and two of the tests run it over both the optimal and the
 * linear path. The remaining tests cover step counts, nested default durations and an empty
 * target.
 */
#include <orvel/GlLayer.h>
#include <orvel/GlMainWidget.h>
#include <orvel/GlSceneZoomAndPan.h>

#include "WarningCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using orv::BoundingBox;
using orv::Camera;
using orv::Coord;
using orv::GlMainWidget;
using orv::GlSceneZoomAndPan;

namespace {

struct PathCase {
  std::string name;
  Coord startCenter;
  double startRadius;
  BoundingBox target;
};

// Several entries are degenerate on purpose: the pure zooms have a pan distance of zero, as the
// box (1, 2) to (3, 4) is centred on the start (2, 3), and the point and flat targets have no
// extent to divide by.
std::vector<PathCase> pathCases() {
  return {
      {"pan and zoom in", Coord(0, 0), 50, BoundingBox(Coord(30, 10, 0), Coord(34, 12, 0))},
      {"pan and zoom out", Coord(5, 5), 1, BoundingBox(Coord(-200, -80, 0), Coord(300, 90, 0))},
      {"pan only", Coord(0, 0), 10, BoundingBox(Coord(90, -10, 0), Coord(110, 10, 0))},
      {"pure zoom in", Coord(2, 3), 100, BoundingBox(Coord(1, 2, 0), Coord(3, 4, 0))},
      {"pure zoom out", Coord(2, 3), 0.01, BoundingBox(Coord(-98, -97, 0), Coord(102, 103, 0))},
      {"nearly pure zoom", Coord(2, 3), 1e5,
       BoundingBox(Coord(1, 2.f + 1e-6f, 0), Coord(3, 4.f + 1e-6f, 0))},
      {"huge zoom in", Coord(0, 0), 1e12, BoundingBox(Coord(5, 5, 0), Coord(5.001f, 5.001f, 0))},
      {"point target", Coord(0, 0), 10, BoundingBox(Coord(4, 4, 0), Coord(4, 4, 0))},
      {"flat target", Coord(0, 0), 10, BoundingBox(Coord(-3, 7, 0), Coord(40, 7, 0))},
  };
}

class ZoomAndPan : public ::testing::Test {
 protected:
  void SetUp() override {
    widget.resize(400, 300);
    widget.getScene()->setViewport(0, 0, 400, 300);
  }

  // Returns the layer's own camera, which each step moves; a test that needs an earlier state must
  // copy it first.
  Camera& mainCamera() { return widget.getScene()->getLayer("Main")->getCamera(); }

  void placeCamera(const PathCase& c) {
    mainCamera().setCenter(c.startCenter);
    mainCamera().setSceneRadius(c.startRadius);
    // Cases in a loop share one widget, so the zoom the previous animation left must be reset
    // here.
    mainCamera().setZoomFactor(1);
  }

  GlMainWidget widget;
};

// Stricter than its name: a zero or negative zoom factor or radius fails too, since the visible
// span is 2 * radius / zoom.
bool isFinite(const Camera& camera) {
  const Coord center = camera.getCenter();
  return std::isfinite(center[0]) && std::isfinite(center[1]) &&
         std::isfinite(camera.getZoomFactor()) && camera.getZoomFactor() > 0 &&
         std::isfinite(camera.getSceneRadius()) && camera.getSceneRadius() > 0;
}

TEST_F(ZoomAndPan, StartsOnTheCameraAndEndsFramingTheTarget) {
  for (bool optimal : {true, false}) {
    for (const PathCase& c : pathCases()) {
      SCOPED_TRACE(c.name + (optimal ? ", optimal path" : ", linear path"));
      placeCamera(c);
      const Camera start = mainCamera();
      Camera framed = start;
      // Framing a copy gives the expected end without moving the widget's camera before the
      // animation is built.
      framed.frame(c.target);
      GlSceneZoomAndPan zoomAndPan(&widget, c.target, "Main", optimal);
      ASSERT_EQ(zoomAndPan.getNbAnimationSteps(), 26);
      zoomAndPan.zoomAndPanAnimationStep(0);
      EXPECT_EQ(mainCamera(), start);
      for (int step = 1; step < 26; ++step) {
        zoomAndPan.zoomAndPanAnimationStep(step);
        ASSERT_TRUE(isFinite(mainCamera())) << "step " << step;
      }
      zoomAndPan.zoomAndPanAnimationStep(26);
      EXPECT_EQ(mainCamera(), framed);
    }
  }
}

TEST_F(ZoomAndPan, MovesSteadilyTowardsTheTarget) {
  for (bool optimal : {true, false}) {
    for (const PathCase& c : pathCases()) {
      SCOPED_TRACE(c.name + (optimal ? ", optimal path" : ", linear path"));
      placeCamera(c);
      Coord goal = c.target.center();
      GlSceneZoomAndPan zoomAndPan(&widget, c.target, "Main", optimal);
      double distance = (goal - c.startCenter).norm();
      // Grows with the pan to absorb rounding: 1e-5 for a pure zoom, about 1e-3 for a pan of 100
      // units.
      double tolerance = 1e-5 * (distance + 1);
      for (int step = 1; step <= zoomAndPan.getNbAnimationSteps(); ++step) {
        zoomAndPan.zoomAndPanAnimationStep(step);
        double next = (goal - mainCamera().getCenter()).norm();
        EXPECT_LE(next, distance + tolerance) << "step " << step;
        distance = next;
      }
    }
  }
}

TEST_F(ZoomAndPan, OptimalPathZoomsOutToCrossALongPan) {
  // Panning far at a close zoom is quicker over a zoomed-out path: the visible span grows
  // first, then shrinks to the target's.
  placeCamera({"", Coord(0, 0), 1, BoundingBox()});
  // A box 2 units wide, 1000 units away: the starting span is also 2, so the pan crosses 500 of
  // them.
  BoundingBox far(Coord(999, -1, 0), Coord(1001, 1, 0));
  GlSceneZoomAndPan zoomAndPan(&widget, far, "Main", true);
  double startSpan = 2 * mainCamera().getSceneRadius() / mainCamera().getZoomFactor();
  // Step 13 is halfway through the 26 steps of the default duration.
  zoomAndPan.zoomAndPanAnimationStep(13);
  double middleSpan = 2 * mainCamera().getSceneRadius() / mainCamera().getZoomFactor();
  EXPECT_GT(middleSpan, 10 * startSpan);

  // The first animation has moved the camera, so it goes back to the start before the linear one
  // is built.
  placeCamera({"", Coord(0, 0), 1, BoundingBox()});
  GlSceneZoomAndPan linear(&widget, far, "Main", false);
  linear.zoomAndPanAnimationStep(13);
  EXPECT_NEAR(2 * mainCamera().getSceneRadius() / mainCamera().getZoomFactor(), startSpan, 1e-9);
}

TEST_F(ZoomAndPan, StepCountFollowsTheDurationAtEveryStep) {
  placeCamera(pathCases().front());
  BoundingBox target = pathCases().front().target;
  Camera framed = mainCamera();
  framed.frame(target);
  GlSceneZoomAndPan zoomAndPan(&widget, target);
  zoomAndPan.setAnimationDuration(200);
  // The counts expected in these tests fit duration / 40 + 1: 1000 ms gives 26, 200 gives 6 and
  // 240 gives 7.
  EXPECT_EQ(zoomAndPan.getNbAnimationSteps(), 6);
  zoomAndPan.zoomAndPanAnimationStep(6);
  EXPECT_EQ(mainCamera(), framed);
}

// Animations built while a scope lives start with its duration, those of nested scopes with the
// innermost one's, and later ones with the default again; an unusable duration changes nothing.
TEST_F(ZoomAndPan, DurationScopesSetTheDurationAnimationsStartWith) {
  const BoundingBox target = pathCases().front().target;
  // Builds a new animation per call, so each reads the duration in force at that moment.
  const auto durationOfNew = [&] {
    return GlSceneZoomAndPan(&widget, target).getAnimationDuration();
  };
  EXPECT_EQ(durationOfNew(), 1000);
  {
    const GlSceneZoomAndPan::DurationScope quick(240);
    EXPECT_EQ(durationOfNew(), 240);
    EXPECT_EQ(GlSceneZoomAndPan(&widget, target).getNbAnimationSteps(), 7);
    {
      const GlSceneZoomAndPan::DurationScope instant(0);
      EXPECT_EQ(durationOfNew(), 0);
    }
    EXPECT_EQ(durationOfNew(), 240);
    for (const double unusable : {-1.0, std::nan(""), HUGE_VAL}) {
      // Declared before the scope so that it already listens when the constructor warns; a new one
      // per value keeps the count at one.
      WarningCatcher catcher;
      const GlSceneZoomAndPan::DurationScope refused(unusable);
      EXPECT_EQ(durationOfNew(), 240);
      ASSERT_EQ(catcher.messages().size(), 1u);
      EXPECT_NE(catcher.messages()[0].find("animations keep 240 ms"), std::string::npos)
          << catcher.messages()[0];
    }
    // The refused scopes have ended by now, and their end must not disturb the 240 either.
    EXPECT_EQ(durationOfNew(), 240);
  }
  EXPECT_EQ(durationOfNew(), 1000);
  EXPECT_EQ(GlSceneZoomAndPan::defaultAnimationDuration(), 1000);
}

TEST_F(ZoomAndPan, EmptyTargetLeavesTheCamera) {
  placeCamera(pathCases().front());
  const Camera start = mainCamera();
  GlSceneZoomAndPan zoomAndPan(&widget, BoundingBox());
  // Includes the last step, the one that would otherwise set the framed camera exactly.
  for (int step = 0; step <= zoomAndPan.getNbAnimationSteps(); ++step) {
    zoomAndPan.zoomAndPanAnimationStep(step);
    EXPECT_EQ(mainCamera(), start);
  }
}

}  // namespace
