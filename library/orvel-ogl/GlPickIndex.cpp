#include <orvel/GlPickIndex.h>

#include <orvel/BooleanProperty.h>
#include <orvel/Camera.h>
#include <orvel/DoubleProperty.h>
#include <orvel/GlGraphInputData.h>
#include <orvel/GlGraphRenderingParameters.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/NodeShape.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>
#include <orvel/ViewProperties.h>

#include "ClampedInteger.h"
#include "DefaultFontSize.h"
#include "EdgeRoute.h"
#include "PackedBoxTree.h"
#include "ParallelEdges.h"

#include <absl/container/flat_hash_map.h>
#include <absl/container/inlined_vector.h>
#include <absl/numeric/bits.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <future>
#include <limits>
#include <utility>

namespace orv {

namespace {

using Box = PackedBoxTree::Box;

// Past this many elements changed since the last build, one rebuild is cheaper than testing
// them all beside the trees at every pick.
constexpr size_t looseElementLimit = 512;

// Coordinates beyond this are taken for corrupt input: such an element is never picked.
bool isUsable(double value) {
  return std::abs(value) <= double(1e30f);
}

bool isUsable(const Coord& point) {
  return isUsable(point[0]) && isUsable(point[1]);
}

struct Point {
  float x, y;
};

float squaredDistance(Point point, Point from, Point to) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float length = dx * dx + dy * dy;
  float t = length > 0 ? ((point.x - from.x) * dx + (point.y - from.y) * dy) / length : 0;
  t = std::clamp(t, 0.f, 1.f);
  const float ex = from.x + t * dx - point.x, ey = from.y + t * dy - point.y;
  return ex * ex + ey * ey;
}

// Whether the box's corners do not all lie strictly on one side of the segment's line: with
// their boxes meeting, whether the segment and the box share a point (the axes that can
// separate them). The side is linear in the corner, so the two corners farthest to the left and
// to the right tell it for all four, and the line's slope names them. In double, where the
// products of floats are exact and so is the sign of their difference, and no division is
// made: a pick tests hundreds of segments, and whether each meets is too irregular to guess.
inline bool lineMeetsBox(Point from, Point to, const Box& box) {
  const double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
  auto side = [&](float x, float y) {
    return dx * (double(y) - from.y) - dy * (double(x) - from.x);
  };
  // The side grows with y where dx > 0 and falls with x where dy > 0.
  const double leftmost = side(dy >= 0 ? box.minX : box.maxX, dx >= 0 ? box.maxY : box.minY);
  const double rightmost = side(dy >= 0 ? box.maxX : box.minX, dx >= 0 ? box.minY : box.maxY);
  return (leftmost >= 0) & (rightmost <= 0);
}

inline bool segmentMeetsBox(Point from, Point to, const Box& box) {
  return std::min(from.x, to.x) <= box.maxX && box.minX <= std::max(from.x, to.x) &&
         std::min(from.y, to.y) <= box.maxY && box.minY <= std::max(from.y, to.y) &&
         lineMeetsBox(from, to, box);
}

// A node's box and its outline's tests round differently, so that a point a unit in the last
// place outside the box can lie in the outline. The slack of an axis is far more than they can
// disagree by, a few units in the last place of the larger bound.
double roundingSlack(float low, float high) {
  return std::max(std::abs(double(low)), std::abs(double(high))) * 0x1p-18 + 0x1p-126;
}

// The box grown by its slack on every side, so that it holds every point its outline holds.
Box withRoundingSlack(const Box& box) {
  const double slackX = roundingSlack(box.minX, box.maxX);
  const double slackY = roundingSlack(box.minY, box.maxY);
  return {float(box.minX - slackX), float(box.minY - slackY), float(box.maxX + slackX),
          float(box.maxY + slackY)};
}

// A box within the one that withRoundingSlack grew it from: it is shrunk by twice its own slack,
// which is no less than the slack it was grown by, and far more than a rounding. What meets it
// meets the box it was grown from. (Shrunk past its centre, it is met only by what spans the
// middle of that box.)
Box withoutRoundingSlack(const Box& grown) {
  const double slackX = 2 * roundingSlack(grown.minX, grown.maxX);
  const double slackY = 2 * roundingSlack(grown.minY, grown.maxY);
  return {float(grown.minX + slackX), float(grown.minY + slackY), float(grown.maxX - slackX),
          float(grown.maxY - slackY)};
}

// A node entry's mark: the node is an unturned rectangle, whose outline is its box, so that a
// box it meets well inside is met without reading the graph.
constexpr unsigned char noMark = 0;
constexpr unsigned char plainRectangle = 1;

// An entry that is one straight segment outside both ends' outlines (a straight edge clipped by
// its ends, or a long edge's piece away from them): its box and these marks tell the segment,
// so that it is tested without reading the graph. The segment runs between two opposite
// corners of the box.
constexpr unsigned char clearStraightPiece = 1;
constexpr unsigned char risingPiece = 2;
// An entry that is one straight segment of the route through the ends' centres, which may run
// into an end's outline (a long edge's piece near an end): what misses the segment misses that
// stretch of the edge, and only what meets it is tested against the drawn route.
constexpr unsigned char uncutStraightPiece = 4;

unsigned char markOfSegment(Point from, Point to, bool clearOfEnds = true) {
  return (clearOfEnds ? clearStraightPiece : uncutStraightPiece) |
         ((to.x - from.x) * (to.y - from.y) >= 0 ? risingPiece : 0);
}

Box boxOfSegment(Point from, Point to) {
  return {std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x),
          std::max(from.y, to.y)};
}

bool segmentOfPiece(const Box& box, unsigned char mark, Point& from, Point& to) {
  if (!(mark & (clearStraightPiece | uncutStraightPiece)))
    return false;
  from = {box.minX, mark & risingPiece ? box.minY : box.maxY};
  to = {box.maxX, mark & risingPiece ? box.maxY : box.minY};
  return true;
}

// What building an edge's drawn route reuses from one edge to the next.
struct RouteScratch {
  EdgeRoute drawn;
  std::vector<QPointF> bends;
  QPolygonF sourceOutline, targetOutline;

  // The route the drawing strokes (EdgeRoute::between), cut at the ends' outlines as its figure
  // cuts it; false when nothing of it shows.
  bool build(const NodeShape& source, const NodeShape& target, bool spline, double offset) {
    return EdgeRoute::between(source, target, bends, spline, offset, drawn, sourceOutline,
                              targetOutline) &&
           drawn.clip(sourceOutline, targetOutline);
  }
};

// The edges drawn bowed aside, by id, and the default font size that spaces them.
struct BowedEdges {
  absl::flat_hash_map<unsigned int, ParallelEdge> byId;
  double fontSize = 0;
};

