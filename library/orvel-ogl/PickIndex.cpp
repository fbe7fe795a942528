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

GlMainWidget::PickIndex::~PickIndex() {
  stopObserving();
}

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
    if (sender == graph)
      graph = nullptr;
    if (sender == layout)
      layout = nullptr;
    if (sender == size)
      size = nullptr;
    if (sender == rotation)
      rotation = nullptr;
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
      break;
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
  if (stale)
    rebuild();
}

void GlMainWidget::PickIndex::rebuild() {
  stale = false;
  nodeOrder.clear();
  nodeShapes.clear();
  edgeOrder.clear();
  edgeSegments.clear();
  nodeTree.clear();
  edgeTree.clear();
  if (!graph || !layout || !size || !rotation)
    return;

  const std::vector<node>& nodes = graph->nodes();
  std::vector<Entry> entries;
  entries.reserve(nodes.size());
  nodeOrder.reserve(nodes.size());
  nodeShapes.reserve(nodes.size());
  for (node n : nodes) {
    const Coord& position = layout->getNodeValue(n);
    const Size& nodeSize = size->getNodeValue(n);
    double degrees = rotation->getNodeValue(n);
    BoundingBox box = nodeBoundingBox(position, nodeSize, degrees);
    if (!box.isValid() || !std::isfinite(box[0][0]) || !std::isfinite(box[0][1]) ||
        !std::isfinite(box[1][0]) || !std::isfinite(box[1][1]))
      continue;
    double radians = degrees * degreesToRadians;
    entries.emplace_back(Box(Point(box[0][0], box[0][1]), Point(box[1][0], box[1][1])),
                         unsigned(nodeOrder.size()));
    nodeOrder.push_back(n);
    nodeShapes.push_back({position[0], position[1], std::abs(nodeSize[0]) / 2,
                          std::abs(nodeSize[1]) / 2, float(std::cos(radians)),
                          float(std::sin(radians))});
  }
  // The range constructor packs the tree, which is both faster to build and to query.
  nodeTree = Tree(entries);

  entries.clear();
  const std::vector<edge>& edges = graph->edges();
  entries.reserve(edges.size());
  for (edge e : edges) {
    const std::pair<node, node>& ends = graph->ends(e);
    const Coord& from = layout->getNodeValue(ends.first);
    const Coord& to = layout->getNodeValue(ends.second);
    if (!std::isfinite(from[0]) || !std::isfinite(from[1]) || !std::isfinite(to[0]) ||
        !std::isfinite(to[1]))
      continue;
    entries.emplace_back(Box(Point(std::min(from[0], to[0]), std::min(from[1], to[1])),
                             Point(std::max(from[0], to[0]), std::max(from[1], to[1]))),
                         unsigned(edgeOrder.size()));
    edgeOrder.push_back(e);
    edgeSegments.emplace_back(Point(from[0], from[1]), Point(to[0], to[1]));
  }
  edgeTree = Tree(entries);
}

bool GlMainWidget::PickIndex::shapeContains(const NodeShape& shape, float x, float y) const {
  float dx = x - shape.centerX;
  float dy = y - shape.centerY;
  float along = dx * shape.cosine + dy * shape.sine;
  float across = -dx * shape.sine + dy * shape.cosine;
  return std::abs(along) <= shape.halfWidth && std::abs(across) <= shape.halfHeight;
}

// Separating axes: the box's two axes and the rectangle's two.
bool GlMainWidget::PickIndex::shapeMeetsBox(const NodeShape& shape, const BoundingBox& box) const {
  float boxCenterX = (box[0][0] + box[1][0]) / 2, boxCenterY = (box[0][1] + box[1][1]) / 2;
  float boxHalfX = (box[1][0] - box[0][0]) / 2, boxHalfY = (box[1][1] - box[0][1]) / 2;
  float dx = boxCenterX - shape.centerX, dy = boxCenterY - shape.centerY;
  float c = std::abs(shape.cosine), s = std::abs(shape.sine);
  if (std::abs(dx) > boxHalfX + shape.halfWidth * c + shape.halfHeight * s)
    return false;
  if (std::abs(dy) > boxHalfY + shape.halfWidth * s + shape.halfHeight * c)
    return false;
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
    std::sort(hits.begin(), hits.end(), std::greater<unsigned int>());
    for (unsigned int position : hits)
      foundNodes.push_back(nodeOrder[position]);
  }
  if (pickEdges) {
    hits.clear();
    edgeTree.query(bgi::intersects(query),
                   boost::make_function_output_iterator([&](const Entry& entry) {
                     if (bg::intersects(edgeSegments[entry.second], query))
                       hits.push_back(entry.second);
                   }));
    std::sort(hits.begin(), hits.end(), std::greater<unsigned int>());
    for (unsigned int position : hits)
      foundEdges.push_back(edgeOrder[position]);
  }
}

}  // namespace orv
