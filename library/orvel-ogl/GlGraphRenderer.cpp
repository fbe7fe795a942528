#include <orvel/GlGraphRenderer.h>

#include "LevelCache.h"

#include <orvel/Camera.h>
#include <orvel/ColorProperty.h>
#include <orvel/DoubleProperty.h>
#include <orvel/DrawingTools.h>
#include <orvel/GlGraphInputData.h>
#include <orvel/GlGraphRenderingParameters.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/NodeShape.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>
#include <orvel/ViewProperties.h>

#include <QFont>
#include <QFontMetricsF>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv {

namespace {

constexpr double degreesToRadians = 3.14159265358979323846 / 180;
// Nodes at least this many pixels across get a border, and metanodes show their content.
constexpr double outlinePixels = 8;
constexpr double contentPixels = 4;
// Nodes smaller than this, and unturned square rectangles without a border, are drawn as square
// points: one vertex instead of two triangles, which halves the cost of a frame full of small
// nodes under a software renderer. Each change from triangles to points opens a draw range;
// past the maximum, nodes stay triangles so that mixed sizes cannot multiply the draw calls.
constexpr double pointPixels = 3;
constexpr int maximumPointRanges = 64;
// Label text takes at most this share of its node's height and width.
constexpr double labelHeightShare = 0.5;
constexpr double labelWidthShare = 0.9;
constexpr double largestLabelPixels = 24;
// A border never takes more than this share of the node's smaller half side.
constexpr double largestBorderShare = 0.3;
// Dash and gap lengths of patterned borders, in border widths (at least a few pixels).
constexpr double dashWidths = 3, dashGapWidths = 2, dotGapWidths = 2;
constexpr double shortestDashPixels = 3;
// Pictures are at most this many pixels on a side, and a graph keeps at most this many.
constexpr int largestPictureSide = 4096;
constexpr std::size_t largestPictureCount = 3;
// What a picture covers reaches this many of its pixels beyond the graph's elements: grown
// nodes and borders.
constexpr int pictureMarginPixels = 4;

const char* const vertexShader = R"(
ATTRIBUTE vec2 position;
ATTRIBUTE vec4 color;
ATTRIBUTE float pointSize;
uniform mat4 matrix;
VARYING_OUT vec4 fragmentColor;
void main() {
  gl_Position = matrix * vec4(position, 0.0, 1.0);
  fragmentColor = color;
  gl_PointSize = pointSize;
}
)";

const char* const pictureVertexShader = R"(
ATTRIBUTE vec2 position;
ATTRIBUTE vec2 textureCoordinates;
uniform mat4 matrix;
VARYING_OUT vec2 fragmentTextureCoordinates;
void main() {
  gl_Position = matrix * vec4(position, 0.0, 1.0);
  fragmentTextureCoordinates = textureCoordinates;
}
)";

const char* const pictureFragmentShader = R"(
VARYING_IN vec2 fragmentTextureCoordinates;
uniform sampler2D picture;
FRAGMENT_OUTPUT_DECLARATION
void main() {
  FRAGMENT_OUTPUT = TEXTURE(picture, fragmentTextureCoordinates);
}
)";

const char* const fragmentShader = R"(
VARYING_IN vec4 fragmentColor;
FRAGMENT_OUTPUT_DECLARATION
void main() {
  FRAGMENT_OUTPUT = fragmentColor;
}
)";

BoundingBox grown(const BoundingBox& box, float margin) {
  if (!box.isValid())
    return box;
  return BoundingBox(box[0] - Coord(margin, margin, 0), box[1] + Coord(margin, margin, 0));
}

BoundingBox intersection(const BoundingBox& a, const BoundingBox& b) {
  if (!a.isValid() || !b.isValid())
    return BoundingBox();
  Coord low(std::max(a[0][0], b[0][0]), std::max(a[0][1], b[0][1]), 0);
  Coord high(std::min(a[1][0], b[1][0]), std::min(a[1][1], b[1][1]), 0);
  if (low[0] > high[0] || low[1] > high[1])
    return BoundingBox();
  return BoundingBox(low, high);
}

bool finite(const Coord& point) {
  constexpr float largest = 1e30f;
  return std::isfinite(point[0]) && std::isfinite(point[1]) && std::abs(point[0]) <= largest &&
         std::abs(point[1]) <= largest;
}

// How far along a segment leaving a node's centre by (dx, dy) the node's box reaches, as a share
// of (dx, dy); infinite for a segment of no length.
float shareInsideNode(float dx, float dy, const Size& nodeSize, double degrees) {
  if (degrees != 0) {
    double radians = degrees * degreesToRadians;
    float c = float(std::cos(radians)), s = float(std::sin(radians));
    float along = dx * c + dy * s;
    dy = dy * c - dx * s;
    dx = along;
  }
  float share = std::numeric_limits<float>::infinity();
  if (dx != 0)
    share = std::abs(nodeSize[0]) / 2 / std::abs(dx);
  if (dy != 0)
    share = std::min(share, std::abs(nodeSize[1]) / 2 / std::abs(dy));
  return share;
}

