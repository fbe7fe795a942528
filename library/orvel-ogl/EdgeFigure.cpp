/*
 * Builds the geometry of one edge: the route is clipped at the end nodes' outlines, heads are set
 * on the clipped ends, and a copy shortened to make room for them is cut into dashes. Heads and
 * stroked pieces are collected as triangles in fill, while a hairline's pieces go to lines as
 * segments.
 */
#include "EdgeFigure.h"

#include <orvel/ViewProperties.h>

#include <algorithm>
#include <utility>

namespace orv {

namespace {

// Dashes and gaps in line widths: long enough to read as dashes on a hairline, and dots as
// round as a square can be.
constexpr double dashWidths = 5, dashGapWidths = 3;
constexpr double dotWidths = 1, dotGapWidths = 2;

}  // namespace

// A text that matches neither style gives a solid line.
EdgeFigure::Pattern EdgeFigure::patternNamed(const std::string& name) {
  if (name == LINE_STYLE_DASHED)
    return Pattern::Dashed;
  if (name == LINE_STYLE_DOTTED)
    return Pattern::Dotted;
  return Pattern::Solid;
}

EdgeFigure::EdgeFigure(EdgeRoute route, const QPolygonF& sourceOutline,
                       const QPolygonF& targetOutline, const Style& style)
    : clipped(std::move(route)) {
  // The figure then has neither triangles nor segments.
  if (!clipped.clip(sourceOutline, targetOutline))
    return;
  // Only this copy is trimmed; the heads and middle() go on using the full clipped route.
  EdgeRoute line = clipped;
  // Heads longer than half the route would cross: both shrink to share it.
  double arrowLength = style.arrowLength;
  int heads =
      (style.sourceArrow != ArrowHead::Kind::None) + (style.targetArrow != ArrowHead::Kind::None);
  // Two heads of 10 on a route of 12 become 6 long each, while a single head stays 10.
  if (heads > 0)
    arrowLength = std::min(arrowLength, clipped.length() / heads);
  if (style.targetArrow != ArrowHead::Kind::None) {
    ArrowHead head(style.targetArrow, clipped.points().back(), clipped.endDirection(), arrowLength,
                   style.halfWidth);
    fill.insert(fill.end(), head.triangles().begin(), head.triangles().end());
    line.trimEnd(head.lineSetback());
  }
  if (style.sourceArrow != ArrowHead::Kind::None) {
    ArrowHead head(style.sourceArrow, clipped.points().front(), clipped.startDirection(),
                   arrowLength, style.halfWidth);
    fill.insert(fill.end(), head.triangles().begin(), head.triangles().end());
    line.trimStart(head.lineSetback());
  }
  double width = 2 * style.halfWidth;
  std::vector<std::vector<QPointF>> pieces;
  switch (style.pattern) {
    case Pattern::Solid:
      pieces = line.dashes(0, 0);
      break;
    case Pattern::Dashed:
      // The pattern grows with the line: a width of 2 gives dashes of 10 and gaps of 6.
      pieces = line.dashes(dashWidths * width, dashGapWidths * width);
      break;
    case Pattern::Dotted:
      pieces = line.dashes(dotWidths * width, dotGapWidths * width);
      break;
  }
  for (const std::vector<QPointF>& piece : pieces) {
    if (!style.hairline) {
      EdgeRoute::stroke(piece, style.halfWidth, fill);
      continue;
    }
    // Each segment stores both its ends, so a piece of 4 points adds 3 segments, or 6 points.
    for (size_t i = 1; i < piece.size(); ++i)
      lines.insert(lines.end(), {piece[i - 1], piece[i]});
  }
}

QPointF EdgeFigure::middle(QPointF* direction) const {
  // Measured on the untrimmed route, so the kind of heads does not move the middle.
  return clipped.pointAt(clipped.length() / 2, direction);
}

}  // namespace orv
