/*
 * Checks the geometry behind drawn edges as plain calculations, with no widget or rendered image.
 * A route starts as the points between two node centres, is cut at the outlines of its ends, and
 * can then be trimmed, dashed or stroked into triangles; an edge figure runs a whole edge through
 * this and adds the arrowheads. Small helpers build test outlines and measure flat triangle lists,
 * so results are judged by what they cover rather than by how they are split into triangles. Two
 * tests instead compare a fast way with a slower independent one: straight edges against general
 * clipping, and the search for parallel edges against a count by pairs.
 */
#include "ArrowHead.h"
#include "EdgeFigure.h"
#include "EdgeRoute.h"
#include "ParallelEdges.h"

#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/ViewProperties.h>

#include <orvel/NodeShape.h>

#include <QPolygonF>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

using orv::ArrowHead;
using orv::EdgeFigure;
using orv::EdgeRoute;
using orv::NodeShape;

namespace {

// The side is twice half. The first corner is not repeated at the end, so clipping has to supply
// the closing side itself: that is the left one, through which an edge coming from the left enters
// its target.
QPolygonF square(QPointF centre, double half) {
  return QPolygonF({centre + QPointF(-half, -half), centre + QPointF(half, -half),
                    centre + QPointF(half, half), centre + QPointF(-half, half)});
}

// The 64 points lie on the ellipse with chords between them. Points 0, 8 and 32 stand at 0, 45 and
// 180 degrees, so an edge crossing there meets a corner of the polygon and the expected values can
// be those of the true ellipse.
QPolygonF ellipse(QPointF centre, double rx, double ry) {
  QPolygonF outline;
  for (int i = 0; i < 64; ++i) {
    double angle = 2 * M_PI * i / 64;
    outline << centre + QPointF(rx * std::cos(angle), ry * std::sin(angle));
  }
  return outline;
}

::testing::AssertionResult near(QPointF actual, QPointF expected, double tolerance = 1e-6) {
  if (std::hypot(actual.x() - expected.x(), actual.y() - expected.y()) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << actual.x() << ", " << actual.y() << ") instead of (" << expected.x() << ", "
         << expected.y() << ")";
}

// Takes a flat list with three points to a triangle and tells whether at least one holds p. Points
// on a border count as covered, so probes should stand a little to one side of an edge under test.
bool covered(const std::vector<QPointF>& triangles, QPointF p) {
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    QPointF a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    // The cross product of u to v and u to p: positive with p on the left of the directed side
    // when y points up, negative on the right, zero on its line.
    auto side = [&](QPointF u, QPointF v) {
      return (v.x() - u.x()) * (p.y() - u.y()) - (v.y() - u.y()) * (p.x() - u.x());
    };
    double s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
    // Inside means on the same side of all three edges. Both signs are accepted because the
    // triangles may wind either way.
    if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0))
      return true;
  }
  return false;
}

// Overlapping triangles are counted each time, so this is the sum of what is emitted, not the area
// seen. Expected values must include the overlap, as where a line runs under an arrowhead.
double triangleArea(const std::vector<QPointF>& triangles) {
  double area = 0;
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    QPointF u = triangles[i + 1] - triangles[i], v = triangles[i + 2] - triangles[i];
    // Without the absolute value, triangles of opposite winding would cancel each other in the
    // sum.
    area += std::abs(u.x() * v.y() - u.y() * v.x()) / 2;
  }
  return area;
}

// A route with the outlines at its two ends, and the points where it should start and stop after
// clipping. An empty polygon leaves its end uncut.
struct ClipCase {
  const char* name;
  EdgeRoute route;
  QPolygonF source, target;
  QPointF first, last;
};

