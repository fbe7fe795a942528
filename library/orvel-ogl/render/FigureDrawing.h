#ifndef ORVEL_OGL_RENDER_FIGUREDRAWING_H
#define ORVEL_OGL_RENDER_FIGUREDRAWING_H

#include "render/LegibleNames.h"

#include <QPointF>

#include <limits>

namespace orv {

class Figure;
class NodeShape;
struct DrawingPass;
struct Level;

// Where a figure's coordinates land in its level: a node's own frame (relative to its centre,
// turned with it), or the level's own coordinates for an edge's or a graph's figure.
class FigureFrame {
 public:
  static FigureFrame ofNode(const NodeShape& shape) { return FigureFrame(&shape); }
  static FigureFrame ofLevel() { return FigureFrame(nullptr); }
  QPointF toLevel(double x, double y) const;

 private:
  explicit FigureFrame(const NodeShape* node) : node(node) {}
  const NodeShape* node;
};

// Which of a figure's primitives are drawn: its texts go with the labels (drawn over a level's
// picture, never into it), the rest with the element's body.
enum class FigureParts { Shapes, Texts, Everything };

// The text of a figure that names its element (its first line), and the room that line may
// take across the figure's own x: where its font is too small to read it is offered as a name
// at a readable size, and the figure's texts drawn at their own readable size are kept clear of.
struct FigureName {
  LegibleNames::Rank rank = LegibleNames::Rank::NodeName;
  double left = -std::numeric_limits<double>::infinity();
  double right = std::numeric_limits<double>::infinity();
  // How far down the figure's y the name may move where another stands.
  double bottom = -std::numeric_limits<double>::infinity();
};

// The figure's primitives, in their order, faded by opacity (its element's alpha over 255):
// outlines filled with their colour or gradient and stroked with their pens (a stroke thinner
// than a pixel is a hairline), and texts in their fonts, placed by their baselines and
// alignment and fitted to the width their maker measured. Texts too small to read show as bars
// where they stand. With a name, the figure names its element as FigureName says; a figure that
// is its element's whole picture (a file's own drawing) has none, and keeps its texts as drawn.
void appendFigure(DrawingPass& pass, const Level& level, const Figure& figure,
                  const FigureFrame& frame, double opacity, FigureParts parts,
                  const FigureName* name = nullptr);

}  // namespace orv

#endif
