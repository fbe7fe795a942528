#ifndef ORVEL_OGL_EDGEFIGURE_H
#define ORVEL_OGL_EDGEFIGURE_H

#include "ArrowHead.h"
#include "EdgeRoute.h"

#include <QPointF>
#include <QPolygonF>

#include <string>
#include <vector>

namespace orv {

// An edge as it is drawn, in the plane of its graph: its route cut at its ends' outlines, an
// arrowhead at each end that has one, the line between them stroked (dashed or dotted where its
// style says), all as triangles in the edge's colour (or the line as segments, for a hairline), and
// the middle of the route for its label.
class EdgeFigure {
 public:
  enum class Pattern { Solid, Dashed, Dotted };
  struct Style {
    // Half the line's width; the caller makes a hairline half a pixel.
    double halfWidth = 0.5;
    // The line is left as segments for the GL to draw one pixel wide, instead of triangles.
    bool hairline = false;
    Pattern pattern = Pattern::Solid;
    ArrowHead::Kind sourceArrow = ArrowHead::Kind::None;
    ArrowHead::Kind targetArrow = ArrowHead::Kind::None;
    double arrowLength = 0;
  };

  // The pattern a LINE_STYLE_ text names; solid for an empty or unknown text.
  static Pattern patternNamed(const std::string& name);

  // Nothing is drawn when the outlines leave nothing of the route (overlapping ends).
  EdgeFigure(EdgeRoute route, const QPolygonF& sourceOutline, const QPolygonF& targetOutline,
             const Style& style);

  bool isEmpty() const { return fill.empty() && lines.empty(); }
  // Three points per triangle.
  const std::vector<QPointF>& triangles() const { return fill; }
  // Two points per segment, for a hairline.
  const std::vector<QPointF>& segments() const { return lines; }
  // The route's length between the outlines.
  double length() const { return clipped.length(); }
  // Half way along the route between the outlines, and the route's unit direction there.
  QPointF middle(QPointF* direction = nullptr) const;

 private:
  EdgeRoute clipped;
  std::vector<QPointF> fill;
  std::vector<QPointF> lines;
};

}  // namespace orv

#endif
