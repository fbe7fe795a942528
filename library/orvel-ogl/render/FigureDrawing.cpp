#include "render/FigureDrawing.h"

#include "EdgeRoute.h"
#include "render/DrawingPass.h"
#include "render/FillTessellation.h"
#include "render/LabelDrawing.h"
#include "render/LabelSource.h"

#include <orvel/Figure.h>
#include <orvel/NodeShape.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace orv {

namespace {

// An ellipse's outline takes this many corners, fewer while it is under some pixels across.
constexpr int ellipseCorners = 64;
constexpr int smallEllipseCorners = 16;
constexpr double smallEllipsePixels = 24;
// Dashes and dots, and the gaps after them, in pen widths (a hairline's width counting as one
// unit of the layout).
constexpr double dashLength = 6, dashGap = 6, dotLength = 1, dotGap = 3;
// A bar standing for a line too small to read lies across its lower-case letters, this many font
// sizes above the baseline.
constexpr double barHeightAboveBaseline = 0.3;
// A hairline's segments are kept at least this long on screen (and under twice as long).
constexpr double shortestHairlinePixels = 0.75;
// Coordinates beyond this are not drawn.
constexpr float largestCoordinate = 1e30f;
// A line's text is squeezed to the width its maker measured only where it is wider than that.
constexpr double widthSlack = 1.001;

Color faded(Color color, double opacity) {
  color.setA(static_cast<unsigned char>(std::lround(color.getA() * opacity)));
  return color;
}

// Draws one figure's primitives into the pass.
class FigureWriter {
 public:
  FigureWriter(DrawingPass& pass, const Level& level, const FigureFrame& frame, double opacity,
               const FigureName* name)
      : pass(pass), level(level), frame(frame), opacity(opacity), name(name) {}

  void append(const FigurePrimitive& primitive, FigureParts parts) {
    // A primitive with a point that cannot be drawn is left out, as such elements are.
    for (const Coord& point : primitive.points)
      if (!std::isfinite(point[0]) || !std::isfinite(point[1]) ||
          std::abs(point[0]) > largestCoordinate || std::abs(point[1]) > largestCoordinate)
        return;
    if (primitive.kind == FigurePrimitive::Kind::Text) {
      if (parts != FigureParts::Shapes)
        appendText(primitive);
      return;
    }
    if (name && primitive.kind == FigurePrimitive::Kind::Polygon &&
        primitive.fill.kind == FigureFill::Kind::Solid && !primitive.points.empty()) {
      // The box a text may stand in, as a label's background: its name reads on it.
      QRectF box(QPointF(primitive.points[0][0], primitive.points[0][1]), QSizeF());
      for (const Coord& point : primitive.points)
        box |= QRectF(QPointF(point[0], point[1]), QSizeF(1e-9, 1e-9));
      filledBox = box;
      filledColor = primitive.fill.color;
    }
    if (parts == FigureParts::Texts || !outlineOf(primitive))
      return;
    const bool closed = primitive.kind == FigurePrimitive::Kind::Polygon ||
                        primitive.kind == FigurePrimitive::Kind::Ellipse ||
                        (primitive.kind == FigurePrimitive::Kind::BSpline &&
                         primitive.fill.kind != FigureFill::Kind::None);
    if (closed && primitive.fill.kind != FigureFill::Kind::None)
      appendFill(primitive.fill);
    appendStroke(primitive.pen, closed);
  }

 private:
  QPointF place(const Coord& point) const { return frame.toLevel(point[0], point[1]); }
  void vertex(DrawMode mode, QPointF at, const Color& color, float u = -1, float v = 0,
              unsigned int atlas = 0) {
    pass.writer.vertex(mode, level.worldX(at.x()), level.worldY(at.y()), color, 0, atlas, u, v);
  }

  // The primitive's outline in the level's coordinates; false when it has none.
  bool outlineOf(const FigurePrimitive& primitive) {
    outline.clear();
    const std::vector<Coord>& points = primitive.points;
    switch (primitive.kind) {
      case FigurePrimitive::Kind::Polygon:
      case FigurePrimitive::Kind::Polyline:
        for (const Coord& point : points)
          outline.push_back(place(point));
        break;
      case FigurePrimitive::Kind::Ellipse: {
        if (points.size() < 2)
          return false;
        const double radiusX = std::abs(points[1][0]), radiusY = std::abs(points[1][1]);
        const int corners =
            pass.shorterThan(level, 2 * std::max(radiusX, radiusY), smallEllipsePixels)
                ? smallEllipseCorners
                : ellipseCorners;
        for (int i = 0; i < corners; ++i) {
          const double angle = 2 * M_PI * i / corners;
          outline.push_back(frame.toLevel(points[0][0] + radiusX * std::cos(angle),
                                          points[0][1] + radiusY * std::sin(angle)));
        }
        break;
      }
      case FigurePrimitive::Kind::BSpline: {
        std::vector<QPointF> controls;
        for (const Coord& point : points)
          controls.emplace_back(point[0], point[1]);
        const EdgeRoute curve = EdgeRoute::curve(controls);
        for (const QPointF& point : curve.points())
          outline.push_back(frame.toLevel(point.x(), point.y()));
        break;
      }
      case FigurePrimitive::Kind::Text:
        return false;
    }
    return outline.size() >= 2;
  }

