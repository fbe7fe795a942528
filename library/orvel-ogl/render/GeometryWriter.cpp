/*
 * Turns outlines and pictures into geometry for a frame. Polygons and bands are split into
 * triangles that go through vertex(), which picks the range, cuts spans and holds triangles back
 * while deferring. A picture adds a range directly, without vertices.
 */
#include "render/GeometryWriter.h"

#include <cmath>

namespace orv {

void GeometryWriter::convexPolygon(const std::vector<float>& points, const Color& color,
                                   const std::vector<float>* offsets) {
  const std::size_t count = points.size() / 2;
  auto corner = [&](std::size_t i) {
    vertex(DrawMode::Triangles, points[2 * i], points[2 * i + 1], color, 0, 0, -1, 0,
           offsets ? (*offsets)[2 * i] : 0, offsets ? (*offsets)[2 * i + 1] : 0);
  };
  // Five points give the triangles 0 1 2, 0 2 3 and 0 3 4; fewer than three points give none.
  for (std::size_t i = 1; i + 1 < count; ++i) {
    corner(0);
    corner(i);
    corner(i + 1);
  }
}

void GeometryWriter::band(const std::vector<float>& outer, const std::vector<float>& inner,
                          const std::vector<float>& innerOffsets, const Color& color,
                          double dashPixels, double gapPixels) {
  const std::size_t count = outer.size() / 2;
  // Pixels along the outline so far, so that dashes run on from side to side.
  double travelled = 0;
  const double period = dashPixels + gapPixels;
  // A corner of the band: where it lies, and how far pixels move it.
  struct Corner {
    float x, y, dx, dy;
  };
  auto quad = [&](const Corner& a, const Corner& b, const Corner& c, const Corner& d) {
    for (const Corner* corner : {&a, &b, &c, &a, &c, &d})
      vertex(DrawMode::Triangles, corner->x, corner->y, color, 0, 0, -1, 0, corner->dx, corner->dy);
  };
  for (std::size_t i = 0; i < count; ++i) {
    // The last point joins the first, so the outline is closed; inner and innerOffsets need as
    // many points as outer.
    const std::size_t j = (i + 1) % count;
    const Corner a{outer[2 * i], outer[2 * i + 1], 0, 0};
    const Corner b{outer[2 * j], outer[2 * j + 1], 0, 0};
    const Corner c{inner[2 * j], inner[2 * j + 1], innerOffsets[2 * j], innerOffsets[2 * j + 1]};
    const Corner d{inner[2 * i], inner[2 * i + 1], innerOffsets[2 * i], innerOffsets[2 * i + 1]};
    if (!(period > 0)) {
      quad(a, b, c, d);
      continue;
    }
    const double sidePixels = std::hypot(b.x - a.x, b.y - a.y) * pixelsPerUnit;
    // A side without length would make the divisions below divide by zero.
    if (!(sidePixels > 0))
      continue;
    auto along = [](const Corner& p, const Corner& q, double t) {
      auto between = [t](float from, float to) { return float(from + (to - from) * t); };
      return Corner{between(p.x, q.x), between(p.y, q.y), between(p.dx, q.dx), between(p.dy, q.dy)};
    };
    // Starts at the dash period that holds travelled, so a dash cut off at a corner goes on along
    // the next side. With dashes of 4, gaps of 2, travelled 10 and a side of 10, dashes start at
    // 6, 12 and 18: the first ended at the corner and is skipped, the others cover 0.2 to 0.6 and
    // 0.8 to 1 of the side.
    for (double dashStart = std::floor(travelled / period) * period;
         dashStart < travelled + sidePixels; dashStart += period) {
      const double from = (std::max(dashStart, travelled) - travelled) / sidePixels;
      const double to =
          (std::min(dashStart + dashPixels, travelled + sidePixels) - travelled) / sidePixels;
      if (!(to > from))
        continue;
      // Both edges are cut at the same shares, the inner one from d to c so that it runs the same
      // way as a to b.
      quad(along(a, b, from), along(a, b, to), along(d, c, to), along(d, c, from));
    }
    travelled += sidePixels;
  }
}

// The range goes straight to the geometry even while deferring, and its nonzero texture makes the
// next vertex() open another range.
void GeometryWriter::picture(unsigned int texture, const QRectF& placement) {
  DrawRange range;
  range.mode = DrawMode::Triangles;
  range.count = 6;
  range.texture = texture;
  range.fades = fading;
  range.placement = placement;
  out->ranges.push_back(range);
}

void GeometryWriter::startDeferring() {
  overlay.clear();
  deferring = true;
}

}  // namespace orv
