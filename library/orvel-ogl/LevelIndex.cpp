/*
 * Finds the nodes and edges of a graph that meet a box without testing them all. rebuild()
 * computes the elements' boxes, derives a uniform grid from their extent and number, and files
 * each small element under the cell of its centre; larger ones go to loose lists. updateNode()
 * leaves the grid alone and moves changed elements to the loose lists, until it returns false and
 * the caller has to rebuild. collect() gathers candidates from the cells near the box and from the
 * loose lists, and returns their positions in ascending order.
 */
#include "LevelIndex.h"

#include "ClampedInteger.h"

#include <orvel/DoubleProperty.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/NodeShape.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv {

namespace {

// About this many nodes per cell, and never more cells than this.
constexpr double nodesPerCell = 4;
constexpr double largestCellCount = 1 << 22;
// Past this many updated nodes, a rebuild costs less than scanning them at every query.
constexpr std::size_t largestLooseShare = 16;

bool finiteCoordinate(float value) {
  return std::isfinite(value) && std::abs(value) <= 1e30f;
}

}  // namespace

void LevelIndex::clear() {
  graph = nullptr;
  wholeBox = BoundingBox();
  tallest = 0;
  nodePosition.clear();
  edgePosition.clear();
  for (auto* list : {&metaNodePositions, &nodeCellStart, &nodeCellItems, &looseNodes,
                     &edgeCellStart, &edgeCellItems, &looseEdges})
    list->clear();
  looseSegments.clear();
  nodeOrder.clear();
  edgeOrder.clear();
  nodeBoxes.clear();
  edgeBoxes.clear();
  nodeInGrid.clear();
  edgeInGrid.clear();
  // With zero columns visitCells() returns at once, so a query on a cleared index reads no cell
  // offsets.
  columns = rows = 0;
}

bool LevelIndex::nodeBoxOf(node n, Box& box) const {
  NodeShape shape(properties.shape ? NodeShape::kindNamed(properties.shape->getNodeValue(n))
                                   : NodeShape::Rectangle,
                  properties.layout->getNodeValue(n), properties.size->getNodeValue(n),
                  properties.rotation->getNodeValue(n));
  if (!shape.isFinite())
    return false;
  BoundingBox bounds = shape.boundingBox();
  box = {bounds[0][0], bounds[0][1], bounds[1][0], bounds[1][1]};
  return true;
}

// The box is written even when the result is false, so a stored box passed here must not be used
// after a failure.
bool LevelIndex::edgeBoxOf(edge e, Box& box) const {
  const std::pair<node, node>& ends = graph->endsOfOwnEdge(e);
  const Coord& from = properties.layout->getNodeValue(ends.first);
  const Coord& to = properties.layout->getNodeValue(ends.second);
  box = {std::min(from[0], to[0]), std::min(from[1], to[1]), std::max(from[0], to[0]),
         std::max(from[1], to[1])};
  // Bends widen the box; most edges have none, and an empty route costs no allocation.
  for (const Coord& bend : properties.layout->getEdgeValue(e)) {
    box[0] = std::min(box[0], bend[0]);
    box[1] = std::min(box[1], bend[1]);
    box[2] = std::max(box[2], bend[0]);
    box[3] = std::max(box[3], bend[1]);
  }
  return std::all_of(box.begin(), box.end(), finiteCoordinate);
}

// NaN tells collect() to skip the line test: a routed edge may meet a box that the straight line
// between its ends misses.
LevelIndex::Box LevelIndex::segmentOf(edge e) const {
  if (!properties.layout->getEdgeValue(e).empty()) {
    float nan = std::numeric_limits<float>::quiet_NaN();
    return {nan, nan, nan, nan};
  }
  const std::pair<node, node>& ends = graph->endsOfOwnEdge(e);
  const Coord& from = properties.layout->getNodeValue(ends.first);
  const Coord& to = properties.layout->getNodeValue(ends.second);
  return {from[0], from[1], to[0], to[1]};
}

// The far border falls past the last cell and is clamped into it: with an origin of 0, cells of 10
// and 10 columns, x = 100 gives 10 and becomes 9. Needs at least one column.
int LevelIndex::cellX(float x) const {
  return clampedInteger(std::floor((double(x) - originX) / cellSize), 0, columns - 1);
}

int LevelIndex::cellY(float y) const {
  return clampedInteger(std::floor((double(y) - originY) / cellSize), 0, rows - 1);
}

