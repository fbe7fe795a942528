#include "render/NodeDrawing.h"

#include "render/DrawingPass.h"
#include "render/LevelCaches.h"

#include <orvel/ColorProperty.h>
#include <orvel/DefaultColors.h>
#include <orvel/DoubleProperty.h>
#include <orvel/DrawingTools.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>
#include <orvel/ViewProperties.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace orv {

namespace {

// Nodes smaller than this, and unturned square rectangles without a border, are drawn as square
// points: one vertex instead of two triangles, which halves the cost of a frame full of small
// nodes under a software renderer. Each change from triangles to points opens a draw range;
// past the maximum, nodes stay triangles so that mixed sizes cannot multiply the draw calls.
constexpr double pointPixels = 3;
constexpr int maximumPointRanges = 64;
// Outlines of nodes under 8 pixels across keep at most this many corners, under 24 twice as
// many.
constexpr size_t smallNodeCorners = 8;
// The metanode's frame takes half of the margin around its content.
constexpr double metaNodeFrameShare = DRAWING_MARGIN_SHARE / 2;
// A border never takes more than this share of the node's smaller half side.
constexpr double largestBorderShare = 0.3;
// Dash and gap lengths of patterned borders, in border widths (at least a few pixels).
constexpr double dashWidths = 3, dashGapWidths = 2, dotGapWidths = 2;
constexpr double shortestDashPixels = 3;

NodeShape::Kind kindOf(const Level& level, node n) {
  return level.shape ? NodeShape::kindNamed(level.shape->getNodeValue(n)) : NodeShape::Rectangle;
}

// The outline moved inwards by distance in the world and by pixels on screen, each side parallel
// to its own: convex outlines only, in interleaved x, y. The inner points lie inset by the
// distance; offsets receive, as Vertex::dx and dy, how far the pixels move them.
void insetOutline(const std::vector<float>& outer, double distance, double pixels,
                  std::vector<float>& inner, std::vector<float>& offsets) {
  size_t count = outer.size() / 2;
  inner.resize(outer.size());
  offsets.assign(outer.size(), 0);
  auto normal = [&](size_t from, size_t to, double& nx, double& ny) {
    double dx = outer[2 * to] - outer[2 * from], dy = outer[2 * to + 1] - outer[2 * from + 1];
    double length = std::hypot(dx, dy);
    if (!(length > 0))
      return false;
    // Left of a counter-clockwise side is inside.
    nx = -dy / length;
    ny = dx / length;
    return true;
  };
  for (size_t i = 0; i < count; ++i) {
    size_t previous = (i + count - 1) % count, next = (i + 1) % count;
    double ax = 0, ay = 0, bx = 0, by = 0;
    bool hasA = normal(previous, i, ax, ay), hasB = normal(i, next, bx, by);
    if (!hasA && !hasB) {
      inner[2 * i] = outer[2 * i];
      inner[2 * i + 1] = outer[2 * i + 1];
      continue;
    }
    if (!hasA) {
      ax = bx;
      ay = by;
    }
    if (!hasB) {
      bx = ax;
      by = ay;
    }
    double miter = 1 + ax * bx + ay * by;
    double reach = miter > 1e-3 ? distance / miter : distance;
    double pixelReach = miter > 1e-3 ? pixels / miter : pixels;
    inner[2 * i] = float(outer[2 * i] + (ax + bx) * reach);
    inner[2 * i + 1] = float(outer[2 * i + 1] + (ay + by) * reach);
    offsets[2 * i] = float((ax + bx) * pixelReach);
    offsets[2 * i + 1] = float((ay + by) * pixelReach);
  }
}

void toWorld(const Level& level, const Coord& p, std::vector<float>& out) {
  out.push_back(level.worldX(p[0]));
  out.push_back(level.worldY(p[1]));
}

// The node's fill and border, or one point when it is small.
void appendNode(DrawingPass& pass, const Level& level, node n, const NodeLook& look) {
  GeometryWriter& writer = pass.writer;
  writer.beginElement();
  const NodeShape& shape = look.shape;
  const double across = look.across;
  bool squareRectangle =
      shape.kind() == NodeShape::Rectangle && !shape.isTurned() &&
      std::abs(shape.halfWidth() - shape.halfHeight()) <= 1e-3f * shape.halfWidth();
  const bool small = pass.shorterThan(level, across, outlinePixels);
  FrameGeometry& geometry = writer.geometry();
  if (geometry.pointRanges < maximumPointRanges && small &&
      (squareRectangle || pass.shorterThan(level, across, pointPixels))) {
    if (geometry.ranges.empty() || geometry.ranges.back().mode != DrawMode::Points)
      ++geometry.pointRanges;
    // The shader grows it to a pixel and lets through what it does not cover.
    Coord center = shape.toWorld(0, 0);
    writer.vertex(DrawMode::Points, level.worldX(center[0]), level.worldY(center[1]), look.fill,
                  float(across * level.scale), 0, -1, float(look.minorSide * level.scale));
    return;
  }
  // A polygon grown to a pixel is drawn at its scale.
  if (look.thin)
    pass.holdsAtItsScaleOnly();
  const Color& fill = look.grownFill;

  std::vector<Coord>& outlinePoints = pass.outlinePoints;
  std::vector<float>& outerOutline = pass.outerOutline;
  std::vector<float>& innerOutline = pass.innerOutline;
  std::vector<float>& innerOffsets = pass.innerOffsets;
  shape.outline(outlinePoints);
  outerOutline.clear();
  // A small node needs few corners: the 64 points of an ellipse a few pixels across make
  // triangles that no pixel shows, and a frame full of them costs several times more.
  // Only an outline of many points (an ellipse, a rounded shape) keeps fewer below 24 pixels.
  size_t corners = outlinePoints.size();
  if (small)
    corners = smallNodeCorners;
  else if (outlinePoints.size() >= 4 * smallNodeCorners &&
           pass.shorterThan(level, across, 3 * outlinePixels))
    corners = 2 * smallNodeCorners;
  size_t step = std::max<size_t>(1, outlinePoints.size() / corners);
  for (size_t i = 0; i < outlinePoints.size(); i += step)
    toWorld(level, outlinePoints[i], outerOutline);

  double widthValue = level.borderWidth ? level.borderWidth->getNodeValue(n) : 0;
  if (!std::isfinite(widthValue))
    widthValue = 0;
  Color border = defaultBorderColor(fill);
  if (level.borderColor) {
    // A border fades with its node.
    border = level.borderColor->getNodeValue(n);
    border.setA(static_cast<unsigned char>(border.getA() * fill.getA() / 255));
  }
  if (widthValue < 0 || small) {
    writer.convexPolygon(outerOutline, fill);
  } else {
    // A pixel, or the width set in the level's units; at most a share of the node's smaller half
    // side, but a pixel at least for that.
    const double largest = largestBorderShare * std::min(shape.halfWidth(), shape.halfHeight());
    double width = 0, pixels = 0;
    if (!(widthValue > 0))
      pixels = 1;
    else if (!pass.shorterThan(level, largest, 1))
      width = std::min(widthValue, largest);
    else if (pass.shorterThan(level, widthValue, 1))
      width = widthValue;
    else
      pixels = 1;
    insetOutline(outerOutline, width * level.scale, pixels, innerOutline, innerOffsets);
    std::string style = level.borderStyle ? level.borderStyle->getNodeValue(n) : std::string();
    bool dashed = style == LINE_STYLE_DASHED, dotted = style == LINE_STYLE_DOTTED;
    if (dashed || dotted) {
      // Dashes and gaps are measured in pixels along the outline.
      pass.holdsAtItsScaleOnly();
      const double borderPixels = width * level.pixelsPerUnit + pixels;
      // The fill runs under the gaps.
      writer.convexPolygon(outerOutline, fill);
      double dash = dotted ? borderPixels : std::max(dashWidths * borderPixels, shortestDashPixels);
      double gap = (dotted ? dotGapWidths : dashGapWidths) * borderPixels;
      writer.band(outerOutline, innerOutline, innerOffsets, border, dash, std::max(gap, 1.0));
    } else {
      writer.band(outerOutline, innerOutline, innerOffsets, border, 0, 0);
      writer.convexPolygon(innerOutline, fill, &innerOffsets);
    }
  }
  if (shape.kind() == NodeShape::Note && !small) {
    // The folded corner, in the border's colour.
    float fold = shape.noteFold();
    float right = shape.halfWidth(), top = shape.halfHeight();
    std::vector<float>& flap = innerOutline;
    flap.clear();
    for (const Coord& p :
         {shape.toWorld(right - fold, top), shape.toWorld(right - fold, top - fold),
          shape.toWorld(right, top - fold)})
      toWorld(level, p, flap);
    writer.convexPolygon(flap, border);
  }
}

// The darker frame inside a metanode's outline that tells it from a plain node, dashed when the
// metanode holds nothing.
void appendMetaNodeCue(DrawingPass& pass, const Level& level, const NodeShape& shape,
                       const Color& fill, bool empty) {
  std::vector<float>& outerOutline = pass.outerOutline;
  shape.outline(pass.outlinePoints);
  outerOutline.clear();
  for (const Coord& p : pass.outlinePoints)
    toWorld(level, p, outerOutline);
  // Within half of the margin kept around the content, so the frame never covers it; two to
  // five pixels, enough to be seen on a small metanode without weighing on a large one.
  const double frame = metaNodeFrameShare * 2 * std::min(shape.halfWidth(), shape.halfHeight());
  double width = 0, pixels = 0;
  if (pass.shorterThan(level, frame, 2))
    pixels = 2;
  else if (!pass.shorterThan(level, frame, 5, true))
    pixels = 5;
  else
    width = frame;
  insetOutline(outerOutline, width * level.scale, pixels, pass.innerOutline, pass.innerOffsets);
  const Color shade = metaNodeFrameColor(fill);
  if (empty) {
    // Dashes are measured in pixels along the outline.
    pass.holdsAtItsScaleOnly();
    const double framePixels = width * level.pixelsPerUnit + pixels;
    pass.writer.band(outerOutline, pass.innerOutline, pass.innerOffsets, shade, 3 * framePixels,
                     2 * framePixels);
  } else {
    pass.writer.band(outerOutline, pass.innerOutline, pass.innerOffsets, shade, 0, 0);
  }
}

}  // namespace