// What the exact tests read, looked up once per pick. Edges are always edges of the graph.
class DrawnElements {
 public:
  DrawnElements(const Graph* graph, const LayoutProperty* layout, const SizeProperty* size,
                const DoubleProperty* rotation, const DoubleProperty* edgeWidth,
                const StringProperty* shape, const BowedEdges& bowed)
      : graph(graph),
        layout(layout),
        size(size),
        rotation(rotation),
        edgeWidth(edgeWidth),
        shape(shape),
        spline(dynamic_cast<const BooleanProperty*>(graph->getProperty(VIEW_EDGE_SPLINE))),
        bowed(bowed) {}

  Size sizeOf(node n) const { return size->getNodeValue(n); }

  // Half the line's width, 0 for a hairline or a width that cannot be drawn.
  float halfWidthOf(edge e) const {
    const double width = edgeWidth ? edgeWidth->getEdgeValue(e) : 0;
    return width > 0 && isUsable(width) ? float(width / 2) : 0;
  }

  NodeShape shapeOf(node n) const {
    return NodeShape(shape ? NodeShape::kindNamed(shape->getNodeValue(n)) : NodeShape::Rectangle,
                     layout->getNodeValue(n), size->getNodeValue(n), rotation->getNodeValue(n));
  }

  // Drawn as its box: a rectangle, not turned.
  bool isPlainRectangle(node n) const {
    if (shape && NodeShape::kindNamed(shape->getNodeValue(n)) != NodeShape::Rectangle)
      return false;
    const double degrees = rotation->getNodeValue(n);
    return degrees == 0 || !std::isfinite(degrees);
  }

  // Every outline lies within the node's rectangle, so the rectangle's box holds any shape.
  Box boxOf(node n) const {
    const NodeShape rectangle(NodeShape::Rectangle, layout->getNodeValue(n), size->getNodeValue(n),
                              rotation->getNodeValue(n));
    if (!rectangle.isFinite())
      return Box::empty();
    const BoundingBox box = rectangle.boundingBox();
    return withRoundingSlack({box[0][0], box[0][1], box[1][0], box[1][1]});
  }

  // How far aside a parallel edge bows; 0 for a route of its own or a straight line.
  double offsetOf(edge e) const {
    if (bowed.byId.empty())
      return 0;
    const auto found = bowed.byId.find(e.id);
    return found == bowed.byId.end() ? 0 : found->second.offset(bowed.fontSize);
  }

  // The arc of a parallel edge from centre to centre, as the renderer draws it before its ends
  // cut it; false when its geometry is unusable.
  bool bowedRouteOf(edge e, double offset, std::vector<Point>& route) const {
    route.clear();
    const std::pair<node, node>& ends = graph->endsOfOwnEdge(e);
    const Coord from = layout->getNodeValue(ends.first), to = layout->getNodeValue(ends.second);
    if (!isUsable(from) || !isUsable(to) || !isUsable(offset))
      return false;
    const EdgeRoute arc =
        EdgeRoute::bowed(QPointF(from[0], from[1]), QPointF(to[0], to[1]), offset);
    for (const QPointF& point : arc.points()) {
      if (!isUsable(point.x()) || !isUsable(point.y()))
        return false;
      route.push_back({float(point.x()), float(point.y())});
    }
    return true;
  }

  // Holds the whole drawn route: both centres and every bend or control point, or the arc.
  Box boxOf(edge e) const {
    const std::pair<node, node>& ends = graph->endsOfOwnEdge(e);
    const Coord from = layout->getNodeValue(ends.first), to = layout->getNodeValue(ends.second);
    if (!isUsable(from) || !isUsable(to))
      return Box::empty();
    Box box{std::min(from[0], to[0]), std::min(from[1], to[1]), std::max(from[0], to[0]),
            std::max(from[1], to[1])};
    if (const double offset = offsetOf(e); offset != 0) {
      std::vector<Point> arc;
      if (!bowedRouteOf(e, offset, arc))
        return Box::empty();
      for (const Point point : arc)
        box.expand({point.x, point.y, point.x, point.y});
      return box;
    }
    for (const Coord& bend : layout->getEdgeValue(e)) {
      if (!isUsable(bend))
        return Box::empty();
      box.expand({bend[0], bend[1], bend[0], bend[1]});
    }
    return box;
  }

  bool isCurved(edge e) const {
    return spline && spline->getEdgeValue(e) && isCurve(layout->getEdgeValue(e));
  }
  // With at least one cubic piece; points past the last whole piece are run through straight.
  static bool isCurve(const std::vector<Coord>& points) { return points.size() >= 4; }

  // False when the edge surely misses the box: a straight edge is drawn on the segment
  // between its ends' centres, so one test against that segment spares building its route.
  bool mayMeet(edge e, const Box& box) const {
    const std::pair<node, node>& ends = graph->endsOfOwnEdge(e);
    if (!isStraight(e))
      return true;
    const Coord from = layout->getNodeValue(ends.first), to = layout->getNodeValue(ends.second);
    return segmentMeetsBox({from[0], from[1]}, {to[0], to[1]}, box);
  }

  // Drawn as the segment between its ends' centres.
  bool isStraight(edge e) const { return layout->getEdgeValue(e).empty() && offsetOf(e) == 0; }
  // The stretch of a straight edge that shows outside its ends' outlines, as it is drawn; false
  // when nothing of it shows or its geometry is unusable.
  bool stretchOfStraight(edge e, RouteScratch& scratch, Point& from, Point& to) const {
    const std::pair<node, node>& ends = graph->endsOfOwnEdge(e);
    const NodeShape source = shapeOf(ends.first), target = shapeOf(ends.second);
    scratch.bends.clear();
    if (!source.isFinite() || !target.isFinite() || !scratch.build(source, target, false, 0))
      return false;
    const std::vector<QPointF>& points = scratch.drawn.points();
    from = {float(points.front().x()), float(points.front().y())};
    to = {float(points.back().x()), float(points.back().y())};
    return true;
  }

  // The edge as it is drawn (EdgeRoute::between builds the drawing's route); false when nothing
  // of it shows outside its end nodes or its geometry is unusable.
  bool routeOf(edge e, RouteScratch& scratch, std::vector<Point>& route) const {
    route.clear();
    const std::vector<Coord>& bends = layout->getEdgeValue(e);
    const double offset = bends.empty() ? offsetOf(e) : 0;
    const std::pair<node, node>& ends = graph->endsOfOwnEdge(e);
    const NodeShape source = shapeOf(ends.first), target = shapeOf(ends.second);
    if (!source.isFinite() || !target.isFinite() || !isUsable(offset))
      return false;
    scratch.bends.clear();
    for (const Coord& bend : bends) {
      if (!isUsable(bend))
        return false;
      scratch.bends.emplace_back(bend[0], bend[1]);
    }
    if (!scratch.build(source, target, spline && spline->getEdgeValue(e), offset))
      return false;
    for (const QPointF& point : scratch.drawn.points()) {
      if (!isUsable(point.x()) || !isUsable(point.y()))
        return false;
      route.push_back({float(point.x()), float(point.y())});
    }
    return true;
  }

