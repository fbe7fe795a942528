#ifndef ORVEL_GLBOUNDINGBOXSCENEVISITOR_H
#define ORVEL_GLBOUNDINGBOXSCENEVISITOR_H

#include <orvel/BoundingBox.h>
#include <orvel/GlSceneVisitor.h>

namespace orv {

class GlGraphInputData;

// Collects the box of every node and edge visited, and gives it with the margin that a framed
// view leaves around the drawing (DRAWING_MARGIN_SHARE): framing that box frames the drawing.
class GlBoundingBoxSceneVisitor : public GlSceneVisitor {
 public:
  explicit GlBoundingBoxSceneVisitor(GlGraphInputData* inputData) : inputData(inputData) {}
  void visit(GlNode* glNode) override;
  void visit(GlEdge* glEdge) override;
  BoundingBox getBoundingBox() const;

 private:
  GlGraphInputData* inputData;
  BoundingBox boundingBox;
};

}  // namespace orv

#endif
