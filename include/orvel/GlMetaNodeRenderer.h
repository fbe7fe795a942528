#ifndef ORVEL_GLMETANODERENDERER_H
#define ORVEL_GLMETANODERENDERER_H

namespace orv {

// Marks the input data whose metanodes show their meta-graph's drawing inside their box; the
// widget draws that content, scaled to fit with its proportions, down to the depth that the
// rendering parameters allow.
class GlMetaNodeRenderer {
 public:
  virtual ~GlMetaNodeRenderer() {}
};

}  // namespace orv

#endif