  const Graph* graph;

 private:
  const LayoutProperty* layout;
  const SizeProperty* size;
  const DoubleProperty* rotation;
  const DoubleProperty* edgeWidth;
  const StringProperty* shape;
  const BooleanProperty* spline;
  const BowedEdges& bowed;
};

bool routeNearPoint(const std::vector<Point>& route, Point point, float tolerance) {
  if (route.size() == 1)
    return squaredDistance(point, route[0], route[0]) <= tolerance * tolerance;
  for (size_t i = 0; i + 1 < route.size(); ++i)
    if (squaredDistance(point, route[i], route[i + 1]) <= tolerance * tolerance)
      return true;
  return false;
}

bool routeMeetsBox(const std::vector<Point>& route, const Box& box) {
  if (route.size() == 1)
    return segmentMeetsBox(route[0], route[0], box);
  for (size_t i = 0; i + 1 < route.size(); ++i)
    if (segmentMeetsBox(route[i], route[i + 1], box))
      return true;
  return false;
}

// A long edge's box would cover much of the drawing and make a candidate of it at every pick:
// long straight or bent edges are held in pieces, each boxing a stretch of the route's points
// of at most a few typical edge lengths, the pieces adding at most half as many entries again.
// They have a tree of their own, so that the boxes of short edges stay tight at every level.
void buildEdgeTrees(const Graph* graph, const LayoutProperty* layout, const DrawnElements& drawn,
                    PackedBoxTree& shortEdges, std::vector<PackedBoxTree>& longEdges,
                    std::vector<unsigned int>& longEdgesLast) {
  const std::vector<edge>& edges = graph->edges();
  std::vector<Point> route;
  // The route through both centres, unclipped; empty when curved or unusable. A parallel
  // edge's arc is held as the polyline it is drawn as.
  auto controlRouteOf = [&](edge e, std::vector<Point>& points) {
    points.clear();
    if (drawn.isCurved(e) || drawn.boxOf(e).isEmpty())
      return;
    if (const double offset = drawn.offsetOf(e); offset != 0) {
      drawn.bowedRouteOf(e, offset, points);
      return;
    }
    const std::pair<node, node>& ends = graph->endsOfOwnEdge(e);
    const Coord from = layout->getNodeValue(ends.first), to = layout->getNodeValue(ends.second);
    points.push_back({from[0], from[1]});
    for (const Coord& bend : layout->getEdgeValue(e))
      points.push_back({bend[0], bend[1]});
    points.push_back({to[0], to[1]});
  };
  auto lengthOf = [](const std::vector<Point>& points) {
    double length = 0;
    for (size_t i = 1; i < points.size(); ++i)
      length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    return length;
  };
  double totalLength = 0;
  std::vector<float> sampledLengths;
  const size_t sampleStep = edges.size() / 1024 + 1;
  for (size_t position = 0; position < edges.size(); ++position) {
    controlRouteOf(edges[position], route);
    const double length = lengthOf(route);
    totalLength += length;
    if (position % sampleStep == 0)
      sampledLengths.push_back(float(length));
  }
  double pieceLength = std::numeric_limits<double>::infinity();
  if (!sampledLengths.empty()) {
    std::nth_element(sampledLengths.begin(), sampledLengths.begin() + sampledLengths.size() / 2,
                     sampledLengths.end());
    pieceLength = std::max(4.0 * sampledLengths[sampledLengths.size() / 2],
                           totalLength / (0.5 * double(edges.size())));
  }
  auto isLong = [&](const Box& box) {
    return !box.isEmpty() && std::max(box.maxX - box.minX, box.maxY - box.minY) > pieceLength;
  };

  // The short and the long edges by position, and the first entry of each long one.
  std::vector<unsigned int> shortPositions, longPositions, firstEntry{0};
  for (unsigned int position = 0; position < edges.size(); ++position) {
    if (!isLong(drawn.boxOf(edges[position]))) {
      shortPositions.push_back(position);
      continue;
    }
    controlRouteOf(edges[position], route);
    const double pieces = route.empty() ? 1 : std::ceil(lengthOf(route) / pieceLength);
    longPositions.push_back(position);
    firstEntry.push_back(firstEntry.back() + clampedInteger(pieces, 1u, 4096u));
  }
  // Used by the short edges' build alone.
  RouteScratch shortScratch;
  // A straight short edge is held by the stretch that shows, which its entry's box and mark
  // tell, or by an empty box when none does; any other by the box of its route. Either lies in
  // the box of the route, which places it in the tree.
  auto shortEntryOf = [&](unsigned int entry) -> PackedBoxTree::MarkedBox {
    const edge e = edges[shortPositions[entry]];
    if (!drawn.isStraight(e))
      return {drawn.boxOf(e), 0};
    Point from{}, to{};
    if (!drawn.stretchOfStraight(e, shortScratch, from, to))
      return {Box::empty(), 0};
    return {boxOfSegment(from, to), markOfSegment(from, to)};
  };
  // Both trees read the graph only, so they are built side by side.
  std::future<void> shortBuilt = std::async(std::launch::async, [&] {
    shortEdges.build(
        unsigned(shortPositions.size()),
        [&](unsigned int entry) { return drawn.boxOf(edges[shortPositions[entry]]); },
        [&](unsigned int entry) { return shortPositions[entry]; }, shortEntryOf);
  });
  auto longEdgeOf = [&](unsigned int entry) {
    return unsigned(std::upper_bound(firstEntry.begin(), firstEntry.end(), entry) -
                    firstEntry.begin() - 1);
  };
  // The route each long edge is cut into pieces along. A straight edge's is the stretch that
  // shows outside its ends' outlines, as it is drawn, so that every piece of it is told by its
  // box and mark alone; empty when nothing of it shows. Any other edge's runs through both
  // centres, and its pieces near an end are tested against the drawn route.
  RouteScratch longScratch;
  std::vector<std::vector<Point>> longRoutes(longPositions.size());
  std::vector<bool> isCutRoute(longPositions.size());
  for (size_t longEdge = 0; longEdge < longPositions.size(); ++longEdge) {
    const edge e = edges[longPositions[longEdge]];
    isCutRoute[longEdge] = drawn.isStraight(e);
    if (!isCutRoute[longEdge]) {
      controlRouteOf(e, longRoutes[longEdge]);
      continue;
    }
    Point from{}, to{};
    if (drawn.stretchOfStraight(e, longScratch, from, to))
      longRoutes[longEdge] = {from, to};
  }
  // The stretch of the entry's route between its two arc lengths: its box, and whether it
  // lies on one segment of the route, from `from` to `to`.
  auto stretchOf = [&](unsigned int entry, Point& from, Point& to) {
    const unsigned int longEdge = longEdgeOf(entry);
    const unsigned int pieces = firstEntry[longEdge + 1] - firstEntry[longEdge];
    const std::vector<Point>& route = longRoutes[longEdge];
    Box box = Box::empty();
    int pointsInside = 0, segments = 0;
    const double length = lengthOf(route);
    const double begin = length * (entry - firstEntry[longEdge]) / pieces;
    const double end = length * (entry - firstEntry[longEdge] + 1) / pieces;
    double walked = 0;
    for (size_t i = 1; i < route.size(); ++i) {
      const Point start = route[i - 1], stop = route[i];
      const double step = std::hypot(stop.x - start.x, stop.y - start.y);
      const double low = std::max(begin, walked), high = std::min(end, walked + step);
      if (low <= high && step > 0) {
        ++segments;
        for (double at : {low, high}) {
          const float t = float((at - walked) / step);
          const Point point{start.x + t * (stop.x - start.x), start.y + t * (stop.y - start.y)};
          box.expand({point.x, point.y, point.x, point.y});
          (pointsInside++ == 0 ? from : to) = point;
        }
      }
      walked += step;
    }
    return std::make_pair(box, segments == 1);
  };
  auto boxOf = [&](unsigned int entry) {
    Point from{}, to{};
    const Box box = stretchOf(entry, from, to).first;
    return box.isEmpty() ? drawn.boxOf(edges[longPositions[longEdgeOf(entry)]]) : box;
  };
  auto longEntryOf = [&](unsigned int entry) -> PackedBoxTree::MarkedBox {
    Point from{}, to{};
    const auto [box, isOneSegment] = stretchOf(entry, from, to);
    const unsigned int longEdge = longEdgeOf(entry);
    const edge e = edges[longPositions[longEdge]];
    if (isCutRoute[longEdge] && longRoutes[longEdge].empty())
      return {Box::empty(), 0};
    if (box.isEmpty())
      return {drawn.boxOf(e), 0};
    if (!isOneSegment)
      return {box, 0};
    if (isCutRoute[longEdge])
      return {box, markOfSegment(from, to)};
    const std::pair<node, node>& ends = graph->endsOfOwnEdge(e);
    for (const node end : {ends.first, ends.second}) {
      // Every outline lies within the circle through its rectangle's corners.
      const Coord center = layout->getNodeValue(end);
      const Size extent = drawn.sizeOf(end);
      const float radius = std::hypot(extent[0], extent[1]) / 2;
      if (!drawn.shapeOf(end).isFinite() ||
          squaredDistance({center[0], center[1]}, from, to) <= radius * radius)
        return {box, markOfSegment(from, to, false)};
    }
    return {box, markOfSegment(from, to)};
  };
  // In groups by position, so that the search for the topmost edge stops at the first group
  // with one; long edges cross much of the drawing, and wherever it is zoomed out many pass
  // near any point. A search of a box descends every group: a few large groups serve it better
  // than many small ones, at a small cost to the search at a point. (At a million nodes, of
  // which 2 % have a long edge, a 3 x 3 square is met about 5 % sooner in groups of 32768 than
  // of 16384, and one group would make the search at a point 60 % slower.)
  const size_t groupSize = 32768;
  for (size_t first = 0; first < longPositions.size(); first += groupSize) {
    const size_t last = std::min(first + groupSize, longPositions.size());
    const unsigned int start = firstEntry[first];
    longEdges.emplace_back().build(
        firstEntry[last] - start, [&](unsigned int entry) { return boxOf(start + entry); },
        [&](unsigned int entry) { return longPositions[longEdgeOf(start + entry)]; },
        [&](unsigned int entry) { return longEntryOf(start + entry); });
    longEdgesLast.push_back(longPositions[last - 1]);
  }
  shortBuilt.get();
}

