#include <orvel/GlNode.h>

#include <orvel/DoubleProperty.h>
#include <orvel/DrawingTools.h>
#include <orvel/GlGraphInputData.h>
#include <orvel/LayoutProperty.h>
#include <orvel/SizeProperty.h>

namespace orv {

BoundingBox GlNode::getBoundingBox(const GlGraphInputData* data) const {
  LayoutProperty* layout = data->getElementLayout();
  SizeProperty* size = data->getElementSize();
  DoubleProperty* rotation = data->getElementRotation();
  if (!layout || !size || !rotation)
    return BoundingBox();
  node n(id);
  return nodeBoundingBox(layout->getNodeValue(n), size->getNodeValue(n), rotation->getNodeValue(n));
}

}  // namespace orv
