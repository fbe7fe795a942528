/*
 * Joins the boxes of the visited nodes and edges, skipping invalid ones; the drawing margin is
 * added to a result, not to the stored box, so asking twice does not widen it.
 */
#include <orvel/GlBoundingBoxSceneVisitor.h>

#include <orvel/DrawingTools.h>
#include <orvel/GlEdge.h>
#include <orvel/GlNode.h>

namespace orv {

void GlBoundingBoxSceneVisitor::visit(GlNode* glNode) {
  BoundingBox box = glNode->getBoundingBox(inputData);
  if (box.isValid())
    boundingBox.expand(box);
}

BoundingBox GlBoundingBoxSceneVisitor::getBoundingBox() const {
  return withDrawingMargin(boundingBox);
}

void GlBoundingBoxSceneVisitor::visit(GlEdge* glEdge) {
  BoundingBox box = glEdge->getBoundingBox(inputData);
  if (box.isValid())
    boundingBox.expand(box);
}

}  // namespace orv
