#ifndef ORVEL_OGL_RENDER_LEVEL_H
#define ORVEL_OGL_RENDER_LEVEL_H

#include <orvel/BoundingBox.h>

namespace orv {

class BooleanProperty;
class ColorProperty;
class DoubleProperty;
class FigureProperty;
class Graph;
class LayoutProperty;
class LevelCache;
class SizeProperty;
class StringProperty;

// One graph being drawn, at any depth: its view properties, where its coordinates land in the
// world of the camera (scale, then offset), what of it the camera sees, and what is kept of it.
struct Level {
  Graph* graph = nullptr;
  LayoutProperty* layout = nullptr;
  SizeProperty* size = nullptr;
  DoubleProperty* rotation = nullptr;
  ColorProperty* color = nullptr;
  StringProperty* label = nullptr;
  const StringProperty* shape = nullptr;
  const ColorProperty* borderColor = nullptr;
  const DoubleProperty* borderWidth = nullptr;
  const StringProperty* borderStyle = nullptr;
  const DoubleProperty* fontSize = nullptr;
  const ColorProperty* labelColor = nullptr;
  const BooleanProperty* edgeSpline = nullptr;
  const DoubleProperty* edgeWidth = nullptr;
  const StringProperty* sourceArrow = nullptr;
  const StringProperty* targetArrow = nullptr;
  const FigureProperty* figure = nullptr;
  // The font size of labels that set none: one for the whole level, so that its labels read
  // alike whatever their boxes.
  double defaultFontSize = 0;
  double scale = 1, offsetX = 0, offsetY = 0;
  // What the camera sees and what the frame reaches, in the level's own coordinates.
  BoundingBox visible;
  BoundingBox reach;
  // Screen pixels per unit of the level's own coordinates.
  double pixelsPerUnit = 1;
  unsigned int depth = 0;
  LevelCache* cache = nullptr;

  // A point of the level in the world.
  float worldX(double x) const { return float(offsetX + x * scale); }
  float worldY(double y) const { return float(offsetY + y * scale); }
};

}  // namespace orv

#endif
