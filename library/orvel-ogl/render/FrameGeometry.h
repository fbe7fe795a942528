#ifndef ORVEL_OGL_RENDER_FRAMEGEOMETRY_H
#define ORVEL_OGL_RENDER_FRAMEGEOMETRY_H

#include <QRectF>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv {

// How a range's vertices are drawn: one vertex a point, two a line, three a triangle.
enum class DrawMode : unsigned char { Points, Lines, Triangles };

// A vertex lies at (x, y) in the world, moved by (dx, dy) pixels on screen: what is sized in
// pixels (a hairline border, a metanode's frame) keeps its size at every scale without new
// vertices.
struct Vertex {
  float x, y;
  unsigned char color[4];
  // A point's size, or an edge's length, in the world's units: the shader sizes the point, and
  // lets through what an edge shorter than a pixel does not cover.
  float size;
  // Where a label's quad reads its coverage in the atlas; u is negative for plain colour, and v
  // then holds a point's smaller side in the world's units.
  float u, v;
  float dx, dy;
};

// Consecutive vertices drawn with one mode, in the painter's order; a picture, from the drawer's
// one quad, when texture is set, else plain vertices with labels from the atlas page atlas (0
// while none is needed).
struct DrawRange {
  DrawMode mode = DrawMode::Triangles;
  std::size_t first = 0, count = 0;
  unsigned int texture = 0;
  unsigned int atlas = 0;
  // Whether it belongs to the surroundings of a fading focus node, which fade with the focus.
  bool fades = false;
  // Where a picture lies in the world.
  QRectF placement;
  // The range's spans, on the screen only.
  std::size_t firstSpan = 0, spanCount = 0;
};

// A run of a range's vertices, whole primitives of one element or a few, and the box they cover
// in the world: a frame sends only the spans that meet its view.
struct Span {
  std::uint32_t first = 0, count = 0;
  float low[2] = {0, 0}, high[2] = {0, 0};
  // The largest point among its vertices, in the world's units, and the largest pixel offset.
  float largestPoint = 0;
  float largestOffset = 0;
};

// What a frame builder makes: vertices in the painter's order, cut into ranges of one mode, and
// for the screen the spans that let a camera step send only what it sees.
struct FrameGeometry {
  std::vector<Vertex> vertices;
  std::vector<DrawRange> ranges;
  std::vector<Span> spans;
  // Point ranges opened since the geometry was last cleared.
  int pointRanges = 0;

  bool isEmpty() const { return ranges.empty(); }
  void clear() {
    vertices.clear();
    ranges.clear();
    spans.clear();
    pointRanges = 0;
  }
};

}  // namespace orv

#endif
