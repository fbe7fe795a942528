#ifndef ORVEL_OGL_RENDER_FRAMEBUILDER_H
#define ORVEL_OGL_RENDER_FRAMEBUILDER_H

#include "render/DrawingPass.h"
#include "render/FrameContext.h"
#include "render/FrameGeometry.h"
#include "render/Level.h"
#include "render/ScaleRange.h"

#include <orvel/Figure.h>

#include <cstddef>
#include <vector>

namespace orv {

class FrameSources;
class LabelSource;
class LevelCaches;
class PictureSource;
struct NodeLook;

// Takes what a frame builder has built whenever it holds many vertices, so that drawing a large
// graph whole (into a picture) never keeps all of its vertices at once; the builder then goes on
// with empty geometry.
class GeometrySink {
 public:
  virtual ~GeometrySink() = default;
  virtual void send(FrameGeometry& geometry) = 0;
};

// Where a fading focus node's own vertices lie among what a frame sent: in the piece sent as
// number `piece` (the geometry left at the end counting as the last one), from first on.
struct FocusSlot {
  std::size_t piece = 0, first = 0, count = 0;
  bool valid = false;
};

// Builds a frame's geometry, without GL: from an explicit context (the graph, the view, the
// settings, the focus) and the current property values, the vertices of every element the view
// reaches, at every depth, in the painter's order. Edges (along their routes, with their
// arrowheads and labels) go first, then the nodes in the graph's order, each followed by its
// label, and each metanode by its content (the meta-graph's own drawing, inset in the node's box
// by the framing margin, down to the context's depth) and then its own label. A level with more
// elements in view than a pixel-sized drawing needs is drawn from the picture source instead.
// Labels come from the label source (none without one). Every choice made by a size on screen
// narrows scales() to where it holds. Elements with non-finite or huge coordinates are skipped.
class FrameBuilder {
 public:
  // sources (may be null) learns every graph and property read; sink (may be null: everything
  // stays in geometry) takes full geometry between elements.
  FrameBuilder(const FrameContext& context, FrameGeometry& geometry, LevelCaches& caches,
               FrameSources* sources, LabelSource* labels, PictureSource* pictures,
               GeometrySink* sink);

  // The context's graph, at its depth.
  void appendGraph();
  // Opens the context's graph at the scale of the world, for appendArea; false when a property
  // the drawing needs has another type.
  bool openGraph(Level& level);
  // Everything of the opened level that reaches area (in its units), drawn whole: a part of a
  // picture.
  void appendArea(Level& level, const BoundingBox& area);
  // The focus node's fill, border and frame into body, then its label into label, built as
  // appendGraph builds them; false when the focus is not drawn.
  bool appendFocusAlone(FrameGeometry& body, FrameGeometry& label);

  const ScaleRange& scales() const { return pass.scales; }
  // What the built frame holds every element of, in the world: the context's reach, or the
  // view alone when that reach holds too many elements to draw one by one.
  const BoundingBox& reach() const { return reachBox; }
  // Where the focus's vertices lie; invalid when the focus showed in a content as well.
  const FocusSlot& focusBody() const { return focusBodySlot; }
  const FocusSlot& focusLabel() const { return focusLabelSlot; }
  bool focusShownInContent() const { return focusInContent; }

 private:
  // Reads the level's properties and brings what is kept of it up to date; false when one the
  // drawing needs has another type.
  bool openLevel(Graph* graph, double scale, double offsetX, double offsetY, unsigned int depth,
                 Level& level);
  void appendLevel(const Level& level);
  // Moves from positions to taken the edges drawn by a figure of their whole that end at a
  // metanode: they are drawn over the metanodes, as such a drawing draws edges over the boxes
  // of the groups they enter.
  void takeEdgesDrawnIntoMetaNodes(const Level& level, std::vector<unsigned int>& positions,
                                   std::vector<unsigned int>& taken) const;
  // The level's elements near the box, and those of the contents that the level draws wholly
  // inside it (the focus's aside), which a view of many small metanodes draws too; the count
  // stops once it passes the picture threshold.
  std::size_t elementsNear(const Level& level, const BoundingBox& box) const;
  // The level from its picture, with the labels and the focus over it; false when no picture
  // fits this scale.
  bool appendPicture(const Level& level);
  void appendContent(const Level& level, const BoundingBox& nodeBox, Graph* metaGraph);
  // The nodes at the positions in the level's index, with their contents and labels; only
  // their labels when labelsOnly.
  void appendNodes(const Level& level, const std::vector<unsigned int>& positions, bool labelsOnly);
  static Figure figureOf(const Level& level, node n);
  // Whether the node is drawn by its figure instead of its shape, border and label.
  bool drawsFigureWhole(const Level& level, const NodeLook& look, const Figure& figure);
  // What of a node its colour decides, but its label: its figure's shapes, or its fill and
  // border and a metanode's frame.
  void appendBody(const Level& level, node n, const NodeLook& look, const Figure& figure);
  // Its figure's texts, its figure of labels, or its label (with emptyShown, an empty
  // metanode's "empty").
  void appendLabel(const Level& level, node n, const NodeLook& look, const Figure& figure,
                   bool emptyShown);
  // Sends the geometry once it holds many vertices; called between elements.
  void sendWhenFull();

  const FrameContext& context;
  DrawingPass pass;
  FrameSources* sources;
  PictureSource* pictures;
  GeometrySink* sink;
  // What the builder sees and reaches in the world: the context's view, or a picture's part.
  BoundingBox visibleBox, reachBox;
  std::size_t piecesSent = 0;
  FocusSlot focusBodySlot, focusLabelSlot;
  bool focusInContent = false;
};

}  // namespace orv

#endif