TEST(EdgeRoute, EndsAreCutAtTheOutlinesTheyLeaveAndEnter) {
  const QPointF a(0, 0), b(100, 0);
  // In the first case the line from x = 0 to 100 leaves the source at 0 + 10 and enters the target
  // at 100 - 20 = 80. In the third the first stretch goes straight up, so it crosses the top of
  // the source at (0, 10), not the side facing the target.
  const ClipCase cases[] = {
      {"straight between squares", EdgeRoute::polyline(a, {}, b), square(a, 10), square(b, 20),
       QPointF(10, 0), QPointF(80, 0)},
      {"ellipse cut where the ellipse is, not its box",
       EdgeRoute::polyline(a, {}, QPointF(100, 100)), ellipse(a, 20, 20), QPolygonF(),
       QPointF(20 / std::sqrt(2), 20 / std::sqrt(2)), QPointF(100, 100)},
      {"bend leaves the source upwards",
       EdgeRoute::polyline(a, {QPointF(0, 50), QPointF(100, 50)}, b), square(a, 10), square(b, 10),
       QPointF(0, 10), QPointF(100, 10)},
      {"spline starting outside is joined to the outline",
       EdgeRoute::spline(a, {QPointF(20, 0), QPointF(40, 0), QPointF(60, 0), QPointF(80, 0)}, b),
       square(a, 5), square(b, 5), QPointF(5, 0), QPointF(95, 0)},
      {"self loop leaves first and comes back last",
       EdgeRoute::polyline(a, {QPointF(30, 0), QPointF(30, 30), QPointF(0, 30)}, a), square(a, 10),
       square(a, 10), QPointF(10, 0), QPointF(0, 10)},
  };
  // Each case is copied because clip changes the route in place and the table is const.
  for (ClipCase c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.route.clip(c.source, c.target));
    EXPECT_TRUE(near(c.route.points().front(), c.first, 1e-3));
    EXPECT_TRUE(near(c.route.points().back(), c.last, 1e-3));
  }
}

TEST(EdgeRoute, NothingIsLeftBetweenOverlappingEnds) {
  // The squares span x from -8 to 8 and from 2 to 18. The source hides the line up to 8 and the
  // target from 2 on, so no stretch is outside both.
  EdgeRoute route = EdgeRoute::polyline(QPointF(0, 0), {}, QPointF(10, 0));
  EXPECT_FALSE(route.clip(square(QPointF(0, 0), 8), square(QPointF(10, 0), 8)));
  EXPECT_TRUE(route.isEmpty());
  // One unit long, this line never gets out of the source, so nothing remains even with no outline
  // at the other end.
  EdgeRoute inside = EdgeRoute::polyline(QPointF(0, 0), {}, QPointF(1, 0));
  EXPECT_FALSE(inside.clip(square(QPointF(0, 0), 8), QPolygonF()));
}

// The renderer cuts a straight edge between polygons without building them: it must stop where
// clipping the line by the drawn outlines stops it, for every kind and turn, and show nothing
// where the outlines overlap.
TEST(EdgeRoute, AStraightLineIsCutWhereTheOutlinesClipIt) {
  // Turns the outline's points into the polygon that clip takes, dropping the z coordinate.
  auto polygonOf = [](const NodeShape& shape) {
    std::vector<orv::Coord> points;
    shape.outline(points);
    QPolygonF polygon;
    for (const orv::Coord& p : points)
      polygon << QPointF(p[0], p[1]);
    return polygon;
  };
  const NodeShape::Kind kinds[] = {
      NodeShape::Rectangle,     NodeShape::RoundRectangle, NodeShape::Diamond,
      NodeShape::Triangle,      NodeShape::Hexagon,        NodeShape::Octagon,
      NodeShape::Parallelogram, NodeShape::Trapezium,      NodeShape::Note};
  // The last target is near enough for overlap: unturned rectangles reach 20 x 12 from the origin
  // and 15 x 25 from (12, 5), so the line between the centres is hidden entirely. This exercises
  // the answer that nothing shows.
  const orv::Coord targets[] = {orv::Coord(100, 0, 0), orv::Coord(60, 70, 0),
                                orv::Coord(-30, -90, 0), orv::Coord(12, 5, 0)};
  for (NodeShape::Kind kind : kinds)
    for (double turn : {0.0, 30.0})
      for (const orv::Coord& at : targets) {
        SCOPED_TRACE(std::to_string(int(kind)) + " turned " + std::to_string(turn) + " towards " +
                     std::to_string(at[0]) + ", " + std::to_string(at[1]));
        // Source and target turn opposite ways and differ in proportions, so a mix-up of the two
        // shapes or of the sign of the turn changes the result.
        const NodeShape source(kind, orv::Coord(0, 0, 0), orv::Size(40, 24, 1), turn);
        const NodeShape target(kind, at, orv::Size(30, 50, 1), -turn);
        EdgeRoute clipped = EdgeRoute::polyline(QPointF(0, 0), {}, QPointF(at[0], at[1]));
        EdgeRoute cut;
        const bool shows = clipped.clip(polygonOf(source), polygonOf(target));
        // Stops the test on disagreement, since the points of both routes are read below and one
        // of them might have none.
        ASSERT_EQ(EdgeRoute::straight(source, target, cut), shows);
        if (!shows)
          continue;
        EXPECT_TRUE(near(cut.points().front(), clipped.points().front(), 1e-3));
        EXPECT_TRUE(near(cut.points().back(), clipped.points().back(), 1e-3));
      }
}

