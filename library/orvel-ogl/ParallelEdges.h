#ifndef ORVEL_OGL_PARALLELEDGES_H
#define ORVEL_OGL_PARALLELEDGES_H

#include <orvel/Edge.h>

#include <cstdint>
#include <vector>

namespace orv {

class Graph;
class LayoutProperty;

// Edges joining the same two nodes without bends of their own would be drawn over one another:
// they are drawn bowed aside (EdgeRoute::bowed) instead, this many of their level's default font
// sizes apart.
constexpr double parallelEdgeFontSizes = 2.5;

// One of two or more edges joining the same two distinct nodes, either way round, without bends
// of their own: its place in the list it was found in, its place among its pair's edges in the
// list's order, and their number.
struct ParallelEdge {
  std::uint32_t place;
  int index;
  int count;
  // It runs from the higher node id to the lower one.
  bool reversed;

  // How far to the left of its direction it bows, for its level's default font size. The
  // offsets run across the direction from the lower id to the higher one, so that an edge the
  // other way round takes the negated offset to keep its place.
  double offset(double defaultFontSize) const;
};

// The parallel edges among edges (in drawing order, all of them edges of graph), by place.
void findParallelEdges(const Graph* graph, const LayoutProperty* layout,
                       const std::vector<edge>& edges, std::vector<ParallelEdge>& found);

}  // namespace orv

#endif
