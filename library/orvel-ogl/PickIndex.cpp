/*
 * Answers which nodes and edges lie at a point or in a box in two stages: an R-tree over bounding
 * boxes yields candidates, then the exact rectangle or segment decides. Notifications do no index
 * work themselves; they queue changed nodes or mark the index stale, and the next pick settles
 * that in refresh before it queries. The arrays run parallel and share one position with the tree
 * entries, so a hit leads straight to its shape and its element. A higher position means drawn
 * later, which is how the topmost hit is chosen. The boxes kept beside a tree must equal the ones
 * inside it, because an entry is removed by its value.
 */
#include "PickIndex.h"

#include <orvel/DoubleProperty.h>
#include <orvel/DrawingTools.h>
#include <orvel/GlGraphInputData.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/SizeProperty.h>

#include <boost/iterator/function_output_iterator.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace orv {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {
constexpr double degreesToRadians = 3.14159265358979323846 / 180;
}  // namespace

// Without this the graph and the properties would go on notifying a destroyed observer.
GlMainWidget::PickIndex::~PickIndex() {
  stopObserving();
}

// May be called with some or none of the pointers set. Clearing them also makes the next refresh
// see a difference from the displayed graph and observe again.
void GlMainWidget::PickIndex::stopObserving() {
  if (graph)
    graph->removeObserver(this);
  if (layout)
    layout->removeObserver(this);
  if (size)
    size->removeObserver(this);
  if (rotation)
    rotation->removeObserver(this);
  graph = nullptr;
  layout = nullptr;
  size = nullptr;
  rotation = nullptr;
}

void GlMainWidget::PickIndex::treatEvent(const Event& event) {
  if (event.type() == Event::DELETE) {
    // The sender is half destroyed: forget every pointer without calling it.
    Observable* sender = event.sender();
    // Compared as addresses only. The matching pointer must be cleared before stopObserving runs,
    // or it would call removeObserver on the object being destroyed.
    if (sender == graph)
      graph = nullptr;
    if (sender == layout)
      layout = nullptr;
    if (sender == size)
      size = nullptr;
    if (sender == rotation)
      rotation = nullptr;
    // The surviving objects are let go too. With every pointer null, a new object created at the
    // deleted one's address cannot pass for the old one at the next pick.
    stopObserving();
    stale = true;
    return;
  }
  switch (event.detail()) {
    case Event::ADD_SUBGRAPH:
    case Event::DEL_SUBGRAPH:
    case Event::SET_META_GRAPH:
    // A new property is noticed by the comparison of properties at the next pick.
    case Event::ADD_LOCAL_PROPERTY:
    // Each change is also announced after it is made.
    case Event::BEFORE_SET_NODE_VALUE:
    case Event::BEFORE_SET_ALL_NODE_VALUE:
    // Edges are drawn straight between their ends: their own values do not count.
    case Event::BEFORE_SET_EDGE_VALUE:
    case Event::AFTER_SET_EDGE_VALUE:
    case Event::BEFORE_SET_ALL_EDGE_VALUE:
    case Event::AFTER_SET_ALL_EDGE_VALUE:
      break;
    // The queue is pointless once a rebuild is due, since the rebuild reads the current values.
    case Event::AFTER_SET_NODE_VALUE:
      if (!stale) {
        // The flag records whether the layout sent the event: edges run between node centres, so a
        // new size or rotation leaves them alone. A node written twice takes two entries. With
        // 1600 nodes the limit is 1600 / 16 + 64 = 164, so the 165th entry turns the queue into a
        // rebuild.
        changedNodes.emplace_back(event.elementId(), event.sender() == layout);
        // Past this, one rebuild is cheaper than the updates in place.
        if (changedNodes.size() > nodeOrder.size() / 16 + 64)
          stale = true;
      }
      break;
    // Anything not listed above costs a rebuild, so an unfamiliar event can make a pick slower but
    // not wrong. Setting the value of all nodes at once ends here too.
    default:
      stale = true;
  }
}

