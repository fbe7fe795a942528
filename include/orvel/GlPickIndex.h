#ifndef ORVEL_GLPICKINDEX_H
#define ORVEL_GLPICKINDEX_H

#include <orvel/BoundingBox.h>
#include <orvel/Edge.h>
#include <orvel/Node.h>
#include <orvel/Observable.h>
#include <orvel/SelectedEntity.h>

#include <memory>
#include <utility>
#include <vector>

namespace orv {

class Camera;
class DoubleProperty;
class GlGraphInputData;
class Graph;
class LayoutProperty;
class SizeProperty;
class StringProperty;

// Finds the nodes and edges of one graph's drawing under a point or in a box, as they are
// drawn: a node by its outline, an edge along its route from border to border, through its
// bends, along its curve or, for one of several edges joining the same two nodes without bends,
// along the arc it is bowed aside on, as wide as its line. Metanode contents are not seen, nor what
// the rendering parameters leave undrawn. Elements whose position, size or route is not finite (or
// beyond 1e30 in magnitude) are never found and do not disturb the others.
//
// Candidates come from packed R-trees over the elements' boxes, built on the first pick after a
// change. Most entries of straight edges hold the very segment that shows outside the ends (a
// short edge's whole stretch, a long edge's pieces away from its ends) and are tested without
// reading the graph; every other candidate is tested exactly against the current properties.
// Changes (to the graph, layouts, sizes, rotations, shapes, widths and the font sizes that space
// parallel edges) are learnt from notifications: a few nodes or routes changed are tested beside
// the trees until the next rebuild; anything larger (elements added or removed, an edge joining
// or leaving parallel edges, all values set at once, many elements changed) rebuilds them. Since
// notifications can be held while the graph or a property is replaced, every pick also compares the
// graph and the properties in use with those indexed.
class GlPickIndex : public Observable {
 public:
  // How far from its route, in pixels, an edge can be picked.
  static constexpr double edgePickPixels = 3;

  GlPickIndex();
  ~GlPickIndex() override;
  GlPickIndex(const GlPickIndex&) = delete;
  GlPickIndex& operator=(const GlPickIndex&) = delete;

  // The topmost node whose outline holds the centre of pixel (x, y) of camera's viewport, or
  // else the topmost edge passing within edgePickPixels of it; nothing when neither is.
  SelectedEntity pickAt(GlGraphInputData* data, const Camera& camera, int x, int y,
                        bool pickNodes = true, bool pickEdges = true);
  // Appends the nodes and the edges met by the pixels [x, x + width) x [y, y + height), each
  // list topmost (last drawn) first; true when it found any.
  bool pickIn(GlGraphInputData* data, const Camera& camera, int x, int y, int width, int height,
              std::vector<SelectedEntity>& nodes, std::vector<SelectedEntity>& edges,
              bool pickNodes = true, bool pickEdges = true);

  // The same in world coordinates. The topmost node whose outline holds point and the topmost
  // edge within tolerance (world units) of it; invalid when none.
  void pickPoint(GlGraphInputData* data, const Coord& point, double tolerance, bool pickNodes,
                 bool pickEdges, node& foundNode, edge& foundEdge);
  // The nodes and the edges met by box, topmost first, appended to the lists.
  void pickBox(GlGraphInputData* data, const BoundingBox& box, bool pickNodes, bool pickEdges,
               std::vector<node>& foundNodes, std::vector<edge>& foundEdges);

  void treatEvent(const Event& event) override;

 private:
  struct Trees;
  // A change learnt from a notification, applied at the next pick.
  enum class Change : unsigned char { NODE_CHANGED, EDGE_ROUTED, EDGE_WIDENED };

  // edgesWhereNoNode: edges are only looked for when no node holds the point.
  void pickPoint(GlGraphInputData* data, const Coord& point, double tolerance, bool pickNodes,
                 bool pickEdges, bool edgesWhereNoNode, node& foundNode, edge& foundEdge);
  void treatGeometryEvent(const Event& event);
  // Leaves what box meets in trees->nodeHits and trees->edgeHits, by position in the graph's
  // lists, topmost first; false when nothing.
  bool findInBox(GlGraphInputData* data, const BoundingBox& box, bool pickNodes, bool pickEdges);

  void refresh(GlGraphInputData* data);
  void rebuild();
  // False when the element is not indexed: only a rebuild can add it.
  bool applyChange(unsigned int id, Change change);
  // Takes a new default font size, which moves the parallel edges; false when a rebuild is
  // needed.
  bool followFontSize();
  void stopObserving();

  Graph* graph = nullptr;
  LayoutProperty* layout = nullptr;
  SizeProperty* size = nullptr;
  DoubleProperty* rotation = nullptr;
  DoubleProperty* edgeWidth = nullptr;
  StringProperty* shape = nullptr;
  DoubleProperty* fontSize = nullptr;
  bool stale = true;
  bool fontSizeMayChange = false;
  std::vector<std::pair<unsigned int, Change>> changes;
  std::unique_ptr<Trees> trees;
};

}  // namespace orv

#endif
