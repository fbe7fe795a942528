#ifndef ORVEL_OGL_LABELPLACER_H
#define ORVEL_OGL_LABELPLACER_H

#include "GlLabelAtlas.h"

#include <QRectF>
#include <QString>

#include <string>
#include <unordered_map>

namespace orv {

// Turns a label's text, its font size and the space it may take, all in the units of its
// graph's plane, into a textured quad of that plane: legible labels only, cut to the space with
// "…", rasterised once in the atlas. What a label's text and space lay out to is remembered, so
// a frame that shows the same labels again lays nothing out.
class LabelPlacer {
 public:
  struct Quad {
    GLuint texture = 0;
    // Centred on the origin, y upwards; the caller moves it where the label goes.
    QRectF rect;
    // The texture's part, top edge first.
    QRectF coordinates;
  };

  explicit LabelPlacer(GlLabelAtlas& atlas) : atlas(atlas) {}

  // False, with nothing drawn, for an empty text or one whose font would be smaller than
  // minimumPixels on the screen. fontSize is the font's size (its em) and pixelsPerUnit the
  // screen pixels per unit of the plane.
  bool layOut(const std::string& text, double fontSize, double pixelsPerUnit, double maximumWidth,
              double maximumHeight, double minimumPixels, Quad& quad);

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
