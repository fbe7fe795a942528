/*
 * Turns an outline into plain triangles, then gives every triangle corner a colour. fillOutline
 * fans a convex outline itself and hands others to the GLU tessellator; colorTriangles takes such
 * a list of triangles and, for a gradient, cuts them up so that blending between corners follows
 * the fill. For each corner, placeAlong turns a position into a place t along the gradient and
 * colorAlong turns t into a colour. Nothing is kept between calls, and results are appended to the
 * caller's vectors.
 */
#include "render/FillTessellation.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>

namespace orv {

namespace {

double cross(QPointF a, QPointF b) {
  return a.x() * b.y() - a.y() * b.x();
}

// Whether the outline turns the same way at every corner (and so is filled by a fan).
bool isConvex(const std::vector<QPointF>& outline) {
  const std::size_t count = outline.size();
  int sign = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const QPointF a = outline[i], b = outline[(i + 1) % count], c = outline[(i + 2) % count];
    const double turn = cross(b - a, c - b);
    // Repeated points and straight runs turn by nothing and have no say in the sign.
    if (turn == 0)
      continue;
    const int turnSign = turn > 0 ? 1 : -1;
    if (sign != 0 && turnSign != sign)
      return false;
    sign = turnSign;
  }
  // A convex outline turns once around: its corners' directions do not wind twice.
  double winding = 0;
  // The sign test alone would pass a pentagram drawn in one stroke: its five corners all turn the
  // same way, by 144 degrees each, but add up to 720, not 360.
  for (std::size_t i = 0; i < count; ++i) {
    const QPointF a = outline[i], b = outline[(i + 1) % count], c = outline[(i + 2) % count];
    winding += std::atan2(cross(b - a, c - b), QPointF::dotProduct(b - a, c - b));
  }
  return std::abs(winding) < 2 * M_PI + 1e-6;
}

// The GL utility library's tessellator, which makes no GL call: it hands back triangles only
// (an edge flag callback rules out fans and strips) and the points it makes where sides cross.
struct Tessellation {
  std::vector<QPointF>* triangles;
  // A deque, because the tessellator holds pointers to these coordinates while combine appends
  // more; push_back on a deque leaves existing elements where they are.
  std::deque<std::array<GLdouble, 3>> points;

  static void GLAPIENTRY vertex(void* data, void* polygon) {
    const auto* point = static_cast<const GLdouble*>(data);
    static_cast<Tessellation*>(polygon)->triangles->emplace_back(point[0], point[1]);
  }
  static void GLAPIENTRY edgeFlag(GLboolean, void*) {}
  static void GLAPIENTRY combine(GLdouble coordinates[3], void* [4], GLfloat[4], void** out,
                                 void* polygon) {
    auto* tessellation = static_cast<Tessellation*>(polygon);
    tessellation->points.push_back({coordinates[0], coordinates[1], 0});
    *out = tessellation->points.back().data();
  }
};

}  // namespace

