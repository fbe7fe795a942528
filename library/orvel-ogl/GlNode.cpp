/*
 * Builds a node's outline from its layout, size, rotation and shape values and returns that
 * outline's bounding box.
 */
#include <orvel/GlNode.h>

#include <orvel/DoubleProperty.h>
#include <orvel/GlGraphInputData.h>
#include <orvel/LayoutProperty.h>
#include <orvel/NodeShape.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>

namespace orv {

BoundingBox GlNode::getBoundingBox(const GlGraphInputData* data) const {
  LayoutProperty* layout = data->getElementLayout();
  SizeProperty* size = data->getElementSize();
  DoubleProperty* rotation = data->getElementRotation();
  // All three are dereferenced below, so none may be null; a missing shape property just means a
  // rectangle.
  if (!layout || !size || !rotation)
    return BoundingBox();
  node n(id);
  const StringProperty* shape = NodeShape::shapeProperty(data->getGraph());
  NodeShape nodeShape(shape ? NodeShape::kindNamed(shape->getNodeValue(n)) : NodeShape::Rectangle,
                      layout->getNodeValue(n), size->getNodeValue(n), rotation->getNodeValue(n));
  // Non-finite geometry gives the same default box as a missing property.
  return nodeShape.isFinite() ? nodeShape.boundingBox() : BoundingBox();
}

}  // namespace orv
