#ifndef ORVEL_GLNODE_H
#define ORVEL_GLNODE_H

#include <orvel/BoundingBox.h>

namespace orv {

class GlGraphInputData;

// A node as the scene draws it.
class GlNode {
 public:
  explicit GlNode(unsigned int nodeId) : id(nodeId) {}
  // The box in which the node is drawn: the box around the outline of its shape, of its size,
  // centred on its position and turned by its rotation (degrees about z). Empty for a node that
  // is not drawn because its coordinates are not finite or are huge.
  BoundingBox getBoundingBox(const GlGraphInputData* data) const;

  unsigned int id;
};

}  // namespace orv

#endif
