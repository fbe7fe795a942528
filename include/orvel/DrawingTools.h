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

// The box in which one node is drawn: size centred on position, turned by rotationDegrees
// about the z axis.
BoundingBox nodeBoundingBox(const Coord& position, const Size& size, double rotationDegrees);

// The box of the graph's drawn nodes, or of its selected nodes only when selection is given.
// Empty when there is nothing to draw or no layout; a null size counts as (1,1,1), a null
// rotation as 0.
BoundingBox computeBoundingBox(const Graph* graph, const LayoutProperty* layout,
                               const SizeProperty* size, const DoubleProperty* rotation,
                               const BooleanProperty* selection = nullptr);

}  // namespace orv

#endif
