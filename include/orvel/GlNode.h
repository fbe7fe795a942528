#ifndef ORVEL_GLNODE_H
#define ORVEL_GLNODE_H

#include <orvel/BoundingBox.h>

namespace orv {

class GlGraphInputData;

// A node as the scene draws it.
class GlNode {
 public:
  explicit GlNode(unsigned int nodeId) : id(nodeId) {}
  // The box in which the node is drawn: its size centred on its position, turned by its
  // rotation (degrees about z).
  BoundingBox getBoundingBox(const GlGraphInputData* data) const;

  unsigned int id;
};

}  // namespace orv

#endif