TEST(EdgeRoute, SplineFollowsTheCubicPiecesThroughTheirEnds) {
  // Two cubics sharing (60, 0), three further points for each piece after the first point. The
  // middle of the first is x = (0 + 0 + 180 + 60) / 8 = 30 and y = (0 + 120 + 120 + 0) / 8 = 30;
  // the second mirrors it below the axis at (90, -30).
  const std::vector<QPointF> controls{QPointF(0, 0),  QPointF(0, 40),   QPointF(60, 40),
                                      QPointF(60, 0), QPointF(60, -40), QPointF(120, -40),
                                      QPointF(120, 0)};
  EdgeRoute route = EdgeRoute::spline(controls.front(), controls, controls.back());
  // Looks at the route's own points, not the stretches between them. The sampling of each cubic
  // must therefore include t = 1/2, or the middles would not be found.
  auto onRoute = [&](QPointF p) {
    for (QPointF q : route.points())
      if (std::hypot(p.x() - q.x(), p.y() - q.y()) < 1e-3)
        return true;
    return false;
  };
  // The pieces' ends and middles (at t = 1/2: (p0 + 3 c1 + 3 c2 + p1) / 8) lie on the route;
  // their control points do not, and no straight piece is long enough to show as a corner.
  for (QPointF p :
       {QPointF(0, 0), QPointF(30, 30), QPointF(60, 0), QPointF(90, -30), QPointF(120, 0)})
    EXPECT_TRUE(onRoute(p)) << p.x() << ", " << p.y();
  EXPECT_FALSE(onRoute(QPointF(0, 40)));
  for (size_t i = 1; i < route.points().size(); ++i)
    EXPECT_LT(std::hypot(route.points()[i].x() - route.points()[i - 1].x(),
                         route.points()[i].y() - route.points()[i - 1].y()),
              10);
}

TEST(EdgeRoute, ParallelEdgesBowApartSymmetrically) {
  const QPointF a(0, 0), b(100, 0);
  std::vector<double> middles;
  // The middles for three edges by index: the first lies 10 to the right of a to b, the second on
  // the straight line, the third 10 to the left.
  const std::vector<double> expectedMiddles{-10, 0, 10};
  for (int count : {1, 2, 3}) {
    for (int i = 0; i < count; ++i) {
      EdgeRoute route = EdgeRoute::bowed(a, b, EdgeRoute::parallelOffset(i, count, 10));
      QPointF middle = route.pointAt(route.length() / 2);
      // Half the length falls midway between the ends only if the bow is even on both sides.
      EXPECT_NEAR(middle.x(), 50, 1e-6);
      if (count == 3)
        middles.push_back(middle.y());
      // A single edge must stay a plain line of two points, without the extra points of a curve.
      if (count == 1) {
        EXPECT_EQ(route.points().size(), 2u);
      }
    }
  }
  // Left of a to b is +y.
  ASSERT_EQ(middles.size(), expectedMiddles.size());
  for (size_t i = 0; i < middles.size(); ++i)
    EXPECT_NEAR(middles[i], expectedMiddles[i], 1e-9);
}

