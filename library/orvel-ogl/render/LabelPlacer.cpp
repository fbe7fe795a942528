#include "render/LabelPlacer.h"

#include "ClampedInteger.h"

#include <orvel/Figure.h>

#include <QFontMetricsF>

#include <chrono>
#include <cmath>

namespace orv {

namespace {

// Texts and spaces remembered before the memory starts afresh.
constexpr size_t rememberedLabels = 20000;
// Texts too small to read are measured in a font of this many pixels.
constexpr int measuringPixels = 12;
// A draw lays out and rasterises this many texts met for the first time whatever its budget: a
// view that meets a few hundred labels shows them at once (they take a few milliseconds), and
// only one that meets thousands, as a zoom onto a large graph does, spreads them over frames.
constexpr std::size_t textsWhateverTheBudget = 256;

}  // namespace

LabelPlacer::LabelPlacer(GlLabelAtlas& atlas)
    : atlas(atlas), measuring(GlLabelAtlas::rasterFont(measuringPixels)) {}

void LabelPlacer::startDraw(double budget) {
  timeBudget = budget;
  timeSpent = 0;
  textsStarted = 0;
  textsLeftOut = false;
}

bool LabelPlacer::mayStartNewText() {
  if (timeBudget > 0 && timeSpent >= timeBudget && textsStarted >= textsWhateverTheBudget)
    textsLeftOut = true;
  if (textsLeftOut)
    return false;
  ++textsStarted;
  return true;
}

template <typename WORK>
auto LabelPlacer::counted(WORK work) {
  const auto start = std::chrono::steady_clock::now();
  auto result = work();
  timeSpent +=
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return result;
}

void LabelPlacer::sizesKeepingQuad(double pixelSize, double& above, double& upTo) const {
  GlLabelAtlas::rasterSizeSpan(pixelSize, above, upTo);
}

template <typename MAKE>
const LabelPlacer::Remembered* LabelPlacer::remembered(MAKE make) {
  auto found = memory.find(key);
  if (found == memory.end()) {
    if (!mayStartNewText())
      return nullptr;
    if (memory.size() >= rememberedLabels)
      memory.clear();
    found = memory.emplace(key, counted(make)).first;
  }
  return &found->second;
}

bool LabelPlacer::placed(const Remembered& label, double toRaster, LabelQuad& quad) {
  const GlLabelAtlas::Placement* placement = atlas.find(label.atlasKey);
  GlLabelAtlas::Placement made;
  if (!placement) {
    if (!mayStartNewText())
      return false;
    made = counted([&] { return atlas.place(label.layout, label.font); });
    placement = &made;
  }
  if (placement->texture == 0)
    return false;
  double halfWidth = placement->size.width() / toRaster / 2;
  double halfHeight = placement->size.height() / toRaster / 2;
  quad.texture = placement->texture;
  quad.rect = QRectF(-halfWidth, -halfHeight, 2 * halfWidth, 2 * halfHeight);
  quad.coordinates = placement->coordinates;
  return true;
}

bool LabelPlacer::layOutLabel(const std::string& text, double fontSize, double pixelsPerUnit,
                              double maximumWidth, double maximumHeight, double minimumPixels,
                              LabelQuad& quad) {
  double pixels = fontSize * pixelsPerUnit;
  if (text.empty() || !(pixels >= minimumPixels) || !std::isfinite(pixels))
    return false;
  QFont font = GlLabelAtlas::rasterFont(pixels);
  // Laid out in the raster font's pixels.
  double toRaster = font.pixelSize() / fontSize;
  // A label never needs more room than a raster page can hold many times over.
  constexpr int largestRoom = 1 << 20;
  int width = clampedInteger(std::floor(maximumWidth * toRaster), -largestRoom, largestRoom);
  int height = clampedInteger(std::floor(maximumHeight * toRaster), -largestRoom, largestRoom);
  key.assign(text);
  key.push_back('\x1f');
  key.append(std::to_string(font.pixelSize()));
  key.push_back(' ');
  key.append(std::to_string(width));
  key.push_back(' ');
  key.append(std::to_string(height));
  const Remembered* label = remembered([&] {
    LabelLayout layout(QString::fromStdString(text), font, width, height);
    QString atlasKey = GlLabelAtlas::keyOf(layout, font);
    return Remembered{atlasKey, std::move(layout), font, 0};
  });
  return label && placed(*label, toRaster, quad);
}

QFont LabelPlacer::rasterFont(const FigureFont& figureFont, double pixelSize) {
  QFont font = GlLabelAtlas::rasterFont(pixelSize);
  if (!figureFont.family.empty())
    font.setFamily(QString::fromStdString(figureFont.family));
  if (figureFont.monospace) {
    // A fixed pitch whatever the family names, as the file asks.
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    if (figureFont.family.empty())
      font.setFamily(QStringLiteral("monospace"));
  }
  font.setBold(figureFont.bold);
  font.setItalic(figureFont.italic);
  font.setUnderline(figureFont.underline);
  font.setStrikeOut(figureFont.strikeOut);
  return font;
}

bool LabelPlacer::layOutLine(const std::string& text, const FigureFont& figureFont,
                             double pixelsPerUnit, LabelQuad& quad) {
  const double pixels = figureFont.size * pixelsPerUnit;
  if (text.empty() || !(pixels > 0) || !std::isfinite(pixels))
    return false;
  const QFont font = rasterFont(figureFont, pixels);
  const double toRaster = font.pixelSize() / figureFont.size;
  key.assign(text);
  key.push_back('\x1e');
  key.append(font.key().toStdString());
  const Remembered* line = remembered([&] {
    // Wider and higher than any line: nothing is cut.
    constexpr double unbounded = 1e6;
    LabelLayout layout(QString::fromStdString(text), font, unbounded, unbounded);
    QString atlasKey = GlLabelAtlas::keyOf(layout, font);
    // Each line of the atlas is centred in a box of the font's height: the baseline lies the
    // font's descent above the box's bottom.
    return Remembered{atlasKey, std::move(layout), font, QFontMetricsF(font).descent()};
  });
  if (!line || !placed(*line, toRaster, quad))
    return false;
  quad.baseline = line->descent / toRaster;
  return true;
}

void LabelPlacer::labelLines(const std::string& text, double maximumWidth, double maximumHeight,
                             std::vector<double>& widths, double& lineSpacing) {
  constexpr int largestRoom = 1 << 20;
  const int width =
      clampedInteger(std::floor(maximumWidth * measuringPixels), -largestRoom, largestRoom);
  const int height =
      clampedInteger(std::floor(maximumHeight * measuringPixels), -largestRoom, largestRoom);
  key.assign(text);
  key.push_back('\x1d');
  key.append(std::to_string(width));
  key.push_back(' ');
  key.append(std::to_string(height));
  auto found = linesMemory.find(key);
  if (found == linesMemory.end()) {
    if (!mayStartNewText()) {
      widths.clear();
      lineSpacing = 0;
      return;
    }
    if (linesMemory.size() >= rememberedLabels)
      linesMemory.clear();
    Lines lines = counted([&] {
      const LabelLayout layout(QString::fromStdString(text), measuringFont(), width, height);
      Lines measured;
      for (double advance : layout.advances())
        measured.widths.push_back(advance / measuringPixels);
      measured.spacing = layout.lineHeight() / measuringPixels;
      return measured;
    });
    found = linesMemory.emplace(key, std::move(lines)).first;
  }
  widths = found->second.widths;
  lineSpacing = found->second.spacing;
}

double LabelPlacer::lineWidth(const std::string& text, const FigureFont& figureFont) {
  const QFont font = rasterFont(figureFont, measuringPixels);
  key.assign(text);
  key.push_back('\x1c');
  key.append(font.key().toStdString());
  auto found = linesMemory.find(key);
  if (found == linesMemory.end()) {
    if (linesMemory.size() >= rememberedLabels)
      linesMemory.clear();
    Lines line;
    line.widths.push_back(QFontMetricsF(font).horizontalAdvance(QString::fromStdString(text)) /
                          font.pixelSize());
    found = linesMemory.emplace(key, std::move(line)).first;
  }
  return found->second.widths.front();
}

}  // namespace orv