Color darker(const Color& color) {
  return Color(color.getR() * 3 / 5, color.getG() * 3 / 5, color.getB() * 3 / 5, color.getA());
}

template <typename PROPERTY>
const PROPERTY* existingProperty(const Graph* graph, const char* name) {
  return dynamic_cast<const PROPERTY*>(graph->getProperty(name));
}

// The outline moved inwards by distance, each side parallel to its own: convex outlines only,
// in interleaved x, y.
void insetOutline(const std::vector<float>& outer, double distance, std::vector<float>& inner) {
  size_t count = outer.size() / 2;
  inner.resize(outer.size());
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
    inner[2 * i] = float(outer[2 * i] + (ax + bx) * reach);
    inner[2 * i + 1] = float(outer[2 * i + 1] + (ay + by) * reach);
  }
}

}  // namespace

GlGraphRenderer::GlGraphRenderer() = default;

// The pictures' framebuffers go with the caches, in the context still current.
GlGraphRenderer::~GlGraphRenderer() = default;

bool GlGraphRenderer::initialize() {
  initializeOpenGLFunctions();
  QOpenGLContext* context = QOpenGLContext::currentContext();
  bool coreProfile = context->format().profile() == QSurfaceFormat::CoreProfile;
  QByteArray vertexHeader = coreProfile ? "#version 330 core\n#define ATTRIBUTE in\n"
                                          "#define VARYING_OUT out\n"
                                        : "#version 120\n#define ATTRIBUTE attribute\n"
                                          "#define VARYING_OUT varying\n";
  QByteArray fragmentHeader = coreProfile
                                  ? "#version 330 core\n#define VARYING_IN in\n"
                                    "#define FRAGMENT_OUTPUT_DECLARATION out vec4 fragmentOutput;\n"
                                    "#define FRAGMENT_OUTPUT fragmentOutput\n"
                                    "#define TEXTURE texture\n"
                                  : "#version 120\n#define VARYING_IN varying\n"
                                    "#define FRAGMENT_OUTPUT_DECLARATION\n"
                                    "#define FRAGMENT_OUTPUT gl_FragColor\n"
                                    "#define TEXTURE texture2D\n";
  program.bindAttributeLocation("position", 0);
  program.bindAttributeLocation("color", 1);
  program.bindAttributeLocation("pointSize", 2);
  if (!program.addShaderFromSourceCode(QOpenGLShader::Vertex, vertexHeader + vertexShader) ||
      !program.addShaderFromSourceCode(QOpenGLShader::Fragment, fragmentHeader + fragmentShader) ||
      !program.link()) {
    qWarning("GlGraphRenderer: the drawing shaders do not build, nothing will be drawn: %s",
             qPrintable(program.log()));
    return false;
  }
  pictureProgram.bindAttributeLocation("position", 0);
  pictureProgram.bindAttributeLocation("textureCoordinates", 1);
  if (!pictureProgram.addShaderFromSourceCode(QOpenGLShader::Vertex,
                                              vertexHeader + pictureVertexShader) ||
      !pictureProgram.addShaderFromSourceCode(QOpenGLShader::Fragment,
                                              fragmentHeader + pictureFragmentShader) ||
      !pictureProgram.link()) {
    qWarning("GlGraphRenderer: the picture shaders do not build, nothing will be drawn: %s",
             qPrintable(pictureProgram.log()));
    return false;
  }
  vertexBuffer.create();
  vertexBuffer.setUsagePattern(QOpenGLBuffer::StreamDraw);
  vertexArray.create();
  ready = true;
  return true;
}

void GlGraphRenderer::beginFrame() {
  labels.clear();
}

void GlGraphRenderer::draw(const GlGraphInputData& data, const Camera& viewCamera,
                           int surfaceHeight, double pixelRatio) {
  primitives = 0;
  Graph* graph = data.getGraph();
  const GlGraphRenderingParameters* drawingParameters = data.getRenderingParameters();
  if (!ready || !graph || !drawingParameters)
    return;
  int x = int(viewCamera.viewportX() * pixelRatio);
  int y = int((surfaceHeight - viewCamera.viewportY() - viewCamera.viewportHeight()) * pixelRatio);
  int width = int(viewCamera.viewportWidth() * pixelRatio);
  int height = int(viewCamera.viewportHeight() * pixelRatio);
  if (width <= 0 || height <= 0)
    return;
  // Caches of deleted graphs go; a graph at the same address later starts afresh.
  for (auto it = caches.begin(); it != caches.end();)
    it = it->second->isAlive() ? std::next(it) : caches.erase(it);

  parameters = drawingParameters;
  metaNodeRenderer = data.getMetaNodeRenderer();
  Pass frame;
  frame.camera = &viewCamera;
  frame.visibleBox = viewCamera.visibleWorldBox();
  frame.pixelsPerUnit = viewCamera.pixelsPerUnit();
  frame.devicePixelRatio = pixelRatio;
  frame.withLabels = parameters->isViewNodeLabel();
  pass = &frame;
  Level level;
  if (openLevel(graph, 1, 0, 0, parameters->getMetaNodeDepth(), level))
    appendLevel(level);
  pass = nullptr;
  const int scissor[4] = {x, y, width, height};
  submit(frame, x, y, width, height, scissor);
}

