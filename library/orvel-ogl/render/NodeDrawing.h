#ifndef ORVEL_OGL_RENDER_NODEDRAWING_H
#define ORVEL_OGL_RENDER_NODEDRAWING_H

#include <orvel/BoundingBox.h>
#include <orvel/Color.h>
#include <orvel/Node.h>
#include <orvel/NodeShape.h>

namespace orv {

class Graph;
struct DrawingPass;
struct Level;

// Nodes at least this many pixels across get a border, and metanodes show their content.
constexpr double outlinePixels = 8;
constexpr double contentPixels = 4;

// How a node is drawn at the pass's scale.
struct NodeLook {
  // The outline drawn as a polygon, grown to a pixel where the true one is thinner, and the true
  // one's box.
  NodeShape shape{NodeShape::Rectangle, Coord(), Size(), 0};
  BoundingBox box;
  // The node's colour, and the colour of its grown outline, which lets through what the true one
  // does not cover.
  Color fill, grownFill;
  bool thin = false;
  // The true outline's largest and smallest sides, in the level's units.
  double across = 0, minorSide = 0;
  bool metanode = false;
  Graph* metaGraph = nullptr;
  bool empty = true;
};

// How n is drawn at the pass's scale; false when it cannot be (coordinates not finite).
bool lookOf(DrawingPass& pass, const Level& level, node n, NodeLook& look);
// What of a node its colour decides, but its label: its fill and border (or one point when it
// is small), and a metanode's frame.
void appendNodeBody(DrawingPass& pass, const Level& level, node n, const NodeLook& look);
// The top of a metanode's content drawing in the level's units, or of the space kept for it
// when nothing is drawn: its label keeps its place when the content appears.
double contentTopOf(DrawingPass& pass, const NodeLook& look);
// The box of n's true outline in the level's units.
BoundingBox outlineBox(const Level& level, node n);

}  // namespace orv

#endif
