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
// No glyph of a name's font is narrower than this share of its size.
constexpr double narrowestGlyph = 0.2;
// A pass offers at most this many names without room of their own: in a crowded view the
// others could hardly find free space, and each costs a test against every name drawn.
constexpr std::size_t unboundedOffersPerPass = 256;
// The ground lets this share of what lies beneath show through.
constexpr double groundOpacity = 0.8;

// In a crowded view, where names stand and which of them are read is decided at the zoom step at
// or below the pass's scale, this many steps an octave, so that what is built holds over that
// whole step: a zoom meets a new set of names a few times an octave, not at every frame.
constexpr double stepsPerOctave = 3;

}  // namespace

// Whether lengths of the world are shorter on screen than some pixels, for the names of a pass:
// exactly, the pass keeping the scales at which each answer holds, or in a crowded view at the
// zoom step at or below the pass's scale, the pass keeping that step.
class LegibleNames::Judge {
 public:
  Judge(DrawingPass& pass, bool exact) : pass(pass), exact(exact) {
    const double pixelsPerUnit = pass.context.view.pixelsPerUnit;
    scale = pixelsPerUnit;
    if (exact || !(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit))
      return;
    const double step = std::floor(std::log2(pixelsPerUnit) * stepsPerOctave);
    const double low = std::exp2(step / stepsPerOctave);
    const double high = std::exp2((step + 1) / stepsPerOctave);
    // Rounding may put the scale itself a hair outside its step.
    if (!(pixelsPerUnit >= low && pixelsPerUnit < high))
      return;
    pass.scales.narrowTo(low, high);
    scale = low;
  }
  // worldLength and pixels may be negative.
  bool shorter(double worldLength, double pixels) {
    if (!exact)
      return worldLength * scale < pixels;
    if (worldLength > 0)
      return pass.scales.shorterThan(worldLength, 1, scale, pixels);
    if (worldLength < 0)
      return !pass.scales.shorterThan(-worldLength, 1, scale, -pixels, true);
    return 0 < pixels;
  }

 private:
  DrawingPass& pass;
  bool exact;
  double scale;
};

bool LegibleNames::tooSmallToRead(DrawingPass& pass, const Level& level, Rank rank,
                                  double fontSize) {
  return pass.shorterThan(
      level, fontSize,
      rank == Rank::Title ? readablePixels : pass.parameters().getMinimumLabelPixelSize());
}

bool LegibleNames::offer(DrawingPass& pass, const Level& level, Rank rank, const std::string& line,
                         const Color& color, const Place& place) {
  if (!pass.labels || line.empty() || color.getA() == 0)
    return false;
  const double minimumPixels = pass.parameters().getMinimumLabelPixelSize();
  if (!(readablePixels >= minimumPixels))
    return false;
  Judge judge(pass, exactly);
  // What the line takes on screen before its anchor and after it, and whether the room holds
  // that.
  const auto sides = [&](double width) {
    const double before = place.align < 0 ? 0 : place.align > 0 ? width : width / 2;
    return std::pair(before, width - before);
  };
  const auto fits = [&](double width) {
    const auto [before, after] = sides(width);
    return !(std::isfinite(place.left) && before > 0 &&
             judge.shorter((place.x - place.left) * level.scale, before)) &&
           !(std::isfinite(place.right) && after > 0 &&
             judge.shorter((place.right - place.x) * level.scale, after));
  };
  const bool roomy = std::isfinite(place.left) || std::isfinite(place.right);
  // A name without room of its own (an edge's label) stands where free space lets it: one whose
  // own text is not even a bar, or one among too many, is none.
  if (!roomy && (pass.shorterThan(level, place.fontSize, smallestBarPixels) ||
                 unboundedOffers >= unboundedOffersPerPass))
    return false;
  // Measured before it is laid out: in a crowded view most names find no room, and measuring
  // rasterises nothing.
  constexpr double unbounded = 1e6;
  if (roomy) {
    // No glyph is narrower than a fifth of its font: most names without room are known so.
    const auto characters = std::count_if(line.begin(), line.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    });
    if (!fits(narrowestGlyph * readablePixels * double(characters)))
      return false;
    double measured = place.measuredWidth;
    if (!(measured >= 0)) {
      double spacing = 0;
      pass.labels->labelLines(line, unbounded, unbounded, lineWidths, spacing);
      if (lineWidths.empty())
        return false;
      measured = lineWidths.front();
    }
    if (!fits(measured * readablePixels))
      return false;
  }
  LabelQuad quad;
  if (!pass.labels->layOutLabel(line, readablePixels, 1, unbounded, lineFontSizes * readablePixels,
                                minimumPixels, quad))
    return false;
  const double width = quad.rect.width();
  if (roomy && !fits(width))
    return false;
  const auto [before, after] = sides(width);
  const double x = place.x, y = place.y, bottom = place.bottom;
  QPointF pixelOffset = place.pixelOffset;
  const QPointF aside = place.aside;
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
             place.ground.value_or(readableTextColor(color)),
             pass.writer.isFading(),
             std::isfinite(bottom) ? (y - bottom) * level.scale : 0};
  made.ground.setA(static_cast<unsigned char>(std::lround(color.getA() * groundOpacity)));
  (drawingAtOnce ? atOnce : offers).push_back(made);
  unboundedOffers += roomy ? 0 : 1;
  return true;
}

void LegibleNames::keepClearOf(const QRectF& worldBox) {
  taken.push_back(
      Box{{worldBox.left(), worldBox.right(), worldBox.top(), worldBox.bottom()}, {0, 0, 0, 0}});
}

bool LegibleNames::overlap(const Box& a, const Box& b, Judge& judge) {
  // Along x, then y: a's low side lies before b's high one, and b's low side before a's high one.
  for (int axis = 0; axis < 4; axis += 2) {
    const int low = axis, high = axis + 1;
    if (!judge.shorter(a.world[low] - b.world[high],
                       b.pixels[high] - a.pixels[low] + clearancePixels) ||
        !judge.shorter(b.world[low] - a.world[high],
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

bool LegibleNames::placed(Offer& offer, Judge& judge) const {
  const Box at = offer.box;
  const auto clearAt = [&](double dx, double dy) {
    offer.box = at;
    offer.box.pixels[0] += dx;
    offer.box.pixels[1] += dx;
    offer.box.pixels[2] += dy;
    offer.box.pixels[3] += dy;
    return std::none_of(taken.begin(), taken.end(),
                        [&](const Box& box) { return overlap(offer.box, box, judge); });
  };
  if (clearAt(0, 0))
    return true;
  const double width = at.pixels[1] - at.pixels[0], height = at.pixels[3] - at.pixels[2];
  const double line = height + clearancePixels;
  // A node's name a line lower, where its room reaches that far.
  if (offer.rank == Rank::NodeName) {
    if (!(offer.roomBelow > 0) || judge.shorter(offer.roomBelow, line + height / 2) ||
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
    Judge judge(pass, exactly);
    for (Offer& offer : offers)
      if (placed(offer, judge)) {
        draw(pass, offer);
        taken.push_back(offer.box);
      }
    pass.writer.setFading(fading);
  }
  offers.clear();
  taken.clear();
  unboundedOffers = 0;
}

}  // namespace orv
