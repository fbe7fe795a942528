#include "render/LevelPictures.h"

#include "ClampedInteger.h"

#include "render/Boxes.h"
#include "render/FrameBuilder.h"
#include "render/FrameDrawer.h"
#include "render/LevelCache.h"
#include "render/LevelCaches.h"
#include "render/NodeDrawing.h"

#include <orvel/Camera.h>
#include <orvel/GlGraphRenderingParameters.h>
#include <orvel/Graph.h>

#include <QOpenGLFramebufferObject>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace orv {

namespace {

// Pictures are at most this many pixels on a side, and a graph keeps at most this many.
constexpr int largestPictureSide = 4096;
constexpr std::size_t largestPictureCount = 3;
// A picture at a new scale is drawn in tiles of about this many elements of the grid at most (the
// long ones go with every tile), so that one takes a few milliseconds, and of at most this many
// pixels a side, down to the smallest side.
constexpr std::size_t elementsPerTile = 10000;
constexpr int largestTileSide = 1024;
constexpr int smallestTileSide = 16;
// What a picture covers reaches this many of its pixels beyond the graph's elements: grown
// nodes and borders.
constexpr int pictureMarginPixels = 4;

// What pixels of a picture cover in its graph's coordinates.
BoundingBox areaOf(const LevelPicture& picture, const QRect& pixels) {
  const float pixel = float(1 / picture.scale);
  const Coord& origin = picture.covered[0];
  return BoundingBox(Coord(origin[0] + pixels.left() * pixel, origin[1] + pixels.top() * pixel, 0),
                     Coord(origin[0] + (pixels.right() + 1) * pixel,
                           origin[1] + (pixels.bottom() + 1) * pixel, 0));
}

// Sends a picture's geometry into its framebuffer as the builder fills it.
class PictureSink : public GeometrySink {
 public:
  PictureSink(FrameDrawer& drawer, const DrawTarget& target, std::size_t& uploaded)
      : drawer(drawer), target(target), uploaded(uploaded) {}
  void send(FrameGeometry& geometry) override {
    if (geometry.isEmpty())
      return;
    std::size_t bytes = 0;
    drawer.stream(target, geometry, bytes);
    uploaded += bytes;
  }

 private:
  FrameDrawer& drawer;
  const DrawTarget& target;
  std::size_t& uploaded;
};

}  // namespace

void LevelPictures::startDraw(FrameSources* drawSources, double budget) {
  sources = drawSources;
  timeBudget = budget;
  drawStart = std::chrono::steady_clock::now();
  standInShown = false;
  uploadedBytes = 0;
}

bool LevelPictures::isTimeBudgetSpent() const {
  return timeBudget > 0 &&
         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - drawStart)
                 .count() >= timeBudget;
}

