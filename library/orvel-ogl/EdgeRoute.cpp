/*
 * Builds an edge's route as a list of points, cuts it at the outlines of its end nodes, and
 * measures, dashes and strokes what is left. Curves are flattened into straight pieces while the
 * route is built, so the later steps deal with segments only. between() gives either a straight
 * line already cut, with both outlines empty, or a route from centre to centre with the outlines
 * that clip() cuts it by. Clipping and trimming change the points in place, while dashes() and
 * stroke() write their results elsewhere.
 */
#include "EdgeRoute.h"

#include <orvel/NodeShape.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace orv {

namespace {

// Straight pieces per cubic or quadratic piece: smooth at the sizes a curve is seen at, and a
// fixed count keeps a route the same whatever the zoom.
constexpr int curveSegments = 16;

double cross(QPointF a, QPointF b) {
  return a.x() * b.y() - a.y() * b.x();
}

double distance(QPointF a, QPointF b) {
  return std::hypot(b.x() - a.x(), b.y() - a.y());
}

// A vector of no length gives the null point rather than a division by zero; stroke() relies on
// this to recognise repeated points.
QPointF unit(QPointF v) {
  double length = std::hypot(v.x(), v.y());
  return length > 0 ? v / length : QPointF();
}

// Whether the point lies on the segment a-b, within a millionth of its length.
bool onSegment(QPointF point, QPointF a, QPointF b) {
  const QPointF along = b - a;
  const double lengthSquared = QPointF::dotProduct(along, along);
  if (!(lengthSquared > 0))
    return point == a;
  // The share must lie within 0 to 1 because a control beyond an end makes the curve overshoot its
  // chord. The cross product is the distance from the line times the length, so it is compared
  // with the squared length: a segment 10 long allows 0.00001 of deviation.
  const double share = QPointF::dotProduct(point - a, along) / lengthSquared;
  return share >= 0 && share <= 1 && std::abs(cross(point - a, along)) <= 1e-6 * lengthSquared;
}

// Appends the piece without p0, which the caller must have put in out already, so that adjoining
// pieces share one point instead of repeating it.
void appendCubic(QPointF p0, QPointF c1, QPointF c2, QPointF p1, std::vector<QPointF>& out) {
  // A piece whose controls lie on its chord is that straight line (the sides of a rounded box
  // are written so): one segment, not many that bunch at its ends, where a hairline of pieces
  // under a pixel long loses pixels and looks dashed.
  if (onSegment(c1, p0, p1) && onSegment(c2, p0, p1)) {
    out.push_back(p1);
    return;
  }
  for (int i = 1; i <= curveSegments; ++i) {
    double t = double(i) / curveSegments, u = 1 - t;
    out.push_back(u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p1);
  }
}

// Where the segment a-b crosses the outline's sides, as shares of a-b, in increasing order.
std::vector<double> crossings(QPointF a, QPointF b, const QPolygonF& outline) {
  std::vector<double> shares;
  QPointF direction = b - a;
  int count = int(outline.size());
  for (int i = 0; i < count; ++i) {
    QPointF p = outline[i], q = outline[(i + 1) % count];
    QPointF side = q - p;
    // Zero when the segment and the side are parallel or either has no length; there is then no
    // single crossing to divide out.
    double denominator = cross(direction, side);
    if (denominator == 0)
      continue;
    // Solves a + s * direction = p + r * side for both shares. For a segment from (0,0) to (10,0)
    // and a side from (4,-1) to (4,1), the denominator is 20, s is 8 / 20 = 0.4 and r is 10 / 20 =
    // 0.5. Both ends count, so a crossing at a corner can be listed once for each of its two
    // sides.
    double alongSegment = cross(p - a, side) / denominator;
    double alongSide = cross(p - a, direction) / denominator;
    if (alongSegment >= 0 && alongSegment <= 1 && alongSide >= 0 && alongSide <= 1)
      shares.push_back(alongSegment);
  }
  std::sort(shares.begin(), shares.end());
  return shares;
}

bool inside(const QPolygonF& outline, QPointF p) {
  return outline.containsPoint(p, Qt::OddEvenFill);
}

// A position on the route: the segment's index and the share along it.
struct RoutePosition {
  size_t segment;
  double share;
  bool operator<(const RoutePosition& o) const {
    return segment != o.segment ? segment < o.segment : share < o.share;
  }
};

QPointF positionPoint(const std::vector<QPointF>& points, RoutePosition at) {
  return points[at.segment] + at.share * (points[at.segment + 1] - points[at.segment]);
}

// A point a little way along the segment from the crossing, to tell which side the route goes.
QPointF nudged(const std::vector<QPointF>& points, RoutePosition at, double towards) {
  QPointF a = points[at.segment], b = points[at.segment + 1];
  double length = distance(a, b);
  // The step is 0.001 units on segments longer than 10 and a ten-thousandth of the segment on
  // shorter ones, so it stays small against both. The clamp below keeps the point on its own
  // segment, even for a crossing at a vertex.
  double step = length > 0 ? std::min(1e-4, 1e-3 / length) : 0;
  return a + std::clamp(at.share + towards * step, 0.0, 1.0) * (b - a);
}

}  // namespace