void GlGraphRenderer::submit(const Pass& drawn, int x, int y, int width, int height,
                             const int scissor[4]) {
  if (drawn.ranges.empty())
    return;
  // GL_VERTEX_PROGRAM_POINT_SIZE in a compatibility context: the same value.
  glEnable(GL_PROGRAM_POINT_SIZE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glEnable(GL_SCISSOR_TEST);
  // The GL drops a point whose centre lies outside the viewport, so the viewport reaches past
  // the camera's by more than half the largest point, the scissor keeps the drawing inside,
  // and a node across the border is a point like its neighbours.
  int margin = int(std::ceil(outlinePixels / 2 * drawn.devicePixelRatio)) + 1;
  QMatrix4x4 toMarginViewport;
  toMarginViewport.scale(float(width) / float(width + 2 * margin),
                         float(height) / float(height + 2 * margin), 1);
  float cameraMatrix[16];
  drawn.camera->projectionViewMatrix(cameraMatrix);
  QMatrix4x4 matrix = toMarginViewport * QMatrix4x4(cameraMatrix).transposed();
  glViewport(x - margin, y - margin, width + 2 * margin, height + 2 * margin);
  glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);

  QOpenGLVertexArrayObject::Binder bindVertexArray(&vertexArray);
  vertexBuffer.bind();
  // Plain vertices first in the buffer, the pictures' after them.
  int plainBytes = int(drawn.vertices.size() * sizeof(Vertex));
  int pictureBytes = int(drawn.pictureVertices.size() * sizeof(PictureVertex));
  if (plainBytes + pictureBytes > vertexBuffer.size())
    vertexBuffer.allocate((plainBytes + pictureBytes) * 3 / 2);
  if (plainBytes > 0)
    vertexBuffer.write(0, drawn.vertices.data(), plainBytes);
  if (pictureBytes > 0)
    vertexBuffer.write(plainBytes, drawn.pictureVertices.data(), pictureBytes);

  bool pictureMode = false;
  auto usePlain = [&]() {
    pictureProgram.release();
    program.bind();
    program.setUniformValue("matrix", matrix);
    glDisableVertexAttribArray(1);
    for (GLuint attribute : {0, 1, 2})
      glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, pointSize)));
    // Colours blend by their alpha; the frame's own alpha stays opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    pictureMode = false;
  };
  auto usePicture = [&]() {
    program.release();
    pictureProgram.bind();
    pictureProgram.setUniformValue("matrix", matrix);
    pictureProgram.setUniformValue("picture", 0);
    glDisableVertexAttribArray(2);
    for (GLuint attribute : {0, 1})
      glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(PictureVertex),
                          reinterpret_cast<const void*>(std::size_t(plainBytes)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(PictureVertex),
                          reinterpret_cast<const void*>(plainBytes + offsetof(PictureVertex, u)));
    // Pictures hold premultiplied colours.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    pictureMode = true;
  };
  usePlain();
  std::size_t sent = 0;
  for (const DrawRange& range : drawn.ranges) {
    if (range.texture != 0) {
      if (!pictureMode)
        usePicture();
      glBindTexture(GL_TEXTURE_2D, range.texture);
    } else if (pictureMode) {
      usePlain();
    }
    glDrawArrays(range.mode, GLint(range.first), GLsizei(range.count));
    sent += range.mode == GL_TRIANGLES ? range.count / 3
            : range.mode == GL_LINES   ? range.count / 2
                                       : range.count;
  }
  if (pass == nullptr)
    primitives += sent;
  glBindTexture(GL_TEXTURE_2D, 0);
  for (GLuint attribute : {0, 1, 2})
    glDisableVertexAttribArray(attribute);
  vertexBuffer.release();
  program.release();
  pictureProgram.release();
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

LevelCache* GlGraphRenderer::cacheOf(Graph* graph) {
  std::unique_ptr<LevelCache>& cache = caches[graph];
  if (!cache)
    cache = std::make_unique<LevelCache>(graph);
  return cache.get();
}

