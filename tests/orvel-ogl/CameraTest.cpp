/*
 * Checks the camera's arithmetic without a window or any drawing: copying, conversion between
 * world and screen, the projection matrix, framing a box, zooming and panning. Most checks go
 * through worldToScreen and screenToWorld, so an error there shows up in several tests at once.
 * Each test builds its own cameras and shares no state with the others. Converted positions are
 * compared within a small tolerance, while states that must not change are compared exactly.
 */
#include <orvel/Camera.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using orv::BoundingBox;
using orv::Camera;
using orv::Coord;

namespace {

// The zoom factor and scene radius must also be above zero: a finite zero would pass isfinite and
// still leave no usable scale.
bool isFinite(const Camera& camera) {
  for (const Coord& c : {camera.getCenter(), camera.getEyes()})
    for (unsigned int i = 0; i < 3; ++i)
      if (!std::isfinite(c[i]))
        return false;
  return std::isfinite(camera.getZoomFactor()) && std::isfinite(camera.getSceneRadius()) &&
         camera.getZoomFactor() > 0 && camera.getSceneRadius() > 0;
}

// No part is left at a simple value: the viewport has an offset and unequal sides, the centre is
// off the origin and the up vector leans 45 degrees. A conversion that forgets one of these terms
// then gives a visibly wrong result.
Camera turnedCamera() {
  Camera camera;
  camera.setViewport(10, 20, 300, 200);
  camera.setCenter(Coord(5, -3, 0));
  camera.setZoomFactor(2.5);
  camera.setSceneRadius(40);
  camera.setUp(Coord(1, 1, 0));
  return camera;
}

TEST(Camera, CopyKeepsEveryPartOfTheState) {
  struct Change {
    std::string name;
    std::function<void(Camera&)> apply;
  };
  const std::vector<Change> changes = {
      {"center", [](Camera& c) { c.setCenter(Coord(1, 2, 3)); }},
      {"eyes", [](Camera& c) { c.setEyes(Coord(4, 5, 6)); }},
      {"up", [](Camera& c) { c.setUp(Coord(1, 0, 0)); }},
      {"zoom", [](Camera& c) { c.setZoomFactor(3); }},
      {"radius", [](Camera& c) { c.setSceneRadius(7); }},
      {"scene box",
       [](Camera& c) { c.setSceneRadius(1, BoundingBox(Coord(0, 0, 0), Coord(1, 1, 1))); }},
      {"viewport", [](Camera& c) { c.setViewport(1, 2, 3, 4); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    Camera original;
    change.apply(original);
    // Guards the checks below: if equality overlooked the changed part, a copy that lost it would
    // still compare equal.
    EXPECT_NE(original, Camera());
    Camera copy(original);
    EXPECT_EQ(copy, original);
    Camera assigned;
    assigned = original;
    EXPECT_EQ(assigned, original);
  }
}

TEST(Camera, ScreenAndWorldRoundTrip) {
  for (const Camera& camera : {Camera(), turnedCamera()}) {
    // The viewport runs from (10, 20) to (310, 220), so the third point is its far corner, and the
    // first and last lie outside it.
    for (const Coord& screen : {Coord(0, 0), Coord(17.5f, 230), Coord(310, 220), Coord(-40, 999)}) {
      Coord back = camera.worldToScreen(camera.screenToWorld(screen));
      EXPECT_NEAR(back[0], screen[0], 1e-3);
      EXPECT_NEAR(back[1], screen[1], 1e-3);
    }
  }
}

TEST(Camera, ScreenAxesPointRightAndDown) {
  Camera camera;
  camera.setViewport(0, 0, 200, 100);
  camera.setSceneRadius(10);
  // The smaller side, 100 pixels, spans 20 units around the centre.
  EXPECT_DOUBLE_EQ(camera.pixelsPerUnit(), 5);
  // At 5 pixels per unit the left edge is 100 / 5 = 20 units from the centre and the top edge 50 /
  // 5 = 10 above it.
  Coord topLeft = camera.screenToWorld(Coord(0, 0));
  EXPECT_FLOAT_EQ(topLeft[0], -20);
  EXPECT_FLOAT_EQ(topLeft[1], 10);
  Coord center = camera.worldToScreen(Coord(0, 0));
  EXPECT_FLOAT_EQ(center[0], 100);
  EXPECT_FLOAT_EQ(center[1], 50);
}

TEST(Camera, MatrixAgreesWithScreenConversion) {
  Camera camera = turnedCamera();
  float matrix[16];
  camera.projectionViewMatrix(matrix);
  for (const Coord& world : {Coord(0, 0), Coord(12, -7), Coord(-30, 44)}) {
    // The matrix is stored by columns, so x takes elements 0, 4 and 12. The z terms are left out
    // because these points have z = 0.
    float clipX = matrix[0] * world[0] + matrix[4] * world[1] + matrix[12];
    float clipY = matrix[1] * world[0] + matrix[5] * world[1] + matrix[13];
    Coord screen = camera.worldToScreen(world);
    EXPECT_NEAR(camera.viewportX() + (clipX + 1) / 2 * camera.viewportWidth(), screen[0], 1e-3);
    // Clip y grows upwards and screen y downwards, hence 1 - clipY: a clipY of 1 lands on the
    // viewport's top, 20.
    EXPECT_NEAR(camera.viewportY() + (1 - clipY) / 2 * camera.viewportHeight(), screen[1], 1e-3);
  }
}

TEST(Camera, FrameFitsTheBoxWithItsProportions) {
  Camera camera;
  camera.setViewport(0, 0, 400, 200);
  // A zoom left from earlier use, which framing has to replace for the box to fit.
  camera.setZoomFactor(9);
  struct Case {
    std::string name;
    BoundingBox box;
    bool widthFills;
  };
  // The wide box is 40 x 4: 400 / 40 = 10 pixels per unit makes it 40 pixels high. The tall one is
  // 2 x 100, so the height limits it to 200 / 100 = 2.
  for (const Case& c : {Case{"wide", BoundingBox(Coord(-10, 0, 0), Coord(30, 4, 0)), true},
                        Case{"tall", BoundingBox(Coord(1, -50, 0), Coord(3, 50, 0)), false}}) {
    SCOPED_TRACE(c.name);
    camera.frame(c.box);
    EXPECT_EQ(camera.getCenter(), c.box.center());
    Coord topLeft = camera.worldToScreen(Coord(c.box[0][0], c.box[1][1]));
    Coord bottomRight = camera.worldToScreen(Coord(c.box[1][0], c.box[0][1]));
    EXPECT_GE(topLeft[0], -1e-3);
    EXPECT_GE(topLeft[1], -1e-3);
    EXPECT_LE(bottomRight[0], 400 + 1e-3);
    EXPECT_LE(bottomRight[1], 200 + 1e-3);
    if (c.widthFills)
      EXPECT_NEAR(bottomRight[0] - topLeft[0], 400, 1e-3);
    else
      EXPECT_NEAR(bottomRight[1] - topLeft[1], 200, 1e-3);
  }
}

TEST(Camera, FrameOfDegenerateBoxesStaysFinite) {
  struct Case {
    std::string name;
    BoundingBox box;
  };
  // Near the largest float: the box's width, 6e38, no longer fits in a float and would become
  // infinite.
  const float huge = 3e38f;
  for (const Case& c :
       {Case{"no width", BoundingBox(Coord(2, 0, 0), Coord(2, 10, 0))},
        Case{"no height", BoundingBox(Coord(0, 5, 0), Coord(8, 5, 0))},
        Case{"a point", BoundingBox(Coord(3, 4, 0), Coord(3, 4, 0))}, Case{"empty", BoundingBox()},
        Case{"huge", BoundingBox(Coord(-huge, -huge, 0), Coord(huge, huge, 0))}}) {
    SCOPED_TRACE(c.name);
    Camera camera;
    camera.setViewport(0, 0, 300, 100);
    camera.frame(c.box);
    EXPECT_TRUE(isFinite(camera));
    if (c.box.isValid() && c.name != "huge") {
      EXPECT_EQ(camera.getCenter(), c.box.center());
    }
  }
}

TEST(Camera, ZoomKeepsThePointUnderThePointer) {
  Camera camera = turnedCamera();
  // Away from the viewport's centre, (160, 120), since a zoom about the centre would pass
  // unnoticed there.
  Coord pointer(70, 40);
  Coord world = camera.screenToWorld(pointer);
  camera.zoomAtScreenPoint(1.7, pointer);
  EXPECT_DOUBLE_EQ(camera.getZoomFactor(), 2.5 * 1.7);
  Coord screen = camera.worldToScreen(world);
  EXPECT_NEAR(screen[0], pointer[0], 1e-3);
  EXPECT_NEAR(screen[1], pointer[1], 1e-3);

  Camera before = camera;
  // Factors that are zero, negative or not a number must leave the camera exactly as it was.
  for (double invalid : {0., -2., std::nan("")})
    camera.zoomAtScreenPoint(invalid, pointer);
  EXPECT_EQ(camera, before);
}

TEST(Camera, PanMovesTheDrawingByTheDelta) {
  Camera camera = turnedCamera();
  Coord world(3, 9);
  Coord before = camera.worldToScreen(world);
  camera.panByScreenDelta(25, -12);
  Coord after = camera.worldToScreen(world);
  EXPECT_NEAR(after[0] - before[0], 25, 1e-3);
  EXPECT_NEAR(after[1] - before[1], -12, 1e-3);
  // The eyes have to move along with the centre, or panning would also turn the view.
  EXPECT_EQ(camera.getEyes() - camera.getCenter(),
            turnedCamera().getEyes() - turnedCamera().getCenter());
}

}  // namespace