void GlMainWidget::PickIndex::refresh(GlGraphInputData* data) {
  Graph* shownGraph = data->getGraph();
  LayoutProperty* shownLayout = data->getElementLayout();
  SizeProperty* shownSize = data->getElementSize();
  DoubleProperty* shownRotation = data->getElementRotation();
  if (shownGraph != graph || shownLayout != layout || shownSize != size ||
      shownRotation != rotation) {
    // The old objects must be released before the pointers are overwritten, since these are the
    // only record of what is being observed.
    stopObserving();
    graph = shownGraph;
    layout = shownLayout;
    size = shownSize;
    rotation = shownRotation;
    for (Observable* observed : std::initializer_list<Observable*>{graph, layout, size, rotation})
      if (observed)
        observed->addObserver(this);
    stale = true;
  }
  if (!stale) {
    // The first node that cannot be updated in place ends the loop; the rebuild then covers it and
    // the rest of the queue.
    for (const auto& [nodeId, moved] : changedNodes) {
      if (!updateNode(nodeId, moved)) {
        stale = true;
        break;
      }
    }
  }
  // Emptied on both paths: the entries have either been applied or are covered by the rebuild.
  changedNodes.clear();
  if (stale)
    rebuild();
}

// Gives a node's exact rectangle and the upright box around it. On false neither output has been
// written, so callers must not use them.
bool GlMainWidget::PickIndex::shapeOf(const Coord& position, const Size& nodeSize, double degrees,
                                      NodeShape& shape, Box& box) {
  BoundingBox bounds = nodeBoundingBox(position, nodeSize, degrees);
  // A NaN or an infinity compares badly with other coordinates and would spoil the tree's
  // grouping, so such a node stays out of the index.
  if (!bounds.isValid() || !std::isfinite(bounds[0][0]) || !std::isfinite(bounds[0][1]) ||
      !std::isfinite(bounds[1][0]) || !std::isfinite(bounds[1][1]))
    return false;
  double radians = degrees * degreesToRadians;
  box = Box(Point(bounds[0][0], bounds[0][1]), Point(bounds[1][0], bounds[1][1]));
  // Extents are made positive, so a width of -10 gives a half width of 5. Keeping the cosine and
  // sine spares the trigonometry at each pick.
  shape = {position[0],
           position[1],
           std::abs(nodeSize[0]) / 2,
           std::abs(nodeSize[1]) / 2,
           float(std::cos(radians)),
           float(std::sin(radians))};
  return true;
}

// True means nothing more is needed, which includes a node outside the displayed graph: a property
// can hold values for nodes this graph does not contain.
bool GlMainWidget::PickIndex::updateNode(unsigned int nodeId, bool moved) {
  node n(nodeId);
  if (!graph->contains(n))
    return true;
  if (nodeId >= nodePosition.size() || nodePosition[nodeId] == UINT_MAX)
    return false;
  unsigned int position = nodePosition[nodeId];
  NodeShape shape;
  Box box;
  if (!shapeOf(layout->getNodeValue(n), size->getNodeValue(n), rotation->getNodeValue(n), shape,
               box))
    return false;
  // Removal looks for an equal entry, so the old box has to be used before it is overwritten
  // below.
  nodeTree.remove(Entry(nodeBoxes[position], position));
  nodeTree.insert(Entry(box, position));
  nodeBoxes[position] = box;
  nodeShapes[position] = shape;
  // When both ends of an edge moved, it is updated twice; the second pass removes the box the
  // first one stored and ends with the same result or a newer one.
  if (moved)
    for (edge e : graph->incidentEdges(n))
      updateEdge(e);
  return true;
}

// Reads both ends from the layout as they are now. An edge that got no position in the last
// rebuild is passed over.
void GlMainWidget::PickIndex::updateEdge(edge e) {
  if (e.id >= edgePosition.size() || edgePosition[e.id] == UINT_MAX)
    return;
  unsigned int position = edgePosition[e.id];
  const std::pair<node, node>& ends = graph->ends(e);
  Coord from = layout->getNodeValue(ends.first);
  Coord to = layout->getNodeValue(ends.second);
  edgeTree.remove(Entry(edgeBoxes[position], position));
  // A box needs its lower corner first, whichever way the edge runs: from (10, 2) to (4, 8) gives
  // (4, 2) to (10, 8).
  Box box(Point(std::min(from[0], to[0]), std::min(from[1], to[1])),
          Point(std::max(from[0], to[0]), std::max(from[1], to[1])));
  edgeTree.insert(Entry(box, position));
  edgeBoxes[position] = box;
  edgeSegments[position] = Segment(Point(from[0], from[1]), Point(to[0], to[1]));
}