PictureSource::Outcome LevelPictures::pictureOf(const Level& level, const FrameContext& context,
                                                node leftOut, ScaleRange& scales, Picture& placed) {
  const LevelIndex& index = level.cache->getIndex();
  if (!index.drawingBox().isValid())
    return Outcome::Nothing;
  // The power of two nearest to the pixels per unit, so that a hairline is shown between 0.7 and
  // 1.4 pixels wide; the one below when that one's picture would be too large.
  const double devicePixelRatio = context.view.devicePixelRatio;
  double framebufferPixelsPerUnit = level.pixelsPerUnit * devicePixelRatio;
  double exponent = std::round(std::log2(framebufferPixelsPerUnit));
  const BoundingBox& drawing = index.drawingBox();
  double scale = 0;
  int width = 0, height = 0;
  for (double candidate : {exponent, exponent - 1}) {
    scale = std::exp2(candidate);
    width = clampedInteger(std::ceil(drawing.width() * scale), 0, largestPictureSide) +
            2 * pictureMarginPixels;
    height = clampedInteger(std::ceil(drawing.height() * scale), 0, largestPictureSide) +
             2 * pictureMarginPixels;
    if (width <= largestPictureSide && height <= largestPictureSide)
      break;
    scale = 0;
  }
  if (!(scale > 0) || !std::isfinite(scale))
    return Outcome::None;
  // The frame shows this picture while the same power of two is the nearest.
  const double toFramebuffer = level.scale * devicePixelRatio;
  scales.narrowTo(std::nextafter(std::exp2(exponent - 0.5) / toFramebuffer,
                                 std::numeric_limits<double>::infinity()),
                  std::exp2(exponent + 0.5) / toFramebuffer);
  const GlGraphRenderingParameters& parameters = *context.parameters;
  unsigned int signature = level.depth * 16 + (parameters.isDisplayNodes() ? 1 : 0) +
                           (parameters.isDisplayEdges() ? 2 : 0) +
                           (parameters.isDisplayMetaNodes() ? 4 : 0) +
                           (context.showsContents ? 8 : 0);

  std::vector<LevelPicture>& pictures = level.cache->getPictures();
  LevelPicture* picture = nullptr;
  for (LevelPicture& candidate : pictures)
    if (candidate.scale == scale)
      picture = &candidate;
  bool covers = picture && picture->covered.contains(drawing[0]) &&
                picture->covered.contains(drawing[1]) && picture->width <= largestPictureSide &&
                picture->height <= largestPictureSide;
  if (!picture || !covers) {
    if (!picture) {
      if (pictures.size() >= largestPictureCount) {
        ++pictureChanges;
        pictures.erase(std::min_element(
            pictures.begin(), pictures.end(),
            [](const LevelPicture& a, const LevelPicture& b) { return a.lastUse < b.lastUse; }));
      }
      pictures.emplace_back();
      picture = &pictures.back();
    }
    float margin = float(pictureMarginPixels / scale);
    picture->scale = scale;
    picture->width = width;
    picture->height = height;
    picture->covered = BoundingBox(Coord(drawing[0][0] - margin, drawing[0][1] - margin, 0),
                                   Coord(float(drawing[0][0] - margin + width / scale),
                                         float(drawing[0][1] - margin + height / scale), 0));
    picture->framebuffer.reset();
    ++pictureChanges;
    picture->wholeStale = true;
    picture->staleParts.clear();
  }
  prepare(level, *picture, signature, leftOut);
  picture->lastUse = ++pictureUses;
  // While a picture is not whole, and the draw has a time budget, the whole picture nearest in
  // scale that covers the drawing stands in; none does when the drawing itself changed so much
  // that every picture is drawn afresh. Without a stand-in, the picture is drawn whole at once.
  LevelPicture* standIn = nullptr;
  if (!picture->isWhole() && timeBudget > 0) {
    auto scaleDistance = [&](const LevelPicture& candidate) {
      return std::abs(std::log2(candidate.scale / scale));
    };
    for (LevelPicture& candidate : pictures)
      if (&candidate != picture && candidate.isWhole() && candidate.signature == signature &&
          candidate.covered.contains(drawing[0]) && candidate.covered.contains(drawing[1]) &&
          (!standIn || scaleDistance(candidate) < scaleDistance(*standIn)))
        standIn = &candidate;
    if (standIn)
      prepare(level, *standIn, signature, leftOut);
    if (standIn && !standIn->isWhole())
      standIn = nullptr;
  }
  if (!picture->isWhole() || !picture->staleParts.empty())
    repaint(level, context, *picture, !standIn, placed.focusShownInContent);
  if (!picture->isWhole() && standIn) {
    if (!standIn->staleParts.empty())
      repaint(level, context, *standIn, true, placed.focusShownInContent);
    standIn->lastUse = ++pictureUses;
    picture = standIn;
    standInShown = true;
  }
  if (!picture->framebuffer)
    return Outcome::None;

  const BoundingBox& covered = picture->covered;
  placed.texture = picture->framebuffer->texture();
  placed.placement = QRectF(level.offsetX + covered[0][0] * level.scale,
                            level.offsetY + covered[0][1] * level.scale,
                            covered.width() * level.scale, covered.height() * level.scale);
  return Outcome::Placed;
}

void LevelPictures::prepare(const Level& level, LevelPicture& picture, unsigned int signature,
                            node leftOut) {
  if (picture.signature != signature) {
    picture.signature = signature;
    picture.wholeStale = true;
  }
  if (picture.leftOut != leftOut) {
    for (node n : {picture.leftOut, leftOut})
      if (n.isValid()) {
        if (level.graph->contains(n))
          picture.staleParts.push_back(outlineBox(level, n));
        else
          picture.wholeStale = true;
      }
    picture.leftOut = leftOut;
  }
}