void LevelIndex::rebuild(const Graph* indexedGraph, const Properties& indexedProperties) {
  clear();
  graph = indexedGraph;
  properties = indexedProperties;
  // The shape is optional, a rectangle standing in for it; without any of the others the index
  // stays empty.
  if (!graph || !properties.layout || !properties.size || !properties.rotation)
    return;

  auto largestId = [](const auto& elements) {
    unsigned int largest = 0;
    for (const auto& element : elements)
      largest = std::max(largest, element.id);
    return largest;
  };
  const std::vector<node>& nodes = graph->nodes();
  nodeOrder.reserve(nodes.size());
  nodeBoxes.reserve(nodes.size());
  nodePosition.prepare(largestId(nodes), nodes.size());
  for (node n : nodes) {
    Box box;
    if (!nodeBoxOf(n, box))
      continue;
    // A skipped node takes no position, so positions index nodeOrder and nodeBoxes alike but can
    // differ from the index in graph->nodes().
    nodePosition.set(n.id, unsigned(nodeOrder.size()));
    if (graph->hasMetaGraph(n))
      metaNodePositions.push_back(unsigned(nodeOrder.size()));
    nodeOrder.push_back(n);
    nodeBoxes.push_back(box);
    wholeBox.expand(Coord(box[0], box[1], 0));
    wholeBox.expand(Coord(box[2], box[3], 0));
    tallest = std::max(tallest, box[3] - box[1]);
  }
  const std::vector<edge>& edges = graph->edges();
  edgeOrder.reserve(edges.size());
  edgeBoxes.reserve(edges.size());
  edgePosition.prepare(largestId(edges), edges.size());
  for (edge e : edges) {
    Box box;
    if (!edgeBoxOf(e, box))
      continue;
    edgePosition.set(e.id, unsigned(edgeOrder.size()));
    edgeOrder.push_back(e);
    edgeBoxes.push_back(box);
    wholeBox.expand(Coord(box[0], box[1], 0));
    wholeBox.expand(Coord(box[2], box[3], 0));
  }
  if (!wholeBox.isValid())
    return;

  // The lower bounds keep the cell size above zero when all elements share a point or a line.
  double width = std::max(double(wholeBox.width()), 1e-6);
  double height = std::max(double(wholeBox.height()), 1e-6);
  double cells = std::clamp(double(nodeOrder.size()) / nodesPerCell, 1.0, largestCellCount);
  // 400 nodes over 100 by 100 units ask for 100 cells, so for cells of side 10 in 10 columns and
  // 10 rows. The second term holds thin drawings to about 2048 cells along their length: 4 nodes
  // over 1000 by 0.000001 units would otherwise give cells of about 0.03 and over 30000 columns.
  cellSize = float(std::max(std::sqrt(width * height / cells),
                            std::max(width, height) / std::sqrt(largestCellCount)));
  originX = wholeBox[0][0];
  originY = wholeBox[0][1];
  columns = std::max(1, int(std::ceil(width / cellSize)));
  rows = std::max(1, int(std::ceil(height / cellSize)));

  // What is larger than a cell would widen every query: it goes to the loose lists.
  auto fitsACell = [&](const Box& box) {
    return box[2] - box[0] <= cellSize && box[3] - box[1] <= cellSize;
  };
  nodeInGrid.resize(nodeBoxes.size());
  for (unsigned int i = 0; i < nodeBoxes.size(); ++i) {
    nodeInGrid[i] = fitsACell(nodeBoxes[i]);
    if (!nodeInGrid[i])
      looseNodes.push_back(i);
  }
  edgeInGrid.resize(edgeBoxes.size());
  for (unsigned int i = 0; i < edgeBoxes.size(); ++i) {
    edgeInGrid[i] = fitsACell(edgeBoxes[i]);
    if (!edgeInGrid[i]) {
      looseEdges.push_back(i);
      // Appended together with looseEdges: entry k of one list belongs to entry k of the other,
      // which collect() and updateNode() rely on.
      looseSegments.push_back(segmentOf(edgeOrder[i]));
    }
  }
  fillGrid(nodeBoxes, nodeInGrid, nodeCellStart, nodeCellItems);
  fillGrid(edgeBoxes, edgeInGrid, edgeCellStart, edgeCellItems);
}

