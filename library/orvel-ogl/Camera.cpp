/*
 * Maps between world coordinates and screen pixels for a flat drawing that may be turned in its
 * plane. Everything rests on two derived values: the screen's axes, taken from the up vector, and
 * the pixels per world unit, taken from the scene radius, the zoom and the viewport. The point
 * conversions and the matrix must agree on both, or picking would not match the picture. Framing,
 * zooming and panning move center and eyes together, which keeps the offset between them.
 */
#include <orvel/Camera.h>

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

// The world directions of the screen's right and upward axes, from the camera's up vector
// projected on the drawing plane; a degenerate up vector means the usual (0, 1).
void screenAxes(const Coord& up, double& rightX, double& rightY, double& upX, double& upY) {
  double length = std::hypot(double(up[0]), double(up[1]));
  // The negated comparison also catches a NaN length.
  if (!(length > 0) || !std::isfinite(length)) {
    upX = 0;
    upY = 1;
  } else {
    upX = up[0] / length;
    upY = up[1] / length;
  }
  // Right is up turned a quarter clockwise: up (0, 1) gives right (1, 0).
  rightX = upY;
  rightY = -upX;
}

bool sameBox(const BoundingBox& a, const BoundingBox& b) {
  if (a.isValid() != b.isValid())
    return false;
  // Two invalid boxes are equal whatever their corners hold.
  return !a.isValid() || (a[0] == b[0] && a[1] == b[1]);
}

}  // namespace

Camera::Camera()
    : center(0, 0, 0),
      eyes(0, 0, 10),
      up(0, 1, 0),
      zoomFactor(1),
      sceneRadius(1),
      viewport{0, 0, 1, 1} {}

void Camera::setCenter(const Coord& newCenter) {
  center = newCenter;
}
void Camera::setEyes(const Coord& newEyes) {
  eyes = newEyes;
}
void Camera::setUp(const Coord& newUp) {
  up = newUp;
}
void Camera::setZoomFactor(double newZoomFactor) {
  zoomFactor = newZoomFactor;
}

void Camera::setSceneRadius(double newSceneRadius, const BoundingBox& newSceneBoundingBox) {
  sceneRadius = newSceneRadius;
  sceneBoundingBox = newSceneBoundingBox;
}

void Camera::setViewport(int x, int y, int width, int height) {
  viewport[0] = x;
  viewport[1] = y;
  viewport[2] = width;
  viewport[3] = height;
}

// The smaller viewport side spans 2 * sceneRadius / zoomFactor world units. With 800 by 600
// pixels, a radius of 50 and a zoom of 2, 600 pixels show 50 units, which makes 12 pixels per
// unit.
double Camera::pixelsPerUnit() const {
  double smallerSide = std::max(1, std::min(viewport[2], viewport[3]));
  double span = 2 * sceneRadius / zoomFactor;
  // A zero radius or zoom ends here too; the value 1 keeps the callers' divisions by the scale
  // finite.
  if (!(span > 0) || !std::isfinite(span))
    return 1;
  return smallerSide / span;
}

Coord Camera::screenToWorld(const Coord& screenPoint) const {
  double rightX, rightY, upX, upY;
  screenAxes(up, rightX, rightY, upX, upY);
  double ppu = pixelsPerUnit();
  double dx = (screenPoint[0] - (viewport[0] + viewport[2] / 2.)) / ppu;
  // Screen y grows downward and world y upward, so this difference is taken the other way round
  // from dx.
  double dy = ((viewport[1] + viewport[3] / 2.) - screenPoint[1]) / ppu;
  return Coord(float(center[0] + rightX * dx + upX * dy), float(center[1] + rightY * dx + upY * dy),
               center[2]);
}

Coord Camera::worldToScreen(const Coord& worldPoint) const {
  double rightX, rightY, upX, upY;
  screenAxes(up, rightX, rightY, upX, upY);
  double ppu = pixelsPerUnit();
  double wx = double(worldPoint[0]) - center[0];
  double wy = double(worldPoint[1]) - center[1];
  double dx = (wx * rightX + wy * rightY) * ppu;
  double dy = (wx * upX + wy * upY) * ppu;
  return Coord(float(viewport[0] + viewport[2] / 2. + dx),
               float(viewport[1] + viewport[3] / 2. - dy), 0);
}

BoundingBox Camera::visibleWorldBox() const {
  BoundingBox box;
  // All four corners are needed: when the camera is turned, two opposite ones do not bound what is
  // seen.
  const double corners[4][2] = {
      {double(viewport[0]), double(viewport[1])},
      {double(viewport[0] + viewport[2]), double(viewport[1])},
      {double(viewport[0]), double(viewport[1] + viewport[3])},
      {double(viewport[0] + viewport[2]), double(viewport[1] + viewport[3])}};
  for (const auto& corner : corners)
    box.expand(screenToWorld(Coord(float(corner[0]), float(corner[1]))));
  return box;
}

