#ifndef ORVEL_OGL_EDGEROUTE_H
#define ORVEL_OGL_EDGEROUTE_H

#include <QPointF>
#include <QPolygonF>

#include <vector>

namespace orv {

class NodeShape;

// The path an edge is drawn along, as a polyline in the plane of its graph: built from the
// layout's bends or spline control points (or bowed aside when several edges join the same two
// nodes), cut where it leaves its source's outline and enters its target's, shortened for the
// arrowheads, split into dashes and stroked into triangles.
class EdgeRoute {
 public:
  EdgeRoute() = default;
  explicit EdgeRoute(std::vector<QPointF> points);

  // Straight pieces from the source's centre through the bends to the target's centre.
  static EdgeRoute polyline(QPointF source, const std::vector<QPointF>& bends, QPointF target);
  // The piecewise cubic curve p0, c1, c2, p1, … (1 + 3k points), joined by straight pieces to
  // the centres so that a curve stopping short of an outline still meets it. Control points of
  // another count keep their curve pieces and run straight through the rest.
  static EdgeRoute spline(QPointF source, const std::vector<QPointF>& controls, QPointF target);
  // The piecewise cubic curve p0, c1, c2, p1, … (1 + 3k points) alone; control points of another
  // count keep their curve pieces and run straight through the rest.
  static EdgeRoute curve(const std::vector<QPointF>& controls);
  // An arc from centre to centre whose middle lies offset to the left of the direction from
  // source to target (to the right when negative); straight when the offset is 0.
  static EdgeRoute bowed(QPointF source, QPointF target, double offset);
  // The straight line from the source's centre to the target's, already cut where it leaves
  // the one and enters the other, exactly for every outline (the true ellipse, not its
  // polygon): what clip() gives a straight route, without building the outlines. False, with no
  // points, when nothing of it lies outside both.
  static bool straight(const NodeShape& source, const NodeShape& target, EdgeRoute& route);
  // The route an edge is drawn along, as the drawing builds it (and the picker may): straight
  // between its ends' shapes, through its bends (along their curve when spline), or bowed aside
  // by offset when it has no bends. A straight line between polygons comes back already cut,
  // with empty outlines; any other route comes with both ends' outlines, which clip() or an
  // EdgeFigure cuts it at. False when nothing of a straight line lies outside both ends.
  static bool between(const NodeShape& source, const NodeShape& target,
                      const std::vector<QPointF>& bends, bool spline, double offset,
                      EdgeRoute& route, QPolygonF& sourceOutline, QPolygonF& targetOutline);
  // The sideways offset of edge number index among count edges joining the same two nodes,
  // spacing apart and centred on the straight line; edges running the other way take the
  // negated offset so that all of them bow relative to one direction.
  static double parallelOffset(int index, int count, double spacing);

  // Cuts the route where it last leaves the source outline and where it first enters the
  // target outline after that. An empty outline cuts nothing. False, with no points left, when
  // nothing of the route lies outside both (overlapping ends).
  bool clip(const QPolygonF& sourceOutline, const QPolygonF& targetOutline);
  // Removes length from the start or end, as an arrowhead's setback; the route keeps at least
  // its end point.
  void trimStart(double length);
  void trimEnd(double length);

  const std::vector<QPointF>& points() const { return vertices; }
  bool isEmpty() const { return vertices.size() < 2; }
  double length() const;
  // The point at a distance along the route (clamped to the ends), and the route's unit
  // direction there.
  QPointF pointAt(double distance, QPointF* direction = nullptr) const;
  // Unit vectors pointing out of the route at its ends, along its first and last pieces: the
  // way an arrowhead at that end points.
  QPointF startDirection() const;
  QPointF endDirection() const;

  // The drawn pieces of a line dashed `on` long with `off` gaps, the pattern starting at the
  // source; the whole route when either is not positive.
  std::vector<std::vector<QPointF>> dashes(double on, double off) const;
  // Triangles (three points each, appended to triangles) covering a line halfWidth either side
  // of the polyline, its pieces joined by bevels.
  static void stroke(const std::vector<QPointF>& polyline, double halfWidth,
                     std::vector<QPointF>& triangles);

 private:
  std::vector<QPointF> vertices;
};

}  // namespace orv

#endif