// Cells are numbered row by row, and the items of cell c lie from starts[c] up to, but not
// including, starts[c + 1]. Counts are first written one slot late so that the running sum turns
// them into offsets: cells with 2, 0 and 1 items give 0, 2, 0, 1 and then 0, 2, 2, 3.
void LevelIndex::fillGrid(const std::vector<Box>& boxes, const std::vector<unsigned char>& inGrid,
                          std::vector<unsigned int>& starts,
                          std::vector<unsigned int>& items) const {
  std::size_t cellCount = std::size_t(columns) * rows;
  starts.assign(cellCount + 1, 0);
  auto cellOf = [&](const Box& box) {
    return std::size_t(cellY((box[1] + box[3]) / 2)) * columns + cellX((box[0] + box[2]) / 2);
  };
  for (unsigned int i = 0; i < boxes.size(); ++i)
    if (inGrid[i])
      ++starts[cellOf(boxes[i]) + 1];
  for (std::size_t cell = 0; cell < cellCount; ++cell)
    starts[cell + 1] += starts[cell];
  items.resize(starts[cellCount]);
  std::vector<unsigned int> next(starts.begin(), starts.end() - 1);
  for (unsigned int i = 0; i < boxes.size(); ++i)
    if (inGrid[i])
      items[next[cellOf(boxes[i])]++] = i;
}

// The grid keeps its origin, cells and items; clearing an element's inGrid flag hides its stale
// item, and the loose list takes over. The node's edges are updated too, since their boxes depend
// on its position. False can come after some boxes have changed, so the index then needs a rebuild
// before the next query.
bool LevelIndex::updateNode(node n) {
  unsigned int position = positionOf(n);
  if (position == UINT_MAX || !graph->contains(n))
    return false;
  Box box;
  if (!nodeBoxOf(n, box))
    return false;
  nodeBoxes[position] = box;
  if (nodeInGrid[position]) {
    nodeInGrid[position] = 0;
    looseNodes.push_back(position);
  }
  // The whole box and the tallest height only grow here; after a node shrinks or moves inwards
  // they are upper bounds until the next rebuild.
  wholeBox.expand(Coord(box[0], box[1], 0));
  wholeBox.expand(Coord(box[2], box[3], 0));
  tallest = std::max(tallest, box[3] - box[1]);
  for (edge e : graph->incidentEdges(n)) {
    unsigned int edgeIndex = edgePosition.at(e.id);
    if (edgeIndex == UINT_MAX)
      continue;
    if (!edgeBoxOf(e, edgeBoxes[edgeIndex]))
      return false;
    if (edgeInGrid[edgeIndex]) {
      edgeInGrid[edgeIndex] = 0;
      looseEdges.push_back(edgeIndex);
      looseSegments.push_back(segmentOf(e));
    } else {
      // An edge outside the grid is already in looseEdges, so the search finds it and its index
      // selects the segment to replace.
      auto loose = std::find(looseEdges.begin(), looseEdges.end(), edgeIndex);
      looseSegments[std::size_t(loose - looseEdges.begin())] = segmentOf(e);
    }
    wholeBox.expand(Coord(edgeBoxes[edgeIndex][0], edgeBoxes[edgeIndex][1], 0));
    wholeBox.expand(Coord(edgeBoxes[edgeIndex][2], edgeBoxes[edgeIndex][3], 0));
  }
  // The lists also hold the elements too large for a cell. With 1600 nodes the limit is 1600 / 16
  // + 64 = 164 loose nodes; the constant keeps tiny graphs from reaching it at once.
  return looseNodes.size() <= nodeOrder.size() / largestLooseShare + 64 &&
         looseEdges.size() <= edgeOrder.size() / largestLooseShare + 64;
}

// Calls visit once per row with a half-open range of cell numbers. The end is a valid index into
// the offsets, which have one entry more than there are cells.
template <typename VISIT>
void LevelIndex::visitCells(const BoundingBox& box, VISIT visit) const {
  if (columns == 0 || !box.isValid())
    return;
  // An element in a cell reaches at most one cell size beyond its centre's cell.
  float minX = box[0][0] - cellSize, minY = box[0][1] - cellSize;
  float maxX = box[1][0] + cellSize, maxY = box[1][1] + cellSize;
  // cellX() and cellY() clamp, so without this test a box far outside the grid would visit the
  // border cells.
  if (maxX < originX || maxY < originY || minX > originX + columns * cellSize ||
      minY > originY + rows * cellSize)
    return;
  int x0 = cellX(minX), x1 = cellX(maxX), y0 = cellY(minY), y1 = cellY(maxY);
  for (int y = y0; y <= y1; ++y)
    visit(std::size_t(y) * columns + x0, std::size_t(y) * columns + x1 + 1);
}

