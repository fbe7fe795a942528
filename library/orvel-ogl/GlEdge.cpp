#include <orvel/GlEdge.h>

#include <orvel/GlGraphInputData.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>

namespace orv {

BoundingBox GlEdge::getBoundingBox(const GlGraphInputData* data) const {
  Graph* graph = data->getGraph();
  LayoutProperty* layout = data->getElementLayout();
  edge e(id);
  if (!graph || !layout || !graph->contains(e))
    return BoundingBox();
  const std::pair<node, node>& ends = graph->ends(e);
  BoundingBox box;
  box.expand(layout->getNodeValue(ends.first));
  box.expand(layout->getNodeValue(ends.second));
  return box;
}

}  // namespace orv
