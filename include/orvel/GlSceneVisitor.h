#ifndef ORVEL_GLSCENEVISITOR_H
#define ORVEL_GLSCENEVISITOR_H

namespace orv {

class GlEdge;
class GlGraphComposite;
class GlLayer;
class GlNode;

// Visits what a layer draws: the layer, its graph composite, then each node and each edge.
class GlSceneVisitor {
 public:
  virtual ~GlSceneVisitor() {}
  virtual void visit(GlLayer*) {}
  virtual void visit(GlGraphComposite*) {}
  virtual void visit(GlNode*) {}
  virtual void visit(GlEdge*) {}
};

}  // namespace orv

#endif
