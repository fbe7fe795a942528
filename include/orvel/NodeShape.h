#ifndef ORVEL_NODESHAPE_H
#define ORVEL_NODESHAPE_H

#include <orvel/BoundingBox.h>
#include <orvel/Coord.h>
#include <orvel/Size.h>

#include <string>
#include <vector>

namespace orv {

class Graph;
class StringProperty;

// What a node looks like as a figure in the plane: the one place that knows a shape's outline,
// what it holds and meets, the box it takes once turned, and where a metanode shows its content.
// Drawing, picking and bounding boxes all go through it, so a shape is drawn, picked and framed
// by the same outline. Every outline is convex and spans the node's whole width and height when
// unturned; curves are polygons fine enough to be smooth on screen, and the drawing, picking and
// boxes use the same polygon (the ellipse's containment test alone is exact).
class NodeShape {
 public:
  enum Kind : unsigned char {
    Rectangle,
    RoundRectangle,
    Ellipse,
    Diamond,
    Triangle,
    Hexagon,
    Octagon,
    Parallelogram,
    Trapezium,
    Note,
  };

  // The kind a "viewShape" text names; empty or unknown texts are rectangles.
  static Kind kindNamed(const std::string& text);
  // The graph's visible "viewShape" property, without creating one; null when there is none
  // or it has another type.
  static const StringProperty* shapeProperty(const Graph* graph);

  // A node of the kind, centred on center, with size's width and height (signs ignored), turned
  // counter-clockwise by rotationDegrees.
  NodeShape(Kind kind, const Coord& center, const Size& size, double rotationDegrees);

  Kind kind() const { return shapeKind; }
  float halfWidth() const { return halfWidthOf; }
  float halfHeight() const { return halfHeightOf; }
  bool isTurned() const { return turned; }

  // The outline counter-clockwise in the node's own frame (centre at the origin, unturned).
  void localOutline(std::vector<Coord>& points) const;
  // A point of the node's own frame in the world.
  Coord toWorld(float along, float across) const;
  // The outline counter-clockwise in world coordinates.
  void outline(std::vector<Coord>& points) const;
  // The side of the square fold at the top right corner of a note.
  float noteFold() const;

  bool contains(float x, float y) const;
  // The share of the segment from the centre to (x, y) that lies inside the outline: every
  // outline is convex and holds its centre, so the segment leaves it there once and for all.
  // 1 when (x, y) is inside.
  float insideShareToward(float x, float y) const;
  // Whether the outline and the axis-aligned box share a point.
  bool meets(const BoundingBox& box) const;
  // The smallest axis-aligned box around the turned outline; its depth is the size's.
  BoundingBox boundingBox() const;
  // False for a NaN or infinite value, or coordinates beyond the range the drawing can carry.
  bool isFinite() const;

  // Where a metanode whose box is nodeBox shows a content whose drawing spans contentBox: the
  // content's point p lands on (offsetX, offsetY) + scale * p, the largest box with the content's
  // proportions centred in nodeBox. False when there is nothing to show (an empty content, a
  // content without width and height, a node without area).
  static bool placeContent(const BoundingBox& nodeBox, const BoundingBox& contentBox, double& scale,
                           double& offsetX, double& offsetY);

 private:
  // A world point in the node's own frame.
  void toLocal(float x, float y, float& along, float& across) const;

  Kind shapeKind;
  bool turned;
  float centerX, centerY, centerZ, depth;
  float halfWidthOf, halfHeightOf;
  float cosine, sine;
};

}  // namespace orv

#endif
