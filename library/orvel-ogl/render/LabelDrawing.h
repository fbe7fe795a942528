#ifndef ORVEL_OGL_RENDER_LABELDRAWING_H
#define ORVEL_OGL_RENDER_LABELDRAWING_H

#include "render/LabelSource.h"

#include <orvel/Color.h>
#include <orvel/Node.h>

#include <QPointF>

#include <string>

namespace orv {

class NodeShape;
struct DrawingPass;
struct Level;

// A metanode's label above its box may be this many font sizes wide, wider than the box.
constexpr double aboveBoxFontSizes = 8;
// A line of text is this many font sizes high, about what the raster font's metrics give.
constexpr double lineFontSizes = 1.25;

// The quad of one label in the level's units, cut to the space given; false when it is not
// legible at the pass's scale.
bool layOutLabel(DrawingPass& pass, const Level& level, const std::string& text, double fontSize,
                 double maximumWidth, double maximumHeight, LabelQuad& quad);
// The quad centred on (x, y) of the level, moved by pixelOffset on screen.
void appendLabelQuad(DrawingPass& pass, const Level& level, const LabelQuad& quad, double x,
                     double y, const Color& color, QPointF pixelOffset = QPointF());
// A node's label: inside a plain node, in a band along a metanode's top edge above its content
// (or just above the edge, where the band is too low for a line).
void appendNodeLabel(DrawingPass& pass, const Level& level, node n, const NodeShape& shape,
                     const Color& fill, bool metanode, bool empty, double contentTop);

}  // namespace orv

#endif