// Another edge without bends joins the edge's two distinct ends, either way round.
bool hasStraightSibling(const Graph* graph, const LayoutProperty* layout, edge e) {
  const std::pair<node, node> ends = graph->endsOfOwnEdge(e);
  if (ends.first == ends.second)
    return false;
  for (const edge other : graph->incidentEdges(ends.first)) {
    const std::pair<node, node>& otherEnds = graph->endsOfOwnEdge(other);
    if (other != e && (otherEnds.first == ends.second || otherEnds.second == ends.second) &&
        layout->getEdgeValue(other).empty())
      return true;
  }
  return false;
}

// Orders a few positions from the last drawn to the first: dealt into about twice as many
// buckets as there are positions, by their offsets below the largest, then put in order by an
// insertion sort, which moves a position only within its bucket: in a pick a bucket holds one
// position or none but for neighbours in the drawing's order, so that the sort makes about one
// guess per position, which it gets right. Where positions crowd into few buckets, the moves
// past a few per position hand the rest to a comparison sort.
void sortFewTopmostFirst(std::vector<unsigned int>& positions, std::vector<unsigned int>& scratch,
                         unsigned int largest, unsigned int smallest) {
  constexpr int mostBucketBits = 12;
  std::uint16_t ends[1u << mostBucketBits];
  static_assert(std::numeric_limits<std::uint16_t>::max() >= 1u << mostBucketBits,
                "as many positions as buckets are counted in a bucket's end");
  const int bucketBits = std::min(int(absl::bit_width(positions.size())) + 1, mostBucketBits);
  const int shift = std::max(int(absl::bit_width(largest - smallest)) - bucketBits, 0);
  const unsigned int buckets = ((largest - smallest) >> shift) + 1;
  std::fill(ends, ends + buckets, std::uint16_t(0));
  for (const unsigned int position : positions)
    ++ends[(largest - position) >> shift];
  std::uint16_t start = 0;
  for (unsigned int bucket = 0; bucket < buckets; ++bucket)
    start = std::uint16_t(start + std::exchange(ends[bucket], start));
  scratch.resize(positions.size());
  for (const unsigned int position : positions)
    scratch[ends[(largest - position) >> shift]++] = position;
  const size_t mostMoves = 8 * scratch.size();
  size_t moves = 0;
  for (auto next = scratch.begin() + 1; next != scratch.end(); ++next) {
    const unsigned int position = *next;
    if (*(next - 1) >= position)
      continue;
    auto at = next;
    for (; at != scratch.begin() && *(at - 1) < position; --at)
      *at = *(at - 1);
    *at = position;
    moves += size_t(next - at);
    if (moves > mostMoves) {
      std::sort(scratch.begin(), scratch.end(), std::greater<unsigned int>());
      break;
    }
  }
  positions.swap(scratch);
}

