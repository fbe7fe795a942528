#ifndef ORVEL_OGL_RENDER_FRAMECACHE_H
#define ORVEL_OGL_RENDER_FRAMECACHE_H

#include "render/FrameBuilder.h"
#include "render/FrameContext.h"
#include "render/FrameGeometry.h"
#include "render/ScaleRange.h"

#include <orvel/GlGraphRenderingParameters.h>

#include <QOpenGLBuffer>

#include <cstddef>
#include <memory>
#include <tuple>
#include <vector>

namespace orv {

class FrameDrawer;
class GlMetaNodeRenderer;
class Graph;
struct DrawTarget;

// What decides what a frame draws besides the graphs, their properties and the camera: the
// settings it was built under and the generations of the textures it shows. A kept frame is drawn
// again only under an equal key.
struct FrameKey {
  const Graph* graph = nullptr;
  GlGraphRenderingParameters parameters;
  const GlMetaNodeRenderer* metaNodeRenderer = nullptr;
  double devicePixelRatio = 0;
  std::size_t pictureThreshold = 0;
  // Counts of the label atlas's reused pages and of the pictures dropped or made anew, whose
  // textures kept vertices may show.
  unsigned int atlasGeneration = 0;
  unsigned long long pictureChanges = 0;

  // What the key holds but the generations (declared first: its type is deduced).
  auto settings() const {
    return std::tie(graph, parameters, metaNodeRenderer, devicePixelRatio, pictureThreshold);
  }

  bool operator==(const FrameKey& other) const {
    return settings() == other.settings() &&
           std::tie(atlasGeneration, pictureChanges) ==
               std::tie(other.atlasGeneration, other.pictureChanges);
  }
  // The same graph under the same settings, whatever the textures.
  bool hasSettingsOf(const FrameKey& other) const { return settings() == other.settings(); }
};

// The last frame sent to the screen, kept on the GPU piece by piece: a camera step within what it
// reaches and at scales where its vertices hold, with nothing it read changed and under an equal
// key, draws it again with new matrices and uploads nothing.
class FrameCache {
 public:
  // Whether the kept frame draws what building one under key for view would.
  bool holds(const FrameKey& key, const FrameView& view) const;
  // Whether a frame built under key now is kept for a moving camera (at the scale of the one
  // before, or at another that its vertices hold, as in a pan): it then reaches a share of the
  // view more on every side, so that the steps after it can be drawn again as they are.
  bool isForAMovingCamera(const FrameKey& key, double pixelsPerUnit) const;

  // Drops the kept frame to keep the one being built.
  void start();
  // Keeps geometry sent to the screen as the frame's next piece, and returns the buffer that
  // holds it (null for pictures alone); null too when the frame grows too large to keep, and it
  // is then sent and let go as a frame that is not kept is.
  QOpenGLBuffer* keep(FrameDrawer& drawer, const FrameGeometry& geometry, bool& kept);
  // Ends the frame kept: built under key for view, holding over scales, its focus's vertices
  // where slots say; complete is false when it showed a stand-in for a picture.
  void finish(const FrameKey& key, const FrameView& view, const ScaleRange& scales,
              const FocusSlot& focusBody, const FocusSlot& focusLabel, bool surroundingsFaded,
              bool complete);

  // Draws the kept pieces again; returns the primitives sent.
  std::size_t drawAgain(FrameDrawer& drawer, const DrawTarget& target);
  // Whether built has as many vertices as the kept ones at slot, which can then take them.
  bool fits(const FocusSlot& slot, const FrameGeometry& built) const;
  // Writes the vertices of built over the kept ones at slot, which fits them; returns the bytes
  // written.
  std::size_t overwrite(const FocusSlot& slot, const FrameGeometry& built);

  const FocusSlot& focusBody() const { return focusBodySlot; }
  const FocusSlot& focusLabel() const { return focusLabelSlot; }
  bool wereSurroundingsFaded() const { return surroundingsFaded; }

 private:
  struct Piece {
    std::unique_ptr<QOpenGLBuffer> buffer;
    std::vector<DrawRange> ranges;
    std::vector<Span> spans;
  };

  FrameKey key;
  BoundingBox reach;
  double pixelsPerUnit = 0;
  ScaleRange scales;
  FocusSlot focusBodySlot, focusLabelSlot;
  bool surroundingsFaded = false;
  std::vector<Piece> pieces;
  std::size_t vertexCount = 0;
  // Whether the pieces hold the whole frame: it was not too large and showed no stand-in.
  bool usable = false;
};

}  // namespace orv

#endif
