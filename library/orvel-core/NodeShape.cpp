/*
 * Answers geometric questions about a node's shape: its outline, its bounding box, whether it
 * holds a point or meets a box, and how much of a segment from its centre lies inside. Outlines
 * are built centred on the origin and unrotated, as convex counter-clockwise polygons. Tests on a
 * point bring the point into that local frame; the outline, the bounding box and the box test turn
 * the shape into the world instead. Rotation is about the z axis, with its sine and cosine
 * computed once in the constructor.
 */
#include <orvel/NodeShape.h>

#include <orvel/Graph.h>
#include <orvel/StringProperty.h>
#include <orvel/ViewProperties.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace orv {

namespace {

constexpr double degreesToRadians = 3.14159265358979323846 / 180;
// Beyond this a coordinate is no drawing's: float arithmetic on it loses every pixel.
constexpr float largestCoordinate = 1e30f;
// Must stay a multiple of 4, so that the quarter points and the corner arcs fall on whole indices.
constexpr int ellipsePoints = 64;
// Each rounded corner has 9 points, 36 in all, which must not exceed largestOutline.
constexpr int cornerSteps = 8;
// The rounded corners' radius and the note's fold, as shares of the smaller half side.
constexpr float cornerShare = 0.4f;
// Used for the outline and by noteFold, so both agree on the fold.
constexpr float foldShare = 0.5f;
constexpr int largestOutline = ellipsePoints;

using Point = std::array<float, 2>;
using Outline = std::array<Point, largestOutline>;

// The unit circle, counter-clockwise from (1, 0); its quarter points are exact.
const std::array<Point, ellipsePoints>& unitCircle() {
  static const std::array<Point, ellipsePoints> circle = [] {
    std::array<Point, ellipsePoints> points{};
    for (int i = 0; i < ellipsePoints; ++i) {
      double angle = 2 * 3.14159265358979323846 * i / ellipsePoints;
      points[i] = {float(std::cos(angle)), float(std::sin(angle))};
      // The computed cosine of a quarter turn is tiny but not zero. Rounding at indices 0, 16, 32
      // and 48 makes the ellipse touch its box exactly.
      if (i % (ellipsePoints / 4) == 0)
        points[i] = {float(std::lround(points[i][0])), float(std::lround(points[i][1]))};
    }
    return points;
  }();
  return circle;
}

// Polygons on the unit square [-1, 1]², counter-clockwise, scaled by the half sides.
struct UnitPolygon {
  // The number of points in use; the rest of the array is ignored.
  int count;
  Point points[8];
};

// The polygons are convex and touch all four sides of the square, which boundingBox relies on for
// unrotated shapes. In the octagon a straight side is 2 * 0.414 = 0.828 long and a slanted one
// 0.586 * 1.414 = 0.828.
const UnitPolygon& unitPolygon(NodeShape::Kind kind) {
  // tan(22.5°): the regular octagon in a square.
  constexpr float octagonSide = 0.41421356f;
  static const UnitPolygon rectangle{4, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
  static const UnitPolygon diamond{4, {{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};
  static const UnitPolygon triangle{3, {{-1, -1}, {1, -1}, {0, 1}}};
  static const UnitPolygon hexagon{
      6, {{-1, 0}, {-0.5f, -1}, {0.5f, -1}, {1, 0}, {0.5f, 1}, {-0.5f, 1}}};
  static const UnitPolygon octagon{8,
                                   {{-octagonSide, -1},
                                    {octagonSide, -1},
                                    {1, -octagonSide},
                                    {1, octagonSide},
                                    {octagonSide, 1},
                                    {-octagonSide, 1},
                                    {-1, octagonSide},
                                    {-1, -octagonSide}}};
  static const UnitPolygon parallelogram{4, {{-1, -1}, {0.5f, -1}, {1, 1}, {-0.5f, 1}}};
  static const UnitPolygon trapezium{4, {{-1, -1}, {1, -1}, {0.5f, 1}, {-0.5f, 1}}};
  switch (kind) {
    case NodeShape::Diamond:
      return diamond;
    case NodeShape::Triangle:
      return triangle;
    case NodeShape::Hexagon:
      return hexagon;
    case NodeShape::Octagon:
      return octagon;
    case NodeShape::Parallelogram:
      return parallelogram;
    case NodeShape::Trapezium:
      return trapezium;
    // Ellipse, RoundRectangle and Note do not get here, as localOutlineOf handles them first.
    default:
      return rectangle;
  }
}

// Fills the front of points and returns how many are in use; entries beyond that are left unset.
// Both halves must be non-negative, which the constructor ensures.
int localOutlineOf(NodeShape::Kind kind, float halfWidth, float halfHeight, Outline& points) {
  float smallerHalf = std::min(halfWidth, halfHeight);
  switch (kind) {
    case NodeShape::Ellipse: {
      const auto& circle = unitCircle();
      for (int i = 0; i < ellipsePoints; ++i)
        points[i] = {circle[i][0] * halfWidth, circle[i][1] * halfHeight};
      return ellipsePoints;
    }
    case NodeShape::RoundRectangle: {
      // A quarter of the circle per corner, from the corner's centre.
      float radius = cornerShare * smallerHalf;
      const auto& circle = unitCircle();
      // The corners run counter-clockwise from the lower right, in step with the arcs below.
      const Point centers[4] = {{halfWidth - radius, -halfHeight + radius},
                                {halfWidth - radius, halfHeight - radius},
                                {-halfWidth + radius, halfHeight - radius},
                                {-halfWidth + radius, -halfHeight + radius}};
      constexpr int quarter = ellipsePoints / 4;
      int count = 0;
      for (int corner = 0; corner < 4; ++corner)
        for (int step = 0; step <= cornerSteps; ++step) {
          // Corner 0 starts at index 48, the lowest point of the circle, and ends at 64, which
          // wraps to 0, the rightmost. With halves 50 and 20 the radius is 8, and the arc runs
          // from (42, -20) to (50, -12).
          const Point& onCircle =
              circle[(3 * quarter + corner * quarter + step * quarter / cornerSteps) %
                     ellipsePoints];
          points[count++] = {centers[corner][0] + radius * onCircle[0],
                             centers[corner][1] + radius * onCircle[1]};
        }
      return count;
    }
    case NodeShape::Note: {
      // The upper right corner is cut off. With halves 50 and 20 the fold is 10, and the cut runs
      // from (50, 10) to (40, 20).
      float fold = foldShare * smallerHalf;
      points[0] = {-halfWidth, -halfHeight};
      points[1] = {halfWidth, -halfHeight};
      points[2] = {halfWidth, halfHeight - fold};
      points[3] = {halfWidth - fold, halfHeight};
      points[4] = {-halfWidth, halfHeight};
      return 5;
    }
    default: {
      const UnitPolygon& polygon = unitPolygon(kind);
      for (int i = 0; i < polygon.count; ++i)
        points[i] = {polygon.points[i][0] * halfWidth, polygon.points[i][1] * halfHeight};
      return polygon.count;
    }
  }
}

bool finiteCoordinate(float value) {
  return std::isfinite(value) && std::abs(value) <= largestCoordinate;
}

}  // namespace

// Matching is exact; empty or unknown text gives a rectangle.
NodeShape::Kind NodeShape::kindNamed(const std::string& text) {
  static const std::pair<const char*, Kind> names[] = {
      {NODE_SHAPE_RECTANGLE, Rectangle}, {NODE_SHAPE_ROUND_RECTANGLE, RoundRectangle},
      {NODE_SHAPE_ELLIPSE, Ellipse},     {NODE_SHAPE_DIAMOND, Diamond},
      {NODE_SHAPE_TRIANGLE, Triangle},   {NODE_SHAPE_HEXAGON, Hexagon},
      {NODE_SHAPE_OCTAGON, Octagon},     {NODE_SHAPE_PARALLELOGRAM, Parallelogram},
      {NODE_SHAPE_TRAPEZIUM, Trapezium}, {NODE_SHAPE_NOTE, Note},
  };
  if (text.empty())
    return Rectangle;
  for (const auto& [name, kind] : names)
    if (text == name)
      return kind;
  return Rectangle;
}

const StringProperty* NodeShape::shapeProperty(const Graph* graph) {
  // The lookup includes inherited properties. A missing one, or one of another type, gives null,
  // which computeBoundingBox takes to mean rectangles.
  return graph ? dynamic_cast<const StringProperty*>(graph->getProperty(VIEW_SHAPE)) : nullptr;
}

// Negative sizes count by their absolute value. A rotation that is not finite leaves the shape
// unturned, with cosine 1 and sine 0.
NodeShape::NodeShape(Kind kind, const Coord& center, const Size& size, double rotationDegrees)
    : shapeKind(kind),
      turned(rotationDegrees != 0 && std::isfinite(rotationDegrees)),
      centerX(center[0]),
      centerY(center[1]),
      centerZ(center[2]),
      depth(std::abs(size[2])),
      halfWidthOf(std::abs(size[0]) / 2),
      halfHeightOf(std::abs(size[1]) / 2),
      cosine(1),
      sine(0) {
  if (turned) {
    double radians = rotationDegrees * degreesToRadians;
    cosine = float(std::cos(radians));
    sine = float(std::sin(radians));
  }
}

void NodeShape::localOutline(std::vector<Coord>& points) const {
  Outline local;
  int count = localOutlineOf(shapeKind, halfWidthOf, halfHeightOf, local);
  // Replaces what the caller's vector held, so one vector can serve many nodes.
  points.clear();
  for (int i = 0; i < count; ++i)
    points.emplace_back(local[i][0], local[i][1], 0);
}

// Rotates counter-clockwise, then moves to the centre. At 90 degrees the local point (1, 0) lands
// one unit above the centre.
Coord NodeShape::toWorld(float along, float across) const {
  if (!turned)
    return Coord(centerX + along, centerY + across, 0);
  return Coord(centerX + along * cosine - across * sine, centerY + along * sine + across * cosine,
               0);
}

void NodeShape::outline(std::vector<Coord>& points) const {
  Outline local;
  int count = localOutlineOf(shapeKind, halfWidthOf, halfHeightOf, local);
  points.clear();
  for (int i = 0; i < count; ++i)
    points.push_back(toWorld(local[i][0], local[i][1]));
}

// The same formula as for the Note outline; the two must change together.
float NodeShape::noteFold() const {
  return foldShare * std::min(halfWidthOf, halfHeightOf);
}

// The inverse of toWorld: at 90 degrees a point one unit above the centre gives along 1 and across
// 0.
void NodeShape::toLocal(float x, float y, float& along, float& across) const {
  float dx = x - centerX, dy = y - centerY;
  along = turned ? dx * cosine + dy * sine : dx;
  across = turned ? -dx * sine + dy * cosine : dy;
}

bool NodeShape::contains(float x, float y) const {
  float along, across;
  toLocal(x, y, along, across);
  // Written as a negated test so that a NaN coordinate counts as outside. Points on the border are
  // inside.
  if (!(std::abs(along) <= halfWidthOf && std::abs(across) <= halfHeightOf))
    return false;
  switch (shapeKind) {
    case Rectangle:
      return true;
    case Ellipse: {
      // A flat ellipse would divide by zero below; the box test has already decided.
      if (halfWidthOf == 0 || halfHeightOf == 0)
        return true;
      float u = along / halfWidthOf, v = across / halfHeightOf;
      return u * u + v * v <= 1;
    }
    default: {
      Outline local;
      int count = localOutlineOf(shapeKind, halfWidthOf, halfHeightOf, local);
      // Inside a convex counter-clockwise polygon: on the left of every side.
      for (int i = 0; i < count; ++i) {
        const Point& a = local[i];
        const Point& b = local[(i + 1) % count];
        // A negative cross product puts the point to the right of the side. For a diamond with
        // halves of 10 and the point (8, 8), the side from (10, 0) to (0, 10) gives -80 + 20 =
        // -60, so it is outside.
        if ((b[0] - a[0]) * (across - a[1]) - (b[1] - a[1]) * (along - a[0]) < 0)
          return false;
      }
      return true;
    }
  }
}

// Returns the share of the segment from the centre to the point that lies inside the shape: 1 for
// a point inside, 0.25 for a rectangle of half width 10 and a point 40 to its right.
float NodeShape::insideShareToward(float x, float y) const {
  float along, across;
  toLocal(x, y, along, across);
  // Where the segment leaves the node's box, which contains tests first.
  auto slabShare = [](float offset, float half) {
    // An offset of zero takes the first branch, so the division never has a zero divisor.
    return std::abs(offset) <= half ? 1.f : half / std::abs(offset);
  };
  float share = std::min(slabShare(along, halfWidthOf), slabShare(across, halfHeightOf));
  switch (shapeKind) {
    case Rectangle:
      return share;
    case Ellipse: {
      if (halfWidthOf == 0 || halfHeightOf == 0)
        return share;
      float u = along / halfWidthOf, v = across / halfHeightOf;
      float squaredReach = u * u + v * v;
      // With halves 10 and 5 and the point (30, 20), u is 3 and v is 4, so the share is 1 / 5 =
      // 0.2, below the box's 0.25.
      return squaredReach <= 1 ? share : std::min(share, 1 / std::sqrt(squaredReach));
    }
    default: {
      Outline local;
      int count = localOutlineOf(shapeKind, halfWidthOf, halfHeightOf, local);
      // The point at share t is on the left of side a b while t * ahead + atCentre >= 0;
      // atCentre >= 0 since the centre is inside.
      for (int i = 0; i < count; ++i) {
        const Point& a = local[i];
        const Point& b = local[(i + 1) % count];
        float ahead = (b[0] - a[0]) * across - (b[1] - a[1]) * along;
        float atCentre = (b[1] - a[1]) * a[0] - (b[0] - a[0]) * a[1];
        // Only sides that the segment heads out through can limit it. For a diamond with halves of
        // 10 and the point (20, 20), ahead is -400 and atCentre 100, giving 0.25, the point (5,
        // 5). The lower bound of 0 absorbs rounding.
        if (ahead < 0)
          share = std::min(share, std::max(0.f, -atCentre / ahead));
      }
      return share;
    }
  }
}

// Separating axes: the box's two and the outward normal of each side of the outline.
bool NodeShape::meets(const BoundingBox& box) const {
  BoundingBox bounds = boundingBox();
  // These are the box's own two axes. Shapes that merely touch the box do meet it, and depth is
  // ignored.
  if (bounds[0][0] > box[1][0] || bounds[1][0] < box[0][0] || bounds[0][1] > box[1][1] ||
      bounds[1][1] < box[0][1])
    return false;
  // An unturned rectangle is its own bounding box, so no axis is left to test.
  if (shapeKind == Rectangle && !turned)
    return true;
  Outline local;
  int count = localOutlineOf(shapeKind, halfWidthOf, halfHeightOf, local);
  Point world[largestOutline];
  for (int i = 0; i < count; ++i) {
    Coord p = toWorld(local[i][0], local[i][1]);
    world[i] = {p[0], p[1]};
  }
  for (int i = 0; i < count; ++i) {
    const Point& a = world[i];
    const Point& b = world[(i + 1) % count];
    // For a counter-clockwise side this normal points outward, and reach is the outline's furthest
    // extent along it. For a diamond with halves of 10 at the origin and a box from (8, 8) to (12,
    // 12), the normal (10, 10) gives reach 100 but nearest 160, so they are apart although their
    // bounding boxes overlap.
    float normalX = b[1] - a[1], normalY = a[0] - b[0];
    float reach = a[0] * normalX + a[1] * normalY;
    // The box's corner least far along the normal.
    float nearest = (normalX > 0 ? box[0][0] : box[1][0]) * normalX +
                    (normalY > 0 ? box[0][1] : box[1][1]) * normalY;
    if (nearest > reach)
      return false;
  }
  return true;
}

BoundingBox NodeShape::boundingBox() const {
  float halfX = halfWidthOf, halfY = halfHeightOf;
  // An unturned shape fills its half sides exactly, so only turned ones need more work.
  if (turned) {
    float c = std::abs(cosine), s = std::abs(sine);
    if (shapeKind == Ellipse) {
      // The exact extent of a turned ellipse. With halves 3 and 4 at 45 degrees it is 3.54, where
      // a rectangle's would be 4.95.
      halfX = std::hypot(halfWidthOf * c, halfHeightOf * s);
      halfY = std::hypot(halfWidthOf * s, halfHeightOf * c);
    } else if (shapeKind == Rectangle) {
      // At 90 degrees, halves of 20 and 10 become 10 and 20.
      halfX = halfWidthOf * c + halfHeightOf * s;
      halfY = halfWidthOf * s + halfHeightOf * c;
    } else {
      Outline local;
      int count = localOutlineOf(shapeKind, halfWidthOf, halfHeightOf, local);
      // Starting from the centre does not widen the box, because the centre lies inside each
      // outline.
      float minX = 0, maxX = 0, minY = 0, maxY = 0;
      for (int i = 0; i < count; ++i) {
        float x = local[i][0] * cosine - local[i][1] * sine;
        float y = local[i][0] * sine + local[i][1] * cosine;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
      return BoundingBox(Coord(centerX + minX, centerY + minY, centerZ - depth / 2),
                         Coord(centerX + maxX, centerY + maxY, centerZ + depth / 2));
    }
  }
  return BoundingBox(Coord(centerX - halfX, centerY - halfY, centerZ - depth / 2),
                     Coord(centerX + halfX, centerY + halfY, centerZ + depth / 2));
}

// Sums are tested as well as parts: a centre of 8e29 and a half width of 8e29 each pass, but their
// sum is over the limit. computeBoundingBox leaves out nodes that fail.
bool NodeShape::isFinite() const {
  return finiteCoordinate(centerX) && finiteCoordinate(centerY) && finiteCoordinate(halfWidthOf) &&
         finiteCoordinate(halfHeightOf) && finiteCoordinate(centerX - halfWidthOf) &&
         finiteCoordinate(centerX + halfWidthOf) && finiteCoordinate(centerY - halfHeightOf) &&
         finiteCoordinate(centerY + halfHeightOf) && std::isfinite(cosine) && std::isfinite(sine);
}

// Finds the largest uniform scale that fits the content in the node, and the offsets that centre
// it, so that a node coordinate is scale * content + offset. A 200 by 200 content centred on (100,
// 100), in a 100 by 50 node at the origin, gets scale 0.25 and offsets of -25. When it returns
// false, the outputs must not be used, as scale may already be written.
bool NodeShape::placeContent(const BoundingBox& nodeBox, const BoundingBox& contentBox,
                             double& scale, double& offsetX, double& offsetY) {
  if (!nodeBox.isValid() || !contentBox.isValid())
    return false;
  constexpr double unbounded = std::numeric_limits<double>::infinity();
  // Content without width sets no limit here, so the height decides.
  double scaleX = contentBox.width() > 0 ? double(nodeBox.width()) / contentBox.width() : unbounded;
  double scaleY =
      contentBox.height() > 0 ? double(nodeBox.height()) / contentBox.height() : unbounded;
  scale = std::min(scaleX, scaleY);
  // Rejects a node box without extent, where scale is 0, and content that is a single point, where
  // it is infinite.
  if (!(scale > 0) || !std::isfinite(scale))
    return false;
  Coord nodeCenter = nodeBox.center();
  Coord contentCenter = contentBox.center();
  offsetX = nodeCenter[0] - scale * contentCenter[0];
  offsetY = nodeCenter[1] - scale * contentCenter[1];
  return true;
}

}  // namespace orv