// Orders positions from the last drawn to the first. A square pick at a million nodes finds a
// hundred or so in no order, where a comparison sort guesses wrong at every other comparison:
// past a few, buckets, and past a couple of thousand, a radix sort a byte at a time, both of
// which make no guess.
void sortTopmostFirst(std::vector<unsigned int>& positions, std::vector<unsigned int>& scratch) {
  if (positions.size() <= 16) {
    std::sort(positions.begin(), positions.end(), std::greater<unsigned int>());
    return;
  }
  // Without a branch per position, which minmax_element takes.
  unsigned int smallest = positions.front(), largestPosition = positions.front();
  for (const unsigned int position : positions) {
    smallest = std::min(smallest, position);
    largestPosition = std::max(largestPosition, position);
  }
  if (positions.size() < 2048) {
    sortFewTopmostFirst(positions, scratch, largestPosition, smallest);
    return;
  }
  scratch.resize(positions.size());
  for (unsigned int shift = 0; shift < 32 && (largestPosition >> shift) != 0; shift += 8) {
    // Each pass keeps the order of the last among equal bytes: the largest byte first.
    size_t starts[256] = {};
    for (const unsigned int position : positions)
      ++starts[255 - ((position >> shift) & 255)];
    size_t start = 0;
    for (size_t& count : starts)
      start += std::exchange(count, start);
    for (const unsigned int position : positions)
      scratch[starts[255 - ((position >> shift) & 255)]++] = position;
    positions.swap(scratch);
  }
}

// What is not drawn cannot be picked.
void keepToWhatIsDrawn(const GlGraphInputData* data, bool& pickNodes, bool& pickEdges) {
  if (const GlGraphRenderingParameters* parameters = data->getRenderingParameters()) {
    pickNodes = pickNodes && parameters->isDisplayNodes();
    pickEdges = pickEdges && parameters->isDisplayEdges();
  }
}

}  // namespace

// The trees hold each element's position in the graph's order, which is its drawing order.
struct GlPickIndex::Trees {
  PackedBoxTree nodes;
  PackedBoxTree edges;
  // The long edges' pieces in groups of ascending positions, with each group's last position.
  std::vector<PackedBoxTree> longEdges;
  std::vector<unsigned int> longEdgesLast;
  // Half the widest line, by which queries reach out for edges.
  float widestHalfLine = 0;
  // The parallel edges, each with its position as its place.
  BowedEdges bowed;
  // Each element's position by id (UINT_MAX: none), mapped at the first change only: a drawing
  // that never changes does not pay for them.
  bool positionsMapped = false;
  std::vector<unsigned int> nodePosition;
  std::vector<unsigned int> edgePosition;
  // The elements changed since the build, by position: their boxes in the trees may be out of
  // date, so they are tested one by one instead.
  std::vector<bool> isLooseNode;
  std::vector<bool> isLooseEdge;
  std::vector<unsigned int> looseNodes;
  std::vector<unsigned int> looseEdges;
  // What the last search of a box found, by position, topmost first, and the room its sort
  // used: kept from one search to the next, so that a search allocates nothing.
  std::vector<unsigned int> nodeHits;
  std::vector<unsigned int> edgeHits;
  std::vector<unsigned int> sortScratch;

  void clear() { *this = Trees(); }
  // Marks the element changed, to be tested one by one beside the trees.
  void loosenNode(unsigned int position) { loosen(position, isLooseNode, looseNodes); }
  void loosenEdge(unsigned int position) { loosen(position, isLooseEdge, looseEdges); }
  // Not too many changed elements to test one by one at every pick.
  bool fewLoose() const { return looseNodes.size() + looseEdges.size() <= looseElementLimit; }
  void mapPositions(const Graph* graph) {
    positionsMapped = true;
    const std::vector<node>& nodeList = graph->nodes();
    const std::vector<edge>& edgeList = graph->edges();
    for (unsigned int position = 0; position < nodeList.size(); ++position) {
      if (nodeList[position].id >= nodePosition.size())
        nodePosition.resize(nodeList[position].id + 1, UINT_MAX);
      nodePosition[nodeList[position].id] = position;
    }
    for (unsigned int position = 0; position < edgeList.size(); ++position) {
      if (edgeList[position].id >= edgePosition.size())
        edgePosition.resize(edgeList[position].id + 1, UINT_MAX);
      edgePosition[edgeList[position].id] = position;
    }
  }
  // Calls visit(position, box, mark) for every entry whose box may meet box: a tree's entry
  // with its box and mark, or a loose element with an empty box and no mark.
  template <typename Visit>
  void visitNodes(const Box& box, Visit visit) const {
    const PackedBoxTree* const held = &nodes;
    visitHeld(&held, 1, isLooseNode, looseNodes, box, visit);
    visitLoose(looseNodes, visit);
  }
  template <typename Visit>
  void visitEdges(const Box& box, Visit visit) const {
    const HeldTrees held = heldTrees(false);
    visitHeld(held.data(), held.size(), isLooseEdge, looseEdges, box, visit);
    visitLoose(looseEdges, visit);
  }
  // Both, the trees of the nodes and of the edges descended side by side.
  template <typename VisitNode, typename VisitEdge>
  void visitNodesAndEdges(const Box& nodeBox, VisitNode visitNode, const Box& edgeBox,
                          VisitEdge visitEdge) const {
    const HeldTrees held = heldTrees(true);
    PackedBoxTree::queryEachIn(
        held.data(), held.size(),
        [&](size_t tree) -> const Box& { return tree == 0 ? nodeBox : edgeBox; },
        [&](size_t tree, unsigned int position, const Box& entryBox, unsigned char mark) {
          if (tree == 0) {
            if (looseNodes.empty() || !isLooseNode[position])
              visitNode(position, entryBox, mark);
          } else if (looseEdges.empty() || !isLooseEdge[position]) {
            visitEdge(position, entryBox, mark);
          }
        });
    visitLoose(looseNodes, visitNode);
    visitLoose(looseEdges, visitEdge);
  }
  // The last drawn element with an entry whose box meets box and that
  // accept(position, box, mark) takes; -1 when none.
  template <typename Accept>
  long long largestNode(const Box& box, Accept accept) const {
    return largest({&nodes}, isLooseNode, looseNodes, box, -1, accept);
  }
  template <typename Accept>
  long long largestEdge(const Box& box, Accept accept) const {
    auto acceptHeld = [&](unsigned int position, const Box& entryBox, unsigned char mark) {
      return !isLooseEdge[position] && accept(position, entryBox, mark);
    };
    // The last group holds the last long edges, and long edges pass near many points: an edge
    // found there first prunes most of the larger tree of short edges.
    long long best = -1;
    size_t group = longEdges.size();
    if (group > 0)
      best = longEdges[--group].queryLargest(box, best, acceptHeld);
    best = largest({&edges}, isLooseEdge, looseEdges, box, best, accept);
    while (group-- > 0 && longEdgesLast[group] > best)
      best = longEdges[group].queryLargest(box, best, acceptHeld);
    return best;
  }

