/*
 * Turns an arrowhead's kind, tip and direction into triangles. The constructor lays out the
 * shape's corners behind the tip, then either fills them as a fan or strokes them through
 * EdgeRoute, and records how far the edge's line must stop short of the tip.
 */
#include "ArrowHead.h"

#include "EdgeRoute.h"

#include <orvel/ViewProperties.h>

#include <cmath>
#include <utility>

namespace orv {

namespace {

constexpr int discSides = 16;
// A head's width across its back, as a share of its length.
constexpr double widthShare = 0.7;

// Fans out from the first corner, so n corners give n - 2 triangles: 2 for a diamond, 14 for the
// disc. This fills the shape correctly because the outlines used here are convex.
void appendFan(const std::vector<QPointF>& outline, std::vector<QPointF>& triangles) {
  for (size_t i = 1; i + 1 < outline.size(); ++i)
    triangles.insert(triangles.end(), {outline[0], outline[i], outline[i + 1]});
}

void appendClosedStroke(const std::vector<QPointF>& outline, double halfWidth,
                        std::vector<QPointF>& triangles) {
  // From the middle of the first side round to it again, so that every corner gets its bevel.
  QPointF start = (outline[0] + outline[1]) / 2;
  // For corners A, B, C and M midway between A and B, the route is M, B, C, A, M.
  std::vector<QPointF> round{start};
  round.insert(round.end(), outline.begin() + 1, outline.end());
  round.push_back(outline[0]);
  round.push_back(start);
  EdgeRoute::stroke(round, halfWidth, triangles);
}

}  // namespace

ArrowHead::Kind ArrowHead::kindNamed(const std::string& name) {
  static const std::pair<const char*, Kind> kinds[] = {{ARROW_NORMAL, Kind::Normal},
                                                       {ARROW_EMPTY, Kind::Empty},
                                                       {ARROW_OPEN, Kind::Open},
                                                       {ARROW_DIAMOND, Kind::Diamond},
                                                       {ARROW_EMPTY_DIAMOND, Kind::EmptyDiamond},
                                                       {ARROW_DOT, Kind::Dot},
                                                       {ARROW_EMPTY_DOT, Kind::EmptyDot}};
  for (const auto& [text, kind] : kinds)
    if (name == text)
      return kind;
  return Kind::None;
}

ArrowHead::ArrowHead(Kind kind, QPointF tip, QPointF direction, double length, double halfWidth) {
  // The negated comparison also turns away a NaN length. Such a head has no triangles and a
  // setback of 0.
  if (kind == Kind::None || !(length > 0) || direction.isNull())
    return;
  QPointF back = -direction * length;
  // Half the width, at right angles to the direction: a length of 10 puts the back corners 3.5 to
  // either side.
  QPointF side = QPointF(-direction.y(), direction.x()) * (length * widthShare / 2);
  std::vector<QPointF> outline;
  switch (kind) {
    case Kind::Normal:
    case Kind::Empty:
    case Kind::Open:
      outline = {tip, tip + back + side, tip + back - side};
      break;
    case Kind::Diamond:
    case Kind::EmptyDiamond:
      outline = {tip, tip + back / 2 + side, tip + back, tip + back / 2 - side};
      break;
    case Kind::Dot:
    case Kind::EmptyDot: {
      QPointF centre = tip + back / 2;
      for (int i = 0; i < discSides; ++i) {
        double angle = 2 * M_PI * i / discSides;
        // The diameter equals the head's length, so the circle passes through the tip.
        outline.push_back(centre + QPointF(std::cos(angle), std::sin(angle)) * (length / 2));
      }
      break;
    }
    case Kind::None:
      return;
  }
  switch (kind) {
    case Kind::Normal:
    case Kind::Diamond:
    case Kind::Dot:
      appendFan(outline, fill);
      // With a length of 10 the line ends 5 before the tip, covered by the fill.
      setback = length / 2;
      break;
    case Kind::Open:
      // The setback stays 0: the line runs on to the tip, where the two strokes meet.
      EdgeRoute::stroke({outline[1], tip, outline[2]}, halfWidth, fill);
      break;
    default:
      appendClosedStroke(outline, halfWidth, fill);
      // The whole length, because a line inside a hollow head would be seen.
      setback = length;
      break;
  }
}

}  // namespace orv
