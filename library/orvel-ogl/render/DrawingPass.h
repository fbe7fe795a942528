#ifndef ORVEL_OGL_RENDER_DRAWINGPASS_H
#define ORVEL_OGL_RENDER_DRAWINGPASS_H

#include "render/FrameContext.h"
#include "render/GeometryWriter.h"
#include "render/LegibleNames.h"
#include "render/Level.h"
#include "render/ScaleRange.h"

#include <orvel/Coord.h>
#include <orvel/GlGraphRenderingParameters.h>

#include <QPointF>

#include <vector>

namespace orv {

class LabelSource;
class LevelCaches;

// What the drawing of nodes, edges, labels and figures shares while one frame builder builds:
// the context it was given, the geometry written, the scales it holds over and the sources of
// texts and of content boxes. Scratch lists spare an allocation per element.
struct DrawingPass {
  DrawingPass(const FrameContext& context, FrameGeometry& geometry, LevelCaches& caches,
              LabelSource* labels)
      : context(context),
        writer(geometry, context.view.pixelsPerUnit, context.keepsSpans),
        scales(context.view.pixelsPerUnit),
        caches(caches),
        labels(labels) {}

  const GlGraphRenderingParameters& parameters() const { return *context.parameters; }
  // Whether length, in the level's units, is shorter than pixels on screen (at most as long,
  // with orEqual); the pass keeps only the scales at which the answer stays the same.
  bool shorterThan(const Level& level, double length, double pixels, bool orEqual = false) {
    return scales.shorterThan(length, level.scale, level.pixelsPerUnit, pixels, orEqual);
  }
  // What the pass builds now holds at its own scale only.
  void holdsAtItsScaleOnly() { scales.holdsAtItsScaleOnly(); }
  // Whether n of the level is the focus node, drawn whole while its surroundings fade.
  bool isFocus(const Level& level, node n) const {
    return level.graph == context.focusGraph && n == context.focusNode && level.scale == 1 &&
           level.offsetX == 0 && level.offsetY == 0;
  }

  const FrameContext& context;
  GeometryWriter writer;
  ScaleRange scales;
  LevelCaches& caches;
  LabelSource* labels;
  // The names offered at a readable size, drawn over the rest once the frame is built.
  LegibleNames names;

  std::vector<Coord> outlinePoints;
  std::vector<float> outerOutline, innerOutline, innerOffsets;
  std::vector<Coord> sourceOutline, targetOutline;
  std::vector<QPointF> edgeBends;
};

}  // namespace orv

#endif
