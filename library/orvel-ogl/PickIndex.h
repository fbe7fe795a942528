#ifndef ORVEL_OGL_PICKINDEX_H
#define ORVEL_OGL_PICKINDEX_H

#include <orvel/BoundingBox.h>
#include <orvel/GlMainWidget.h>
#include <orvel/Observable.h>
#include <orvel/Size.h>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <utility>
#include <vector>

namespace orv {

class DoubleProperty;
class GlGraphInputData;
class LayoutProperty;
class SizeProperty;

// The nodes and edges of the displayed graph in R-trees, in world coordinates, brought up to
// date on the first pick after a change. Changes are learnt from notifications: a few nodes
// moved, resized or turned are updated in place with their edges; anything larger (elements
// added or removed, all values set at once, many nodes changed) rebuilds the trees. Since
// notifications can be held while the graph or a property is replaced, every pick also
// compares the graph and the properties in use with those indexed, a few hash look-ups.
class GlMainWidget::PickIndex : public Observable {
 public:
  ~PickIndex() override;

  // The topmost node whose shape holds the world point and the topmost edge within tolerance
  // (world units) of it; invalid when none.
  void pickPoint(GlGraphInputData* data, const Coord& point, double tolerance, bool pickNodes,
                 bool pickEdges, node& foundNode, edge& foundEdge);
  // The nodes whose shape meets the world box and the edges whose segment does, topmost first.
  void pickBox(GlGraphInputData* data, const BoundingBox& box, bool pickNodes, bool pickEdges,
               std::vector<node>& foundNodes, std::vector<edge>& foundEdges);

  void treatEvent(const Event& event) override;

 private:
  using Point = boost::geometry::model::point<float, 2, boost::geometry::cs::cartesian>;
  using Box = boost::geometry::model::box<Point>;
  using Segment = boost::geometry::model::segment<Point>;
  // The value is the element's position in the graph's order, which is its drawing order.
  using Entry = std::pair<Box, unsigned int>;
  using Tree = boost::geometry::index::rtree<Entry, boost::geometry::index::quadratic<16>>;

  // A node's rectangle: centre, half extents and its rotation as cosine and sine.
  struct NodeShape {
    float centerX, centerY, halfWidth, halfHeight, cosine, sine;
  };

  void refresh(GlGraphInputData* data);
  void rebuild();
  // False when the node has to be added or its box is not finite: only a rebuild can do that.
  bool updateNode(unsigned int nodeId, bool moved);
  void updateEdge(edge e);
  static bool shapeOf(const Coord& position, const Size& nodeSize, double degrees, NodeShape& shape,
                      Box& box);
  void stopObserving();
  bool shapeContains(const NodeShape& shape, float x, float y) const;
  bool shapeMeetsBox(const NodeShape& shape, const BoundingBox& box) const;

  Graph* graph = nullptr;
  LayoutProperty* layout = nullptr;
  SizeProperty* size = nullptr;
  DoubleProperty* rotation = nullptr;
  bool stale = true;
  // Nodes changed since the trees were brought up to date, and whether each one moved.
  std::vector<std::pair<unsigned int, bool>> changedNodes;

  // By position in the graph's order, with each element's position by id (UINT_MAX: none).
  std::vector<node> nodeOrder;
  std::vector<NodeShape> nodeShapes;
  std::vector<Box> nodeBoxes;
  std::vector<unsigned int> nodePosition;
  std::vector<edge> edgeOrder;
  std::vector<Segment> edgeSegments;
  std::vector<Box> edgeBoxes;
  std::vector<unsigned int> edgePosition;
  Tree nodeTree;
  Tree edgeTree;
};

}  // namespace orv

#endif