// Among many edges, most of them single, the parallel ones are those a count of every pair of
// ends finds: loops and edges with bends have no part, either direction counts, and each edge's
// place among its pair's is its order in the list.
TEST(ParallelEdges, AreThoseEveryPairsCountFinds) {
  orv::Graph graph;
  auto* layout = graph.getProperty<orv::LayoutProperty>(orv::VIEW_LAYOUT);
  std::vector<orv::node> nodes;
  for (int i = 0; i < 3000; ++i)
    nodes.push_back(graph.addNode());
  // The fixed seed makes a failure repeatable.
  std::mt19937 random(5);
  std::uniform_int_distribution<size_t> anyNode(0, nodes.size() - 1);
  for (int i = 0; i < 20000; ++i) {
    const orv::node from = nodes[anyNode(random)];
    const orv::node to = random() % 50 == 0 ? from : nodes[anyNode(random)];
    const orv::edge e = graph.addEdge(from, to);
    // The bend goes on this edge alone. A second edge added below between the same ends has none,
    // so it is not parallel to this one and counts as single unless another straight edge joins
    // the pair.
    if (random() % 20 == 0)
      layout->setEdgeValue(e, {orv::Coord(1, 1)});
    // Another edge between the same ends, either way round, now and then.
    if (random() % 10 == 0)
      graph.addEdge(random() % 2 ? from : to, random() % 2 ? to : from);
  }
  // The list in an order of its own: every other edge, then the rest.
  std::vector<orv::edge> edges;
  // Place 0 thus holds the graph's second edge. Since places differ from positions in the graph,
  // confusing the two shows up as a failure.
  for (size_t start : {1, 0})
    for (size_t i = start; i < graph.edges().size(); i += 2)
      edges.push_back(graph.edges()[i]);

  // The key puts the smaller id first, so both directions fall under one pair. Places are appended
  // in rising order, which makes a place's position in its vector the expected index.
  std::map<std::pair<unsigned int, unsigned int>, std::vector<uint32_t>> placesByPair;
  for (uint32_t place = 0; place < edges.size(); ++place) {
    const auto& ends = graph.ends(edges[place]);
    if (ends.first != ends.second && layout->getEdgeValue(edges[place]).empty())
      placesByPair[std::minmax(ends.first.id, ends.second.id)].push_back(place);
  }
  // Sorted by place, the order in which the results are expected. An edge is reversed when its
  // source has the larger id: one from 7 to 3 belongs to the pair (3, 7) and is reversed, one from
  // 3 to 7 is not.
  std::map<uint32_t, orv::ParallelEdge> expected;
  for (const auto& [pair, places] : placesByPair)
    if (places.size() > 1)
      for (size_t k = 0; k < places.size(); ++k)
        expected[places[k]] = {places[k], int(k), int(places.size()),
                               graph.source(edges[places[k]]).id > pair.first};

  std::vector<orv::ParallelEdge> found;
  orv::findParallelEdges(&graph, layout, edges, found);
  // Guards against a vacuous pass, should the random graph hold hardly any parallel edges.
  ASSERT_GT(expected.size(), 1000u);
  // The sizes must agree before the walk below, which advances through both lists in step and
  // would otherwise run past the end of the expected ones.
  ASSERT_EQ(found.size(), expected.size());
  auto next = expected.begin();
  for (const orv::ParallelEdge& parallel : found) {
    SCOPED_TRACE(parallel.place);
    const orv::ParallelEdge& wanted = (next++)->second;
    EXPECT_EQ(parallel.place, wanted.place);
    EXPECT_EQ(parallel.index, wanted.index);
    EXPECT_EQ(parallel.count, wanted.count);
    EXPECT_EQ(parallel.reversed, wanted.reversed);
  }
}

TEST(EdgeRoute, TrimmingAndDashingKeepTheLengths) {
  // An L of 30 + 30 = 60; taking 5 off the start and 10 off the end leaves 45.
  EdgeRoute route = EdgeRoute::polyline(QPointF(0, 0), {QPointF(30, 0)}, QPointF(30, 30));
  route.trimStart(5);
  route.trimEnd(10);
  EXPECT_TRUE(near(route.points().front(), QPointF(5, 0)));
  EXPECT_TRUE(near(route.points().back(), QPointF(30, 20)));
  EXPECT_DOUBLE_EQ(route.length(), 45);
  QPointF direction;
  // From (5, 0) the corner is 25 away, so 30 along is 5 up the second leg, where the direction is
  // upwards.
  EXPECT_TRUE(near(route.pointAt(30, &direction), QPointF(30, 5)));
  EXPECT_TRUE(near(direction, QPointF(0, 1)));
  EXPECT_TRUE(near(route.endDirection(), QPointF(0, 1)));
  // Both end directions point out of the route, so at the start it is the opposite of the way the
  // line runs.
  EXPECT_TRUE(near(route.startDirection(), QPointF(-1, 0)));

  // 45 long, dashes of 4 and gaps of 2: seven whole dashes and a last one of 3; the one from
  // 24 to 28 turns the corner at 25.
  std::vector<std::vector<QPointF>> dashes = route.dashes(4, 2);
  ASSERT_EQ(dashes.size(), 8u);
  double drawn = 0;
  for (const auto& dash : dashes)
    drawn += EdgeRoute(dash).length();
  EXPECT_NEAR(drawn, 7 * 4 + 3, 1e-9);
  // The fifth dash starts after four periods of 6, at 24 along, which is x = 29. One unit reaches
  // the corner and the other three go up; the corner must be kept as a point, or the dash would
  // cut across it.
  EXPECT_EQ(dashes[4], (std::vector<QPointF>{QPointF(29, 0), QPointF(30, 0), QPointF(30, 3)}));
  // A dash length of zero gives one piece instead of stepping forever or returning nothing.
  EXPECT_EQ(route.dashes(0, 3).size(), 1u);

  // Trimming more than the 45 left empties the route.
  route.trimEnd(100);
  EXPECT_TRUE(route.isEmpty());
}

