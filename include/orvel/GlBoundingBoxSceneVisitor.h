#ifndef ORVEL_GLBOUNDINGBOXSCENEVISITOR_H
#define ORVEL_GLBOUNDINGBOXSCENEVISITOR_H

#include <orvel/BoundingBox.h>
#include <orvel/GlSceneVisitor.h>

namespace orv {

class GlGraphInputData;

// Collects the box of every node and edge visited.
class GlBoundingBoxSceneVisitor : public GlSceneVisitor {
 public:
  explicit GlBoundingBoxSceneVisitor(GlGraphInputData* inputData) : inputData(inputData) {}
  void visit(GlNode* glNode) override;
  void visit(GlEdge* glEdge) override;
  const BoundingBox& getBoundingBox() const { return boundingBox; }

 private:
  GlGraphInputData* inputData;
  BoundingBox boundingBox;
};

}  // namespace orv

#endif