EdgeRoute::EdgeRoute(std::vector<QPointF> points) : vertices(std::move(points)) {}

EdgeRoute EdgeRoute::polyline(QPointF source, const std::vector<QPointF>& bends, QPointF target) {
  std::vector<QPointF> points;
  points.reserve(bends.size() + 2);
  points.push_back(source);
  points.insert(points.end(), bends.begin(), bends.end());
  points.push_back(target);
  return EdgeRoute(std::move(points));
}

// Goes straight from the source to the first control, through cubic pieces that each share an end
// control with the next, then straight to the target.
EdgeRoute EdgeRoute::spline(QPointF source, const std::vector<QPointF>& controls, QPointF target) {
  std::vector<QPointF> points{source};
  size_t i = 0;
  if (!controls.empty())
    points.push_back(controls[0]);
  for (; i + 3 < controls.size(); i += 3)
    appendCubic(controls[i], controls[i + 1], controls[i + 2], controls[i + 3], points);
  // i is at the last control already on the route, so the leftovers start one further. With five
  // controls, the cubic takes 0 to 3 and control 4 becomes a plain corner before the target.
  for (++i; i < controls.size(); ++i)
    points.push_back(controls[i]);
  points.push_back(target);
  return EdgeRoute(std::move(points));
}

// Groups the controls as spline() does, but the first and last controls are themselves the ends of
// the route.
EdgeRoute EdgeRoute::curve(const std::vector<QPointF>& controls) {
  std::vector<QPointF> points;
  if (controls.empty())
    return EdgeRoute();
  points.push_back(controls[0]);
  size_t i = 0;
  for (; i + 3 < controls.size(); i += 3)
    appendCubic(controls[i], controls[i + 1], controls[i + 2], controls[i + 3], points);
  for (++i; i < controls.size(); ++i)
    points.push_back(controls[i]);
  return EdgeRoute(std::move(points));
}

EdgeRoute EdgeRoute::bowed(QPointF source, QPointF target, double offset) {
  if (offset == 0)
    return polyline(source, {}, target);
  QPointF along = target - source;
  QPointF left = unit(QPointF(-along.y(), along.x()));
  // The quadratic curve's middle lies half way to its control point.
  QPointF control = (source + target) / 2 + 2 * offset * left;
  std::vector<QPointF> points{source};
  for (int i = 1; i <= curveSegments; ++i) {
    double t = double(i) / curveSegments, u = 1 - t;
    points.push_back(u * u * source + 2 * u * t * control + t * t * target);
  }
  return EdgeRoute(std::move(points));
}

// False means that a straight line has nothing left between its nodes. For other routes true says
// nothing about overlap: they come back uncut, and clip() is what finds that out.
bool EdgeRoute::between(const NodeShape& source, const NodeShape& target,
                        const std::vector<QPointF>& bends, bool spline, double offset,
                        EdgeRoute& route, QPolygonF& sourceOutline, QPolygonF& targetOutline) {
  // The straight case leaves both outlines empty, and clip() does not cut at an outline of fewer
  // than three points, so it passes an already cut line through unchanged.
  sourceOutline.clear();
  targetOutline.clear();
  // A straight line between polygons is cut without building them; an ellipse is drawn as a
  // polygon, where the line must stop.
  if (bends.empty() && offset == 0 && source.kind() != NodeShape::Ellipse &&
      target.kind() != NodeShape::Ellipse)
    return straight(source, target, route);
  const Coord from = source.toWorld(0, 0), to = target.toWorld(0, 0);
  const QPointF start(from[0], from[1]), end(to[0], to[1]);
  // Bends take precedence: the offset counts only for an edge without any.
  if (!bends.empty())
    route = spline ? EdgeRoute::spline(start, bends, end) : EdgeRoute::polyline(start, bends, end);
  else
    route = EdgeRoute::bowed(start, end, offset);
  std::vector<Coord> points;
  for (auto [shape, outline] : {std::pair(&source, &sourceOutline), {&target, &targetOutline}}) {
    shape->outline(points);
    outline->reserve(int(points.size()));
    for (const Coord& p : points)
      *outline << QPointF(p[0], p[1]);
  }
  return true;
}

