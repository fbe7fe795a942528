#ifndef ORVEL_OGL_RENDER_FIGUREDRAWING_H
#define ORVEL_OGL_RENDER_FIGUREDRAWING_H

#include <QPointF>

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

// The figure's primitives, in their order, faded by opacity (its element's alpha over 255):
// outlines filled with their colour or gradient and stroked with their pens (a stroke thinner
// than a pixel is a hairline), and texts in their fonts, placed by their baselines and
// alignment and fitted to the width their maker measured. Texts too small to read show as bars
// where they stand.
void appendFigure(DrawingPass& pass, const Level& level, const Figure& figure,
                  const FigureFrame& frame, double opacity, FigureParts parts);

}  // namespace orv

#endif