 private:
  static void loosen(unsigned int position, std::vector<bool>& isLoose,
                     std::vector<unsigned int>& loose) {
    if (!isLoose[position]) {
      isLoose[position] = true;
      loose.push_back(position);
    }
  }
  // The tree's entries that meet box, but for the loose elements'.
  template <typename Visit>
  static void visitHeld(const PackedBoxTree* const* trees, size_t count,
                        const std::vector<bool>& isLoose, const std::vector<unsigned int>& loose,
                        const Box& box, Visit& visit) {
    // Nothing changed since the build, the usual case: no flag to read per entry.
    if (loose.empty())
      PackedBoxTree::queryEach(trees, count, box, visit);
    else
      PackedBoxTree::queryEach(trees, count, box,
                               [&](unsigned int position, const Box& entryBox, unsigned char mark) {
                                 if (!isLoose[position])
                                   visit(position, entryBox, mark);
                               });
  }
  template <typename Visit>
  static void visitLoose(const std::vector<unsigned int>& loose, Visit& visit) {
    for (unsigned int position : loose)
      visit(position, Box::empty(), 0);
  }
  // The trees of the edges, short then long ones, after that of the nodes if asked; on the
  // stack unless the long edges fill many groups.
  using HeldTrees = absl::InlinedVector<const PackedBoxTree*, 8>;
  HeldTrees heldTrees(bool withNodes) const {
    HeldTrees held;
    if (withNodes)
      held.push_back(&nodes);
    held.push_back(&edges);
    for (const PackedBoxTree& group : longEdges)
      held.push_back(&group);
    return held;
  }
  template <typename Accept>
  static long long largest(std::initializer_list<const PackedBoxTree*> trees,
                           const std::vector<bool>& isLoose, const std::vector<unsigned int>& loose,
                           const Box& box, long long floor, Accept& accept) {
    long long best = floor;
    for (const PackedBoxTree* tree : trees)
      best = tree->queryLargest(
          box, best, [&](unsigned int position, const Box& entryBox, unsigned char mark) {
            return !isLoose[position] && accept(position, entryBox, mark);
          });
    for (unsigned int position : loose)
      if (position > best && accept(position, Box::empty(), 0))
        best = position;
    return best;
  }
};

GlPickIndex::GlPickIndex() : trees(std::make_unique<Trees>()) {}

GlPickIndex::~GlPickIndex() {
  stopObserving();
}

void GlPickIndex::stopObserving() {
  for (Observable* observed : std::initializer_list<Observable*>{graph, layout, size, rotation,
                                                                 edgeWidth, shape, fontSize})
    if (observed)
      observed->removeObserver(this);
  graph = nullptr;
  layout = nullptr;
  size = nullptr;
  rotation = nullptr;
  edgeWidth = nullptr;
  shape = nullptr;
  fontSize = nullptr;
}

void GlPickIndex::treatEvent(const Event& event) {
  if (event.type() == Event::DELETE) {
    // The sender is half destroyed: forget every pointer without calling it.
    Observable* sender = event.sender();
    if (sender == graph)
      graph = nullptr;
    if (sender == layout)
      layout = nullptr;
    if (sender == size)
      size = nullptr;
    if (sender == rotation)
      rotation = nullptr;
    if (sender == edgeWidth)
      edgeWidth = nullptr;
    if (sender == shape)
      shape = nullptr;
    if (sender == fontSize)
      fontSize = nullptr;
    stopObserving();
    stale = true;
    return;
  }
  // The default font size, which spaces parallel edges, is a median of the nodes' font sizes or
  // of their heights (those of plain nodes).
  if ((event.sender() == size && event.detail() == Event::AFTER_SET_NODE_VALUE) ||
      event.detail() == Event::SET_META_GRAPH)
    fontSizeMayChange = true;
  if (event.sender() == fontSize && fontSize != nullptr) {
    if (event.detail() == Event::AFTER_SET_NODE_VALUE ||
        event.detail() == Event::AFTER_SET_ALL_NODE_VALUE)
      fontSizeMayChange = true;
  } else if (event.sender() == edgeWidth && edgeWidth != nullptr) {
    // Only edges have widths; a new width matters when it is the widest.
    if (event.detail() == Event::AFTER_SET_EDGE_VALUE && !stale)
      changes.emplace_back(event.elementId(), Change::EDGE_WIDENED);
    else if (event.detail() == Event::AFTER_SET_ALL_EDGE_VALUE)
      stale = true;
  } else {
    treatGeometryEvent(event);
  }
  if (changes.size() > looseElementLimit)
    stale = true;
  if (stale)
    changes.clear();
}

void GlPickIndex::treatGeometryEvent(const Event& event) {
  switch (event.detail()) {
    case Event::ADD_SUBGRAPH:
    case Event::DEL_SUBGRAPH:
    case Event::SET_META_GRAPH:
    // A new property is noticed by the comparison of properties at the next pick.
    case Event::ADD_LOCAL_PROPERTY:
    // Each change is also announced after it is made.
    case Event::BEFORE_SET_NODE_VALUE:
    case Event::BEFORE_SET_ALL_NODE_VALUE:
    case Event::BEFORE_SET_EDGE_VALUE:
    case Event::BEFORE_SET_ALL_EDGE_VALUE:
      break;
    case Event::AFTER_SET_NODE_VALUE:
      if (!stale)
        changes.emplace_back(event.elementId(), Change::NODE_CHANGED);
      break;
    case Event::AFTER_SET_EDGE_VALUE:
      // Only the layout gives edges geometry: their bends.
      if (!stale && event.sender() == layout)
        changes.emplace_back(event.elementId(), Change::EDGE_ROUTED);
      break;
    case Event::AFTER_SET_ALL_EDGE_VALUE:
      if (event.sender() == layout)
        stale = true;
      break;
    default:
      stale = true;
  }
}

void GlPickIndex::refresh(GlGraphInputData* data) {
  Graph* shownGraph = data->getGraph();
  LayoutProperty* shownLayout = data->getElementLayout();
  SizeProperty* shownSize = data->getElementSize();
  DoubleProperty* shownRotation = data->getElementRotation();
  // Absent, every line is a hairline.
  DoubleProperty* shownEdgeWidth =
      shownGraph ? dynamic_cast<DoubleProperty*>(shownGraph->getProperty(VIEW_EDGE_WIDTH))
                 : nullptr;
  // Absent, every node is a rectangle.
  StringProperty* shownShape =
      shownGraph ? dynamic_cast<StringProperty*>(shownGraph->getProperty(VIEW_SHAPE)) : nullptr;
  // Absent, the default font size comes from the nodes' heights.
  DoubleProperty* shownFontSize =
      shownGraph ? dynamic_cast<DoubleProperty*>(shownGraph->getProperty(VIEW_FONT_SIZE)) : nullptr;
  if (shownGraph != graph || shownLayout != layout || shownSize != size ||
      shownRotation != rotation || shownEdgeWidth != edgeWidth || shownShape != shape ||
      shownFontSize != fontSize) {
    stopObserving();
    graph = shownGraph;
    layout = shownLayout;
    size = shownSize;
    rotation = shownRotation;
    edgeWidth = shownEdgeWidth;
    shape = shownShape;
    fontSize = shownFontSize;
    for (Observable* observed : std::initializer_list<Observable*>{graph, layout, size, rotation,
                                                                   edgeWidth, shape, fontSize})
      if (observed)
        observed->addObserver(this);
    stale = true;
  }
  // Held notifications may not have told yet of elements added or removed.
  if (graph && (graph->numberOfNodes() != trees->isLooseNode.size() ||
                graph->numberOfEdges() != trees->isLooseEdge.size()))
    stale = true;
  if (!stale)
    for (const auto& [id, change] : changes)
      if (!applyChange(id, change)) {
        stale = true;
        break;
      }
  changes.clear();
  if (!stale && fontSizeMayChange && !followFontSize())
    stale = true;
  if (stale)
    rebuild();
}