void Camera::frame(const BoundingBox& box) {
  if (!box.isValid())
    return;
  double rightX, rightY, upX, upY;
  screenAxes(up, rightX, rightY, upX, upY);
  // Extents of the box along the screen's axes (they differ from width and height when the
  // camera is turned).
  double halfWidth = (std::abs(rightX) * box.width() + std::abs(rightY) * box.height()) / 2;
  double halfHeight = (std::abs(upX) * box.width() + std::abs(upY) * box.height()) / 2;
  double width = std::max(1, viewport[2]);
  double height = std::max(1, viewport[3]);
  // A box of 200 by 100 in a viewport of 800 by 600 gives max(100 * 600 / 800, 50 * 600 / 600) =
  // 75. The 600 pixels then span 150 units and the 800 pixels 200, exactly the box's width.
  double smallerSide = std::min(width, height);
  // Half of the span of the smaller viewport side that shows the box whole.
  double radius = std::max(halfWidth * smallerSide / width, halfHeight * smallerSide / height);
  if (!(radius > 0) || !std::isfinite(radius)) {
    // A point, or a box too large for the arithmetic: keep the current scale.
    radius = sceneRadius / zoomFactor;
    if (!(radius > 0) || !std::isfinite(radius))
      radius = 1;
  }
  Coord newCenter = box.center();
  // Must come before center is overwritten, since the offset is measured from the old center.
  eyes = newCenter + (eyes - center);
  center = newCenter;
  // The radius now carries the whole scale, including the one kept for a point, so the zoom starts
  // again from 1.
  zoomFactor = 1;
  sceneRadius = radius;
  sceneBoundingBox = box;
}

void Camera::zoomAtScreenPoint(double factor, const Coord& screenPoint) {
  if (!(factor > 0) || !std::isfinite(factor))
    return;
  double newZoom = zoomFactor * factor;
  // Repeated zooming can overflow or shrink to 0; the camera then stays as it was.
  if (!(newZoom > 0) || !std::isfinite(newZoom))
    return;
  // Read before zoomFactor changes, since this is the world point that has to stay under the same
  // pixel.
  Coord fixedWorldPoint = screenToWorld(screenPoint);
  Coord offset = center - fixedWorldPoint;
  offset[2] = 0;
  zoomFactor = newZoom;
  // The distance to the fixed point shrinks by the factor: with the center at 10, the fixed point
  // at 4 and a factor of 2, the new center is 4 + 6 / 2 = 7.
  Coord newCenter = fixedWorldPoint + offset / float(factor);
  newCenter[2] = center[2];
  eyes = newCenter + (eyes - center);
  center = newCenter;
}

void Camera::panByScreenDelta(float dx, float dy) {
  if (!std::isfinite(dx) || !std::isfinite(dy))
    return;
  double rightX, rightY, upX, upY;
  screenAxes(up, rightX, rightY, upX, upY);
  double ppu = pixelsPerUnit();
  // Subtracting the shift makes the drawing follow the delta: 30 pixels to the right at 3 pixels
  // per unit move the center 10 units to the left. The minus before dy is there because screen y
  // grows downward.
  Coord shift(float((rightX * dx - upX * dy) / ppu), float((rightY * dx - upY * dy) / ppu), 0);
  center -= shift;
  eyes -= shift;
}

void Camera::projectionViewMatrix(float matrix[16]) const {
  double rightX, rightY, upX, upY;
  screenAxes(up, rightX, rightY, upX, upY);
  double ppu = pixelsPerUnit();
  // Clip space runs from -1 to 1 across the viewport. At 4 pixels per unit and a width of 800 the
  // scale is 0.01, so a point 100 units from the center lands on the edge.
  double scaleX = 2 * ppu / std::max(1, viewport[2]);
  double scaleY = 2 * ppu / std::max(1, viewport[3]);
  std::fill(matrix, matrix + 16, 0.f);
  // Column-major: element (row, column) is matrix[column * 4 + row]. Depth is flat: the
  // drawing order decides what is on top.
  matrix[0] = float(rightX * scaleX);
  matrix[4] = float(rightY * scaleX);
  matrix[12] = float(-(center[0] * rightX + center[1] * rightY) * scaleX);
  matrix[1] = float(upX * scaleY);
  matrix[5] = float(upY * scaleY);
  matrix[13] = float(-(center[0] * upX + center[1] * upY) * scaleY);
  matrix[15] = 1;
}

bool Camera::operator==(const Camera& other) const {
  // The fields are compared exactly, so a radius of 50 at zoom 1 differs from 100 at zoom 2
  // although both show the same scale.
  return center == other.center && eyes == other.eyes && up == other.up &&
         zoomFactor == other.zoomFactor && sceneRadius == other.sceneRadius &&
         sameBox(sceneBoundingBox, other.sceneBoundingBox) &&
         std::equal(viewport, viewport + 4, other.viewport);
}

}  // namespace orv
