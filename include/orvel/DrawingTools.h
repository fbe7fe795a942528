#ifndef ORVEL_DRAWINGTOOLS_H
#define ORVEL_DRAWINGTOOLS_H

#include <orvel/BoundingBox.h>
#include <orvel/Coord.h>
#include <orvel/Size.h>

namespace orv {

class BooleanProperty;
class DoubleProperty;
class Graph;
class LayoutProperty;
class SizeProperty;

// The share of a framed view left free on every side of the drawing. A metanode's content is
// inset in its box by the same share, so that once the camera frames the metanode's box the
// content lies where the framed view of the meta-graph itself puts it.
constexpr double DRAWING_MARGIN_SHARE = 0.05;
// The box grown about its centre so that box leaves DRAWING_MARGIN_SHARE of it free on every
// side; an empty box stays empty.
BoundingBox withDrawingMargin(const BoundingBox& box);

// The box of a rectangular node: size centred on position, turned by rotationDegrees about the
// z axis. NodeShape gives the box of any shape.
BoundingBox nodeBoundingBox(const Coord& position, const Size& size, double rotationDegrees);

// The box of the graph's drawn nodes, each by the outline of its "viewShape", or of its selected
// nodes only when selection is given. Empty when there is nothing to draw or no layout; a null
// size counts as (1,1,1), a null rotation as 0; nodes with non-finite or huge coordinates, which
// the drawing skips, do not count.
BoundingBox computeBoundingBox(const Graph* graph, const LayoutProperty* layout,
                               const SizeProperty* size, const DoubleProperty* rotation,
                               const BooleanProperty* selection = nullptr);

}  // namespace orv

#endif
