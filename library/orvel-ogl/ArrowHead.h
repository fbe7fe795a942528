#ifndef ORVEL_OGL_ARROWHEAD_H
#define ORVEL_OGL_ARROWHEAD_H

#include <QPointF>

#include <string>
#include <vector>

namespace orv {

// The mark drawn at one end of an edge, as triangles filled in the edge's colour (the outlined
// kinds stroked into triangles too), with its tip on the end node's outline.
class ArrowHead {
 public:
  enum class Kind { None, Normal, Empty, Open, Diamond, EmptyDiamond, Dot, EmptyDot };

  // The kind an ARROW_ text names; none for an empty or unknown text.
  static Kind kindNamed(const std::string& name);
  // Whether the head is stroked with the line's width (the outlined kinds) rather than filled.
  static bool isStroked(Kind kind) {
    return kind == Kind::Empty || kind == Kind::Open || kind == Kind::EmptyDiamond ||
           kind == Kind::EmptyDot;
  }

  // A head of the given length whose tip is at tip and which points along the unit vector
  // direction; a line halfWidth wide either side strokes the outlined kinds.
  ArrowHead(Kind kind, QPointF tip, QPointF direction, double length, double halfWidth);

  // How much the edge's line stops short of the tip, so that it ends under the filled heads and
  // at the back of the outlined ones instead of running through them.
  double lineSetback() const { return setback; }
  // Three points per triangle.
  const std::vector<QPointF>& triangles() const { return fill; }

 private:
  std::vector<QPointF> fill;
  double setback = 0;
};

}  // namespace orv

#endif