bool GlGraphRenderer::openLevel(Graph* graph, double scale, double offsetX, double offsetY,
                                unsigned int depth, Level& level) {
  level.graph = graph;
  level.layout = graph->getProperty<LayoutProperty>(VIEW_LAYOUT);
  level.size = graph->getProperty<SizeProperty>(VIEW_SIZE);
  level.rotation = graph->getProperty<DoubleProperty>(VIEW_ROTATION);
  level.color = graph->getProperty<ColorProperty>(VIEW_COLOR);
  if (!level.layout || !level.size || !level.rotation || !level.color)
    return false;
  level.label = graph->getProperty<StringProperty>(VIEW_LABEL);
  level.shape = NodeShape::shapeProperty(graph);
  level.borderColor = existingProperty<ColorProperty>(graph, VIEW_BORDER_COLOR);
  level.borderWidth = existingProperty<DoubleProperty>(graph, VIEW_BORDER_WIDTH);
  level.borderStyle = existingProperty<StringProperty>(graph, VIEW_BORDER_STYLE);
  level.scale = scale;
  level.offsetX = offsetX;
  level.offsetY = offsetY;
  // The visible part of the world in this graph's own coordinates, and its pixel size there.
  const BoundingBox& visible = pass->visibleBox;
  level.visible = BoundingBox(
      Coord(float((visible[0][0] - offsetX) / scale), float((visible[0][1] - offsetY) / scale), 0),
      Coord(float((visible[1][0] - offsetX) / scale), float((visible[1][1] - offsetY) / scale), 0));
  level.pixelsPerUnit = pass->pixelsPerUnit * scale;
  level.depth = depth;

  level.cache = cacheOf(graph);
  LevelCache::Sources sources;
  sources.indexed = {graph, level.layout, level.size, level.rotation};
  auto addDrawn = [&](const Observable* object) {
    Observable* source = const_cast<Observable*>(object);
    if (source &&
        std::find(sources.indexed.begin(), sources.indexed.end(), source) ==
            sources.indexed.end() &&
        std::find(sources.drawnOnly.begin(), sources.drawnOnly.end(), source) ==
            sources.drawnOnly.end())
      sources.drawnOnly.push_back(source);
  };
  if (level.shape)
    sources.indexed.push_back(const_cast<StringProperty*>(level.shape));
  for (const Observable* object : {static_cast<const Observable*>(level.color),
                                   static_cast<const Observable*>(level.borderColor),
                                   static_cast<const Observable*>(level.borderWidth),
                                   static_cast<const Observable*>(level.borderStyle)})
    addDrawn(object);
  // The contents shown in the pictures.
  const LevelIndex& index = level.cache->getIndex();
  for (unsigned int metaNode : index.metaNodes())
    if (index.nodeAt(metaNode).id < UINT_MAX && graph->contains(index.nodeAt(metaNode)))
      if (Graph* content = graph->getMetaGraph(index.nodeAt(metaNode))) {
        addDrawn(content);
        for (const char* name : {VIEW_LAYOUT, VIEW_SIZE, VIEW_ROTATION, VIEW_COLOR, VIEW_SHAPE})
          addDrawn(content->getProperty(name));
      }
  level.cache->synchronize(sources, {level.layout, level.size, level.rotation, level.shape});
  return true;
}

void GlGraphRenderer::appendLevel(const Level& level) {
  const LevelIndex& index = level.cache->getIndex();
  bool labelsPossible = pass->withLabels && level.label &&
                        index.tallestNode() * level.pixelsPerUnit * labelHeightShare >=
                            parameters->getMinimumLabelPixelSize();
  // Elements grown to a pixel reach half a pixel beyond their boxes.
  BoundingBox seen = grown(level.visible, float(1 / level.pixelsPerUnit));
  std::vector<unsigned int> positions;
  if (pictureThreshold > 0 && index.countNear(seen) > pictureThreshold && appendPicture(level)) {
    if (labelsPossible) {
      index.nodesMeeting(seen, positions);
      appendNodes(level, positions, true);
    }
    return;
  }
  if (parameters->isDisplayEdges()) {
    index.edgesMeeting(seen, positions);
    appendEdges(level, positions);
  }
  if (parameters->isDisplayNodes()) {
    index.nodesMeeting(seen, positions);
    appendNodes(level, positions, false);
  }
}

