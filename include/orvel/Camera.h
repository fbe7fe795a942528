#ifndef ORVEL_CAMERA_H
#define ORVEL_CAMERA_H

#include <orvel/BoundingBox.h>
#include <orvel/Coord.h>

namespace orv {

// The orthographic 2-D camera of a scene layer. It looks from eyes towards center with up as
// the screen's upward direction; the smaller side of the viewport spans
// 2 * sceneRadius / zoomFactor world units around center. A copy carries the whole state,
// viewport included.
//
// Screen coordinates are widget pixels: x to the right, y downwards, origin at the top left of
// the viewport.
class Camera {
 public:
  Camera();
  // Emitted out of line wherever this header is used, so that every library built against it,
  // plug-ins included, holds and exports the copy (the navigation history keeps copies); each
  // is the same weak definition.
  [[gnu::used]] Camera(const Camera& other);
  Camera& operator=(const Camera& other) = default;

  void setCenter(const Coord& center);
  Coord getCenter() const { return center; }
  void setEyes(const Coord& eyes);
  Coord getEyes() const { return eyes; }
  void setUp(const Coord& up);
  Coord getUp() const { return up; }
  void setZoomFactor(double zoomFactor);
  double getZoomFactor() const { return zoomFactor; }
  // sceneBoundingBox is kept as the box of the scene; an empty box is allowed.
  void setSceneRadius(double sceneRadius, const BoundingBox& sceneBoundingBox = BoundingBox());
  double getSceneRadius() const { return sceneRadius; }
  const BoundingBox& getSceneBoundingBox() const { return sceneBoundingBox; }

  // The viewport in widget pixels; the scene sets it on its cameras when the widget resizes.
  void setViewport(int x, int y, int width, int height);
  int viewportX() const { return viewport[0]; }
  int viewportY() const { return viewport[1]; }
  int viewportWidth() const { return viewport[2]; }
  int viewportHeight() const { return viewport[3]; }

  // Widget pixels per world unit.
  double pixelsPerUnit() const;
  Coord screenToWorld(const Coord& screenPoint) const;
  Coord worldToScreen(const Coord& worldPoint) const;
  // The world box visible through the viewport.
  BoundingBox visibleWorldBox() const;

  // Centres box and sets radius and zoom so that it fills the viewport, proportions kept; the
  // scene box becomes box. A box without width and height (a point) keeps the current scale;
  // an empty box leaves the camera as it is.
  void frame(const BoundingBox& box);
  // Zooms by factor (> 1 closer) keeping the world point under the screen point in place.
  void zoomAtScreenPoint(double factor, const Coord& screenPoint);
  // Moves the drawing by a screen displacement in pixels.
  void panByScreenDelta(float dx, float dy);

  // The column-major 4 x 4 matrix that maps world coordinates to OpenGL clip coordinates.
  void projectionViewMatrix(float matrix[16]) const;

  bool operator==(const Camera& other) const;
  bool operator!=(const Camera& other) const { return !(*this == other); }

 private:
  Coord center;
  Coord eyes;
  Coord up;
  double zoomFactor;
  double sceneRadius;
  BoundingBox sceneBoundingBox;
  int viewport[4];
};

inline Camera::Camera(const Camera& other) = default;

}  // namespace orv

#endif
