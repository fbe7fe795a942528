#include <orvel/DrawingTools.h>

#include <orvel/BooleanProperty.h>
#include <orvel/DoubleProperty.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/SizeProperty.h>

#include <cmath>

namespace orv {

BoundingBox nodeBoundingBox(const Coord& position, const Size& size, double rotationDegrees) {
  const double angle = rotationDegrees * M_PI / 180.0;
  const double cosine = std::abs(std::cos(angle));
  const double sine = std::abs(std::sin(angle));
  const double halfWidth = std::abs(size.getW()) / 2.0;
  const double halfHeight = std::abs(size.getH()) / 2.0;
  // The half extents of the turned rectangle's axis-aligned hull.
  const Coord halfExtent(static_cast<float>(halfWidth * cosine + halfHeight * sine),
                         static_cast<float>(halfWidth * sine + halfHeight * cosine),
                         std::abs(size.getD()) / 2.f);
  return BoundingBox(position - halfExtent, position + halfExtent);
}

BoundingBox computeBoundingBox(const Graph* graph, const LayoutProperty* layout,
                               const SizeProperty* size, const DoubleProperty* rotation,
                               const BooleanProperty* selection) {
  BoundingBox box;
  if (graph == nullptr || layout == nullptr)
    return box;
  for (const node n : graph->nodes()) {
    if (selection != nullptr && !selection->getNodeValue(n))
      continue;
    box.expand(nodeBoundingBox(layout->getNodeValue(n),
                               size != nullptr ? size->getNodeValue(n) : Size(),
                               rotation != nullptr ? rotation->getNodeValue(n) : 0.0));
  }
  return box;
}

}  // namespace orv
