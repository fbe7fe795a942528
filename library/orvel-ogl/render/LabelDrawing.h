#ifndef ORVEL_OGL_RENDER_LABELDRAWING_H
#define ORVEL_OGL_RENDER_LABELDRAWING_H

#include "render/LabelSource.h"

#include <orvel/Color.h>
#include <orvel/Node.h>

#include <QPointF>

#include <string>
#include <vector>

namespace orv {

class NodeShape;
struct DrawingPass;
struct Level;

// A metanode's label above its box may be this many font sizes wide, wider than the box.
constexpr double aboveBoxFontSizes = 8;
// A line of text is this many font sizes high, about what the raster font's metrics give.
constexpr double lineFontSizes = 1.25;
// Text of a font smaller than this many pixels is not drawn even as bars: a bar would be a
// fraction of a pixel.
constexpr double smallestBarPixels = 1.5;
// A bar stands for a line of text this many font sizes thick.
constexpr double textBarFontSizes = 0.45;

// A text laid out at the pass's scale: its quad when it can be read, else the bars that stand
// where its lines do. Either way quad.rect is the box it takes, centred on the origin.
struct PlacedText {
  LabelQuad quad;
  bool asBars = false;
  // The bars' widths, top line first, their spacing and thickness, in the level's units.
  std::vector<double> barWidths;
  double barSpacing = 0, barThickness = 0;
};

// The text in the level's units, cut to the space given: its quad when it is legible at the
// pass's scale (and not barsOnly, as a name read at a readable size draws its own text), else
// (when barsAllowed) its lines as bars; false when nothing is drawn.
bool layOutText(DrawingPass& pass, const Level& level, const std::string& text, double fontSize,
                double maximumWidth, double maximumHeight, PlacedText& placed,
                bool barsAllowed = true, bool barsOnly = false);
// The text centred on (x, y) of the level, moved by pixelOffset on screen: its quad in color, or
// its bars in a light shade of it. Names read at a readable size keep clear of a quad.
void appendText(DrawingPass& pass, const Level& level, const PlacedText& placed, double x, double y,
                const Color& color, QPointF pixelOffset = QPointF());
// A bar of the given thickness along the line from one point of the level to another: where a
// line of text too small to read stands. color is the text's; the bar takes a light shade of it.
void appendTextBar(DrawingPass& pass, const Level& level, QPointF from, QPointF to,
                   double thickness, const Color& color, QPointF pixelOffset = QPointF());
// A node's label: inside a plain node, in a band along a metanode's top edge above its content
// (at a readable size, whatever its font, while the band holds a line of it), or just above the
// edge, where the band is too low for a line.
void appendNodeLabel(DrawingPass& pass, const Level& level, node n, const NodeShape& shape,
                     const Color& fill, bool metanode, bool empty, double contentTop);

}  // namespace orv

#endif