bool GlGraphRenderer::appendPicture(const Level& level) {
  const LevelIndex& index = level.cache->getIndex();
  if (!index.drawingBox().isValid())
    return true;
  // The power of two nearest to the pixels per unit, so that a hairline is shown between 0.7 and
  // 1.4 pixels wide; the one below when that one's picture would be too large.
  double framebufferPixelsPerUnit = level.pixelsPerUnit * pass->devicePixelRatio;
  double exponent = std::round(std::log2(framebufferPixelsPerUnit));
  const BoundingBox& drawing = index.drawingBox();
  double scale = 0;
  int width = 0, height = 0;
  for (double candidate : {exponent, exponent - 1}) {
    scale = std::exp2(candidate);
    width = int(std::ceil(drawing.width() * scale)) + 2 * pictureMarginPixels;
    height = int(std::ceil(drawing.height() * scale)) + 2 * pictureMarginPixels;
    if (width <= largestPictureSide && height <= largestPictureSide)
      break;
    scale = 0;
  }
  if (!(scale > 0) || !std::isfinite(scale))
    return false;
  unsigned int signature = level.depth * 16 + (parameters->isDisplayNodes() ? 1 : 0) +
                           (parameters->isDisplayEdges() ? 2 : 0) +
                           (parameters->isDisplayMetaNodes() ? 4 : 0) + (metaNodeRenderer ? 8 : 0);

  std::vector<LevelPicture>& pictures = level.cache->getPictures();
  static unsigned long long uses = 0;
  LevelPicture* picture = nullptr;
  for (LevelPicture& candidate : pictures)
    if (candidate.scale == scale)
      picture = &candidate;
  bool covers = picture && picture->covered.contains(drawing[0]) &&
                picture->covered.contains(drawing[1]) && picture->width <= largestPictureSide &&
                picture->height <= largestPictureSide;
  if (!picture || !covers) {
    if (!picture) {
      if (pictures.size() >= largestPictureCount)
        pictures.erase(std::min_element(
            pictures.begin(), pictures.end(),
            [](const LevelPicture& a, const LevelPicture& b) { return a.lastUse < b.lastUse; }));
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
    picture->wholeStale = true;
    picture->staleParts.clear();
  }
  if (picture->signature != signature) {
    picture->signature = signature;
    picture->wholeStale = true;
  }
  picture->lastUse = ++uses;
  if (picture->wholeStale || !picture->staleParts.empty())
    repaintPicture(level, *picture);
  if (!picture->framebuffer)
    return false;

  const BoundingBox& covered = picture->covered;
  auto corner = [&](int i, float u, float v) {
    float x = covered[i % 2][0], y = covered[i / 2][1];
    pass->pictureVertices.push_back(
        {float(level.offsetX + x * level.scale), float(level.offsetY + y * level.scale), u, v});
  };
  std::size_t first = pass->pictureVertices.size();
  for (int i : {0, 1, 3, 0, 3, 2})
    corner(i, float(i % 2), float(i / 2));
  pass->ranges.push_back({GL_TRIANGLES, first, 6, picture->framebuffer->texture()});
  return true;
}

void GlGraphRenderer::repaintPicture(const Level& level, LevelPicture& picture) {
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
  std::vector<BoundingBox> parts;
  if (picture.wholeStale)
    parts.push_back(picture.covered);
  else
    parts = picture.staleParts;
  picture.wholeStale = false;
  picture.staleParts.clear();

  Pass* outer = pass;
  for (const BoundingBox& stale : parts) {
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
    if (x1 <= x0 || y1 <= y0)
      continue;
    const int scissor[4] = {x0, y0, x1 - x0, y1 - y0};
    glEnable(GL_SCISSOR_TEST);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    // Everything that reaches into the part, drawn whole in the graph's order, clipped to it.
    Pass repaint;
    repaint.camera = &pictureCamera;
    repaint.pixelsPerUnit = picture.scale;
    repaint.devicePixelRatio = 1;
    repaint.withLabels = false;
    float pixel = float(1 / picture.scale);
    repaint.visibleBox = BoundingBox(
        Coord(picture.covered[0][0] + x0 * pixel, picture.covered[0][1] + y0 * pixel, 0),
        Coord(picture.covered[0][0] + x1 * pixel, picture.covered[0][1] + y1 * pixel, 0));
    pass = &repaint;
    Level drawn;
    if (openLevel(level.graph, 1, 0, 0, level.depth, drawn)) {
      // The picture's own level is drawn element by element.
      std::size_t threshold = pictureThreshold;
      pictureThreshold = 0;
      appendLevel(drawn);
      pictureThreshold = threshold;
    }
    submit(repaint, 0, 0, picture.width, picture.height, scissor);
    pass = outer;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFramebuffer));
  glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
}

