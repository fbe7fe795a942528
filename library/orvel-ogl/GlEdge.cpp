/*
 * Bounds an edge by the positions of its two ends alone, leaving out bends, line width and the
 * sizes of the nodes.
 */
#include <orvel/GlEdge.h>

#include <orvel/GlGraphInputData.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/NodeShape.h>

namespace orv {

BoundingBox GlEdge::getBoundingBox(const GlGraphInputData* data) const {
  Graph* graph = data->getGraph();
  LayoutProperty* layout = data->getElementLayout();
  edge e(id);
  if (!graph || !layout || !graph->contains(e))
    return BoundingBox();
  const std::pair<node, node>& ends = graph->ends(e);
  BoundingBox box;
  // One end that cannot be placed discards the whole box, including an end already added.
  for (node end : {ends.first, ends.second}) {
    const Coord& position = layout->getNodeValue(end);
    // The drawing skips an edge with an end it cannot place.
    if (!NodeShape(NodeShape::Rectangle, position, Size(0, 0, 0), 0).isFinite())
      return BoundingBox();
    box.expand(position);
  }
  return box;
}

}  // namespace orv
