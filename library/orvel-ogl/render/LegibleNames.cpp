#include "render/LegibleNames.h"

#include "render/DrawingPass.h"
#include "render/LabelDrawing.h"

#include <orvel/DefaultColors.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace orv {

namespace {

// Names keep this many pixels clear of each other and of readable texts; their light ground
// reaches as far beyond their text.
constexpr double clearancePixels = 1.5;
// The ground lets this share of what lies beneath show through.
constexpr double groundOpacity = 0.8;

// Whether worldLength, in the world's units, is shorter on screen than pixels (either may be
// negative); the pass keeps the scales at which the answer stays the same.
bool below(DrawingPass& pass, double worldLength, double pixels) {
  const double pixelsPerUnit = pass.context.view.pixelsPerUnit;
  if (worldLength > 0)
    return pass.scales.shorterThan(worldLength, 1, pixelsPerUnit, pixels);
  if (worldLength < 0)
    return !pass.scales.shorterThan(-worldLength, 1, pixelsPerUnit, -pixels, true);
  return 0 < pixels;
}

}  // namespace

bool LegibleNames::tooSmallToRead(DrawingPass& pass, const Level& level, double fontSize) {
  return pass.shorterThan(level, fontSize, readablePixels);
}

bool LegibleNames::offer(DrawingPass& pass, const Level& level, Rank rank, const std::string& line,
                         double x, double y, int align, double left, double right,
                         const Color& color, QPointF pixelOffset, QPointF aside,
                         std::optional<Color> ground, double bottom) {
  if (!pass.labels || line.empty() || color.getA() == 0)
    return false;
  const double minimumPixels = pass.parameters().getMinimumLabelPixelSize();
  if (!(readablePixels >= minimumPixels))
    return false;
  // Measured before it is laid out: in a crowded view most names find no room, and measuring
  // rasterises nothing. What the line takes on screen before its anchor and after it:
  constexpr double unbounded = 1e6;
  double spacing = 0;
  pass.labels->labelLines(line, unbounded, unbounded, lineWidths, spacing);
  if (lineWidths.empty())
    return false;
  const auto sides = [align](double width) {
    const double before = align < 0 ? 0 : align > 0 ? width : width / 2;
    return std::pair(before, width - before);
  };
  const auto [measuredBefore, measuredAfter] = sides(lineWidths.front() * readablePixels);
  if (std::isfinite(left) && measuredBefore > 0 &&
      pass.shorterThan(level, x - left, measuredBefore))
    return false;
  if (std::isfinite(right) && measuredAfter > 0 &&
      pass.shorterThan(level, right - x, measuredAfter))
    return false;
  LabelQuad quad;
  if (!pass.labels->layOutLabel(line, readablePixels, 1, unbounded, lineFontSizes * readablePixels,
                                minimumPixels, quad))
    return false;
  const double width = quad.rect.width();
  const auto [before, after] = sides(width);
  const double worldX = level.worldX(x), worldY = level.worldY(y);
  const double halfHeight = quad.rect.height() / 2;
  pixelOffset += aside * (std::abs(aside.x()) * width / 2 + std::abs(aside.y()) * halfHeight);
  Offer made{rank,
             level.depth,
             offers.size(),
             Box{{worldX, worldX, worldY, worldY},
                 {pixelOffset.x() - before, pixelOffset.x() + after, pixelOffset.y() - halfHeight,
                  pixelOffset.y() + halfHeight}},
             quad,
             color,
             ground.value_or(readableTextColor(color)),
             pass.writer.isFading(),
             std::isfinite(bottom) ? (y - bottom) * level.scale : 0};
  made.ground.setA(static_cast<unsigned char>(std::lround(color.getA() * groundOpacity)));
  (drawingAtOnce ? atOnce : offers).push_back(made);
  return true;
}

void LegibleNames::keepClearOf(const QRectF& worldBox) {
  taken.push_back(
      Box{{worldBox.left(), worldBox.right(), worldBox.top(), worldBox.bottom()}, {0, 0, 0, 0}});
}

bool LegibleNames::overlap(DrawingPass& pass, const Box& a, const Box& b) {
  // Along x, then y: a's low side lies before b's high one, and b's low side before a's high one.
  for (int axis = 0; axis < 4; axis += 2) {
    const int low = axis, high = axis + 1;
    if (!below(pass, a.world[low] - b.world[high],
               b.pixels[high] - a.pixels[low] + clearancePixels) ||
        !below(pass, b.world[low] - a.world[high],
               a.pixels[high] - b.pixels[low] + clearancePixels))
      return false;
  }
  return true;
}

