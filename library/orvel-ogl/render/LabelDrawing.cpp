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

// A bar stands for a line of text in this share of its colour.
constexpr double barOpacity = 0.25;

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

// The quad centred on (x, y) of the level, moved by pixelOffset on screen.
void appendLabelQuad(DrawingPass& pass, const Level& level, const LabelQuad& quad, double x,
                     double y, const Color& color, QPointF pixelOffset = QPointF()) {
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

}  // namespace

bool layOutText(DrawingPass& pass, const Level& level, const std::string& text, double fontSize,
                double maximumWidth, double maximumHeight, PlacedText& placed, bool barsAllowed,
                bool barsOnly) {
  if (!pass.labels || text.empty())
    return false;
  // A label too small to read at this scale is at every smaller one, where it shows as bars
  // down to a pixel and a half; one that can be read holds while its quad does.
  const double minimumPixels = pass.parameters().getMinimumLabelPixelSize();
  if (barsOnly || pass.shorterThan(level, fontSize, minimumPixels)) {
    if (!barsAllowed || pass.shorterThan(level, fontSize, smallestBarPixels))
      return false;
    placed.asBars = true;
    pass.labels->labelLines(text, maximumWidth / fontSize, maximumHeight / fontSize,
                            placed.barWidths, placed.barSpacing);
    double widest = 0;
    for (double& width : placed.barWidths) {
      width *= fontSize;
      widest = std::max(widest, width);
    }
    placed.barSpacing *= fontSize;
    placed.barThickness = textBarFontSizes * fontSize;
    const double height = placed.barSpacing * double(placed.barWidths.size());
    placed.quad.rect = QRectF(-widest / 2, -height / 2, widest, height);
    return !placed.barWidths.empty();
  }
  placed.asBars = false;
  double above = 0, upTo = 0;
  pass.labels->sizesKeepingQuad(fontSize * level.pixelsPerUnit, above, upTo);
  pass.shorterThan(level, fontSize, above, true);
  pass.shorterThan(level, fontSize, upTo, true);
  return pass.labels->layOutLabel(text, fontSize, level.pixelsPerUnit, maximumWidth, maximumHeight,
                                  minimumPixels, placed.quad);
}

void appendTextBar(DrawingPass& pass, const Level& level, QPointF from, QPointF to,
                   double thickness, const Color& color, QPointF pixelOffset) {
  Color shade = color;
  shade.setA(static_cast<unsigned char>(std::lround(color.getA() * barOpacity)));
  const QPointF along = to - from;
  const double length = std::hypot(along.x(), along.y());
  if (shade.getA() == 0 || !(length > 0))
    return;
  const float dx = float(pixelOffset.x()), dy = float(pixelOffset.y());
  // A bar thinner than a pixel is a line a pixel wide that lets through what the bar does not
  // cover, as thin nodes do.
  if (pass.shorterThan(level, thickness, 1)) {
    for (QPointF end : {from, to})
      pass.writer.vertex(DrawMode::Lines, level.worldX(end.x()), level.worldY(end.y()), shade,
                         float(thickness * level.scale), 0, -1, 0, dx, dy);
    return;
  }
  const QPointF side = QPointF(-along.y(), along.x()) * (thickness / 2 / length);
  const QPointF corners[6] = {from + side, to + side, to - side,
                              from + side, to - side, from - side};
  for (const QPointF& corner : corners)
    pass.writer.vertex(DrawMode::Triangles, level.worldX(corner.x()), level.worldY(corner.y()),
                       shade, 0, 0, -1, 0, dx, dy);
}

