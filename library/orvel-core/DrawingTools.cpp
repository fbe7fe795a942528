/*
 * Computes the boxes that a drawing needs: around one node, around a graph's nodes, and with a
 * margin added.
 */
#include <orvel/DrawingTools.h>

#include <orvel/BooleanProperty.h>
#include <orvel/DoubleProperty.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/NodeShape.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>

namespace orv {

BoundingBox withDrawingMargin(const BoundingBox& box) {
  if (!box.isValid())
    return box;
  Coord centre = box.center();
  // The margin is a share of the enlarged box, not of the original. With a share of 0.1, a width
  // of 8 gives a half width of 8 * 0.5 / 0.8 = 5, so 10 in all with 1 on each side.
  Coord half = (box[1] - box[0]) * float(0.5 / (1 - 2 * DRAWING_MARGIN_SHARE));
  // The depth gets no margin.
  half[2] = (box[1][2] - box[0][2]) / 2;
  return BoundingBox(centre - half, centre + half);
}

BoundingBox nodeBoundingBox(const Coord& position, const Size& size, double rotationDegrees) {
  return NodeShape(NodeShape::Rectangle, position, size, rotationDegrees).boundingBox();
}

BoundingBox computeBoundingBox(const Graph* graph, const LayoutProperty* layout,
                               const SizeProperty* size, const DoubleProperty* rotation,
                               const BooleanProperty* selection) {
  BoundingBox box;
  if (graph == nullptr || layout == nullptr)
    return box;
  const StringProperty* shape = NodeShape::shapeProperty(graph);
  for (const node n : graph->nodes()) {
    // Without a selection property every node counts; edge bends are not looked at in either case.
    if (selection != nullptr && !selection->getNodeValue(n))
      continue;
    NodeShape nodeShape(
        shape != nullptr ? NodeShape::kindNamed(shape->getNodeValue(n)) : NodeShape::Rectangle,
        layout->getNodeValue(n), size != nullptr ? size->getNodeValue(n) : Size(),
        rotation != nullptr ? rotation->getNodeValue(n) : 0.0);
    // What the drawing skips does not count either.
    if (nodeShape.isFinite())
      box.expand(nodeShape.boundingBox());
  }
  return box;
}

}  // namespace orv