  void appendFill(const FigureFill& fill) {
    triangles.clear();
    fillOutline(outline, triangles);
    colored.clear();
    colorTriangles(triangles, fill, place(fill.from), place(fill.to), colored);
    for (const ColoredPoint& corner : colored)
      vertex(DrawMode::Triangles, corner.point, faded(corner.color, opacity));
  }

  void appendStroke(const FigurePen& pen, bool closed) {
    if (pen.style == FigurePen::Style::Invisible || pen.color.getA() == 0)
      return;
    const Color color = faded(pen.color, opacity);
    const bool hairline = !(pen.width > 0) || pass.shorterThan(level, pen.width, 1, true);
    if (closed)
      outline.push_back(outline.front());
    const double unit = std::max(pen.width, 1.0);
    std::vector<std::vector<QPointF>> pieces;
    const EdgeRoute route(outline);
    if (pen.style == FigurePen::Style::Dashed)
      pieces = route.dashes(dashLength * unit, dashGap * unit);
    else if (pen.style == FigurePen::Style::Dotted)
      pieces = route.dashes(dotLength * unit, dotGap * unit);
    else
      pieces = {outline};
    const double step = hairline ? hairlineStep() : 0;
    for (const std::vector<QPointF>& piece : pieces) {
      if (hairline) {
        joinShortSegments(piece, step);
        for (std::size_t i = 1; i < joined.size(); ++i) {
          vertex(DrawMode::Lines, joined[i - 1], color);
          vertex(DrawMode::Lines, joined[i], color);
        }
        continue;
      }
      triangles.clear();
      EdgeRoute::stroke(piece, pen.width / 2, triangles);
      for (const QPointF& corner : triangles)
        vertex(DrawMode::Triangles, corner, color);
    }
  }

  // A hairline's segments under a pixel lose pixels, so that a finely flattened curve or a
  // polygon of many corners looks dotted: its corners are kept at least this far apart, from
  // three quarters of a pixel to a pixel and a half, a length that doubles as the zoom halves so
  // that what is built holds over a band of scales.
  double hairlineStep() {
    if (!(level.pixelsPerUnit > 0) || !std::isfinite(level.pixelsPerUnit))
      return 0;
    const double step =
        std::exp2(std::ceil(std::log2(shortestHairlinePixels / level.pixelsPerUnit)));
    pass.shorterThan(level, step, shortestHairlinePixels);
    pass.shorterThan(level, step, 2 * shortestHairlinePixels);
    return step;
  }

  // The piece with its corners nearer than step to the last one kept left out; its ends kept.
  void joinShortSegments(const std::vector<QPointF>& piece, double step) {
    joined.clear();
    for (std::size_t i = 0; i < piece.size(); ++i) {
      const bool end = i == 0 || i + 1 == piece.size();
      if (end ||
          std::hypot(piece[i].x() - joined.back().x(), piece[i].y() - joined.back().y()) >= step)
        joined.push_back(piece[i]);
    }
  }

  void appendText(const FigurePrimitive& primitive) {
    const FigureFont& font = primitive.font;
    if (!pass.labels || primitive.points.empty() || primitive.text.empty() ||
        primitive.pen.color.getA() == 0 || !(font.size > 0) || !std::isfinite(font.size))
      return;
    // The element's name, offered at a readable size where its own is too small, is a bar
    // where it stands.
    bool offered = false;
    if (name && !named && primitive.text.find_first_not_of(' ') != std::string::npos) {
      named = true;
      offered =
          LegibleNames::tooSmallToRead(pass, level, name->rank, font.size) && offerName(primitive);
    }
    // Legible or not as labels are, and kept while the text keeps its quad; too small to read,
    // a bar where it stands.
    const double minimumPixels = pass.parameters().getMinimumLabelPixelSize();
    if (offered || pass.shorterThan(level, font.size, minimumPixels)) {
      appendTextBar(primitive);
      return;
    }
    double above = 0, upTo = 0;
    pass.labels->sizesKeepingQuad(font.size * level.pixelsPerUnit, above, upTo);
    pass.shorterThan(level, font.size, above, true);
    pass.shorterThan(level, font.size, upTo, true);
    LabelQuad quad;
    if (!pass.labels->layOutLine(primitive.text, font, level.pixelsPerUnit, quad))
      return;
    double width = quad.rect.width();
    if (primitive.textWidth > 0 && width > widthSlack * primitive.textWidth)
      width = primitive.textWidth;
    const Coord& anchor = primitive.points[0];
    const double left = leftOf(primitive, width);
    const double bottom = anchor[1] - quad.baseline, top = bottom + quad.rect.height();
    const double right = left + width;
    // Texture rows run downwards from the text's top.
    const float u0 = float(quad.coordinates.left()), u1 = float(quad.coordinates.right());
    const float v0 = float(quad.coordinates.top()), v1 = float(quad.coordinates.bottom());
    const Color color = faded(primitive.pen.color, opacity);
    const struct {
      double x, y;
      float u, v;
    } corners[6] = {{left, top, u0, v0}, {right, top, u1, v0},    {right, bottom, u1, v1},
                    {left, top, u0, v0}, {right, bottom, u1, v1}, {left, bottom, u0, v1}};
    for (const auto& corner : corners)
      vertex(DrawMode::Triangles, frame.toLevel(corner.x, corner.y), color, corner.u, corner.v,
             quad.texture);
    if (name && color.getA() > 0) {
      const QPointF from = frame.toLevel(left, bottom), to = frame.toLevel(right, top);
      pass.names.keepClearOf(QRectF(QPointF(level.worldX(from.x()), level.worldY(from.y())),
                                    QPointF(level.worldX(to.x()), level.worldY(to.y())))
                                 .normalized());
    }
  }

