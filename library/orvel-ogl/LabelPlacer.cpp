/*
 * Turns a label's text into a quad centred on the origin by way of the atlas. layOut() lays the
 * text out in the raster font's pixels, or takes that layout from its memory, then scales the
 * raster's size back to the plane's units. Layouts outlive their rasters: one the atlas no longer
 * finds is placed again without a new layout.
 */
#include "LabelPlacer.h"

#include "ClampedInteger.h"

#include <cmath>

namespace orv {

namespace {

// Texts and spaces remembered before the memory starts afresh.
constexpr size_t rememberedLabels = 20000;

}  // namespace

bool LabelPlacer::layOut(const std::string& text, double fontSize, double pixelsPerUnit,
                         double maximumWidth, double maximumHeight, double minimumPixels,
                         Quad& quad) {
  double pixels = fontSize * pixelsPerUnit;
  // Written as a negated comparison so that a NaN size is refused too.
  if (text.empty() || !(pixels >= minimumPixels) || !std::isfinite(pixels))
    return false;
  QFont font = GlLabelAtlas::rasterFont(pixels);
  // Laid out in the raster font's pixels.
  double toRaster = font.pixelSize() / fontSize;
  // A label never needs more room than a raster page can hold many times over.
  constexpr int largestRoom = 1 << 20;
  int width = clampedInteger(std::floor(maximumWidth * toRaster), -largestRoom, largestRoom);
  int height = clampedInteger(std::floor(maximumHeight * toRaster), -largestRoom, largestRoom);
  // The numbers come last and contain no separator, so different combinations cannot share a key,
  // whatever the text holds.
  key.assign(text);
  key.push_back('\x1f');
  key.append(std::to_string(font.pixelSize()));
  key.push_back(' ');
  key.append(std::to_string(width));
  key.push_back(' ');
  key.append(std::to_string(height));
  auto found = remembered.find(key);
  if (found == remembered.end()) {
    if (remembered.size() >= rememberedLabels)
      remembered.clear();
    LabelLayout layout(QString::fromStdString(text), font, width, height);
    QString atlasKey = GlLabelAtlas::keyOf(layout, font);
    found = remembered.emplace(key, Remembered{atlasKey, std::move(layout), font}).first;
  }
  const Remembered& label = found->second;
  const GlLabelAtlas::Placement* placement = atlas.find(label.atlasKey);
  GlLabelAtlas::Placement placed;
  if (!placement) {
    placed = atlas.place(label.layout, label.font);
    placement = &placed;
  }
  if (placement->texture == 0)
    return false;
  // For a font size of 2 rastered at 32 pixels, toRaster is 16 and a raster 160 pixels wide
  // becomes 10 units.
  double halfWidth = placement->size.width() / toRaster / 2;
  double halfHeight = placement->size.height() / toRaster / 2;
  quad.texture = placement->texture;
  quad.rect = QRectF(-halfWidth, -halfHeight, 2 * halfWidth, 2 * halfHeight);
  quad.coordinates = placement->coordinates;
  return true;
}

}  // namespace orv
