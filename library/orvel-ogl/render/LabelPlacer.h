#ifndef ORVEL_OGL_RENDER_LABELPLACER_H
#define ORVEL_OGL_RENDER_LABELPLACER_H

#include "render/GlLabelAtlas.h"
#include "render/LabelSource.h"

#include <QString>

#include <string>
#include <unordered_map>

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

 private:
  struct Remembered {
    QString atlasKey;
    // The text, its lines as laid out, and the raster font.
    LabelLayout layout;
    QFont font;
  };

  GlLabelAtlas& atlas;
  std::unordered_map<std::string, Remembered> remembered;
  std::string key;
};

}  // namespace orv

#endif