void GlGraphRenderer::appendEdges(const Level& level, const std::vector<unsigned int>& positions) {
  auto toWorldX = [&](double x) { return float(level.offsetX + x * level.scale); };
  auto toWorldY = [&](double y) { return float(level.offsetY + y * level.scale); };
  const LevelIndex& index = level.cache->getIndex();
  for (unsigned int position : positions) {
    edge e = index.edgeAt(position);
    const std::pair<node, node>& ends = level.graph->endsOfOwnEdge(e);
    const Coord& from = level.layout->getNodeValue(ends.first);
    const Coord& to = level.layout->getNodeValue(ends.second);
    if (!finite(from) || !finite(to))
      continue;
    Color edgeColor = level.color->getEdgeValue(e);
    if (edgeColor.getA() == 0)
      continue;
    // An edge runs between the borders of its ends: inside a translucent node, or a metanode
    // showing its content, it would draw over what the node shows.
    float dx = to[0] - from[0], dy = to[1] - from[1];
    float start = shareInsideNode(dx, dy, level.size->getNodeValue(ends.first),
                                  level.rotation->getNodeValue(ends.first));
    float end = 1 - shareInsideNode(-dx, -dy, level.size->getNodeValue(ends.second),
                                    level.rotation->getNodeValue(ends.second));
    if (!(start < end))
      continue;
    appendLine(toWorldX(from[0] + start * dx), toWorldY(from[1] + start * dy),
               toWorldX(from[0] + end * dx), toWorldY(from[1] + end * dy), edgeColor);
  }
}

void GlGraphRenderer::appendNodes(const Level& level, const std::vector<unsigned int>& positions,
                                  bool labelsOnly) {
  bool showContent =
      !labelsOnly && metaNodeRenderer && parameters->isDisplayMetaNodes() && level.depth > 0;
  StringProperty* label = pass->withLabels ? level.label : nullptr;
  float halfPixel = float(0.5 / level.pixelsPerUnit);
  const LevelIndex& index = level.cache->getIndex();
  for (unsigned int indexed : positions) {
    node n = index.nodeAt(indexed);
    const Coord& position = level.layout->getNodeValue(n);
    Size nodeSize = level.size->getNodeValue(n);
    double degrees = level.rotation->getNodeValue(n);
    NodeShape::Kind kind =
        level.shape ? NodeShape::kindNamed(level.shape->getNodeValue(n)) : NodeShape::Rectangle;
    NodeShape trueShape(kind, position, nodeSize, degrees);
    if (!trueShape.isFinite())
      continue;
    BoundingBox box = trueShape.boundingBox();
    // Nothing is thinner than a pixel on screen.
    float halfWidth = std::max(trueShape.halfWidth(), halfPixel);
    float halfHeight = std::max(trueShape.halfHeight(), halfPixel);
    NodeShape shape =
        halfWidth == trueShape.halfWidth() && halfHeight == trueShape.halfHeight()
            ? trueShape
            : NodeShape(kind, position, Size(2 * halfWidth, 2 * halfHeight, nodeSize[2]), degrees);
    Color fill = level.color->getNodeValue(n);
    double pixelsAcross = 2 * std::max(halfWidth, halfHeight) * level.pixelsPerUnit;
    // A node grown to a pixel lets through what it does not cover, so that a dense drawing
    // keeps its true density at any scale (and its pictures look the same at theirs). A side of
    // no length is a hairline, drawn whole.
    auto sideCoverage = [&](float half) {
      return half > 0 ? std::min(1.0, 2 * half * level.pixelsPerUnit) : 1.0;
    };
    double coverage = sideCoverage(trueShape.halfWidth()) * sideCoverage(trueShape.halfHeight());
    if (coverage < 1)
      fill.setA(static_cast<unsigned char>(std::lround(fill.getA() * coverage)));
    if (fill.getA() > 0 && !labelsOnly)
      appendNode(level, n, shape, fill, pixelsAcross);

    if (showContent && pixelsAcross >= contentPixels && level.graph->hasMetaGraph(n))
      if (Graph* metaGraph = level.graph->getMetaGraph(n))
        appendContent(level, box, metaGraph);

    if (label && fill.getA() > 0 &&
        2 * halfHeight * level.pixelsPerUnit * labelHeightShare >=
            parameters->getMinimumLabelPixelSize()) {
      const std::string text = label->getNodeValue(n);
      if (!text.empty())
        collectLabel(text, float(level.offsetX + position[0] * level.scale),
                     float(level.offsetY + position[1] * level.scale),
                     float(2 * halfWidth * level.scale), float(2 * halfHeight * level.scale), fill,
                     parameters->getMinimumLabelPixelSize());
    }
  }
}