bool EdgeRoute::straight(const NodeShape& source, const NodeShape& target, EdgeRoute& route) {
  const Coord from = source.toWorld(0, 0), to = target.toWorld(0, 0);
  const float leaving = source.insideShareToward(to[0], to[1]);
  const float entering = target.insideShareToward(from[0], from[1]);
  route.vertices.clear();
  // Each share is measured from its own centre, so a sum of 1 or more means the shapes meet or
  // overlap along the line. With centres 10 apart, shares of 0.2 and 0.3 leave the part from 2 to
  // 7. Written as a negation, the test also refuses NaN.
  if (!(leaving + entering < 1))
    return false;
  const QPointF start(from[0], from[1]), end(to[0], to[1]);
  route.vertices = {start + leaving * (end - start), end + entering * (start - end)};
  return true;
}

// Spreads count edges evenly about the straight line: with a spacing of 4, three edges get -4, 0
// and 4, and two get -2 and 2. A lone edge gets 0, which bowed() draws straight.
double EdgeRoute::parallelOffset(int index, int count, double spacing) {
  return (index - (count - 1) / 2.0) * spacing;
}

// Each failure empties the route as well as returning false, so no uncut points are left behind.
bool EdgeRoute::clip(const QPolygonF& sourceOutline, const QPolygonF& targetOutline) {
  if (isEmpty()) {
    vertices.clear();
    return false;
  }
  const size_t segments = vertices.size() - 1;
  // These bounds keep the whole route; an end that does not lie inside its outline stays uncut.
  RoutePosition start{0, 0}, end{segments - 1, 1};
  // The first place where the route goes from inside the source to outside it.
  if (sourceOutline.size() >= 3 && inside(sourceOutline, vertices.front())) {
    bool found = false;
    // Segments and shares are visited in order, so the first match is the nearest exit. A crossing
    // after which the nudged point is still inside, such as a touched corner, is passed over.
    for (size_t s = 0; s < segments && !found; ++s)
      for (double share : crossings(vertices[s], vertices[s + 1], sourceOutline))
        if (!inside(sourceOutline, nudged(vertices, {s, share}, 1))) {
          start = {s, share};
          found = true;
          break;
        }
    if (!found) {
      vertices.clear();
      return false;
    }
  }
  // The last place where the route goes from outside the target to inside it.
  if (targetOutline.size() >= 3 && inside(targetOutline, vertices.back())) {
    bool found = false;
    // Searches backwards from the target, nudging towards the source. s is unsigned, so it is
    // tested before it is decremented and the loop ends after segment 0.
    for (size_t s = segments; s-- > 0 && !found;) {
      std::vector<double> shares = crossings(vertices[s], vertices[s + 1], targetOutline);
      for (auto share = shares.rbegin(); share != shares.rend(); ++share)
        if (!inside(targetOutline, nudged(vertices, {s, *share}, -1))) {
          end = {s, *share};
          found = true;
          break;
        }
    }
    if (!found) {
      vertices.clear();
      return false;
    }
  }
  // The route enters the target before it has left the source when the nodes overlap along it, for
  // instance with a start at share 0.6 and an end at 0.5 of one segment.
  if (!(start < end)) {
    vertices.clear();
    return false;
  }
  std::vector<QPointF> clipped{positionPoint(vertices, start)};
  // Keeps the vertices strictly between the cuts: from segment 0 to segment 2, those are vertices
  // 1 and 2.
  for (size_t v = start.segment + 1; v <= end.segment; ++v)
    clipped.push_back(vertices[v]);
  clipped.push_back(positionPoint(vertices, end));
  vertices = std::move(clipped);
  return true;
}

void EdgeRoute::trimStart(double length) {
  std::reverse(vertices.begin(), vertices.end());
  trimEnd(length);
  std::reverse(vertices.begin(), vertices.end());
}

// Drops whole segments until the rest of the length fits within one, then moves the last point
// back along it. Trimming 5 from a route that ends with pieces of 10 and 3 removes the 3 and
// shortens the 10 to 8. A length that uses up the route leaves it empty, not as a single point.
void EdgeRoute::trimEnd(double length) {
  while (length > 0 && vertices.size() >= 2) {
    QPointF last = vertices.back(), before = vertices[vertices.size() - 2];
    double piece = distance(before, last);
    if (piece > length) {
      vertices.back() = last + (before - last) * (length / piece);
      return;
    }
    length -= piece;
    vertices.pop_back();
  }
  if (vertices.size() == 1)
    vertices.clear();
}