void LevelPictures::repaint(const Level& level, const FrameContext& frame, LevelPicture& picture,
                            bool whole, bool& focusShownInContent) {
  GLint previousFramebuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
  GLint previousViewport[4];
  glGetIntegerv(GL_VIEWPORT, previousViewport);
  if (!picture.framebuffer) {
    QOpenGLFramebufferObjectFormat format;
    format.setInternalTextureFormat(GL_RGBA8);
    picture.framebuffer =
        std::make_unique<QOpenGLFramebufferObject>(picture.width, picture.height, format);
    if (!picture.framebuffer->isValid()) {
      picture.framebuffer.reset();
      return;
    }
    glBindTexture(GL_TEXTURE_2D, picture.framebuffer->texture());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    picture.wholeStale = true;
  }
  picture.framebuffer->bind();

  Camera pictureCamera;
  pictureCamera.setViewport(0, 0, picture.width, picture.height);
  pictureCamera.frame(picture.covered);
  if (picture.wholeStale && whole) {
    picture.pendingTiles.assign(1, QRect(0, 0, picture.width, picture.height));
    picture.wholeStale = false;
    picture.staleParts.clear();
  } else if (picture.wholeStale) {
    // Started afresh: cleared now, drawn tile by tile over the draws to come, the last tile
    // listed first.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    picture.pendingTiles.clear();
    const LevelIndex& index = level.cache->getIndex();
    std::vector<QRect> toSplit{QRect(0, 0, picture.width, picture.height)};
    while (!toSplit.empty()) {
      const QRect tile = toSplit.back();
      toSplit.pop_back();
      const BoundingBox box = areaOf(picture, tile);
      const bool small = tile.width() <= smallestTileSide || tile.height() <= smallestTileSide;
      const bool light = tile.width() <= largestTileSide && tile.height() <= largestTileSide &&
                         index.countInCellsNear(box) <= elementsPerTile;
      if (small || light) {
        picture.pendingTiles.push_back(tile);
        continue;
      }
      const int halfWidth = tile.width() / 2, halfHeight = tile.height() / 2;
      toSplit.emplace_back(tile.x(), tile.y(), halfWidth, halfHeight);
      toSplit.emplace_back(tile.x() + halfWidth, tile.y(), tile.width() - halfWidth, halfHeight);
      toSplit.emplace_back(tile.x(), tile.y() + halfHeight, halfWidth, tile.height() - halfHeight);
      toSplit.emplace_back(tile.x() + halfWidth, tile.y() + halfHeight, tile.width() - halfWidth,
                           tile.height() - halfHeight);
    }
    picture.wholeStale = false;
    picture.staleParts.clear();
  }
  std::vector<QRect> parts;
  for (const BoundingBox& stale : picture.staleParts) {
    // What a change covers, grown by what borders and grown nodes reach, in whole pixels.
    BoundingBox part =
        intersection(grown(stale, float(pictureMarginPixels / picture.scale)), picture.covered);
    if (!part.isValid())
      continue;
    int x0 = std::max(0, int(std::floor((part[0][0] - picture.covered[0][0]) * picture.scale)));
    int y0 = std::max(0, int(std::floor((part[0][1] - picture.covered[0][1]) * picture.scale)));
    int x1 = std::min(picture.width,
                      int(std::ceil((part[1][0] - picture.covered[0][0]) * picture.scale)));
    int y1 = std::min(picture.height,
                      int(std::ceil((part[1][1] - picture.covered[0][1]) * picture.scale)));
    if (x1 > x0 && y1 > y0)
      parts.emplace_back(x0, y0, x1 - x0, y1 - y0);
  }
  picture.staleParts.clear();

  // The picture's own level, drawn element by element, seen whole by the picture's camera,
  // without labels and kept whole: the frame that shows it fades it.
  FrameContext context;
  context.graph = level.graph;
  context.parameters = frame.parameters;
  context.showsContents = frame.showsContents;
  context.view.visible = context.view.reach = picture.covered;
  context.view.pixelsPerUnit = picture.scale;
  context.view.devicePixelRatio = 1;
  context.depth = level.depth;
  context.focusGraph = frame.focusGraph;
  context.focusNode = frame.focusNode;
  context.leftOut = picture.leftOut;
  DrawTarget target;
  target.camera = &pictureCamera;
  target.visible = picture.covered;
  target.pixelsPerUnit = picture.scale;
  target.viewport[2] = picture.width;
  target.viewport[3] = picture.height;
  FrameGeometry geometry;
  PictureSink sink(drawer, target, uploadedBytes);
  FrameBuilder builder(context, geometry, caches, sources, nullptr, nullptr, &sink);
  Level drawn;
  if (builder.openGraph(drawn)) {
    // Everything that reaches into a part, drawn whole in the graph's order, clipped to it.
    auto paint = [&](const QRect& pixels) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(pixels.x(), pixels.y(), pixels.width(), pixels.height());
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT);
      glDisable(GL_SCISSOR_TEST);
      const int scissor[4] = {pixels.x(), pixels.y(), pixels.width(), pixels.height()};
      std::copy(scissor, scissor + 4, target.scissor);
      builder.appendArea(drawn, areaOf(picture, pixels));
      sink.send(geometry);
      geometry.clear();
    };
    // Changed parts are drawn at once, so that a change shows in the next frame; a tile at
    // least goes on with the picture, whatever the budget.
    for (const QRect& part : parts)
      paint(part);
    while (!picture.pendingTiles.empty()) {
      paint(picture.pendingTiles.back());
      picture.pendingTiles.pop_back();
      if (!whole && isTimeBudgetSpent())
        break;
    }
  }
  focusShownInContent = focusShownInContent || builder.focusShownInContent();
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFramebuffer));
  glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
}

}  // namespace orv
