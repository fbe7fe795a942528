#ifndef ORVEL_OGL_LEVELINDEX_H
#define ORVEL_OGL_LEVELINDEX_H

#include "ElementPositions.h"

#include <orvel/BoundingBox.h>
#include <orvel/Edge.h>
#include <orvel/Node.h>

#include <array>
#include <climits>
#include <cstddef>
#include <vector>

namespace orv {

class DoubleProperty;
class Graph;
class LayoutProperty;
class SizeProperty;
class StringProperty;

// Where the elements of one graph lie, kept between frames: each node's box (by its shape's
// outline) and each edge's box, in a uniform grid of the graph's own coordinates, so that a
// frame visits only what the camera sees and still in the graph's order. Elements are known by
// their position in that order. Nodes and edges larger than a cell, and nodes updated since the
// last rebuild, sit in short lists that every query scans. Elements with non-finite or huge
// coordinates are left out.
class LevelIndex {
 public:
  struct Properties {
    const LayoutProperty* layout;
    const SizeProperty* size;
    const DoubleProperty* rotation;
    const StringProperty* shape;
  };

  void rebuild(const Graph* graph, const Properties& properties);
  // Takes a node's new position, size, rotation or shape, and its edges' new boxes; false when
  // the node is not indexed (a rebuild is needed).
  bool updateNode(node n);
  void clear();

  // Positions, ascending, of the nodes and of the edges whose box meets the box.
  void nodesMeeting(const BoundingBox& box, std::vector<unsigned int>& positions) const;
  void edgesMeeting(const BoundingBox& box, std::vector<unsigned int>& positions) const;
  // An upper bound of the number of elements meeting the box, from the grid cells alone.
  std::size_t countNear(const BoundingBox& box) const;
  // The same without the short lists: what of the box's elements the grid holds.
  std::size_t countInCellsNear(const BoundingBox& box) const;

  // Around every indexed node and edge; invalid when there are none.
  const BoundingBox& drawingBox() const { return wholeBox; }
  std::size_t nodeCount() const { return nodeOrder.size(); }
  std::size_t edgeCount() const { return edgeOrder.size(); }
  node nodeAt(unsigned int position) const { return nodeOrder[position]; }
  edge edgeAt(unsigned int position) const { return edgeOrder[position]; }
  // UINT_MAX when the node is not indexed.
  unsigned int positionOf(node n) const { return nodePosition.at(n.id); }
  BoundingBox nodeBox(unsigned int position) const;
  // Whether the indexed node's box meets the box, as nodesMeeting() tells it.
  bool nodeMeets(unsigned int position, const BoundingBox& box) const {
    return box.isValid() && boxMeets(nodeBoxes[position], box);
  }
  BoundingBox edgeBox(unsigned int position) const;
  // Positions of the metanodes, ascending.
  const std::vector<unsigned int>& metaNodes() const { return metaNodePositions; }
  // The tallest node, for telling at once that no label can be large enough.
  float tallestNode() const { return tallest; }

 private:
  using Box = std::array<float, 4>;  // minX, minY, maxX, maxY

  static bool boxMeets(const Box& b, const BoundingBox& box) {
    return b[0] <= box[1][0] && b[2] >= box[0][0] && b[1] <= box[1][1] && b[3] >= box[0][1];
  }
  bool nodeBoxOf(node n, Box& box) const;
  bool edgeBoxOf(edge e, Box& box) const;
  int cellX(float x) const;
  int cellY(float y) const;
  // Fills each grid from its items' cells: counts, offsets, then the items in position order.
  void fillGrid(const std::vector<Box>& boxes, const std::vector<unsigned char>& inGrid,
                std::vector<unsigned int>& starts, std::vector<unsigned int>& items) const;
  template <typename VISIT>
  void visitCells(const BoundingBox& box, VISIT visit) const;
  void collect(const BoundingBox& box, const std::vector<Box>& boxes,
               const std::vector<unsigned int>& starts, const std::vector<unsigned int>& items,
               const std::vector<unsigned int>& loose, const std::vector<Box>* segments,
               const std::vector<unsigned char>& inGrid,
               std::vector<unsigned int>& positions) const;
  Box segmentOf(edge e) const;

  const Graph* graph = nullptr;
  Properties properties{};
  BoundingBox wholeBox;
  float tallest = 0;

  std::vector<node> nodeOrder;
  std::vector<Box> nodeBoxes;
  ElementPositions nodePosition;
  std::vector<edge> edgeOrder;
  std::vector<Box> edgeBoxes;
  ElementPositions edgePosition;
  std::vector<unsigned int> metaNodePositions;

  float originX = 0, originY = 0, cellSize = 1;
  int columns = 0, rows = 0;
  // Per element: 1 while it is in its grid cell, 0 while it sits in the loose list.
  std::vector<unsigned char> nodeInGrid, edgeInGrid;
  std::vector<unsigned int> nodeCellStart, nodeCellItems, looseNodes;
  std::vector<unsigned int> edgeCellStart, edgeCellItems, looseEdges;
  // Per loose edge: its straight segment (x0, y0, x1, y1), or NaN for a routed one, so that a
  // query passes over a long edge whose box it meets but whose line it misses.
  std::vector<Box> looseSegments;
};

}  // namespace orv

#endif