bool GlPickIndex::followFontSize() {
  fontSizeMayChange = false;
  BowedEdges& bowed = trees->bowed;
  if (bowed.byId.empty())
    return true;
  const double current = defaultFontSize(graph, fontSize, size);
  if (current == bowed.fontSize)
    return true;
  // Every parallel edge moves: until the next build they are tested one by one.
  bowed.fontSize = current;
  for (const auto& [id, parallel] : bowed.byId)
    trees->loosenEdge(parallel.place);
  return trees->fewLoose();
}

bool GlPickIndex::applyChange(unsigned int id, Change change) {
  Trees& t = *trees;
  if (!t.positionsMapped)
    t.mapPositions(graph);
  if (change == Change::EDGE_WIDENED) {
    if (graph->contains(edge(id)) && edgeWidth) {
      const double width = edgeWidth->getEdgeValue(edge(id));
      if (width > 0 && isUsable(width))
        t.widestHalfLine = std::max(t.widestHalfLine, float(width / 2));
    }
    return true;
  }
  if (change == Change::EDGE_ROUTED) {
    const edge e(id);
    if (!graph->contains(e))
      return true;
    if (id >= t.edgePosition.size() || t.edgePosition[id] == UINT_MAX)
      return false;
    // Gaining or losing bends, an edge may join or leave the parallel edges of its ends, whose
    // places and offsets change with their number.
    if (t.bowed.byId.contains(id) ||
        (layout->getEdgeValue(e).empty() && hasStraightSibling(graph, layout, e)))
      return false;
    t.loosenEdge(t.edgePosition[id]);
  } else {
    const node n(id);
    if (!graph->contains(n))
      return true;
    if (id >= t.nodePosition.size() || t.nodePosition[id] == UINT_MAX)
      return false;
    t.loosenNode(t.nodePosition[id]);
    // A move changes the boxes of the node's edges, a new size where they are clipped.
    for (const edge e : graph->incidentEdges(n)) {
      if (e.id >= t.edgePosition.size() || t.edgePosition[e.id] == UINT_MAX)
        return false;
      t.loosenEdge(t.edgePosition[e.id]);
    }
  }
  return t.fewLoose();
}

void GlPickIndex::rebuild() {
  stale = false;
  trees->clear();
  if (!graph || !layout || !size || !rotation)
    return;
  Trees& t = *trees;
  const DrawnElements drawn(graph, layout, size, rotation, edgeWidth, shape, trees->bowed);
  const std::vector<node>& nodes = graph->nodes();
  const std::vector<edge>& edges = graph->edges();
  t.isLooseNode.assign(nodes.size(), false);
  t.isLooseEdge.assign(edges.size(), false);
  std::future<void> nodesBuilt = std::async(std::launch::async, [&] {
    auto boxOf = [&](unsigned int position) { return drawn.boxOf(nodes[position]); };
    t.nodes.build(
        unsigned(nodes.size()), boxOf, [](unsigned int position) { return position; },
        [&](unsigned int position) {
          const node n = nodes[position];
          return PackedBoxTree::MarkedBox{drawn.boxOf(n),
                                          drawn.isPlainRectangle(n) ? plainRectangle : noMark};
        });
  });
  // The edge trees hold parallel edges by their arcs.
  std::vector<ParallelEdge> parallels;
  findParallelEdges(graph, layout, edges, parallels);
  if (!parallels.empty())
    t.bowed.fontSize = defaultFontSize(graph, fontSize, size);
  for (const ParallelEdge& parallel : parallels)
    t.bowed.byId.emplace(edges[parallel.place].id, parallel);
  fontSizeMayChange = false;
  buildEdgeTrees(graph, layout, drawn, t.edges, t.longEdges, t.longEdgesLast);
  nodesBuilt.get();
  if (edgeWidth)
    for (const edge e : edges)
      t.widestHalfLine = std::max(t.widestHalfLine, drawn.halfWidthOf(e));
}

void GlPickIndex::pickPoint(GlGraphInputData* data, const Coord& point, double tolerance,
                            bool pickNodes, bool pickEdges, node& foundNode, edge& foundEdge) {
  pickPoint(data, point, tolerance, pickNodes, pickEdges, false, foundNode, foundEdge);
}

void GlPickIndex::pickPoint(GlGraphInputData* data, const Coord& point, double tolerance,
                            bool pickNodes, bool pickEdges, bool edgesWhereNoNode, node& foundNode,
                            edge& foundEdge) {
  foundNode = node();
  foundEdge = edge();
  refresh(data);
  if (!graph || !layout || !size || !rotation || !isUsable(point))
    return;
  const DrawnElements drawn(graph, layout, size, rotation, edgeWidth, shape, trees->bowed);
  const Point where{point[0], point[1]};
  if (pickNodes) {
    const std::vector<node>& nodes = graph->nodes();
    const long long best =
        trees->largestNode({where.x, where.y, where.x, where.y},
                           [&](unsigned int position, const Box&, unsigned char) {
                             const NodeShape outline = drawn.shapeOf(nodes[position]);
                             return outline.isFinite() && outline.contains(where.x, where.y);
                           });
    if (best >= 0)
      foundNode = nodes[size_t(best)];
  }
  if (pickEdges && !(edgesWhereNoNode && foundNode.isValid())) {
    const std::vector<edge>& edges = graph->edges();
    const float widest = trees->widestHalfLine;
    const float farthest = float(tolerance) + widest;
    RouteScratch scratch;
    std::vector<Point> route;
    const Box around{where.x - farthest, where.y - farthest, where.x + farthest,
                     where.y + farthest};
    const long long best = trees->largestEdge(around, [&](unsigned int position,
                                                          const Box& entryBox, unsigned char mark) {
      // A wide line is reached anywhere on its stroke.
      const float reach = float(tolerance) + (widest > 0 ? drawn.halfWidthOf(edges[position]) : 0);
      Point from{}, to{};
      if (segmentOfPiece(entryBox, mark, from, to)) {
        if (squaredDistance(where, from, to) > reach * reach)
          return false;
        if (mark & clearStraightPiece)
          return true;
      }
      const edge e = edges[position];
      const Box reached{where.x - reach, where.y - reach, where.x + reach, where.y + reach};
      return drawn.mayMeet(e, reached) && drawn.routeOf(e, scratch, route) &&
             routeNearPoint(route, where, reach);
    });
    if (best >= 0)
      foundEdge = edges[size_t(best)];
  }
}