  // The element's name offered at a readable size: anchored as its line is, centred on the
  // height of its lower-case letters, in the room the name gives it; false when it has none.
  bool offerName(const FigurePrimitive& primitive) {
    const Coord& anchor = primitive.points[0];
    const QPointF at =
        frame.toLevel(anchor[0], anchor[1] + barHeightAboveBaseline * primitive.font.size);
    // On the background of the box it stands in, where it has one.
    std::optional<Color> ground;
    if (filledBox.contains(QPointF(anchor[0], anchor[1])))
      ground = filledColor;
    const int align = primitive.align == FigurePrimitive::Align::Left    ? -1
                      : primitive.align == FigurePrimitive::Align::Right ? 1
                                                                         : 0;
    LegibleNames::Place place;
    place.x = at.x();
    place.y = at.y();
    place.align = align;
    place.left = at.x() - (anchor[0] - name->left);
    place.right = at.x() + (name->right - anchor[0]);
    place.fontSize = primitive.font.size;
    place.bottom = at.y() - (anchor[1] - name->bottom);
    place.ground = ground;
    // As its bar measures it.
    place.measuredWidth = primitive.textWidth > 0
                              ? primitive.textWidth / primitive.font.size
                              : pass.labels->lineWidth(primitive.text, primitive.font);
    return pass.names.offer(pass, level, name->rank, primitive.text,
                            faded(primitive.pen.color, opacity), place);
  }

  // Where a line of the given width starts, by its alignment.
  static double leftOf(const FigurePrimitive& primitive, double width) {
    const double anchor = primitive.points[0][0];
    if (primitive.align == FigurePrimitive::Align::Left)
      return anchor;
    if (primitive.align == FigurePrimitive::Align::Right)
      return anchor - width;
    return anchor - width / 2;
  }

  // A line too small to read, as a bar across the width its maker measured (or its own), at
  // the height of its lower-case letters.
  void appendTextBar(const FigurePrimitive& primitive) {
    const FigureFont& font = primitive.font;
    if (pass.shorterThan(level, font.size, smallestBarPixels))
      return;
    const double width = primitive.textWidth > 0
                             ? primitive.textWidth
                             : pass.labels->lineWidth(primitive.text, font) * font.size;
    const double left = leftOf(primitive, width);
    const double y = primitive.points[0][1] + barHeightAboveBaseline * font.size;
    orv::appendTextBar(pass, level, frame.toLevel(left, y), frame.toLevel(left + width, y),
                       textBarFontSizes * font.size, faded(primitive.pen.color, opacity));
  }

  DrawingPass& pass;
  const Level& level;
  const FigureFrame& frame;
  double opacity;
  const FigureName* name;
  bool named = false;
  QRectF filledBox;
  Color filledColor;
  std::vector<QPointF> outline, triangles, joined;
  std::vector<ColoredPoint> colored;
};

}  // namespace

QPointF FigureFrame::toLevel(double x, double y) const {
  if (!node)
    return QPointF(x, y);
  const Coord point = node->toWorld(float(x), float(y));
  return QPointF(point[0], point[1]);
}

void appendFigure(DrawingPass& pass, const Level& level, const Figure& figure,
                  const FigureFrame& frame, double opacity, FigureParts parts,
                  const FigureName* name) {
  if (figure.isEmpty() || !(opacity > 0))
    return;
  FigureWriter writer(pass, level, frame, opacity, name);
  pass.writer.beginElement();
  for (const FigurePrimitive& primitive : figure.primitives())
    writer.append(primitive, parts);
}

}  // namespace orv