TEST(EdgeRoute, StrokeCoversTheLineItsWidthAcrossAndTheOuterCornerOfABend) {
  std::vector<QPointF> triangles;
  // The width passed is half the stroke: 2 covers from y = -2 to 2 around the first leg.
  EdgeRoute::stroke({QPointF(0, 0), QPointF(50, 0), QPointF(50, 50)}, 2, triangles);
  EXPECT_TRUE(covered(triangles, QPointF(25, 1.9)));
  EXPECT_TRUE(covered(triangles, QPointF(25, -1.9)));
  EXPECT_FALSE(covered(triangles, QPointF(25, 2.1)));
  // The bevel joins (50, -2) to (52, 0), the line x - y = 52. This probe gives 51.9, just within
  // it, yet lies outside the rectangles of both legs.
  EXPECT_TRUE(covered(triangles, QPointF(51.4, -0.5)));  // the bevel
  EXPECT_FALSE(covered(triangles, QPointF(52.5, -2.5)));
}

TEST(ArrowHead, KindsByNameAndTheirShapes) {
  // The setback is how far before the tip the line should stop, so that it neither blunts a filled
  // head nor shows through a hollow one.
  struct Case {
    std::string name;
    ArrowHead::Kind kind;
    double setback;
    // Area of the triangles for a head 10 long, 7 wide, lines 0.5 either side; 0 for none.
    double minimumArea, maximumArea;
  };
  // A filled triangle or diamond has 10 x 7 / 2 = 35. The dot is a disc of radius 5, about 78.5,
  // with room below for a polygon standing in for the circle. Hollow and open heads have wider
  // bounds, as their area depends on how the strokes join. Unknown and empty names both mean no
  // head.
  const Case cases[] = {
      {"normal", ArrowHead::Kind::Normal, 5, 35, 35},
      {"empty", ArrowHead::Kind::Empty, 10, 15, 34},
      {"open", ArrowHead::Kind::Open, 0, 18, 25},
      {"diamond", ArrowHead::Kind::Diamond, 5, 35, 35},
      {"emptydiamond", ArrowHead::Kind::EmptyDiamond, 10, 15, 34},
      {"dot", ArrowHead::Kind::Dot, 5, 76, 79},
      {"emptydot", ArrowHead::Kind::EmptyDot, 10, 25, 40},
      {"none", ArrowHead::Kind::None, 0, 0, 0},
      {"", ArrowHead::Kind::None, 0, 0, 0},
      {"crow's foot", ArrowHead::Kind::None, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ArrowHead::kindNamed(c.name), c.kind);
    ArrowHead head(c.kind, QPointF(100, 0), QPointF(1, 0), 10, 0.5);
    EXPECT_DOUBLE_EQ(head.lineSetback(), c.setback);
    double area = triangleArea(head.triangles());
    EXPECT_GE(area, c.minimumArea - 1e-9);
    EXPECT_LE(area, c.maximumArea + 1e-9);
    // Every head lies behind its tip and within its length.
    for (QPointF p : head.triangles()) {
      // The head spans x from 90 to 100; the extra 0.5 on either side is the half width of its
      // lines.
      EXPECT_LE(p.x(), 100.5 + 1e-9);
      EXPECT_GE(p.x(), 89.5 - 1e-9);
    }
  }
  // The filled triangle points where it is told.
  ArrowHead up(ArrowHead::Kind::Normal, QPointF(0, 0), QPointF(0, 1), 10, 0.5);
  // With its tip at the origin and pointing up, the head lies below it.
  EXPECT_TRUE(covered(up.triangles(), QPointF(0, -1)));
  EXPECT_FALSE(covered(up.triangles(), QPointF(0, 1)));
}

