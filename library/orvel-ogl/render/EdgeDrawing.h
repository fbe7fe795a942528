#ifndef ORVEL_OGL_RENDER_EDGEDRAWING_H
#define ORVEL_OGL_RENDER_EDGEDRAWING_H

#include <functional>
#include <vector>

namespace orv {

struct DrawingPass;
struct Level;

// The level's edges at the positions in its index, along their routes with their arrowheads and
// labels: hairlines first, then the triangles of all (wide lines, heads, labels) over them, so
// that a level's edges take two draw ranges instead of two per edge. betweenElements runs where
// the geometry may be sent on.
void appendEdges(DrawingPass& pass, const Level& level, const std::vector<unsigned int>& positions,
                 const std::function<void()>& betweenElements);

}  // namespace orv

#endif
