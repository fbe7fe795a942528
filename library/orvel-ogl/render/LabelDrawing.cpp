#include "render/LabelDrawing.h"

#include "render/DrawingPass.h"

#include <orvel/ColorProperty.h>
#include <orvel/DefaultColors.h>
#include <orvel/DoubleProperty.h>
#include <orvel/NodeShape.h>
#include <orvel/StringProperty.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace orv {

namespace {

// Dark text on light fills and light text on dark ones, fading with the fill.
Color readableOn(const Color& fill) {
  Color text = readableTextColor(fill);
  text.setA(fill.getA());
  return text;
}

// The share of a shape's width and height that a centred label may take without crossing the
// outline.
std::pair<double, double> labelSpace(NodeShape::Kind kind) {
  switch (kind) {
    case NodeShape::Ellipse:
    case NodeShape::Octagon:
      return {0.75, 0.75};
    case NodeShape::Hexagon:
    case NodeShape::Parallelogram:
    case NodeShape::Trapezium:
      return {0.7, 0.9};
    case NodeShape::Diamond:
      return {0.6, 0.55};
    case NodeShape::Triangle:
      return {0.6, 0.5};
    default:
      return {0.9, 0.9};
  }
}

}  // namespace

bool layOutLabel(DrawingPass& pass, const Level& level, const std::string& text, double fontSize,
                 double maximumWidth, double maximumHeight, LabelQuad& quad) {
  // A label too small to read at this scale is at every smaller one; one that can be read holds
  // while its quad does.
  const double minimumPixels = pass.parameters().getMinimumLabelPixelSize();
  if (!pass.labels || text.empty() || pass.shorterThan(level, fontSize, minimumPixels))
    return false;
  double above = 0, upTo = 0;
  pass.labels->sizesKeepingQuad(fontSize * level.pixelsPerUnit, above, upTo);
  pass.shorterThan(level, fontSize, above, true);
  pass.shorterThan(level, fontSize, upTo, true);
  return pass.labels->layOutLabel(text, fontSize, level.pixelsPerUnit, maximumWidth, maximumHeight,
                                  minimumPixels, quad);
}

void appendLabelQuad(DrawingPass& pass, const Level& level, const LabelQuad& quad, double x,
                     double y, const Color& color, QPointF pixelOffset) {
  if (color.getA() == 0)
    return;
  float left = level.worldX(x + quad.rect.left());
  float right = level.worldX(x + quad.rect.right());
  float bottom = level.worldY(y + quad.rect.top());
  float top = level.worldY(y + quad.rect.bottom());
  // Texture rows run downwards from the text's top.
  float u0 = float(quad.coordinates.left()), u1 = float(quad.coordinates.right());
  float v0 = float(quad.coordinates.top()), v1 = float(quad.coordinates.bottom());
  const float corners[6][4] = {{left, top, u0, v0},     {right, top, u1, v0},
                               {right, bottom, u1, v1}, {left, top, u0, v0},
                               {right, bottom, u1, v1}, {left, bottom, u0, v1}};
  for (const auto& c : corners)
    pass.writer.vertex(DrawMode::Triangles, c[0], c[1], color, 0, quad.texture, c[2], c[3],
                       float(pixelOffset.x()), float(pixelOffset.y()));
}

void appendNodeLabel(DrawingPass& pass, const Level& level, node n, const NodeShape& shape,
                     const Color& fill, bool metanode, bool empty, double contentTop) {
  std::string text = level.label ? level.label->getNodeValue(n) : std::string();
  double fontSize = level.fontSize ? level.fontSize->getNodeValue(n) : 0;
  if (!(fontSize > 0) || !std::isfinite(fontSize))
    fontSize = level.defaultFontSize;
  Color textColor = readableOn(fill);
  if (level.labelColor) {
    textColor = level.labelColor->getNodeValue(n);
    textColor.setA(static_cast<unsigned char>(textColor.getA() * fill.getA() / 255));
  }
  Coord centre = shape.toWorld(0, 0);
  double width = 2 * shape.halfWidth(), height = 2 * shape.halfHeight();
  LabelQuad quad;
  if (!metanode) {
    auto [widthShare, heightShare] = labelSpace(shape.kind());
    if (layOutLabel(pass, level, text, fontSize, widthShare * width, heightShare * height, quad))
      appendLabelQuad(pass, level, quad, centre[0], centre[1], textColor);
    return;
  }
  double top = centre[1] + shape.halfHeight();
  if (empty) {
    Color faint = readableOn(fill);
    faint.setA(static_cast<unsigned char>(fill.getA() / 2));
    if (layOutLabel(pass, level, "empty", level.defaultFontSize, 0.8 * width, 0.8 * height, quad))
      appendLabelQuad(pass, level, quad, centre[0], centre[1], faint);
  }
  // One line, across the top: in the band above the content when it has room for the line,
  // else just above the top edge, where it may reach somewhat beyond a narrow box.
  std::string firstLine = text.substr(0, text.find('\n'));
  double lineHeight = lineFontSizes * fontSize;
  double band = top - contentTop;
  bool inBand = band >= lineHeight;
  double labelWidth = inBand ? 0.9 * width : std::max(0.9 * width, aboveBoxFontSizes * fontSize);
  if (!layOutLabel(pass, level, firstLine, fontSize, labelWidth, lineHeight, quad))
    return;
  double y = inBand ? top - band / 2 : top + quad.rect.height() / 2 + 0.1 * fontSize;
  Color outside = backgroundTextColor();
  outside.setA(fill.getA());
  Color color = inBand || level.labelColor ? textColor : outside;
  appendLabelQuad(pass, level, quad, centre[0], y, color);
}

}  // namespace orv
