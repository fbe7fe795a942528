#ifndef ORVEL_OGL_RENDER_LABELPLACER_H
#define ORVEL_OGL_RENDER_LABELPLACER_H

#include "render/GlLabelAtlas.h"
#include "render/LabelSource.h"

#include <QFont>
#include <QString>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace orv {

// Turns a label's text, its font size and the space it may take, all in the units of its
// graph's plane, into a textured quad of that plane: legible labels only, cut to the space with
// "…", rasterised once in the atlas. What a label's text and space lay out to is remembered, so
// a frame that shows the same labels again lays nothing out. A draw may lay out and rasterise
// texts met for the first time within a time budget, past a few hundred of them (a zoom may meet
// thousands in one step); the texts past it are left out of that draw and come in the draws
// after it.
class LabelPlacer : public LabelSource {
 public:
  explicit LabelPlacer(GlLabelAtlas& atlas);

  // Starts a draw whose texts met for the first time may take budget milliseconds (0: all of
  // them, however long they take).
  void startDraw(double budget);
  // Whether the draw left out texts that its budget had no time for: drawing again goes on with
  // them.
  bool leftTextsOut() const { return textsLeftOut; }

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
  // The label remembered under key, laid out by make on first use; null when the draw's budget
  // leaves it out.
  template <typename MAKE>
  const Remembered* remembered(MAKE make);
  // Whether the draw may lay out or rasterise one more text met for the first time: always
  // before its budget is spent or while it has started few, and never after, when the text is
  // left out.
  bool mayStartNewText();
  // The result of work on a text met for the first time, its time counted against the budget.
  template <typename WORK>
  auto counted(WORK work);
  // The quad of a remembered label, its raster font toRaster pixels per unit of the plane;
  // false when the atlas has no room for it.
  bool placed(const Remembered& label, double toRaster, LabelQuad& quad);

  // The font texts too small to read are measured in, made once: labels are measured by the
  // thousand when they first show as bars.
  const QFont& measuringFont() const { return measuring; }

  GlLabelAtlas& atlas;
  QFont measuring;
  double timeBudget = 0;
  double timeSpent = 0;
  std::size_t textsStarted = 0;
  bool textsLeftOut = false;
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
