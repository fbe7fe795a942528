#include "render/FrameCache.h"

#include "render/Boxes.h"
#include "render/FrameDrawer.h"

namespace orv {

namespace {

// A frame of more vertices than this (about 28 MB) is not kept.
constexpr std::size_t largestKeptVertexCount = std::size_t(1) << 20;

}  // namespace

bool FrameCache::holds(const FrameKey& current, const FrameView& view) const {
  if (!usable || !(key == current))
    return false;
  if (view.pixelsPerUnit != pixelsPerUnit && !scales.holds(view.pixelsPerUnit))
    return false;
  // What the kept frame holds every element of, for the pixel size of this view: elements grown
  // to a pixel reach further once a pixel is larger.
  const float pixelGrowth = float(1 / view.pixelsPerUnit - 1 / pixelsPerUnit);
  const BoundingBox held = pixelGrowth > 0 ? grown(reach, -pixelGrowth) : reach;
  return held.isValid() && held.contains(view.visible[0]) && held.contains(view.visible[1]);
}

bool FrameCache::isForAMovingCamera(const FrameKey& current, double framePixelsPerUnit) const {
  if (!usable || !key.hasSettingsOf(current))
    return false;
  // A zoom's next step lies at a scale the frame does not hold: a frame built for it reaches the
  // view only, as what lies beyond would be built again anyway.
  return framePixelsPerUnit == pixelsPerUnit || scales.holds(framePixelsPerUnit);
}

void FrameCache::start() {
  pieces.clear();
  vertexCount = 0;
  usable = true;
  focusBodySlot = focusLabelSlot = FocusSlot();
}

QOpenGLBuffer* FrameCache::keep(FrameDrawer& drawer, const FrameGeometry& geometry, bool& kept) {
  kept = false;
  if (usable && vertexCount + geometry.vertices.size() > largestKeptVertexCount) {
    usable = false;
    pieces.clear();
  }
  if (!usable)
    return nullptr;
  kept = true;
  vertexCount += geometry.vertices.size();
  Piece& piece = pieces.emplace_back();
  piece.ranges = geometry.ranges;
  piece.spans = geometry.spans;
  if (!geometry.vertices.empty())
    piece.buffer = drawer.upload(geometry);
  return piece.buffer.get();
}

void FrameCache::finish(const FrameKey& builtUnder, const FrameView& view,
                        const ScaleRange& builtScales, const FocusSlot& focusBody,
                        const FocusSlot& focusLabel, bool faded, bool complete) {
  key = builtUnder;
  reach = view.reach;
  pixelsPerUnit = view.pixelsPerUnit;
  scales = builtScales;
  focusBodySlot = focusBody;
  focusLabelSlot = focusLabel;
  surroundingsFaded = faded;
  usable = usable && complete;
}

std::size_t FrameCache::drawAgain(FrameDrawer& drawer, const DrawTarget& target) {
  std::size_t primitives = 0;
  for (const Piece& piece : pieces)
    primitives += drawer.draw(target, piece.buffer.get(), piece.ranges, piece.spans);
  return primitives;
}

bool FrameCache::fits(const FocusSlot& slot, const FrameGeometry& built) const {
  return slot.valid && slot.piece < pieces.size() && built.vertices.size() == slot.count &&
         (slot.count == 0 || pieces[slot.piece].buffer);
}

std::size_t FrameCache::overwrite(const FocusSlot& slot, const FrameGeometry& built) {
  if (slot.count == 0)
    return 0;
  QOpenGLBuffer& buffer = *pieces[slot.piece].buffer;
  buffer.bind();
  const std::size_t bytes = slot.count * sizeof(Vertex);
  buffer.write(int(slot.first * sizeof(Vertex)), built.vertices.data(), int(bytes));
  buffer.release();
  return bytes;
}

}  // namespace orv