void GlGraphRenderer::appendNode(const Level& level, node n, const NodeShape& shape,
                                 const Color& fill, double pixelsAcross) {
  bool squareRectangle =
      shape.kind() == NodeShape::Rectangle && !shape.isTurned() &&
      std::abs(shape.halfWidth() - shape.halfHeight()) <= 1e-3f * shape.halfWidth();
  if (pass->pointRanges < maximumPointRanges && pixelsAcross < outlinePixels &&
      (pixelsAcross < pointPixels || squareRectangle)) {
    if (pass->ranges.empty() || pass->ranges.back().mode != GL_POINTS)
      ++pass->pointRanges;
    Coord center = shape.toWorld(0, 0);
    appendVertex(GL_POINTS, float(level.offsetX + center[0] * level.scale),
                 float(level.offsetY + center[1] * level.scale), fill,
                 float(pixelsAcross * pass->devicePixelRatio));
    return;
  }

  shape.outline(outlinePoints);
  auto toWorld = [&](const Coord& p, std::vector<float>& out) {
    out.push_back(float(level.offsetX + p[0] * level.scale));
    out.push_back(float(level.offsetY + p[1] * level.scale));
  };
  outerOutline.clear();
  for (const Coord& p : outlinePoints)
    toWorld(p, outerOutline);

  double widthValue = level.borderWidth ? level.borderWidth->getNodeValue(n) : 0;
  if (!std::isfinite(widthValue))
    widthValue = 0;
  Color border = darker(fill);
  if (level.borderColor) {
    // A border fades with its node.
    border = level.borderColor->getNodeValue(n);
    border.setA(static_cast<unsigned char>(border.getA() * fill.getA() / 255));
  }
  if (pixelsAcross < outlinePixels || widthValue < 0) {
    appendPolygon(outerOutline, fill);
  } else {
    double borderPixels = widthValue > 0 ? widthValue * level.pixelsPerUnit : 1;
    double largestPixels =
        largestBorderShare * std::min(shape.halfWidth(), shape.halfHeight()) * level.pixelsPerUnit;
    borderPixels = std::min(borderPixels, std::max(largestPixels, 1.0));
    insetOutline(outerOutline, borderPixels / pass->pixelsPerUnit, innerOutline);
    std::string style = level.borderStyle ? level.borderStyle->getNodeValue(n) : std::string();
    bool dashed = style == LINE_STYLE_DASHED, dotted = style == LINE_STYLE_DOTTED;
    if (dashed || dotted) {
      // The fill runs under the gaps.
      appendPolygon(outerOutline, fill);
      double dash = dotted ? borderPixels : std::max(dashWidths * borderPixels, shortestDashPixels);
      double gap = (dotted ? dotGapWidths : dashGapWidths) * borderPixels;
      appendBorder(outerOutline, innerOutline, border, dash, std::max(gap, 1.0));
    } else {
      appendBorder(outerOutline, innerOutline, border, 0, 0);
      appendPolygon(innerOutline, fill);
    }
  }
  if (shape.kind() == NodeShape::Note && pixelsAcross >= outlinePixels) {
    // The folded corner, in the border's colour.
    float fold = shape.noteFold();
    float right = shape.halfWidth(), top = shape.halfHeight();
    std::vector<float>& flap = innerOutline;
    flap.clear();
    for (const Coord& p :
         {shape.toWorld(right - fold, top), shape.toWorld(right - fold, top - fold),
          shape.toWorld(right, top - fold)})
      toWorld(p, flap);
    appendPolygon(flap, border);
  }
}

void GlGraphRenderer::appendBorder(const std::vector<float>& outer, const std::vector<float>& inner,
                                   const Color& color, double dashPixels, double gapPixels) {
  size_t count = outer.size() / 2;
  // Pixels along the outline so far, so that dashes run on from side to side.
  double travelled = 0;
  double period = dashPixels + gapPixels;
  for (size_t i = 0; i < count; ++i) {
    size_t j = (i + 1) % count;
    const float a[2] = {outer[2 * i], outer[2 * i + 1]};
    const float b[2] = {outer[2 * j], outer[2 * j + 1]};
    const float c[2] = {inner[2 * j], inner[2 * j + 1]};
    const float d[2] = {inner[2 * i], inner[2 * i + 1]};
    if (!(period > 0)) {
      appendTriangle(a, b, c, color);
      appendTriangle(a, c, d, color);
      continue;
    }
    double sidePixels = std::hypot(b[0] - a[0], b[1] - a[1]) * pass->pixelsPerUnit;
    if (!(sidePixels > 0))
      continue;
    auto along = [](const float p[2], const float q[2], double t, float out[2]) {
      out[0] = float(p[0] + (q[0] - p[0]) * t);
      out[1] = float(p[1] + (q[1] - p[1]) * t);
    };
    for (double dashStart = std::floor(travelled / period) * period;
         dashStart < travelled + sidePixels; dashStart += period) {
      double from = (std::max(dashStart, travelled) - travelled) / sidePixels;
      double to =
          (std::min(dashStart + dashPixels, travelled + sidePixels) - travelled) / sidePixels;
      if (!(to > from))
        continue;
      float a0[2], a1[2], d0[2], d1[2];
      along(a, b, from, a0);
      along(a, b, to, a1);
      along(d, c, from, d0);
      along(d, c, to, d1);
      appendTriangle(a0, a1, d1, color);
      appendTriangle(a0, d1, d0, color);
    }
    travelled += sidePixels;
  }
}