void LegibleNames::draw(DrawingPass& pass, const Offer& offer) {
  GeometryWriter& writer = pass.writer;
  writer.setFading(offer.fading);
  writer.beginElement();
  const float x = float(offer.box.world[0]), y = float(offer.box.world[2]);
  const double* pixels = offer.box.pixels;
  const Color& ground = offer.ground;
  const float left = float(pixels[0] - clearancePixels), right = float(pixels[1] + clearancePixels);
  const float bottom = float(pixels[2] - clearancePixels), top = float(pixels[3] + clearancePixels);
  const float groundCorners[6][2] = {{left, top}, {right, top},    {right, bottom},
                                     {left, top}, {right, bottom}, {left, bottom}};
  for (const auto& corner : groundCorners)
    writer.vertex(DrawMode::Triangles, x, y, ground, 0, 0, -1, 0, corner[0], corner[1]);
  // Texture rows run downwards from the text's top.
  const QRectF& texture = offer.quad.coordinates;
  const float u0 = float(texture.left()), u1 = float(texture.right());
  const float v0 = float(texture.top()), v1 = float(texture.bottom());
  const float textLeft = float(pixels[0]), textRight = float(pixels[1]);
  const float textBottom = float(pixels[2]), textTop = float(pixels[3]);
  const float corners[6][4] = {{textLeft, textTop, u0, v0},     {textRight, textTop, u1, v0},
                               {textRight, textBottom, u1, v1}, {textLeft, textTop, u0, v0},
                               {textRight, textBottom, u1, v1}, {textLeft, textBottom, u0, v1}};
  for (const auto& corner : corners)
    writer.vertex(DrawMode::Triangles, x, y, offer.color, 0, offer.quad.texture, corner[2],
                  corner[3], corner[0], corner[1]);
}

bool LegibleNames::placed(DrawingPass& pass, Offer& offer) const {
  const Box at = offer.box;
  const auto clearAt = [&](double dx, double dy) {
    offer.box = at;
    offer.box.pixels[0] += dx;
    offer.box.pixels[1] += dx;
    offer.box.pixels[2] += dy;
    offer.box.pixels[3] += dy;
    return std::none_of(taken.begin(), taken.end(),
                        [&](const Box& box) { return overlap(pass, offer.box, box); });
  };
  if (clearAt(0, 0))
    return true;
  const double width = at.pixels[1] - at.pixels[0], height = at.pixels[3] - at.pixels[2];
  const double line = height + clearancePixels;
  // A node's name a line lower, where its room reaches that far.
  if (offer.rank == Rank::NodeName) {
    if (!(offer.roomBelow > 0) || below(pass, offer.roomBelow, line + height / 2) ||
        !clearAt(0, -line))
      return false;
    // Off the band it was offered on, on a ground of its own.
    const unsigned char alpha = offer.ground.getA();
    offer.ground = readableTextColor(offer.color);
    offer.ground.setA(alpha);
    return true;
  }
  // An edge's label just above, below or beside where it stands, still by its edge.
  if (offer.rank == Rank::EdgeLabel) {
    const double across = width / 2 + clearancePixels;
    for (const auto& [dx, dy] : {std::pair(0.0, line), std::pair(0.0, -line),
                                 std::pair(-across, 0.0), std::pair(across, 0.0)})
      if (clearAt(dx, dy))
        return true;
  }
  return false;
}

void LegibleNames::endDrawingAtOnce(DrawingPass& pass) {
  drawingAtOnce = false;
  const bool fading = pass.writer.isFading();
  for (const Offer& offer : atOnce) {
    draw(pass, offer);
    taken.push_back(offer.box);
  }
  atOnce.clear();
  pass.writer.setFading(fading);
}

void LegibleNames::drawOffers(DrawingPass& pass) {
  if (!offers.empty()) {
    std::sort(offers.begin(), offers.end(), [](const Offer& a, const Offer& b) {
      return std::make_tuple(a.rank, b.depth, a.order) < std::make_tuple(b.rank, a.depth, b.order);
    });
    const bool fading = pass.writer.isFading();
    for (Offer& offer : offers)
      if (placed(pass, offer)) {
        draw(pass, offer);
        taken.push_back(offer.box);
      }
    pass.writer.setFading(fading);
  }
  offers.clear();
  taken.clear();
}

}  // namespace orv