bool lookOf(DrawingPass& pass, const Level& level, node n, NodeLook& look) {
  const Coord& position = level.layout->getNodeValue(n);
  Size nodeSize = level.size->getNodeValue(n);
  double degrees = level.rotation->getNodeValue(n);
  NodeShape::Kind kind = kindOf(level, n);
  NodeShape trueShape(kind, position, nodeSize, degrees);
  if (!trueShape.isFinite())
    return false;
  look.box = trueShape.boundingBox();
  // Nothing is thinner than a pixel on screen. A node grown to a pixel lets through what it does
  // not cover, so that a dense drawing keeps its true density at any scale (and its pictures
  // look the same at theirs); a side of no length is a hairline, drawn whole.
  const bool thinWidth = pass.shorterThan(level, 2 * trueShape.halfWidth(), 1);
  const bool thinHeight = pass.shorterThan(level, 2 * trueShape.halfHeight(), 1);
  look.fill = look.grownFill = level.color->getNodeValue(n);
  look.shape = trueShape;
  look.thin = thinWidth || thinHeight;
  if (look.thin) {
    const float halfPixel = float(0.5 / level.pixelsPerUnit);
    const float halfWidth = thinWidth ? halfPixel : trueShape.halfWidth();
    const float halfHeight = thinHeight ? halfPixel : trueShape.halfHeight();
    look.shape =
        NodeShape(kind, position, Size(2 * halfWidth, 2 * halfHeight, nodeSize[2]), degrees);
    auto sideCoverage = [&](float half) {
      return half > 0 ? std::min(1.0, 2 * half * level.pixelsPerUnit) : 1.0;
    };
    double coverage = sideCoverage(trueShape.halfWidth()) * sideCoverage(trueShape.halfHeight());
    if (coverage < 1)
      look.grownFill.setA(static_cast<unsigned char>(std::lround(look.fill.getA() * coverage)));
  }
  // The levels of detail start at a few pixels: the grown outline's size on screen passes them
  // where the true one's does.
  look.across = 2 * std::max(trueShape.halfWidth(), trueShape.halfHeight());
  look.minorSide = 2 * std::min(trueShape.halfWidth(), trueShape.halfHeight());
  look.metanode = level.graph->hasMetaGraph(n);
  look.metaGraph = look.metanode ? level.graph->getMetaGraph(n) : nullptr;
  look.empty = !look.metaGraph || look.metaGraph->numberOfNodes() == 0;
  return true;
}

void appendNodeBody(DrawingPass& pass, const Level& level, node n, const NodeLook& look) {
  appendNode(pass, level, n, look);
  if (look.metanode && !pass.shorterThan(level, look.across, outlinePixels))
    appendMetaNodeCue(pass, level, look.shape, look.fill, look.empty);
}

double contentTopOf(DrawingPass& pass, const NodeLook& look) {
  const BoundingBox& box = look.box;
  double top = box[1][1] - DRAWING_MARGIN_SHARE * (box[1][1] - box[0][1]);
  if (look.metanode && !look.empty) {
    double scale = 0, offsetX = 0, offsetY = 0;
    BoundingBox content = pass.caches.contentBox(look.metaGraph);
    if (NodeShape::placeContent(box, withDrawingMargin(content), scale, offsetX, offsetY))
      top = offsetY + scale * content[1][1];
  }
  return top;
}

BoundingBox outlineBox(const Level& level, node n) {
  return NodeShape(kindOf(level, n), level.layout->getNodeValue(n), level.size->getNodeValue(n),
                   level.rotation->getNodeValue(n))
      .boundingBox();
}

}  // namespace orv