void GlGraphRenderer::appendContent(const Level& level, const BoundingBox& nodeBox,
                                    Graph* metaGraph) {
  BoundingBox content =
      computeBoundingBox(metaGraph, metaGraph->getProperty<LayoutProperty>(VIEW_LAYOUT),
                         metaGraph->getProperty<SizeProperty>(VIEW_SIZE),
                         metaGraph->getProperty<DoubleProperty>(VIEW_ROTATION), nullptr);
  double scale = 0, offsetX = 0, offsetY = 0;
  if (!NodeShape::placeContent(nodeBox, content, scale, offsetX, offsetY))
    return;
  Level inner;
  // Labels inside contents are not drawn.
  bool withLabels = pass->withLabels;
  pass->withLabels = false;
  if (openLevel(metaGraph, level.scale * scale, level.offsetX + level.scale * offsetX,
                level.offsetY + level.scale * offsetY, level.depth - 1, inner))
    appendLevel(inner);
  pass->withLabels = withLabels;
}

void GlGraphRenderer::appendVertex(GLenum mode, float x, float y, const Color& color,
                                   float pointSize) {
  std::vector<DrawRange>& ranges = pass->ranges;
  if (ranges.empty() || ranges.back().mode != mode || ranges.back().texture != 0)
    ranges.push_back({mode, pass->vertices.size(), 0});
  pass->vertices.push_back({x, y, {color[0], color[1], color[2], color[3]}, pointSize});
  ++ranges.back().count;
}

void GlGraphRenderer::appendPolygon(const std::vector<float>& points, const Color& color) {
  size_t count = points.size() / 2;
  for (size_t i = 1; i + 1 < count; ++i) {
    appendVertex(GL_TRIANGLES, points[0], points[1], color);
    appendVertex(GL_TRIANGLES, points[2 * i], points[2 * i + 1], color);
    appendVertex(GL_TRIANGLES, points[2 * i + 2], points[2 * i + 3], color);
  }
}

void GlGraphRenderer::appendTriangle(const float a[2], const float b[2], const float c[2],
                                     const Color& color) {
  appendVertex(GL_TRIANGLES, a[0], a[1], color);
  appendVertex(GL_TRIANGLES, b[0], b[1], color);
  appendVertex(GL_TRIANGLES, c[0], c[1], color);
}

void GlGraphRenderer::appendLine(float x0, float y0, float x1, float y1, const Color& color) {
  appendVertex(GL_LINES, x0, y0, color);
  appendVertex(GL_LINES, x1, y1, color);
}

void GlGraphRenderer::collectLabel(const std::string& text, float x, float y, float width,
                                   float height, const Color& nodeColor, float minimumPixelSize) {
  Coord topLeft = pass->camera->worldToScreen(Coord(x - width / 2, y + height / 2));
  Coord bottomRight = pass->camera->worldToScreen(Coord(x + width / 2, y - height / 2));
  QRectF rect(QPointF(std::min(topLeft[0], bottomRight[0]), std::min(topLeft[1], bottomRight[1])),
              QPointF(std::max(topLeft[0], bottomRight[0]), std::max(topLeft[1], bottomRight[1])));
  QString labelText = QString::fromStdString(text);
  double pixelSize = std::min(rect.height() * labelHeightShare, largestLabelPixels);
  QFont font;
  font.setPixelSize(std::max(1, int(pixelSize)));
  double textWidth = QFontMetricsF(font).horizontalAdvance(labelText);
  if (textWidth > rect.width() * labelWidthShare)
    pixelSize *= rect.width() * labelWidthShare / textWidth;
  if (pixelSize < minimumPixelSize)
    return;
  // Dark text on light nodes and light text on dark ones; it fades with its node.
  int luminance = (299 * nodeColor.getR() + 587 * nodeColor.getG() + 114 * nodeColor.getB()) / 1000;
  unsigned char shade = luminance > 128 ? 0 : 255;
  labels.push_back(
      {rect, labelText, float(pixelSize), Color(shade, shade, shade, nodeColor.getA())});
}

void GlGraphRenderer::paintLabels(const QSize& surfaceSize, double pixelRatio) const {
  // A paint device of our own: a QPainter on a widget itself only begins in a paint event.
  QOpenGLPaintDevice device(surfaceSize * pixelRatio);
  device.setDevicePixelRatio(pixelRatio);
  QPainter painter(&device);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QFont font;
  for (const Label& item : labels) {
    font.setPixelSize(std::max(1, int(item.pixelSize)));
    painter.setFont(font);
    painter.setPen(
        QColor(item.color.getR(), item.color.getG(), item.color.getB(), item.color.getA()));
    painter.drawText(item.rect, Qt::AlignCenter | Qt::TextDontClip, item.text);
  }
}

}  // namespace orv
