#include "render/FillTessellation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using orv::Color;
using orv::FigureFill;

namespace {

double areaOf(const std::vector<QPointF>& triangles) {
  double area = 0;
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const QPointF a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    area += std::abs((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y())) / 2;
  }
  return area;
}

// Convex outlines, concave ones and one that crosses itself are covered exactly, by the
// non-zero rule: the crossing pentagram's centre is filled.
TEST(FillTessellation, OutlinesOfAnyShapeAreCoveredExactly) {
  const struct {
    const char* name;
    std::vector<QPointF> outline;
    double area;
  } cases[] = {
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 100},
      {"L", {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}, 64},
      {"clockwise L", {{0, 10}, {4, 10}, {4, 4}, {10, 4}, {10, 0}, {0, 0}}, 64},
      {"pentagram", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<QPointF> outline = c.outline;
    double area = c.area;
    if (outline.empty()) {
      // The star through every second corner of a regular pentagon of radius 10: the star's
      // area, its points and its pentagon centre together.
      for (int i = 0; i < 5; ++i) {
        const double angle = M_PI / 2 + 4 * M_PI * i / 5;
        outline.emplace_back(10 * std::cos(angle), 10 * std::sin(angle));
      }
      const double inner = 10 * std::cos(2 * M_PI / 5) / std::cos(M_PI / 5);
      area = 5 * 10 * inner * std::sin(M_PI / 5);
    }
    std::vector<QPointF> triangles;
    orv::fillOutline(outline, triangles);
    ASSERT_EQ(triangles.size() % 3, 0u);
    EXPECT_NEAR(areaOf(triangles), area, 1e-6 * area);
  }
}

// A linear gradient's triangles are cut where it reaches each stop, so that every vertex takes
// the gradient's own colour and the colours between them follow it exactly.
TEST(FillTessellation, ALinearGradientIsCutAtItsStops) {
  FigureFill fill;
  fill.kind = FigureFill::Kind::Linear;
  fill.stops = {{0.25f, Color(255, 0, 0)}, {0.5f, Color(255, 255, 255)}, {1, Color(0, 0, 255)}};
  std::vector<QPointF> triangles;
  orv::fillOutline({{0, 0}, {100, 0}, {100, 10}, {0, 10}}, triangles);
  std::vector<orv::ColoredPoint> colored;
  orv::colorTriangles(triangles, fill, QPointF(0, 0), QPointF(100, 0), colored);
  ASSERT_EQ(colored.size() % 3, 0u);
  bool cutAtEachStop[3] = {false, false, false};
  for (const orv::ColoredPoint& corner : colored) {
    EXPECT_EQ(corner.color, orv::colorAlong(fill, corner.point.x() / 100));
    for (int stop = 0; stop < 3; ++stop)
      cutAtEachStop[stop] =
          cutAtEachStop[stop] || std::abs(corner.point.x() - 100 * fill.stops[stop].offset) < 1e-9;
  }
  for (bool cut : cutAtEachStop)
    EXPECT_TRUE(cut);
  // Before the first stop, its colour; between two, their mix.
  EXPECT_EQ(orv::colorAlong(fill, 0.1), Color(255, 0, 0));
  EXPECT_EQ(orv::colorAlong(fill, 0.375), Color(255, 128, 128));
  EXPECT_EQ(orv::colorAlong(fill, 2), Color(0, 0, 255));
}

}  // namespace