void GlMainWidget::PickIndex::rebuild() {
  // Cleared even when the return below leaves the index empty, so that picks without a graph or a
  // property do not rebuild again and again.
  stale = false;
  nodeOrder.clear();
  nodeShapes.clear();
  nodeBoxes.clear();
  nodePosition.clear();
  edgeOrder.clear();
  edgeSegments.clear();
  edgeBoxes.clear();
  edgePosition.clear();
  nodeTree.clear();
  edgeTree.clear();
  if (!graph || !layout || !size || !rotation)
    return;

  const std::vector<node>& nodes = graph->nodes();
  nodeOrder.reserve(nodes.size());
  nodeShapes.reserve(nodes.size());
  nodeBoxes.reserve(nodes.size());
  for (node n : nodes) {
    NodeShape shape;
    Box box;
    if (!shapeOf(layout->getNodeValue(n), size->getNodeValue(n), rotation->getNodeValue(n), shape,
                 box))
      continue;
    // Ids can have gaps, so the table grows to the highest id met and marks the others as absent:
    // id 7 in an empty table makes 8 entries, 7 of them UINT_MAX.
    if (n.id >= nodePosition.size())
      nodePosition.resize(n.id + 1, UINT_MAX);
    // The position counts indexed nodes, not places in the graph's list. Skipped nodes leave no
    // hole, and the drawing order is kept.
    nodePosition[n.id] = unsigned(nodeOrder.size());
    nodeOrder.push_back(n);
    nodeShapes.push_back(shape);
    nodeBoxes.push_back(box);
  }
  std::vector<Entry> entries;
  entries.reserve(nodeBoxes.size());
  for (unsigned int position = 0; position < nodeBoxes.size(); ++position)
    entries.emplace_back(nodeBoxes[position], position);
  // The range constructor packs the tree, which is both faster to build and to query.
  nodeTree = Tree(entries);

  const std::vector<edge>& edges = graph->edges();
  edgeOrder.reserve(edges.size());
  edgeSegments.reserve(edges.size());
  edgeBoxes.reserve(edges.size());
  for (edge e : edges) {
    const std::pair<node, node>& ends = graph->ends(e);
    Coord from = layout->getNodeValue(ends.first);
    Coord to = layout->getNodeValue(ends.second);
    if (!std::isfinite(from[0]) || !std::isfinite(from[1]) || !std::isfinite(to[0]) ||
        !std::isfinite(to[1]))
      continue;
    if (e.id >= edgePosition.size())
      edgePosition.resize(e.id + 1, UINT_MAX);
    edgePosition[e.id] = unsigned(edgeOrder.size());
    edgeOrder.push_back(e);
    edgeSegments.emplace_back(Point(from[0], from[1]), Point(to[0], to[1]));
    edgeBoxes.emplace_back(Point(std::min(from[0], to[0]), std::min(from[1], to[1])),
                           Point(std::max(from[0], to[0]), std::max(from[1], to[1])));
  }
  // The vector is reused; the node entries have already been copied into their tree.
  entries.clear();
  for (unsigned int position = 0; position < edgeBoxes.size(); ++position)
    entries.emplace_back(edgeBoxes[position], position);
  edgeTree = Tree(entries);
}

// Turns the offset from the centre back into the rectangle's own axes. With half extents 5 and 2
// turned by 90 degrees, the offset (0, 4) becomes 4 along and 0 across, inside; (4, 0) becomes 0
// along and -4 across, outside.
bool GlMainWidget::PickIndex::shapeContains(const NodeShape& shape, float x, float y) const {
  float dx = x - shape.centerX;
  float dy = y - shape.centerY;
  float along = dx * shape.cosine + dy * shape.sine;
  float across = -dx * shape.sine + dy * shape.cosine;
  return std::abs(along) <= shape.halfWidth && std::abs(across) <= shape.halfHeight;
}