bool GlPickIndex::findInBox(GlGraphInputData* data, const BoundingBox& box, bool pickNodes,
                            bool pickEdges) {
  refresh(data);
  std::vector<unsigned int>& nodeHits = trees->nodeHits;
  std::vector<unsigned int>& edgeHits = trees->edgeHits;
  nodeHits.clear();
  edgeHits.clear();
  if (!graph || !layout || !size || !rotation || !box.isValid() || !isUsable(box[0]) ||
      !isUsable(box[1]))
    return false;
  const DrawnElements drawn(graph, layout, size, rotation, edgeWidth, shape, trees->bowed);
  const Box query{box[0][0], box[0][1], box[1][0], box[1][1]};
  auto widened = [](const Box& box, float margin) {
    return Box{box.minX - margin, box.minY - margin, box.maxX + margin, box.maxY + margin};
  };
  const std::vector<node>& nodes = graph->nodes();
  const std::vector<edge>& edges = graph->edges();
  auto visitNode = [&](unsigned int position, const Box& entryBox, unsigned char mark) {
    if ((mark & plainRectangle) && withoutRoundingSlack(entryBox).meets(query)) {
      nodeHits.push_back(position);
      return;
    }
    const NodeShape outline = drawn.shapeOf(nodes[position]);
    if (outline.isFinite() && outline.meets(box))
      nodeHits.push_back(position);
  };
  RouteScratch scratch;
  std::vector<Point> route;
  // A wide line is met where its stroke is, half its width around its route.
  const float widest = trees->widestHalfLine;
  // The edge itself is read only when its entry does not tell: most candidates are pieces
  // of long edges, far apart in the list of edges.
  auto meets = [&](unsigned int position, const Box& entryBox, unsigned char mark) {
    const Box reached = widest > 0 ? widened(query, drawn.halfWidthOf(edges[position])) : query;
    Point from{}, to{};
    if (segmentOfPiece(entryBox, mark, from, to)) {
      // Whether a segment is met is too irregular to guess: the answer is kept, not branched
      // on, where the piece tells it alone. Without wide lines, the trees were searched with
      // the box itself, and the piece's box, which is its segment's, met it.
      const bool crosses =
          widest > 0 ? segmentMeetsBox(from, to, reached) : lineMeetsBox(from, to, reached);
      if ((mark & clearStraightPiece) || !crosses)
        return crosses;
    }
    const edge e = edges[position];
    return drawn.mayMeet(e, reached) && drawn.routeOf(e, scratch, route) &&
           routeMeetsBox(route, reached);
  };
  // Every candidate is written, and counted only when met.
  size_t edgeHitCount = 0;
  edgeHits.resize(edgeHits.capacity());
  auto visitEdge = [&](unsigned int position, const Box& entryBox, unsigned char mark) {
    if (edgeHitCount == edgeHits.size())
      edgeHits.resize(2 * edgeHitCount + 64);
    edgeHits[edgeHitCount] = position;
    edgeHitCount += meets(position, entryBox, mark);
  };
  const Box edgeQuery = widened(query, widest);
  // Each tree waits on memory at every level: both kinds at once wait together.
  if (pickNodes && pickEdges)
    trees->visitNodesAndEdges(query, visitNode, edgeQuery, visitEdge);
  else if (pickNodes)
    trees->visitNodes(query, visitNode);
  else if (pickEdges)
    trees->visitEdges(edgeQuery, visitEdge);
  edgeHits.resize(edgeHitCount);
  // Read once all are found and sorted: their fetches overlap meanwhile.
  for (unsigned int position : nodeHits)
    __builtin_prefetch(&nodes[position]);
  for (unsigned int position : edgeHits)
    __builtin_prefetch(&edges[position]);
  sortTopmostFirst(nodeHits, trees->sortScratch);
  // A long edge is met once per piece.
  sortTopmostFirst(edgeHits, trees->sortScratch);
  edgeHits.erase(std::unique(edgeHits.begin(), edgeHits.end()), edgeHits.end());
  return !nodeHits.empty() || !edgeHits.empty();
}

void GlPickIndex::pickBox(GlGraphInputData* data, const BoundingBox& box, bool pickNodes,
                          bool pickEdges, std::vector<node>& foundNodes,
                          std::vector<edge>& foundEdges) {
  if (!findInBox(data, box, pickNodes, pickEdges))
    return;
  const std::vector<node>& nodes = graph->nodes();
  const std::vector<edge>& edges = graph->edges();
  for (unsigned int position : trees->nodeHits)
    foundNodes.push_back(nodes[position]);
  for (unsigned int position : trees->edgeHits)
    foundEdges.push_back(edges[position]);
}

SelectedEntity GlPickIndex::pickAt(GlGraphInputData* data, const Camera& camera, int x, int y,
                                   bool pickNodes, bool pickEdges) {
  keepToWhatIsDrawn(data, pickNodes, pickEdges);
  // The centre of the pixel.
  const Coord point = camera.screenToWorld(Coord(float(x) + 0.5f, float(y) + 0.5f));
  node foundNode;
  edge foundEdge;
  // Edges are only looked for where no node is found.
  const double tolerance = edgePickPixels / camera.pixelsPerUnit();
  pickPoint(data, point, tolerance, pickNodes, pickEdges, true, foundNode, foundEdge);
  if (foundNode.isValid())
    return SelectedEntity(data->getGraph(), foundNode.id, SelectedEntity::NODE_SELECTED);
  if (foundEdge.isValid())
    return SelectedEntity(data->getGraph(), foundEdge.id, SelectedEntity::EDGE_SELECTED);
  return SelectedEntity();
}

bool GlPickIndex::pickIn(GlGraphInputData* data, const Camera& camera, int x, int y, int width,
                         int height, std::vector<SelectedEntity>& nodes,
                         std::vector<SelectedEntity>& edges, bool pickNodes, bool pickEdges) {
  if (width <= 0 || height <= 0)
    return false;
  keepToWhatIsDrawn(data, pickNodes, pickEdges);
  BoundingBox box;
  for (int corner = 0; corner < 4; ++corner)
    box.expand(camera.screenToWorld(Coord(float(corner % 2 ? double(x) + width : x),
                                          float(corner / 2 ? double(y) + height : y))));
  if (!findInBox(data, box, pickNodes, pickEdges))
    return false;
  Graph* shown = data->getGraph();
  const std::vector<node>& graphNodes = graph->nodes();
  const std::vector<edge>& graphEdges = graph->edges();
  nodes.reserve(nodes.size() + trees->nodeHits.size());
  for (unsigned int position : trees->nodeHits)
    nodes.emplace_back(shown, graphNodes[position].id, SelectedEntity::NODE_SELECTED);
  edges.reserve(edges.size() + trees->edgeHits.size());
  for (unsigned int position : trees->edgeHits)
    edges.emplace_back(shown, graphEdges[position].id, SelectedEntity::EDGE_SELECTED);
  return true;
}

}  // namespace orv