void LevelIndex::collect(const BoundingBox& box, const std::vector<Box>& boxes,
                         const std::vector<unsigned int>& starts,
                         const std::vector<unsigned int>& items,
                         const std::vector<unsigned int>& loose, const std::vector<Box>* segments,
                         const std::vector<unsigned char>& inGrid,
                         std::vector<unsigned int>& positions) const {
  positions.clear();
  if (!box.isValid())
    return;
  auto meets = [&](const Box& b) { return boxMeets(b, box); };
  // A box holding the whole drawing (a picture's, a level shown whole) meets every element of
  // the grid: they are taken in their order, without visiting the cells or sorting them.
  const bool holdsTheDrawing = wholeBox.isValid() && box[0][0] <= wholeBox[0][0] &&
                               box[0][1] <= wholeBox[0][1] && box[1][0] >= wholeBox[1][0] &&
                               box[1][1] >= wholeBox[1][1];
  if (holdsTheDrawing) {
    for (unsigned int i = 0; i < boxes.size(); ++i)
      if (inGrid[i])
        positions.push_back(i);
  } else {
    visitCells(box, [&](std::size_t firstCell, std::size_t endCell) {
      // Neighbouring cells of a row have adjacent items, so one loop covers the whole range.
      for (unsigned int k = starts[firstCell]; k < starts[endCell]; ++k) {
        unsigned int i = items[k];
        if (inGrid[i] && meets(boxes[i]))
          positions.push_back(i);
      }
    });
  }
  const std::size_t fromGrid = positions.size();
  // The segment's normal separates it from the box when no corner lies on its other side.
  auto lineMeets = [&](const Box& segment) {
    if (std::isnan(segment[0]))
      return true;
    // Projects the box on the segment's normal and checks that the line's own value lies within.
    // For (0, 0) to (10, 10) the normal is (-10, 10) and reach is 0; a box from (8, 0) to (10, 2)
    // spans -100 to -60, so the line misses it although the boxes meet.
    float normalX = segment[1] - segment[3], normalY = segment[2] - segment[0];
    float reach = segment[0] * normalX + segment[1] * normalY;
    float low = std::min(box[0][0] * normalX, box[1][0] * normalX) +
                std::min(box[0][1] * normalY, box[1][1] * normalY);
    float high = std::max(box[0][0] * normalX, box[1][0] * normalX) +
                 std::max(box[0][1] * normalY, box[1][1] * normalY);
    return low <= reach && reach <= high;
  };
  for (std::size_t k = 0; k < loose.size(); ++k) {
    unsigned int i = loose[k];
    if (meets(boxes[i]) && (!segments || lineMeets((*segments)[k])))
      positions.push_back(i);
  }
  if (holdsTheDrawing) {
    // The grid's part is already ascending here, so sorting the loose tail and merging is enough.
    // In the other branch the cells' order has mixed the positions, and all are sorted.
    std::sort(positions.begin() + std::ptrdiff_t(fromGrid), positions.end());
    std::inplace_merge(positions.begin(), positions.begin() + std::ptrdiff_t(fromGrid),
                       positions.end());
  } else {
    std::sort(positions.begin(), positions.end());
  }
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
}

void LevelIndex::nodesMeeting(const BoundingBox& box, std::vector<unsigned int>& positions) const {
  collect(box, nodeBoxes, nodeCellStart, nodeCellItems, looseNodes, nullptr, nodeInGrid, positions);
}

void LevelIndex::edgesMeeting(const BoundingBox& box, std::vector<unsigned int>& positions) const {
  collect(box, edgeBoxes, edgeCellStart, edgeCellItems, looseEdges, &looseSegments, edgeInGrid,
          positions);
}

// An updated element can count twice, in its old cell and in the loose list, so the sum may exceed
// the true number but does not fall below it.
std::size_t LevelIndex::countNear(const BoundingBox& box) const {
  return looseNodes.size() + looseEdges.size() + countInCellsNear(box);
}

std::size_t LevelIndex::countInCellsNear(const BoundingBox& box) const {
  std::size_t count = 0;
  visitCells(box, [&](std::size_t firstCell, std::size_t endCell) {
    count += nodeCellStart[endCell] - nodeCellStart[firstCell];
    count += edgeCellStart[endCell] - edgeCellStart[firstCell];
  });
  return count;
}

// A rebuild renumbers the elements, so a position kept from before it may name another one.
BoundingBox LevelIndex::nodeBox(unsigned int position) const {
  const Box& box = nodeBoxes[position];
  return BoundingBox(Coord(box[0], box[1], 0), Coord(box[2], box[3], 0));
}

BoundingBox LevelIndex::edgeBox(unsigned int position) const {
  const Box& box = edgeBoxes[position];
  return BoundingBox(Coord(box[0], box[1], 0), Coord(box[2], box[3], 0));
}

}  // namespace orv