// Separating axes: the box's two axes and the rectangle's two.
bool GlMainWidget::PickIndex::shapeMeetsBox(const NodeShape& shape, const BoundingBox& box) const {
  // Expects the lower corner in box[0] and the upper one in box[1]; swapped corners would give
  // negative half extents.
  float boxCenterX = (box[0][0] + box[1][0]) / 2, boxCenterY = (box[0][1] + box[1][1]) / 2;
  float boxHalfX = (box[1][0] - box[0][0]) / 2, boxHalfY = (box[1][1] - box[0][1]) / 2;
  float dx = boxCenterX - shape.centerX, dy = boxCenterY - shape.centerY;
  // Absolute values give the reach of a turned rectangle on an axis: half extents 5 and 2 at 90
  // degrees reach 5 * 0 + 2 * 1 = 2 along x. The comparisons are strict, so shapes that just touch
  // count as meeting.
  float c = std::abs(shape.cosine), s = std::abs(shape.sine);
  if (std::abs(dx) > boxHalfX + shape.halfWidth * c + shape.halfHeight * s)
    return false;
  if (std::abs(dy) > boxHalfY + shape.halfWidth * s + shape.halfHeight * c)
    return false;
  // The upright axes alone are not enough: a box near the corner of a rectangle turned by 45
  // degrees can overlap its bounds and still miss it.
  float along = dx * shape.cosine + dy * shape.sine;
  float across = -dx * shape.sine + dy * shape.cosine;
  if (std::abs(along) > shape.halfWidth + boxHalfX * c + boxHalfY * s)
    return false;
  if (std::abs(across) > shape.halfHeight + boxHalfX * s + boxHalfY * c)
    return false;
  return true;
}

void GlMainWidget::PickIndex::pickPoint(GlGraphInputData* data, const Coord& point,
                                        double tolerance, bool pickNodes, bool pickEdges,
                                        node& foundNode, edge& foundEdge) {
  foundNode = node();
  foundEdge = edge();
  refresh(data);
  Point where(point[0], point[1]);
  if (pickNodes) {
    unsigned int best = 0;
    bool found = false;
    nodeTree.query(bgi::intersects(where),
                   boost::make_function_output_iterator([&](const Entry& entry) {
                     // The tree reports hits in no useful order, so the highest position is kept.
                     // The found flag is needed because 0 is a valid position that is not greater
                     // than the initial 0. Comparing first saves the shape test for hits that
                     // cannot win.
                     if ((!found || entry.second > best) &&
                         shapeContains(nodeShapes[entry.second], point[0], point[1])) {
                       best = entry.second;
                       found = true;
                     }
                   }));
    if (found)
      foundNode = nodeOrder[best];
  }
  if (pickEdges) {
    float reach = float(tolerance);
    // The square only gathers candidates. With tolerance 2 an edge may touch its corner at a
    // distance of about 2.83, and the distance test below drops it.
    Box around(Point(point[0] - reach, point[1] - reach),
               Point(point[0] + reach, point[1] + reach));
    unsigned int best = 0;
    bool found = false;
    edgeTree.query(bgi::intersects(around),
                   boost::make_function_output_iterator([&](const Entry& entry) {
                     if ((!found || entry.second > best) &&
                         bg::distance(where, edgeSegments[entry.second]) <= tolerance) {
                       best = entry.second;
                       found = true;
                     }
                   }));
    if (found)
      foundEdge = edgeOrder[best];
  }
}

// Results are appended; what the caller's vectors already hold is kept.
void GlMainWidget::PickIndex::pickBox(GlGraphInputData* data, const BoundingBox& box,
                                      bool pickNodes, bool pickEdges, std::vector<node>& foundNodes,
                                      std::vector<edge>& foundEdges) {
  refresh(data);
  Box query(Point(box[0][0], box[0][1]), Point(box[1][0], box[1][1]));
  std::vector<unsigned int> hits;
  if (pickNodes) {
    nodeTree.query(bgi::intersects(query),
                   boost::make_function_output_iterator([&](const Entry& entry) {
                     if (shapeMeetsBox(nodeShapes[entry.second], box))
                       hits.push_back(entry.second);
                   }));
    // Descending positions put the element drawn last first.
    std::sort(hits.begin(), hits.end(), std::greater<unsigned int>());
    for (unsigned int position : hits)
      foundNodes.push_back(nodeOrder[position]);
  }
  if (pickEdges) {
    hits.clear();
    edgeTree.query(bgi::intersects(query),
                   boost::make_function_output_iterator([&](const Entry& entry) {
                     // The box of a diagonal edge covers much ground the segment never crosses, so
                     // the segment itself is tested.
                     if (bg::intersects(edgeSegments[entry.second], query))
                       hits.push_back(entry.second);
                   }));
    std::sort(hits.begin(), hits.end(), std::greater<unsigned int>());
    for (unsigned int position : hits)
      foundEdges.push_back(edgeOrder[position]);
  }
}

}  // namespace orv
