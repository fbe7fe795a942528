#ifndef ORVEL_OGL_RENDER_GEOMETRYWRITER_H
#define ORVEL_OGL_RENDER_GEOMETRYWRITER_H

#include "render/FrameGeometry.h"

#include <orvel/Color.h>

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orv {

// Appends vertices to a frame's geometry in the painter's order, in the world's coordinates:
// each goes to the current range while it has the same mode and can use the same atlas page,
// else to a new one; spans are cut between whole primitives, at an element's start or once long.
class GeometryWriter {
 public:
  // pixelsPerUnit: the camera's, for what is measured in pixels along the world's outlines.
  // keepsSpans: the geometry is for the screen, whose camera steps send only the spans in view.
  GeometryWriter(FrameGeometry& geometry, double pixelsPerUnit, bool keepsSpans)
      : out(&geometry), pixelsPerUnit(pixelsPerUnit), keepsSpans(keepsSpans) {}

  FrameGeometry& geometry() { return *out; }
  // Appends to other geometry from now on.
  void retarget(FrameGeometry& geometry) { out = &geometry; }
  // Whether the vertices appended now fade with the focus node: they go to ranges that the frame
  // draws with the surroundings' opacity.
  bool isFading() const { return fading; }
  void setFading(bool value) { fading = value; }
  // What follows belongs to another element: a span may end before it.
  void beginElement() { elementBegins = true; }

  void vertex(DrawMode mode, float x, float y, const Color& color, float size = 0,
              unsigned int atlas = 0, float u = -1, float v = 0, float dx = 0, float dy = 0);
  // Vertices made already, as vertex() would append them one by one with mode and atlas.
  void vertices(DrawMode mode, unsigned int atlas, const Vertex* first, std::size_t count);
  // A convex polygon of interleaved x, y as a fan of triangles; offsets, when given, move its
  // points by pixels as Vertex::dx and dy do.
  void convexPolygon(const std::vector<float>& points, const Color& color,
                     const std::vector<float>* offsets = nullptr);
  // The band between two outlines of as many points, whole, or in dashes of dashPixels with gaps
  // of gapPixels along the outer one when dashPixels is positive; the inner points move by their
  // offsets in pixels.
  void band(const std::vector<float>& outer, const std::vector<float>& inner,
            const std::vector<float>& innerOffsets, const Color& color, double dashPixels,
            double gapPixels);
  // A picture's quad, its texture stretched over placement in the world.
  void picture(unsigned int texture, const QRectF& placement);

  // While deferring, triangles wait in an overlay that endDeferring() appends after everything
  // else appended meanwhile: a level's wide edges, heads and labels go over all its hairlines.
  void startDeferring();
  bool hasDeferred() const { return !overlay.empty(); }
  // Keeps back, after its own, the triangles that other kept back, as if they had been
  // appended here.
  void takeDeferred(GeometryWriter& other) {
    overlay.insert(overlay.end(), other.overlay.begin(), other.overlay.end());
    other.overlay.clear();
  }
  // Appends the triangles kept back; afterEachTriangle runs between them.
  template <typename AFTER_EACH>
  void endDeferring(AFTER_EACH afterEachTriangle);

 private:
  struct DeferredVertex {
    Vertex vertex;
    unsigned int atlas;
  };

  FrameGeometry* out;
  double pixelsPerUnit;
  bool keepsSpans;
  bool fading = false;
  bool elementBegins = false;
  bool deferring = false;
  std::vector<DeferredVertex> overlay;
};

template <typename AFTER_EACH>
void GeometryWriter::endDeferring(AFTER_EACH afterEachTriangle) {
  deferring = false;
  for (std::size_t i = 0; i < overlay.size(); ++i) {
    const Vertex& kept = overlay[i].vertex;
    vertex(DrawMode::Triangles, kept.x, kept.y,
           Color(kept.color[0], kept.color[1], kept.color[2], kept.color[3]), kept.size,
           overlay[i].atlas, kept.u, kept.v, kept.dx, kept.dy);
    if (i % 3 == 2)
      afterEachTriangle();
  }
  overlay.clear();
}

inline void GeometryWriter::vertex(DrawMode mode, float x, float y, const Color& color, float size,
                                   unsigned int atlas, float u, float v, float dx, float dy) {
  // The vertices of a span: points, one a node, go by this many at least; every other element
  // has spans of its own, of at most longestSpan vertices.
  constexpr std::uint32_t shortestPointSpan = 32;
  constexpr std::uint32_t longestSpan = 192;
  const Vertex made{x, y, {color[0], color[1], color[2], color[3]}, size, u, v, dx, dy};
  if (deferring && mode == DrawMode::Triangles) {
    overlay.push_back({made, atlas});
    return;
  }
  std::vector<DrawRange>& ranges = out->ranges;
  // Plain colour draws with any atlas page bound, so a label only splits a range when it needs
  // another page than the range has.
  if (ranges.empty() || ranges.back().mode != mode || ranges.back().texture != 0 ||
      ranges.back().fades != fading ||
      (atlas != 0 && ranges.back().atlas != 0 && ranges.back().atlas != atlas)) {
    DrawRange range;
    range.mode = mode;
    range.first = out->vertices.size();
    range.atlas = atlas;
    range.fades = fading;
    range.firstSpan = out->spans.size();
    ranges.push_back(range);
  } else if (atlas != 0) {
    ranges.back().atlas = atlas;
  }
  DrawRange& range = ranges.back();
  if (keepsSpans) {
    const std::uint32_t primitiveSize = mode == DrawMode::Triangles ? 3
                                        : mode == DrawMode::Lines   ? 2
                                                                    : 1;
    const std::uint32_t shortest = mode == DrawMode::Points ? shortestPointSpan : 1;
    Span* span = range.spanCount > 0 ? &out->spans.back() : nullptr;
    if (!span || (span->count % primitiveSize == 0 &&
                  (span->count >= longestSpan || (elementBegins && span->count >= shortest)))) {
      Span started;
      started.first = std::uint32_t(out->vertices.size());
      started.low[0] = started.high[0] = x;
      started.low[1] = started.high[1] = y;
      out->spans.push_back(started);
      ++range.spanCount;
      span = &out->spans.back();
      elementBegins = false;
    }
    span->low[0] = std::min(span->low[0], x);
    span->low[1] = std::min(span->low[1], y);
    span->high[0] = std::max(span->high[0], x);
    span->high[1] = std::max(span->high[1], y);
    if (mode == DrawMode::Points)
      span->largestPoint = std::max(span->largestPoint, size);
    span->largestOffset = std::max({span->largestOffset, std::abs(dx), std::abs(dy)});
    ++span->count;
  }
  out->vertices.push_back(made);
  ++range.count;
}

inline void GeometryWriter::vertices(DrawMode mode, unsigned int atlas, const Vertex* first,
                                     std::size_t count) {
  if (count == 0)
    return;
  // Spans are cut vertex by vertex, and deferred triangles wait one by one.
  if (keepsSpans || (deferring && mode == DrawMode::Triangles)) {
    for (const Vertex* v = first; v != first + count; ++v)
      vertex(mode, v->x, v->y, Color(v->color[0], v->color[1], v->color[2], v->color[3]), v->size,
             atlas, v->u, v->v, v->dx, v->dy);
    return;
  }
  // The first vertex opens a range when it must; the others then go to it.
  vertex(mode, first->x, first->y,
         Color(first->color[0], first->color[1], first->color[2], first->color[3]), first->size,
         atlas, first->u, first->v, first->dx, first->dy);
  out->vertices.insert(out->vertices.end(), first + 1, first + count);
  out->ranges.back().count += count - 1;
}

}  // namespace orv

#endif