double EdgeRoute::length() const {
  double total = 0;
  for (size_t i = 1; i < vertices.size(); ++i)
    total += distance(vertices[i - 1], vertices[i]);
  return total;
}

QPointF EdgeRoute::pointAt(double at, QPointF* direction) const {
  if (vertices.empty())
    return QPointF();
  for (size_t i = 1; i < vertices.size(); ++i) {
    double piece = distance(vertices[i - 1], vertices[i]);
    // The last segment takes whatever distance remains, so a distance past the route's end gives
    // its last point, and the clamp turns a negative one into the first.
    if (at <= piece || i + 1 == vertices.size()) {
      if (direction)
        *direction = unit(vertices[i] - vertices[i - 1]);
      double share = piece > 0 ? std::clamp(at / piece, 0.0, 1.0) : 0;
      return vertices[i - 1] + share * (vertices[i] - vertices[i - 1]);
    }
    at -= piece;
  }
  if (direction)
    *direction = QPointF();
  return vertices.front();
}

// Points outwards, away from the route: for a route from (0,0) to (10,0) it is (-1,0), and
// endDirection() is (1,0). Both skip points equal to the end, which would give no direction.
QPointF EdgeRoute::startDirection() const {
  for (size_t i = 1; i < vertices.size(); ++i)
    if (vertices[i] != vertices[0])
      return unit(vertices[0] - vertices[i]);
  return QPointF();
}

QPointF EdgeRoute::endDirection() const {
  for (size_t i = vertices.size(); i-- > 1;)
    if (vertices[i - 1] != vertices.back())
      return unit(vertices.back() - vertices[i - 1]);
  return QPointF();
}

std::vector<std::vector<QPointF>> EdgeRoute::dashes(double on, double off) const {
  if (isEmpty())
    return {};
  // Without this test, lengths of zero for both would keep the loop below from ever advancing.
  if (!(on > 0 && off > 0))
    return {vertices};
  std::vector<std::vector<QPointF>> pieces;
  bool drawing = true;
  // Carried over from segment to segment, so a dash continues round a vertex. With on 3 and off 2,
  // a route 10 long gives dashes from 0 to 3 and from 5 to 8.
  double left = on;  // of the current dash or gap
  std::vector<QPointF> current{vertices[0]};
  for (size_t i = 1; i < vertices.size(); ++i) {
    QPointF from = vertices[i - 1], to = vertices[i];
    double piece = distance(from, to);
    double done = 0;
    while (piece - done > left) {
      done += left;
      QPointF at = from + (to - from) * (done / piece);
      if (drawing) {
        current.push_back(at);
        pieces.push_back(std::move(current));
        current.clear();
      } else {
        current = {at};
      }
      drawing = !drawing;
      left = drawing ? on : off;
    }
    left -= piece - done;
    if (drawing)
      current.push_back(to);
  }
  if (drawing && current.size() >= 2)
    pieces.push_back(std::move(current));
  return pieces;
}

// Appends two triangles per segment to whatever triangles already holds. The ends are flat, with
// nothing added beyond the first and last points.
void EdgeRoute::stroke(const std::vector<QPointF>& polyline, double halfWidth,
                       std::vector<QPointF>& triangles) {
  QPointF previousNormal;
  bool hasPrevious = false;
  for (size_t i = 1; i < polyline.size(); ++i) {
    QPointF a = polyline[i - 1], b = polyline[i];
    QPointF direction = unit(b - a);
    // The previous normal is kept across a repeated point, so the join there is still filled.
    if (direction.isNull())
      continue;
    QPointF normal(-direction.y() * halfWidth, direction.x() * halfWidth);
    triangles.insert(triangles.end(),
                     {a + normal, b + normal, b - normal, a + normal, b - normal, a - normal});
    if (hasPrevious) {
      // The bevel fills the wedge on the outer side of the turn.
      double turn = cross(previousNormal, normal);
      // A positive turn bends towards the normal's side, so the gap opens on the opposite one.
      // Going from direction (1,0) to (0,1), the normals are (0,h) and (-h,0), the cross product
      // is h * h, and the wedge lies between (0,-h) and (h,0) from the vertex.
      if (turn > 0)
        triangles.insert(triangles.end(), {a, a - previousNormal, a - normal});
      else if (turn < 0)
        triangles.insert(triangles.end(), {a, a + previousNormal, a + normal});
    }
    previousNormal = normal;
    hasPrevious = true;
  }
}

}  // namespace orv
