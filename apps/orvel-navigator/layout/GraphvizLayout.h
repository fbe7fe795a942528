#ifndef ORVEL_NAVIGATOR_GRAPHVIZLAYOUT_H
#define ORVEL_NAVIGATOR_GRAPHVIZLAYOUT_H

#include <orvel/Coord.h>
#include <orvel/Size.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace navigator {

// Lays out one graph with Graphviz, in points with y upwards, in a child process (see
// LayoutProcess). Nodes with a size keep it; the others are sized to their label. Small graphs
// get the layered "dot" layout, large ones the force-directed "sfdp", which stays fast at tens
// of thousands of nodes.
class GraphvizLayout {
 public:
  struct Node {
    std::string label;
    std::optional<orv::Size> size;
  };
  struct Placement {
    orv::Coord position;
    orv::Size size;
  };

  // Above this many nodes the force-directed layout is used.
  static constexpr std::size_t layeredLayoutLimit = 1500;
  // Larger graphs are refused: their layout would take far too long.
  static constexpr std::size_t largestLayout = 250000;

  // One placement per node, in the order given; edges are pairs of node indices. Throws
  // std::runtime_error with a message for the user when the graph is too large or the layout
  // fails, LayoutCancelled when the user cancels.
  static std::vector<Placement> layout(const std::vector<Node>& nodes,
                                       const std::vector<std::pair<int, int>>& edges);
};

}  // namespace navigator

#endif
