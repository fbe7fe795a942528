#ifndef ORVEL_NAVIGATOR_GRAPHVIZLAYOUT_H
#define ORVEL_NAVIGATOR_GRAPHVIZLAYOUT_H

#include "layout/LayoutProcess.h"

#include <orvel/Coord.h>
#include <orvel/Size.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace navigator {

// Lays out one graph with Graphviz, in points with y upwards, in a child process (see
// LayoutProcess). Nodes with a size keep it; the others are sized to their label. The engine
// goes by size and density (see engineFor): the layered "dot" where it is fast, else the
// force-directed "sfdp", which stays fast at tens of thousands of nodes, or "neato" for small
// dense graphs. dot has a time budget, after which the graph is laid out again with sfdp.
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

  // Above this many nodes, or this many edges per node, the force-directed layout is used:
  // dot's crossing reduction grows much faster than linearly in both.
  static constexpr std::size_t layeredLayoutLimit = 1500;
  static constexpr double densestLayered = 4;
  // Dense graphs up to this many nodes get neato, whose stress layout reads better than sfdp's
  // at that size and is still quick.
  static constexpr std::size_t springLayoutLimit = 300;
  // How long dot may take before the graph is laid out again with sfdp: 6 s by default.
  static std::chrono::milliseconds layeredBudget();
  static void setLayeredBudget(std::chrono::milliseconds budget);
  // The budget of a graph of this many nodes: none up to 200, which dot lays out in moments,
  // so that a busy machine never costs a small graph its layered drawing.
  static std::chrono::milliseconds layeredBudgetFor(std::size_t nodes);

  static LayoutProcess::Engine engineFor(std::size_t nodes, std::size_t edges);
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
