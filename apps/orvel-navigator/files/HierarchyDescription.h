#ifndef ORVEL_NAVIGATOR_HIERARCHYDESCRIPTION_H
#define ORVEL_NAVIGATOR_HIERARCHYDESCRIPTION_H

#include <orvel/Color.h>
#include <orvel/Coord.h>
#include <orvel/Figure.h>
#include <orvel/Size.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace navigator {

// A hierarchical graph as a file describes it, before it becomes a graph model: the readers
// fill it in, HierarchyBuilder turns it into graphs. Levels and nodes refer to each other by
// index. Level 0 is the outermost graph; every other level is the nested graph of one node.
struct HierarchyDescription {
  // The texts and units of the view properties of the same names (orvel/ViewProperties.h);
  // unset values get the builder's defaults.
  struct NodeStyle {
    std::string shape;
    std::optional<orv::Color> borderColor;
    std::optional<double> borderWidth;
    std::string borderStyle;
    std::optional<double> fontSize;
    std::optional<orv::Color> labelColor;
    // The node's picture as its file draws it, in its own frame (see orv::Figure).
    orv::Figure figure;
  };
  struct EdgeStyle {
    std::string label;
    // The route between the ends, in the coordinates of the source's level; Bezier control
    // points when spline is set (see orv::VIEW_EDGE_SPLINE).
    std::vector<orv::Coord> bends;
    bool spline = false;
    std::string sourceArrow;
    std::string targetArrow;
    std::optional<double> width;
    std::string lineStyle;
    std::optional<double> fontSize;
    std::optional<orv::Color> labelColor;
    // The edge's picture as its file draws it, in the coordinates of the source's level; drawn
    // where the route would be.
    orv::Figure figure;
  };
  struct Level {
    // The node whose nested graph this level is; -1 for the outermost level.
    int owner = -1;
    std::vector<int> nodes;
    // What the level itself shows beneath its elements (a graph's title), in its coordinates.
    orv::Figure figure;
    // The name the file gives a nested level (a nested graph's label); empty: the level is
    // named after its metanode.
    std::string name;
    // The name is one the viewer made up and showed (see Node::labelMadeUp), not the file's.
    bool nameMadeUp = false;
  };
  struct Node {
    std::string id;
    std::string label;
    // Null for a node drawn the automatic way, as most nodes of a large file are: the records
    // stay small. styled() creates it.
    std::unique_ptr<NodeStyle> style;
    NodeStyle& styled();
    // Centre of the node, in the coordinates of its level.
    std::optional<orv::Coord> position;
    std::optional<orv::Size> size;
    int level = 0;
    // The level nested in this node, -1 when it has none (an empty nested graph is a level).
    int nestedLevel = -1;
    // Line of the file that declares the node, 0 when unknown.
    int line = 0;
    std::optional<orv::Color> color;
    // The file says the node shows no text: no label is made from its id.
    bool labelHidden = false;
    // The label is not the file's: the viewer shows it where the file gives none (a node's id,
    // or such a label kept by an export). Writers never save it as a label.
    bool labelMadeUp = false;
  };
  struct Edge {
    int source = -1;
    int target = -1;
    std::optional<orv::Color> color;
    // Null for a plain edge; styled() creates it.
    std::unique_ptr<EdgeStyle> style;
    EdgeStyle& styled();
    int line = 0;
  };

  // The outermost graph's own title (a DOT graph's label); empty when the file gives none.
  std::string title;
  // The title is a name the viewer made up and showed (the name of the file first read), not
  // the file's.
  bool titleMadeUp = false;
  std::vector<Level> levels{Level()};
  // Deques: a large file's records grow without a doubled block or a copy at each growth.
  std::deque<Node> nodes;
  std::deque<Edge> edges;

  // Appends a node to a level and returns its index.
  int addNode(int level, std::string id, int line = 0);
  // Appends a new, empty level nested in node owner and returns its index.
  int addNestedLevel(int owner);
  int addEdge(int source, int target, int line = 0);
};

}  // namespace navigator

#endif
