#ifndef ORVEL_OGL_RENDER_LABELPLACER_H
#define ORVEL_OGL_RENDER_LABELPLACER_H

#include "render/GlLabelAtlas.h"
#include "render/LabelSource.h"

#include <QString>

#include <string>
#include <unordered_map>
#include <vector>

namespace orv {

// Turns a label's text, its font size and the space it may take, all in the units of its
// graph's plane, into a textured quad of that plane: legible labels only, cut to the space with
// "…", rasterised once in the atlas. What a label's text and space lay out to is remembered, so
// a frame that shows the same labels again lays nothing out.
class LabelPlacer : public LabelSource {
 public:
  explicit LabelPlacer(GlLabelAtlas& atlas) : atlas(atlas) {}

  // A quad holds while its text keeps its raster size.
  void sizesKeepingQuad(double pixelSize, double& above, double& upTo) const override;
  bool layOutLabel(const std::string& text, double fontSize, double pixelsPerUnit,
                   double maximumWidth, double maximumHeight, double minimumPixels,
                   LabelQuad& quad) override;
  bool layOutLine(const std::string& text, const FigureFont& font, double pixelsPerUnit,
                  LabelQuad& quad) override;
  void labelLines(const std::string& text, double maximumWidth, double maximumHeight,
                  std::vector<double>& widths, double& lineSpacing) override;
  double lineWidth(const std::string& text, const FigureFont& font) override;
  // The raster font of a figure's line whose em is pixelSize pixels on screen.
  static QFont rasterFont(const FigureFont& font, double pixelSize);

 private:
  struct Remembered {
    QString atlasKey;
    // The text, its lines as laid out, and the raster font.
    LabelLayout layout;
    QFont font;
    // The raster font's descent, for a figure's line.
    double descent = 0;
  };
  // The label remembered under key, laid out by make on first use.
  template <typename MAKE>
  const Remembered& remembered(MAKE make);
  // The quad of a remembered label, its raster font toRaster pixels per unit of the plane;
  // false when the atlas has no room for it.
  bool placed(const Remembered& label, double toRaster, LabelQuad& quad);

  GlLabelAtlas& atlas;
  std::unordered_map<std::string, Remembered> memory;
  // Lines' widths and spacing of texts too small to read, in font sizes, by their keys.
  struct Lines {
    std::vector<double> widths;
    double spacing = 0;
  };
  std::unordered_map<std::string, Lines> linesMemory;
  std::string key;
};

}  // namespace orv

#endif
