#ifndef ORVEL_OGL_DRAWNNODESBOX_H
#define ORVEL_OGL_DRAWNNODESBOX_H

#include <orvel/BoundingBox.h>
#include <orvel/Observable.h>

#include <array>

namespace orv {

class DoubleProperty;
class Graph;
class LayoutProperty;
class SizeProperty;

// The box of a graph's drawn nodes, each by the outline of its shape: what a level is framed by
// when it is shown and what its drawing is fitted to inside a metanode, so that the two agree.
// Edges are left out, since they run between the nodes they join. The box is computed again
// only once the graph or one of the properties it reads has changed, as their event counts
// tell; it observes them only to learn of their deletion.
class DrawnNodesBox : public Observable {
 public:
  DrawnNodesBox() = default;
  ~DrawnNodesBox() override;
  DrawnNodesBox(const DrawnNodesBox&) = delete;
  DrawnNodesBox& operator=(const DrawnNodesBox&) = delete;

  // Empty when a property is missing, as the drawing then draws nothing.
  BoundingBox of(Graph* graph, LayoutProperty* layout, SizeProperty* size,
                 DoubleProperty* rotation);

  void treatEvent(const Event& event) override;

 private:
  void forget();

  // The graph, its layout, size, rotation and shape properties.
  std::array<Observable*, 5> sources{};
  std::array<unsigned long long, 5> counts{};
  BoundingBox box;
  bool known = false;
};

}  // namespace orv

#endif