TEST(EdgeFigure, HeadsSitOnTheOutlinesAndTheLinePatternShows) {
  // The straight route shows from x = 10 to 80, so 70 of its 100 units are left for the line and
  // heads.
  const QPolygonF source = square(QPointF(0, 0), 10), target = ellipse(QPointF(100, 0), 20, 20);
  const EdgeRoute route = EdgeRoute::polyline(QPointF(0, 0), {}, QPointF(100, 0));
  EdgeFigure::Style style;
  style.halfWidth = 1;
  style.targetArrow = ArrowHead::Kind::Normal;
  style.arrowLength = 10;
  EdgeFigure solid(route, source, target, style);
  // The head fills up to the target's outline at x = 80 and no further, wider than the line at
  // its back; the source end has none.
  EXPECT_TRUE(covered(solid.triangles(), QPointF(79.5, 0.1)));
  // The head's back is at x = 70. One unit further on it still reaches 3.5 x 9 / 10 = 3.15 from
  // the axis, while the line reaches 1.
  EXPECT_TRUE(covered(solid.triangles(), QPointF(71, 2.5)));
  EXPECT_FALSE(covered(solid.triangles(), QPointF(80.5, 0)));
  EXPECT_FALSE(covered(solid.triangles(), QPointF(10.5, 2.5)));
  EXPECT_TRUE(covered(solid.triangles(), QPointF(10.5, 0)));
  EXPECT_FALSE(covered(solid.triangles(), QPointF(9.5, 0)));
  QPointF direction;
  // Midway between 10 and 80: the middle is that of the whole visible route, not of the line
  // shortened for the head, so an arrow does not shift it.
  EXPECT_TRUE(near(solid.middle(&direction), QPointF(45, 0)));
  EXPECT_TRUE(near(direction, QPointF(1, 0)));

  // Dashes leave gaps; dots leave more.
  style.targetArrow = ArrowHead::Kind::None;
  // Measured without heads, so that the areas compare the line alone.
  double solidArea = triangleArea(EdgeFigure(route, source, target, style).triangles());
  style.pattern = EdgeFigure::patternNamed("dashed");
  double dashedArea = triangleArea(EdgeFigure(route, source, target, style).triangles());
  style.pattern = EdgeFigure::patternNamed("dotted");
  double dottedArea = triangleArea(EdgeFigure(route, source, target, style).triangles());
  EXPECT_NEAR(solidArea, 70 * 2, 1e-6);
  // The tolerance allows for a pattern that does not fit the 70 units a whole number of times.
  EXPECT_NEAR(dashedArea / solidArea, 5.0 / 8, 0.1);
  EXPECT_NEAR(dottedArea / solidArea, 1.0 / 3, 0.1);
  EXPECT_EQ(EdgeFigure::patternNamed("wavy"), EdgeFigure::Pattern::Solid);

  // Heads on a route shorter than both share it instead of crossing.
  style.pattern = EdgeFigure::Pattern::Solid;
  style.sourceArrow = style.targetArrow = ArrowHead::Kind::Normal;
  // Two heads of 50 do not fit in 70, so each is cut to 35 and they meet at x = 45. Their width
  // shrinks in proportion, 0.7 x 35 = 24.5.
  style.arrowLength = 50;
  EdgeFigure crowded(route, source, target, style);
  EXPECT_TRUE(covered(crowded.triangles(), QPointF(46, 0)));
  // Two heads 35 long and 24.5 wide, and the line between their middles.
  EXPECT_NEAR(triangleArea(crowded.triangles()), 2 * 35 * 24.5 / 2 + 35 * 2, 1e-6);

  // Overlapping ends draw nothing.
  EXPECT_TRUE(
      EdgeFigure(route, square(QPointF(0, 0), 60), square(QPointF(100, 0), 60), style).isEmpty());
}

}  // namespace