void appendText(DrawingPass& pass, const Level& level, const PlacedText& placed, double x, double y,
                const Color& color, QPointF pixelOffset) {
  if (!placed.asBars) {
    appendLabelQuad(pass, level, placed.quad, x, y, color, pixelOffset);
    if (color.getA() > 0)
      pass.names.keepClearOf(QRectF(QPointF(level.worldX(x + placed.quad.rect.left()),
                                            level.worldY(y + placed.quad.rect.top())),
                                    QPointF(level.worldX(x + placed.quad.rect.right()),
                                            level.worldY(y + placed.quad.rect.bottom()))));
    return;
  }
  // Each line centred, the top one first, as the atlas centres a label's lines.
  const double top = y + placed.barSpacing * double(placed.barWidths.size()) / 2;
  for (std::size_t i = 0; i < placed.barWidths.size(); ++i) {
    const double lineY = top - placed.barSpacing * (double(i) + 0.5);
    const double halfWidth = placed.barWidths[i] / 2;
    appendTextBar(pass, level, QPointF(x - halfWidth, lineY), QPointF(x + halfWidth, lineY),
                  placed.barThickness, color, pixelOffset);
  }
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
  PlacedText placed;
  const std::string firstLine = text.substr(0, text.find('\n'));
  if (!metanode) {
    auto [widthShare, heightShare] = labelSpace(shape.kind());
    const double labelWidth = widthShare * width, labelHeight = heightShare * height;
    // Too small to be drawn as text, the name (its first line) is offered at a readable size in
    // the width of its node, where the first of its bars stands.
    const bool named =
        !firstLine.empty() &&
        LegibleNames::tooSmallToRead(pass, level, LegibleNames::Rank::NodeName, fontSize);
    const bool laidOut =
        layOutText(pass, level, text, fontSize, labelWidth, labelHeight, placed, true, named);
    if (named) {
      LegibleNames::Place place;
      place.x = centre[0];
      place.y = centre[1];
      // As wide as its first bar (as wide as the node where the line is cut, too wide then to
      // be read at a larger size).
      if (laidOut) {
        place.y += placed.barSpacing * (double(placed.barWidths.size()) - 1) / 2;
        place.measuredWidth = placed.barWidths.front() / fontSize;
      }
      place.left = centre[0] - labelWidth / 2;
      place.right = centre[0] + labelWidth / 2;
      place.bottom = centre[1] - shape.halfHeight();
      place.ground = fill;
      pass.names.offer(pass, level, LegibleNames::Rank::NodeName, firstLine, textColor, place);
    }
    if (laidOut)
      appendText(pass, level, placed, centre[0], centre[1], textColor);
    return;
  }
  double top = centre[1] + shape.halfHeight();
  if (empty) {
    Color faint = readableOn(fill);
    faint.setA(static_cast<unsigned char>(fill.getA() / 2));
    if (layOutText(pass, level, "empty", level.defaultFontSize, 0.8 * width, 0.8 * height, placed,
                   false))
      appendText(pass, level, placed, centre[0], centre[1], faint);
  }
  // One line, across the top: in the band above the content when it has room for the line,
  // else just above the top edge, where it may reach somewhat beyond a narrow box.
  double lineHeight = lineFontSizes * fontSize;
  double band = top - contentTop;
  bool inBand = band >= lineHeight;
  // A title that guides the way in is read at the opening view of any drawing: in a band that
  // holds a readable line, it is offered at that size.
  bool offered = false;
  if (!firstLine.empty() &&
      LegibleNames::tooSmallToRead(pass, level, LegibleNames::Rank::Title, fontSize) &&
      !pass.shorterThan(level, band, lineFontSizes * LegibleNames::readablePixels)) {
    LegibleNames::Place place;
    place.x = centre[0];
    place.y = top - band / 2;
    place.left = centre[0] - 0.45 * width;
    place.right = centre[0] + 0.45 * width;
    place.ground = fill;
    offered = pass.names.offer(pass, level, LegibleNames::Rank::Title, firstLine, textColor, place);
  }
  double labelWidth = inBand ? 0.9 * width : std::max(0.9 * width, aboveBoxFontSizes * fontSize);
  if (!layOutText(pass, level, firstLine, fontSize, labelWidth, lineHeight, placed, true, offered))
    return;
  double y = inBand ? top - band / 2 : top + placed.quad.rect.height() / 2 + 0.1 * fontSize;
  Color outside = backgroundTextColor();
  outside.setA(fill.getA());
  // Above the box the title stands on the background, where a light colour (one chosen to read
  // on a dark fill) would vanish.
  const bool light = readableTextColor(textColor) == Color(0, 0, 0);
  Color color = inBand || (level.labelColor && !light) ? textColor : outside;
  appendText(pass, level, placed, centre[0], y, color);
}

}  // namespace orv