// triangles must hold whole triangles on entry, since the final trim counts from the start of the
// vector.
void fillOutline(const std::vector<QPointF>& outline, std::vector<QPointF>& triangles) {
  if (outline.size() < 3)
    return;
  if (isConvex(outline)) {
    // Four points give the triangles (0, 1, 2) and (0, 2, 3).
    for (std::size_t i = 1; i + 1 < outline.size(); ++i)
      triangles.insert(triangles.end(), {outline[0], outline[i], outline[i + 1]});
    return;
  }
  GLUtesselator* tessellator = gluNewTess();
  if (!tessellator)
    return;
  Tessellation tessellation{&triangles, {}};
  gluTessCallback(tessellator, GLU_TESS_VERTEX_DATA,
                  reinterpret_cast<_GLUfuncptr>(&Tessellation::vertex));
  gluTessCallback(tessellator, GLU_TESS_EDGE_FLAG_DATA,
                  reinterpret_cast<_GLUfuncptr>(&Tessellation::edgeFlag));
  gluTessCallback(tessellator, GLU_TESS_COMBINE_DATA,
                  reinterpret_cast<_GLUfuncptr>(&Tessellation::combine));
  gluTessProperty(tessellator, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
  // The outline lies in the plane z = 0, so the normal is given rather than worked out from the
  // points.
  gluTessNormal(tessellator, 0, 0, 1);
  for (const QPointF& point : outline)
    tessellation.points.push_back({point.x(), point.y(), 0});
  gluTessBeginPolygon(tessellator, &tessellation);
  gluTessBeginContour(tessellator);
  // The same pointer serves twice: as the position to read and as the data handed back to the
  // vertex callback. The outline's points come first in the deque, so the indices match.
  for (std::size_t i = 0; i < outline.size(); ++i)
    gluTessVertex(tessellator, tessellation.points[i].data(), tessellation.points[i].data());
  gluTessEndContour(tessellator);
  gluTessEndPolygon(tessellator);
  gluDeleteTess(tessellator);
  // A tessellation cut short leaves no partial triangle behind.
  triangles.resize(triangles.size() - triangles.size() % 3);
}

// Takes the first stop at or past t and mixes it with the one before, which relies on stops being
// in ascending order of offset.
Color colorAlong(const FigureFill& fill, double t) {
  const std::vector<FigureFill::Stop>& stops = fill.stops;
  if (stops.empty())
    return fill.color;
  // Written as a negation so that a NaN t also ends here.
  if (!(t > stops.front().offset))
    return stops.front().color;
  for (std::size_t i = 1; i < stops.size(); ++i) {
    const FigureFill::Stop &from = stops[i - 1], &to = stops[i];
    if (t > to.offset)
      continue;
    const double span = double(to.offset) - from.offset;
    // With stops at 0.2 and 0.6, t = 0.3 gives a share of 0.25, and a channel going from 100 to
    // 200 becomes 125.
    const double share = span > 0 ? (t - from.offset) / span : 1;
    auto mixed = [share](unsigned char a, unsigned char b) {
      return static_cast<unsigned char>(std::lround(a + (double(b) - a) * share));
    };
    return Color(
        mixed(from.color.getR(), to.color.getR()), mixed(from.color.getG(), to.color.getG()),
        mixed(from.color.getB(), to.color.getB()), mixed(from.color.getA(), to.color.getA()));
  }
  return stops.back().color;
}

double placeAlong(const FigureFill& fill, QPointF from, QPointF to, QPointF point) {
  if (fill.kind == FigureFill::Kind::Linear) {
    const QPointF axis = to - from;
    // This is the squared length, which makes the quotient below a fraction of the axis: from (0,
    // 0) to (10, 0), the point (5, 3) gives 50 / 100 = 0.5. It is not clamped, so points before
    // the start get a negative t.
    const double length = QPointF::dotProduct(axis, axis);
    return length > 0 ? QPointF::dotProduct(point - from, axis) / length : 0;
  }
  // The largest t at which the point lies on the circle between the two, centred at
  // from + t (to - from) with radius fromRadius + t (toRadius - fromRadius).
  const QPointF centres = to - from, offset = point - from;
  const double radii = double(fill.toRadius) - fill.fromRadius;
  // Squaring the circle's equation gives a t² - 2 b t + c = 0. For a shared centre, radii 0 and 10
  // and a point 5 away: a = -100, b = 0, c = 25, so t is 0.5 or -0.5.
  const double a = QPointF::dotProduct(centres, centres) - radii * radii;
  const double b = QPointF::dotProduct(offset, centres) + fill.fromRadius * radii;
  const double c = QPointF::dotProduct(offset, offset) - double(fill.fromRadius) * fill.fromRadius;
  // The square term vanishes when the centres are as far apart as the radii differ, leaving 2 b t
  // = c.
  if (std::abs(a) < 1e-12)
    return b != 0 ? c / (2 * b) : 0;
  const double discriminant = b * b - a * c;
  if (discriminant < 0)
    return 0;
  const double root = std::sqrt(discriminant);
  // The sign of a decides which root is larger, hence max and min.
  const double larger = std::max((b + root) / a, (b - root) / a);
  const double smaller = std::min((b + root) / a, (b - root) / a);
  // A root whose circle would have a negative radius is passed over.
  for (double t : {larger, smaller})
    if (fill.fromRadius + t * radii >= 0)
      return t;
  return 0;
}

void colorTriangles(const std::vector<QPointF>& triangles, const FigureFill& fill, QPointF from,
                    QPointF to, std::vector<ColoredPoint>& colored) {
  if (fill.kind == FigureFill::Kind::Solid || fill.kind == FigureFill::Kind::None) {
    for (const QPointF& point : triangles)
      colored.push_back({point, fill.color});
    return;
  }
  struct Placed {
    QPointF point;
    double t;
  };
  if (fill.kind == FigureFill::Kind::Linear) {
    // Bands between consecutive stops, and before the first and after the last: the colour is
    // linear along the gradient within each, so each triangle is cut into one piece per band.
    std::vector<double> bounds{-std::numeric_limits<double>::infinity()};
    for (const FigureFill::Stop& stop : fill.stops)
      bounds.push_back(stop.offset);
    bounds.push_back(std::numeric_limits<double>::infinity());
    // Clips a convex polygon to one side of a bound. Corners on the bound count as inside either
    // way, so neighbouring bands meet along the same edge.
    auto cut = [](const std::vector<Placed>& polygon, double bound, bool keepAbove) {
      std::vector<Placed> kept;
      for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Placed& a = polygon[i];
        const Placed& b = polygon[(i + 1) % polygon.size()];
        const bool aIn = keepAbove ? a.t >= bound : a.t <= bound;
        const bool bIn = keepAbove ? b.t >= bound : b.t <= bound;
        if (aIn)
          kept.push_back(a);
        if (aIn != bIn) {
          // One end is in and the other out, so their t differ and the division is sound. The new
          // corner takes the bound itself as its t, free of rounding.
          const double share = (bound - a.t) / (b.t - a.t);
          kept.push_back({a.point + (b.point - a.point) * share, bound});
        }
      }
      return kept;
    };
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
      std::vector<Placed> triangle;
      for (std::size_t j = i; j < i + 3; ++j)
        triangle.push_back({triangles[j], placeAlong(fill, from, to, triangles[j])});
      for (std::size_t band = 0; band + 1 < bounds.size(); ++band) {
        std::vector<Placed> piece = triangle;
        if (std::isfinite(bounds[band]))
          piece = cut(piece, bounds[band], true);
        if (std::isfinite(bounds[band + 1]))
          piece = cut(piece, bounds[band + 1], false);
        // Clipping keeps a piece convex, so a fan fills it; one with fewer than three corners adds
        // nothing.
        for (std::size_t k = 1; k + 1 < piece.size(); ++k)
          for (const Placed* corner : {&piece[0], &piece[k], &piece[k + 1]})
            colored.push_back({corner->point, colorAlong(fill, corner->t)});
      }
    }
    return;
  }
  // A radial gradient's colour follows rings: triangles are halved until their sides are short
  // beside the rings' spacing.
  const double spacing = std::max({std::abs(double(fill.toRadius) - fill.fromRadius),
                                   double(std::max(fill.fromRadius, fill.toRadius)), 1e-9}) /
                         12;
  // Caps the output at 2^6 = 64 triangles for each one given, however large it is beside the
  // rings.
  constexpr int deepestCut = 6;
  auto color = [&](QPointF point) { return colorAlong(fill, placeAlong(fill, from, to, point)); };
  // Receives itself as self, since a lambda cannot call itself by name. Both halves keep the
  // corner order of the triangle they come from.
  auto split = [&](auto& self, QPointF a, QPointF b, QPointF c, int depth) -> void {
    auto length = [](QPointF p, QPointF q) { return std::hypot(q.x() - p.x(), q.y() - p.y()); };
    const double ab = length(a, b), bc = length(b, c), ca = length(c, a);
    const double longest = std::max({ab, bc, ca});
    if (longest <= spacing || depth >= deepestCut) {
      for (QPointF corner : {a, b, c})
        colored.push_back({corner, color(corner)});
      return;
    }
    // Halved across its longest side.
    if (longest == ab) {
      const QPointF middle = (a + b) / 2;
      self(self, a, middle, c, depth + 1);
      self(self, middle, b, c, depth + 1);
    } else if (longest == bc) {
      const QPointF middle = (b + c) / 2;
      self(self, a, b, middle, depth + 1);
      self(self, a, middle, c, depth + 1);
    } else {
      const QPointF middle = (c + a) / 2;
      self(self, a, b, middle, depth + 1);
      self(self, middle, b, c, depth + 1);
    }
  };
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
    split(split, triangles[i], triangles[i + 1], triangles[i + 2], 0);
}

}  // namespace orv
