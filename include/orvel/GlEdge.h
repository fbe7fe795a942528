#ifndef ORVEL_GLEDGE_H
#define ORVEL_GLEDGE_H

#include <orvel/BoundingBox.h>

namespace orv {

class GlGraphInputData;

// An edge as the scene draws it: a straight segment between its ends' positions.
class GlEdge {
 public:
  explicit GlEdge(unsigned int edgeId) : id(edgeId) {}
  BoundingBox getBoundingBox(const GlGraphInputData* data) const;

  unsigned int id;
};

}  // namespace orv

#endif
