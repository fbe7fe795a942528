#include <orvel/GlGraphRenderer.h>

#include "ClampedInteger.h"
#include "DefaultFontSize.h"
#include "EdgeFigure.h"
#include "GlLabelAtlas.h"
#include "LabelPlacer.h"
#include "LevelCache.h"
#include "ParallelEdges.h"

#include <orvel/BooleanProperty.h>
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

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPolygonF>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace orv {

namespace {

// Nodes at least this many pixels across get a border, and metanodes show their content.
constexpr double outlinePixels = 8;
constexpr double contentPixels = 4;
// Nodes smaller than this, and unturned square rectangles without a border, are drawn as square
// points: one vertex instead of two triangles, which halves the cost of a frame full of small
// nodes under a software renderer. Each change from triangles to points opens a draw range;
// past the maximum, nodes stay triangles so that mixed sizes cannot multiply the draw calls.
constexpr double pointPixels = 3;
constexpr int maximumPointRanges = 64;
// Edge labels are a little smaller than node labels; arrowheads are as long as this share of
// the level's font size, and at least this many line widths.
constexpr double edgeLabelShare = 0.85;
// An edge label's line is cut at this many font sizes.
constexpr double edgeLabelWidths = 16;
constexpr double arrowFontShare = 0.9;
constexpr double arrowLineWidths = 3;
// Outlines of nodes under 8 pixels across keep at most this many corners, under 24 twice as
// many.
constexpr size_t smallNodeCorners = 8;
// Arrowheads shorter than this many pixels are left out.
constexpr double smallestArrowPixels = 2.5;
// A metanode's label above its box may be this many font sizes wide, wider than the box.
constexpr double aboveBoxFontSizes = 8;
// A line of text is this many font sizes high, about what the raster font's metrics give.
constexpr double lineFontSizes = 1.25;
// The metanode's frame takes half of the margin around its content.
constexpr double metaNodeFrameShare = DRAWING_MARGIN_SHARE / 2;
// A border never takes more than this share of the node's smaller half side.
constexpr double largestBorderShare = 0.3;
// Dash and gap lengths of patterned borders, in border widths (at least a few pixels).
constexpr double dashWidths = 3, dashGapWidths = 2, dotGapWidths = 2;
constexpr double shortestDashPixels = 3;
// Pictures are at most this many pixels on a side, and a graph keeps at most this many.
constexpr int largestPictureSide = 4096;
constexpr std::size_t largestPictureCount = 3;
// A picture at a new scale is drawn in tiles of about this many elements of the grid at most (the
// long ones go with every tile), so that one takes a few milliseconds, and of at most this many
// pixels a side, down to the smallest side.
constexpr std::size_t elementsPerTile = 10000;
constexpr int largestTileSide = 1024;
constexpr int smallestTileSide = 16;
// What a frame kept for the camera steps after it holds beyond the view on each side, as a share
// of the view's size.
constexpr double retainedReachShare = 0.25;
// A frame of more vertices than this (about 28 MB) is not kept: it is sent and let go, as a
// frame that is not kept is.
constexpr std::size_t largestRetainedVertexCount = std::size_t(1) << 20;
// The vertices of a span: points, one a node, go by this many at least; every other element has
// spans of its own, of at most longestSpan vertices.
constexpr std::uint32_t shortestPointSpan = 32;
constexpr std::uint32_t longestSpan = 192;
// What a picture covers reaches this many of its pixels beyond the graph's elements: grown
// nodes and borders.
constexpr int pictureMarginPixels = 4;
// Vertices past which a pass is sent before it goes on (about 2 MB).
constexpr std::size_t verticesPerSubmission = 1 << 16;

// A vertex's pixel offset, a point's sides and an edge's length in the world's units follow the
// camera's pixels per unit: a point is a pixel at least, and what is thinner than a pixel lets
// through what it does not cover. A plain colour's second texture coordinate holds a point's
// smaller side. The range's opacity fades the surroundings of a focus node.
const char* const vertexShader = R"(
ATTRIBUTE vec2 position;
ATTRIBUTE vec4 color;
ATTRIBUTE float size;
ATTRIBUTE vec2 textureCoordinates;
ATTRIBUTE vec2 pixelOffset;
uniform mat4 matrix;
uniform float pixelsPerUnit;
uniform float devicePixelRatio;
uniform float opacity;
VARYING_OUT vec4 fragmentColor;
VARYING_OUT vec2 fragmentTextureCoordinates;
void main() {
  gl_Position = matrix * vec4(position + pixelOffset / pixelsPerUnit, 0.0, 1.0);
  float major = size > 0.0 ? min(1.0, size * pixelsPerUnit) : 1.0;
  float minor = textureCoordinates.x < 0.0 && textureCoordinates.y > 0.0
                    ? min(1.0, textureCoordinates.y * pixelsPerUnit) : 1.0;
  fragmentColor = vec4(color.rgb, color.a * opacity * major * minor);
  fragmentTextureCoordinates = textureCoordinates;
  gl_PointSize = max(size * pixelsPerUnit, 1.0) * devicePixelRatio;
}
)";

// The unit square, stretched over where the picture lies in the world (x, y, width, height).
const char* const pictureVertexShader = R"(
ATTRIBUTE vec2 corner;
uniform mat4 matrix;
uniform vec4 placement;
VARYING_OUT vec2 fragmentTextureCoordinates;
void main() {
  gl_Position = matrix * vec4(placement.xy + corner * placement.zw, 0.0, 1.0);
  fragmentTextureCoordinates = corner;
}
)";

const char* const pictureFragmentShader = R"(
VARYING_IN vec2 fragmentTextureCoordinates;
uniform sampler2D picture;
uniform float opacity;
FRAGMENT_OUTPUT_DECLARATION
void main() {
  FRAGMENT_OUTPUT = opacity * TEXTURE(picture, fragmentTextureCoordinates);
}
)";

// Plain colour, or a label's colour with the coverage of its text in the atlas.
const char* const fragmentShader = R"(
VARYING_IN vec4 fragmentColor;
VARYING_IN vec2 fragmentTextureCoordinates;
uniform sampler2D atlas;
FRAGMENT_OUTPUT_DECLARATION
void main() {
  if (fragmentTextureCoordinates.x < 0.0)
    FRAGMENT_OUTPUT = fragmentColor;
  else
    FRAGMENT_OUTPUT = vec4(fragmentColor.rgb,
                           fragmentColor.a * TEXTURE(atlas, fragmentTextureCoordinates).a);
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

// What pixels of a picture cover in its graph's coordinates.
BoundingBox areaOf(const LevelPicture& picture, const QRect& pixels) {
  const float pixel = float(1 / picture.scale);
  const Coord& origin = picture.covered[0];
  return BoundingBox(Coord(origin[0] + pixels.left() * pixel, origin[1] + pixels.top() * pixel, 0),
                     Coord(origin[0] + (pixels.right() + 1) * pixel,
                           origin[1] + (pixels.bottom() + 1) * pixel, 0));
}

bool finite(const Coord& point) {
  constexpr float largest = 1e30f;
  return std::isfinite(point[0]) && std::isfinite(point[1]) && std::abs(point[0]) <= largest &&
         std::abs(point[1]) <= largest;
}

Color darker(const Color& color) {
  return Color(color.getR() * 3 / 5, color.getG() * 3 / 5, color.getB() * 3 / 5, color.getA());
}

// Dark text on light fills and light text on dark ones.
Color readableOn(const Color& fill) {
  int luminance = (299 * fill.getR() + 587 * fill.getG() + 114 * fill.getB()) / 1000;
  unsigned char shade = luminance > 128 ? 0 : 255;
  return Color(shade, shade, shade, fill.getA());
}

// The share of a shape's width and height that a centred label may take without crossing the
// outline.
std::pair<double, double> labelSpace(NodeShape::Kind kind) {
  switch (kind) {
    case NodeShape::Ellipse:
    case NodeShape::Octagon:
      return {0.75, 0.75};
    case NodeShape::Hexagon:
    case NodeShape::Parallelogram:
    case NodeShape::Trapezium:
      return {0.7, 0.9};
    case NodeShape::Diamond:
      return {0.6, 0.55};
    case NodeShape::Triangle:
      return {0.6, 0.5};
    default:
      return {0.9, 0.9};
  }
}

template <typename PROPERTY>
const PROPERTY* existingProperty(const Graph* graph, const char* name) {
  return dynamic_cast<const PROPERTY*>(graph->getProperty(name));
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

}  // namespace

struct GlGraphRenderer::NodeLook {
  // The outline drawn as a polygon, grown to a pixel where the true one is thinner, and the true
  // one's box.
  NodeShape shape{NodeShape::Rectangle, Coord(), Size(), 0};
  BoundingBox box;
  // The node's colour, and the colour of its grown outline, which lets through what the true one
  // does not cover.
  Color fill, grownFill;
  bool thin = false;
  // The true outline's largest and smallest sides, in the level's units.
  double across = 0, minorSide = 0;
  bool metanode = false;
  Graph* metaGraph = nullptr;
  bool empty = true;
};

// The graphs and properties a frame read, with their event counts once it was drawn; it
// observes them to learn of their deletion. What the frame before read stays observed while the
// next frame reads it again, so that frames of the same graphs leave the observer lists alone:
// those are searched and shifted on every change, which costs a frame of a graph with many
// metanodes the square of their number.
class FrameSources : public Observable {
 public:
  // Newest first, as the observer lists are searched from their ends.
  ~FrameSources() override {
    for (auto source = read.rbegin(); source != read.rend(); ++source)
      source->object->removeObserver(this);
  }

  // Starts what a new frame reads.
  void startFrame() {
    ++frame;
    countsTaken = false;
    gone = false;
  }
  void add(Observable* object) {
    if (!object)
      return;
    const auto [found, added] = positions.try_emplace(object, read.size());
    if (added) {
      object->addObserver(this);
      read.push_back({object, 0, frame});
    } else {
      read[found->second].frame = frame;
    }
  }
  // The graph and every property visible from it: the local ones of the graph and of its
  // ancestors, shadowed or not. A graph read already in this frame has them all read.
  void addGraph(Graph* graph) {
    for (Graph* ancestor = graph; ancestor; ancestor = ancestor->getSuperGraph()) {
      const auto found = positions.find(ancestor);
      if (found != positions.end() && read[found->second].frame == frame)
        return;
      add(ancestor);
      for (const std::string& name : ancestor->getLocalPropertyNames())
        add(ancestor->getProperty(name));
    }
  }
  // Follows what other followed too.
  void adopt(const FrameSources& other) {
    for (const Source& source : other.read)
      if (source.frame == other.frame)
        add(source.object);
  }
  // Ends the frame: what it did not read is no longer observed.
  void takeCounts() {
    for (std::size_t i = 0; i < read.size();) {
      if (read[i].frame == frame) {
        read[i].count = read[i].object->eventCount();
        ++i;
        continue;
      }
      read[i].object->removeObserver(this);
      drop(i);
    }
    countsTaken = true;
  }
  bool changed() const {
    return gone || !countsTaken || read.empty() ||
           std::any_of(read.begin(), read.end(), [](const Source& source) {
             return source.object->eventCount() != source.count;
           });
  }
  // The source and the node of the one node value set since the counts were taken, when that is
  // the only change; null otherwise. Setting a value raises its announcement and its report.
  std::pair<const Observable*, node> nodeValueSetAlone() const {
    const Observable* changedSource = nullptr;
    if (gone || !countsTaken)
      return {nullptr, node()};
    for (const Source& source : read) {
      const unsigned long long raised = source.object->eventCount() - source.count;
      if (raised == 0)
        continue;
      if (changedSource || raised != 2 ||
          source.object->lastEventDetail() != Event::AFTER_SET_NODE_VALUE)
        return {nullptr, node()};
      changedSource = source.object;
    }
    return {changedSource, changedSource ? node(changedSource->lastEventElement()) : node()};
  }
  void treatEvent(const Event& event) override {
    if (event.type() != Event::DELETE)
      return;
    // The sender is half destroyed: drop it without calling it.
    const auto found = positions.find(event.sender());
    if (found != positions.end())
      drop(found->second);
    gone = true;
  }

 private:
  struct Source {
    Observable* object;
    unsigned long long count;
    // The frame that last read it.
    unsigned long long frame;
  };

  // Forgets read[i], the last source taking its place.
  void drop(std::size_t i) {
    positions.erase(read[i].object);
    if (i + 1 != read.size()) {
      read[i] = read.back();
      positions[read[i].object] = i;
    }
    read.pop_back();
  }

  std::vector<Source> read;
  std::unordered_map<const Observable*, std::size_t> positions;
  unsigned long long frame = 0;
  bool countsTaken = false;
  bool gone = false;
};

GlGraphRenderer::GlGraphRenderer()
    : frameSources(std::make_unique<FrameSources>()),
      previousFrameSources(std::make_unique<FrameSources>()) {}

// The pictures' framebuffers go with the caches, in the context still current. The frames'
// sources and the caches observe the same graphs and properties, whose observer lists are
// searched from their ends: the sources go first, then the caches newest first, so that each
// finds itself at the end of the lists it is in, however many contents the graph shows.
GlGraphRenderer::~GlGraphRenderer() {
  frameSources.reset();
  previousFrameSources.reset();
  std::vector<std::unique_ptr<LevelCache>> oldestFirst;
  oldestFirst.reserve(caches.size());
  for (auto& [graph, cache] : caches)
    oldestFirst.push_back(std::move(cache));
  caches.clear();
  std::sort(oldestFirst.begin(), oldestFirst.end(),
            [](const auto& a, const auto& b) { return a->madeAt() < b->madeAt(); });
  while (!oldestFirst.empty())
    oldestFirst.pop_back();
}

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
  program.bindAttributeLocation("size", 2);
  program.bindAttributeLocation("textureCoordinates", 3);
  program.bindAttributeLocation("pixelOffset", 4);
  if (!program.addShaderFromSourceCode(QOpenGLShader::Vertex, vertexHeader + vertexShader) ||
      !program.addShaderFromSourceCode(QOpenGLShader::Fragment, fragmentHeader + fragmentShader) ||
      !program.link()) {
    qWarning("GlGraphRenderer: the drawing shaders do not build, nothing will be drawn: %s",
             qPrintable(program.log()));
    return false;
  }
  pictureProgram.bindAttributeLocation("corner", 0);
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
  // Every picture is drawn from this one quad: showing one uploads nothing but uniforms.
  const float unitSquare[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  pictureQuad.create();
  pictureQuad.bind();
  pictureQuad.allocate(unitSquare, int(sizeof unitSquare));
  pictureQuad.release();
  vertexArray.create();
  multiDrawArrays =
      reinterpret_cast<decltype(multiDrawArrays)>(context->getProcAddress("glMultiDrawArrays"));
  labelAtlas = std::make_unique<GlLabelAtlas>();
  labelAtlas->initialize();
  labelPlacer = std::make_unique<LabelPlacer>(*labelAtlas);
  ready = true;
  return true;
}

void GlGraphRenderer::beginFrame() {
  if (labelAtlas)
    labelAtlas->beginFrame();
  previousFrameUnchanged = !frameSources->changed();
  std::tie(changedAlone, changedNode) = frameSources->nodeValueSetAlone();
  std::swap(frameSources, previousFrameSources);
  frameSources->startFrame();
}

bool GlGraphRenderer::hasFrameChanged() const {
  return standInShown || frameSources->changed();
}

bool GlGraphRenderer::isTimeBudgetSpent() const {
  return pictureTimeBudget > 0 &&
         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - drawStart)
                 .count() >= pictureTimeBudget;
}

void GlGraphRenderer::draw(const GlGraphInputData& data, const Camera& viewCamera,
                           int surfaceHeight, double pixelRatio) {
  primitives = 0;
  uploaded = 0;
  standInShown = false;
  drawStart = std::chrono::steady_clock::now();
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
  frame.onScreen = true;
  for (int* box : {frame.viewport, frame.scissor}) {
    box[0] = x;
    box[1] = y;
    box[2] = width;
    box[3] = height;
  }

  focusNode = parameters->getFocusNode();
  const bool focused =
      focusNode.isValid() && parameters->getFocusReferenceAlpha() > 0 && graph->contains(focusNode);
  frame.surroundingsOpacity =
      surroundingsOpacity(graph, focusNode, parameters->getFocusReferenceAlpha());

  const QByteArray key = drawingKey(data, pixelRatio);
  const bool sameGraph = retained.graph == graph && retained.key == key && retained.usable;
  const bool sameScale = sameGraph && retained.pixelsPerUnit == frame.pixelsPerUnit;
  const bool scaleHolds = sameGraph && frame.pixelsPerUnit >= retained.lowestScale &&
                          frame.pixelsPerUnit < retained.highestScale;
  // What the retained frame holds every element of, for the pixel size of this frame: elements
  // grown to a pixel reach further once a pixel is larger.
  const float pixelGrowth =
      float(1 / frame.pixelsPerUnit - (sameGraph ? 1 / retained.pixelsPerUnit : 0));
  const BoundingBox held = pixelGrowth > 0 ? grown(retained.reach, -pixelGrowth) : retained.reach;
  // A fade step's new colour of the focus node is written in place while the surroundings fade as
  // they did: once they start or stop fading, the pictures take the focus out or back.
  const bool focusRecolored = focused && retained.focus.valid && changedNode == focusNode &&
                              changedAlone == graph->getProperty<ColorProperty>(VIEW_COLOR) &&
                              retained.surroundingsFaded == (frame.surroundingsOpacity < 1);
  const bool unchanged = previousFrameUnchanged || focusRecolored;
  if ((sameScale || scaleHolds) && unchanged &&
      retained.atlasGeneration == labelAtlas->generation() &&
      retained.pictureChanges == pictureChanges && held.isValid() &&
      held.contains(frame.visibleBox[0]) && held.contains(frame.visibleBox[1])) {
    if (previousFrameUnchanged || recolorFocus(graph, frame)) {
      frameSources->adopt(*previousFrameSources);
      for (const RetainedPiece& piece : retained.pieces)
        drawRanges(frame, piece.buffer.get(), piece.ranges, piece.spans);
      frameSources->takeCounts();
      return;
    }
  }
  // A frame drawn while the camera moves (at the scale of the one before, or at another that
  // its vertices held) holds a share of the view more on every side, so that the steps after it
  // can be drawn again as they are.
  const bool grow = sameScale || (sameGraph && retained.lowestScale < retained.highestScale);
  retained.pieces.clear();
  retained.vertexCount = 0;
  retained.usable = true;
  retained.focus = retained.focusLabel = RetainedSlot();
  frame.reachBox = frame.visibleBox;
  if (grow) {
    const Coord extra = (frame.visibleBox[1] - frame.visibleBox[0]) * float(retainedReachShare);
    frame.reachBox = BoundingBox(frame.visibleBox[0] - extra, frame.visibleBox[1] + extra);
  }
  pass = &frame;
  focusGraph = focused ? graph : nullptr;
  fading = focused;
  focusShownInContent = false;
  Level level;
  if (openLevel(graph, 1, 0, 0, parameters->getMetaNodeDepth(), level))
    appendLevel(level);
  pass = nullptr;
  fading = false;
  focusGraph = nullptr;
  if (focusShownInContent)
    retained.focus = retained.focusLabel = RetainedSlot();
  submit(frame);
  frameSources->takeCounts();
  retained.graph = graph;
  retained.key = key;
  retained.reach = frame.reachBox;
  retained.pixelsPerUnit = frame.pixelsPerUnit;
  retained.surroundingsFaded = frame.surroundingsOpacity < 1;
  retained.lowestScale = frame.lowestScale;
  retained.highestScale = frame.highestScale;
  retained.atlasGeneration = labelAtlas->generation();
  retained.pictureChanges = pictureChanges;
  retained.usable = retained.usable && !standInShown;
}

bool GlGraphRenderer::recolorFocus(Graph* graph, Pass& frame) {
  // The focus's fill, border and frame, then its label, built again as the frame built them.
  Pass body, label;
  for (Pass* rebuilt : {&body, &label}) {
    rebuilt->camera = frame.camera;
    rebuilt->visibleBox = rebuilt->reachBox = frame.visibleBox;
    rebuilt->pixelsPerUnit = frame.pixelsPerUnit;
    rebuilt->devicePixelRatio = frame.devicePixelRatio;
    rebuilt->withLabels = frame.withLabels;
  }
  pass = &body;
  focusGraph = graph;
  Level level;
  NodeLook look;
  const bool built = openLevel(graph, 1, 0, 0, parameters->getMetaNodeDepth(), level) &&
                     lookOf(level, focusNode, look) && look.fill.getA() > 0;
  if (built) {
    appendNodeBody(level, focusNode, look);
    pass = &label;
    if (pass->withLabels && level.label)
      appendNodeLabel(level, focusNode, look.shape, look.grownFill, look.metanode, look.empty,
                      contentTopOf(look));
  }
  pass = nullptr;
  focusGraph = nullptr;
  // The new colour takes the same vertices, or the frame is built again.
  const std::pair<const Pass*, const RetainedSlot*> parts[] = {{&body, &retained.focus},
                                                               {&label, &retained.focusLabel}};
  for (const auto& [rebuilt, slot] : parts)
    if (!built || !slot->valid || slot->piece >= retained.pieces.size() ||
        rebuilt->vertices.size() != slot->count ||
        (slot->count > 0 && !retained.pieces[slot->piece].buffer))
      return false;
  for (const auto& [rebuilt, slot] : parts) {
    if (slot->count == 0)
      continue;
    QOpenGLBuffer& buffer = *retained.pieces[slot->piece].buffer;
    buffer.bind();
    const int bytes = int(slot->count * sizeof(Vertex));
    buffer.write(int(slot->first * sizeof(Vertex)), rebuilt->vertices.data(), bytes);
    buffer.release();
    uploaded += std::size_t(bytes);
  }
  return true;
}

QByteArray GlGraphRenderer::drawingKey(const GlGraphInputData& data,
                                       double devicePixelRatio) const {
  QByteArray key;
  auto append = [&key](const auto& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
  };
  append(data.getMetaNodeRenderer());
  append(devicePixelRatio);
  append(pictureThreshold);
  key.append(data.getRenderingParameters()->key());
  return key;
}

void GlGraphRenderer::sendWhenFull() {
  if (pass->vertices.size() < verticesPerSubmission)
    return;
  submit(*pass);
  pass->vertices.clear();
  pass->ranges.clear();
  pass->spans.clear();
  pass->pointRanges = 0;
}

void GlGraphRenderer::submit(const Pass& drawn) {
  if (drawn.ranges.empty())
    return;
  QOpenGLBuffer* buffer = nullptr;
  const int bytes = int(drawn.vertices.size() * sizeof(Vertex));
  if (drawn.onScreen && retained.usable &&
      retained.vertexCount + drawn.vertices.size() > largestRetainedVertexCount) {
    retained.usable = false;
    retained.pieces.clear();
  }
  if (drawn.onScreen && retained.usable) {
    retained.vertexCount += drawn.vertices.size();
    RetainedPiece& piece = retained.pieces.emplace_back();
    piece.ranges = drawn.ranges;
    piece.spans = drawn.spans;
    if (bytes > 0) {
      piece.buffer = std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::VertexBuffer);
      piece.buffer->create();
      piece.buffer->setUsagePattern(QOpenGLBuffer::StaticDraw);
      piece.buffer->bind();
      piece.buffer->allocate(drawn.vertices.data(), bytes);
      buffer = piece.buffer.get();
    }
  } else if (bytes > 0) {
    vertexBuffer.bind();
    // New storage for every submission, so that writing does not wait for the GL to finish
    // drawing the previous one from the same buffer.
    vertexBuffer.allocate(drawn.vertices.data(), bytes);
    buffer = &vertexBuffer;
  }
  uploaded += std::size_t(bytes);
  drawRanges(drawn, buffer, drawn.ranges, drawn.spans);
}

void GlGraphRenderer::drawRanges(const Pass& drawn, QOpenGLBuffer* buffer,
                                 const std::vector<DrawRange>& ranges,
                                 const std::vector<Span>& spans) {
  const int x = drawn.viewport[0], y = drawn.viewport[1];
  const int width = drawn.viewport[2], height = drawn.viewport[3];
  const int* scissor = drawn.scissor;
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

  enum class Mode { NONE, PLAIN, PICTURE } mode = Mode::NONE;
  auto usePlain = [&]() {
    pictureProgram.release();
    program.bind();
    buffer->bind();
    program.setUniformValue("matrix", matrix);
    program.setUniformValue("atlas", 0);
    program.setUniformValue("pixelsPerUnit", float(drawn.pixelsPerUnit));
    program.setUniformValue("devicePixelRatio", float(drawn.devicePixelRatio));
    for (GLuint attribute : {0, 1, 2, 3, 4})
      glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, size)));
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, dx)));
    // Colours blend by their alpha; the frame's own alpha stays opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    mode = Mode::PLAIN;
  };
  auto usePicture = [&]() {
    program.release();
    pictureProgram.bind();
    pictureProgram.setUniformValue("matrix", matrix);
    pictureProgram.setUniformValue("picture", 0);
    for (GLuint attribute : {1, 2, 3, 4})
      glDisableVertexAttribArray(attribute);
    glEnableVertexAttribArray(0);
    pictureQuad.bind();
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    // Pictures hold premultiplied colours.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    mode = Mode::PICTURE;
  };
  glActiveTexture(GL_TEXTURE0);
  std::size_t sent = 0;
  // The view in the world, and the world's size of a framebuffer pixel there.
  const BoundingBox& view = drawn.visibleBox;
  const float pixel = float(1 / (drawn.pixelsPerUnit * drawn.devicePixelRatio));
  float plainOpacity = -1;
  for (const DrawRange& range : ranges) {
    const float opacity = range.fades ? drawn.surroundingsOpacity : 1;
    if (range.texture != 0) {
      if (mode != Mode::PICTURE)
        usePicture();
      glBindTexture(GL_TEXTURE_2D, range.texture);
      pictureProgram.setUniformValue("opacity", opacity);
      const QRectF& placed = range.placement;
      pictureProgram.setUniformValue("placement", float(placed.x()), float(placed.y()),
                                     float(placed.width()), float(placed.height()));
    } else {
      if (mode != Mode::PLAIN)
        usePlain();
      if (opacity != plainOpacity) {
        program.setUniformValue("opacity", opacity);
        plainOpacity = opacity;
      }
      if (range.atlas != 0)
        glBindTexture(GL_TEXTURE_2D, range.atlas);
    }
    std::size_t count = range.count;
    if (range.spanCount == 0) {
      glDrawArrays(range.mode, GLint(range.first), GLsizei(range.count));
    } else {
      // The spans that meet the view, those next to each other joined.
      firsts.clear();
      counts.clear();
      count = 0;
      for (std::size_t i = range.firstSpan; i < range.firstSpan + range.spanCount; ++i) {
        const Span& span = spans[i];
        // Half the largest point, and a pixel for lines along the border.
        const float reach = span.largestPoint / 2 + pixel;
        if (span.high[0] + reach < view[0][0] || span.low[0] - reach > view[1][0] ||
            span.high[1] + reach < view[0][1] || span.low[1] - reach > view[1][1])
          continue;
        if (!firsts.empty() && GLsizei(span.first) == firsts.back() + counts.back()) {
          counts.back() += GLsizei(span.count);
        } else {
          firsts.push_back(GLint(span.first));
          counts.push_back(GLsizei(span.count));
        }
        count += span.count;
      }
      if (firsts.size() == 1)
        glDrawArrays(range.mode, firsts[0], counts[0]);
      else if (multiDrawArrays && !firsts.empty())
        multiDrawArrays(range.mode, firsts.data(), counts.data(), GLsizei(firsts.size()));
      else
        for (std::size_t i = 0; i < firsts.size(); ++i)
          glDrawArrays(range.mode, firsts[i], counts[i]);
    }
    sent += range.mode == GL_TRIANGLES ? count / 3 : range.mode == GL_LINES ? count / 2 : count;
  }
  if (drawn.onScreen)
    primitives += sent;
  glBindTexture(GL_TEXTURE_2D, 0);
  for (GLuint attribute : {0, 1, 2, 3, 4})
    glDisableVertexAttribArray(attribute);
  QOpenGLBuffer::release(QOpenGLBuffer::VertexBuffer);
  program.release();
  pictureProgram.release();
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

LevelCache* GlGraphRenderer::cacheOf(Graph* graph) {
  std::unique_ptr<LevelCache>& cache = caches[graph];
  if (!cache)
    cache = std::make_unique<LevelCache>(graph, ++cachesMade);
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
  level.fontSize = existingProperty<DoubleProperty>(graph, VIEW_FONT_SIZE);
  level.labelColor = existingProperty<ColorProperty>(graph, VIEW_LABEL_COLOR);
  level.edgeSpline = existingProperty<BooleanProperty>(graph, VIEW_EDGE_SPLINE);
  level.edgeWidth = existingProperty<DoubleProperty>(graph, VIEW_EDGE_WIDTH);
  level.sourceArrow = existingProperty<StringProperty>(graph, VIEW_SOURCE_ARROW);
  level.targetArrow = existingProperty<StringProperty>(graph, VIEW_TARGET_ARROW);
  level.defaultFontSize = defaultFontSize(graph, level.fontSize, level.size);
  level.scale = scale;
  level.offsetX = offsetX;
  level.offsetY = offsetY;
  // The visible part of the world in this graph's own coordinates, and its pixel size there.
  const BoundingBox& visible = pass->visibleBox;
  level.visible = BoundingBox(
      Coord(float((visible[0][0] - offsetX) / scale), float((visible[0][1] - offsetY) / scale), 0),
      Coord(float((visible[1][0] - offsetX) / scale), float((visible[1][1] - offsetY) / scale), 0));
  const BoundingBox& reach = pass->reachBox.isValid() ? pass->reachBox : visible;
  level.reach = BoundingBox(
      Coord(float((reach[0][0] - offsetX) / scale), float((reach[0][1] - offsetY) / scale), 0),
      Coord(float((reach[1][0] - offsetX) / scale), float((reach[1][1] - offsetY) / scale), 0));
  level.pixelsPerUnit = pass->pixelsPerUnit * scale;
  level.depth = depth;

  level.cache = cacheOf(graph);
  LevelCache::Sources sources;
  sources.indexed = {graph, level.layout, level.size, level.rotation};
  if (level.shape)
    sources.indexed.push_back(const_cast<StringProperty*>(level.shape));
  // A level may show thousands of contents: each source is told from the others by a set.
  std::unordered_set<const Observable*> listed(sources.indexed.begin(), sources.indexed.end());
  auto addDrawn = [&](const Observable* object) {
    if (object && listed.insert(object).second)
      sources.drawnOnly.push_back(const_cast<Observable*>(object));
  };
  for (const Observable* object : {static_cast<const Observable*>(level.color),
                                   static_cast<const Observable*>(level.borderColor),
                                   static_cast<const Observable*>(level.borderWidth),
                                   static_cast<const Observable*>(level.borderStyle),
                                   static_cast<const Observable*>(level.edgeSpline),
                                   static_cast<const Observable*>(level.edgeWidth),
                                   static_cast<const Observable*>(level.sourceArrow),
                                   static_cast<const Observable*>(level.targetArrow)})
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
  frameSources->addGraph(graph);
  for (Observable* source : sources.drawnOnly)
    if (Graph* content = dynamic_cast<Graph*>(source))
      frameSources->addGraph(content);
  return true;
}

void GlGraphRenderer::appendLevel(const Level& level) {
  const LevelIndex& index = level.cache->getIndex();
  // A content may hold the focus node too, drawn there with its colour as well.
  if (focusGraph && !(level.graph == focusGraph && level.scale == 1) &&
      level.graph->contains(focusNode))
    focusShownInContent = true;
  // Elements grown to a pixel reach half a pixel beyond their boxes. How the level is drawn
  // depends on what is visible, what is sent on all that the pass reaches.
  const float pixel = float(1 / level.pixelsPerUnit);
  const BoundingBox seen = grown(level.reach, pixel);
  // A metanode's label may stand above its box and reach beyond its sides: a node just outside
  // the view may show its label inside.
  const BoundingBox labelled =
      pass->withLabels && level.label
          ? grown(seen, float(aboveBoxFontSizes / 2 * level.defaultFontSize))
          : seen;
  std::vector<unsigned int> positions;
  if (pictureThreshold > 0 && elementsNear(level, grown(level.visible, pixel)) > pictureThreshold &&
      appendPicture(level)) {
    // Labels that set no size share the level's; the others may be of any size.
    const bool labelsPossible =
        pass->withLabels && level.label &&
        (level.fontSize ||
         !shorterThan(level, level.defaultFontSize, parameters->getMinimumLabelPixelSize()));
    if (labelsPossible)
      index.nodesMeeting(labelled, positions);
    // The picture, without the focus node, fades whole; the focus node is drawn over it. A fade
    // step looks for that one node only, not among every node in view.
    std::vector<unsigned int> focusPositions;
    if (pass->surroundingsOpacity < 1 && isFocus(level, focusNode)) {
      const unsigned int focus = index.positionOf(focusNode);
      positions.erase(std::remove(positions.begin(), positions.end(), focus), positions.end());
      if (focus != UINT_MAX && index.nodeMeets(focus, labelled))
        focusPositions.push_back(focus);
    }
    if (labelsPossible)
      appendNodes(level, positions, true);
    appendNodes(level, focusPositions, false);
    return;
  }
  if (parameters->isDisplayEdges()) {
    // Parallel edges bow and edge labels stand beside their edges, beyond the edges' boxes.
    index.edgesMeeting(grown(seen, float(2 * parallelEdgeFontSizes * level.defaultFontSize)),
                       positions);
    appendEdges(level, positions);
  }
  if (parameters->isDisplayNodes()) {
    index.nodesMeeting(labelled, positions);
    appendNodes(level, positions, false);
  }
}

std::size_t GlGraphRenderer::elementsNear(const Level& level, const BoundingBox& box) const {
  const LevelIndex& index = level.cache->getIndex();
  std::size_t count = index.countNear(box);
  if (!metaNodeRenderer || !parameters->isDisplayMetaNodes() || level.depth == 0)
    return count;
  for (unsigned int position : index.metaNodes()) {
    if (count > pictureThreshold)
      break;
    const BoundingBox nodeBox = index.nodeBox(position);
    const node n = index.nodeAt(position);
    if (!box.contains(nodeBox[0]) || !box.contains(nodeBox[1]) || isFocus(level, n) ||
        !level.graph->contains(n) ||
        std::max(nodeBox.width(), nodeBox.height()) * level.pixelsPerUnit < contentPixels)
      continue;
    if (const Graph* content = level.graph->getMetaGraph(n))
      count += content->numberOfNodes() + content->numberOfEdges();
  }
  return count;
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
    width = clampedInteger(std::ceil(drawing.width() * scale), 0, largestPictureSide) +
            2 * pictureMarginPixels;
    height = clampedInteger(std::ceil(drawing.height() * scale), 0, largestPictureSide) +
             2 * pictureMarginPixels;
    if (width <= largestPictureSide && height <= largestPictureSide)
      break;
    scale = 0;
  }
  if (!(scale > 0) || !std::isfinite(scale))
    return false;
  // The frame shows this picture while the same power of two is the nearest.
  const double toFramebuffer = level.scale * pass->devicePixelRatio;
  pass->lowestScale =
      std::max(pass->lowestScale, std::nextafter(std::exp2(exponent - 0.5) / toFramebuffer,
                                                 std::numeric_limits<double>::infinity()));
  pass->highestScale = std::min(pass->highestScale, std::exp2(exponent + 0.5) / toFramebuffer);
  unsigned int signature = level.depth * 16 + (parameters->isDisplayNodes() ? 1 : 0) +
                           (parameters->isDisplayEdges() ? 2 : 0) +
                           (parameters->isDisplayMetaNodes() ? 4 : 0) + (metaNodeRenderer ? 8 : 0);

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
  node leftOut = pass->surroundingsOpacity < 1 && level.graph == focusGraph ? focusNode : node();
  prepare(level, *picture, signature, leftOut);
  picture->lastUse = ++pictureUses;
  // While a picture is not whole, and the draw has a time budget, the whole picture nearest in
  // scale that covers the drawing stands in; none does when the drawing itself changed so much
  // that every picture is drawn afresh. Without a stand-in, the picture is drawn whole at once.
  LevelPicture* standIn = nullptr;
  if (!picture->isWhole() && pictureTimeBudget > 0) {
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
    repaintPicture(level, *picture, !standIn);
  if (!picture->isWhole() && standIn) {
    if (!standIn->staleParts.empty())
      repaintPicture(level, *standIn, true);
    standIn->lastUse = ++pictureUses;
    picture = standIn;
    standInShown = true;
  }
  if (!picture->framebuffer)
    return false;

  const BoundingBox& covered = picture->covered;
  const QRectF placement(level.offsetX + covered[0][0] * level.scale,
                         level.offsetY + covered[0][1] * level.scale, covered.width() * level.scale,
                         covered.height() * level.scale);
  pass->ranges.push_back(
      {GL_TRIANGLES, 0, 6, picture->framebuffer->texture(), 0, fading, placement});
  return true;
}

void GlGraphRenderer::prepare(const Level& level, LevelPicture& picture, unsigned int signature,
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

void GlGraphRenderer::repaintPicture(const Level& level, LevelPicture& picture, bool whole) {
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

  Pass* outer = pass;
  // A picture is kept whole; the frame that shows it fades it.
  const bool frameFading = fading;
  fading = false;
  leftOutOfPicture = picture.leftOut;
  // The picture's own level, drawn element by element, seen whole by the picture's camera.
  Pass repaint;
  repaint.camera = &pictureCamera;
  repaint.pixelsPerUnit = picture.scale;
  repaint.devicePixelRatio = 1;
  repaint.withLabels = false;
  repaint.visibleBox = picture.covered;
  const int viewport[4] = {0, 0, picture.width, picture.height};
  std::copy(viewport, viewport + 4, repaint.viewport);
  pass = &repaint;
  Level drawn;
  if (openLevel(level.graph, 1, 0, 0, level.depth, drawn)) {
    // Changed parts are drawn at once, so that a change shows in the next frame; a tile at
    // least goes on with the picture, whatever the budget.
    for (const QRect& part : parts)
      paintPicturePart(drawn, picture, part);
    while (!picture.pendingTiles.empty()) {
      paintPicturePart(drawn, picture, picture.pendingTiles.back());
      picture.pendingTiles.pop_back();
      if (!whole && isTimeBudgetSpent())
        break;
    }
  }
  pass = outer;
  fading = frameFading;
  leftOutOfPicture = node();
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFramebuffer));
  glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
}

void GlGraphRenderer::paintPicturePart(Level& level, const LevelPicture& picture,
                                       const QRect& pixels) {
  glEnable(GL_SCISSOR_TEST);
  glScissor(pixels.x(), pixels.y(), pixels.width(), pixels.height());
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  // Everything that reaches into the part, drawn whole in the graph's order, clipped to it.
  const int scissor[4] = {pixels.x(), pixels.y(), pixels.width(), pixels.height()};
  std::copy(scissor, scissor + 4, pass->scissor);
  level.reach = level.visible = areaOf(picture, pixels);
  pass->visibleBox = pass->reachBox = level.visible;
  std::size_t threshold = pictureThreshold;
  pictureThreshold = 0;
  appendLevel(level);
  pictureThreshold = threshold;
  submit(*pass);
  pass->vertices.clear();
  pass->ranges.clear();
  pass->spans.clear();
  pass->pointRanges = 0;
}

void GlGraphRenderer::appendEdges(const Level& level, const std::vector<unsigned int>& positions) {
  const LevelIndex& index = level.cache->getIndex();
  std::vector<edge> edges(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i)
    edges[i] = index.edgeAt(positions[i]);
  std::vector<ParallelEdge> parallels;
  findParallelEdges(level.graph, level.layout, edges, parallels);
  // Hairlines go first and the edges' triangles (wide lines, heads, labels) after them all, so
  // that a level's edges take two draw ranges instead of two per edge.
  edgeOverlay.clear();
  deferTriangles = true;
  auto parallel = parallels.begin();
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const std::pair<node, node>& ends = level.graph->endsOfOwnEdge(edges[i]);
    double offset = 0;
    if (parallel != parallels.end() && parallel->place == i)
      offset = (parallel++)->offset(level.defaultFontSize);
    appendEdge(level, edges[i], ends.first, ends.second, offset);
    // The triangles kept back go after every hairline, whatever is sent meanwhile.
    sendWhenFull();
  }
  deferTriangles = false;
  for (std::size_t i = 0; i < edgeOverlay.size(); ++i) {
    const Vertex& vertex = edgeOverlay[i].vertex;
    appendVertex(GL_TRIANGLES, vertex.x, vertex.y,
                 Color(vertex.color[0], vertex.color[1], vertex.color[2], vertex.color[3]),
                 vertex.size, edgeOverlay[i].atlas, vertex.u, vertex.v, vertex.dx, vertex.dy);
    if (i % 3 == 2)
      sendWhenFull();
  }
}

void GlGraphRenderer::appendEdge(const Level& level, edge e, node source, node target,
                                 double offset) {
  beginElement();
  const Coord& from = level.layout->getNodeValue(source);
  const Coord& to = level.layout->getNodeValue(target);
  if (!finite(from) || !finite(to))
    return;
  Color edgeColor = level.color->getEdgeValue(e);
  if (edgeColor.getA() == 0)
    return;
  edgeBends.clear();
  for (const Coord& bend : level.layout->getEdgeValue(e)) {
    if (!finite(bend))
      return;
    edgeBends.emplace_back(bend[0], bend[1]);
  }

  auto shapeOf = [&](node n) {
    NodeShape::Kind kind =
        level.shape ? NodeShape::kindNamed(level.shape->getNodeValue(n)) : NodeShape::Rectangle;
    return NodeShape(kind, level.layout->getNodeValue(n), level.size->getNodeValue(n),
                     level.rotation->getNodeValue(n));
  };
  EdgeRoute route;
  if (!EdgeRoute::between(shapeOf(source), shapeOf(target), edgeBends,
                          level.edgeSpline && level.edgeSpline->getEdgeValue(e), offset, route))
    return;

  double width = level.edgeWidth ? level.edgeWidth->getEdgeValue(e) : 0;
  if (!std::isfinite(width))
    width = 0;
  // Nothing is thinner than a pixel: a line up to a pixel wide is a hairline.
  EdgeFigure::Style style;
  style.hairline = shorterThan(level, width, 1, true);
  if (style.hairline)
    width = 1 / level.pixelsPerUnit;
  style.halfWidth = width / 2;
  style.pattern = EdgeFigure::patternNamed(level.borderStyle ? level.borderStyle->getEdgeValue(e)
                                                             : std::string());
  style.sourceArrow = level.sourceArrow ? ArrowHead::kindNamed(level.sourceArrow->getEdgeValue(e))
                                        : ArrowHead::Kind::None;
  style.targetArrow = level.targetArrow ? ArrowHead::kindNamed(level.targetArrow->getEdgeValue(e))
                                        : ArrowHead::Kind::None;
  const bool heads =
      style.sourceArrow != ArrowHead::Kind::None || style.targetArrow != ArrowHead::Kind::None;
  const double fontArrowLength = arrowFontShare * level.defaultFontSize;
  style.arrowLength = std::max(fontArrowLength, arrowLineWidths * width);
  // A hairline's pattern, outlined heads and heads as long as a few of its widths are sized in
  // pixels.
  if (style.hairline && (style.pattern != EdgeFigure::Pattern::Solid ||
                         (heads && (ArrowHead::isStroked(style.sourceArrow) ||
                                    ArrowHead::isStroked(style.targetArrow) ||
                                    shorterThan(level, fontArrowLength, arrowLineWidths)))))
    holdsAtItsScaleOnly();
  // Heads too small to tell apart are left out.
  if (heads && shorterThan(level, style.arrowLength, smallestArrowPixels))
    style.sourceArrow = style.targetArrow = ArrowHead::Kind::None;
  // The route is cut at the ends already.
  EdgeFigure figure(std::move(route), QPolygonF(), QPolygonF(), style);
  if (figure.isEmpty())
    return;
  // An edge shorter than a pixel lets through what it does not cover, as small nodes do, so that
  // a dense drawing keeps its density at any scale and in its pictures: the shader scales its
  // alpha by its length on screen.
  const float length = float(figure.length() * level.scale);
  for (const QPointF& p : figure.segments())
    appendVertex(GL_LINES, float(level.offsetX + p.x() * level.scale),
                 float(level.offsetY + p.y() * level.scale), edgeColor, length);
  for (const QPointF& p : figure.triangles())
    appendVertex(GL_TRIANGLES, float(level.offsetX + p.x() * level.scale),
                 float(level.offsetY + p.y() * level.scale), edgeColor, length);

  if (!level.label || !pass->withLabels)
    return;
  const std::string& text = level.label->getEdgeValue(e);
  if (text.empty())
    return;
  double fontSize = level.fontSize ? level.fontSize->getEdgeValue(e) : 0;
  if (!(fontSize > 0) || !std::isfinite(fontSize))
    fontSize = edgeLabelShare * level.defaultFontSize;
  int lines = 1 + int(std::count(text.begin(), text.end(), '\n'));
  PlacedLabel quad;
  if (!layOutLabel(level, text, fontSize, edgeLabelWidths * fontSize,
                   lines * lineFontSizes * fontSize, quad))
    return;
  Color textColor = level.labelColor ? level.labelColor->getEdgeValue(e) : Color(40, 40, 40, 255);
  // Fades with its edge, and with the share of a pixel that a short one covers.
  double covered = 1;
  if (shorterThan(level, figure.length(), 1)) {
    holdsAtItsScaleOnly();
    covered = figure.length() * level.pixelsPerUnit;
  }
  textColor.setA(
      static_cast<unsigned char>(std::lround(textColor.getA() * edgeColor.getA() * covered / 255)));
  // Beside the middle of the route, on its upper side, clear of the line: of a hairline, by
  // half a pixel.
  QPointF direction;
  QPointF middle = figure.middle(&direction);
  QPointF side(-direction.y(), direction.x());
  if (side.y() < 0 || (side.y() == 0 && side.x() < 0))
    side = -side;
  const double halfLine = style.hairline ? 0 : width / 2;
  const QPointF pixelsAside = style.hairline ? side / 2 : QPointF();
  double clearance = halfLine + 0.25 * fontSize + std::abs(side.x()) * quad.rect.width() / 2 +
                     std::abs(side.y()) * quad.rect.height() / 2;
  QPointF centre = middle + side * clearance;
  appendLabelQuad(level, quad, centre.x(), centre.y(), textColor, pixelsAside);
}

bool GlGraphRenderer::lookOf(const Level& level, node n, NodeLook& look) {
  const Coord& position = level.layout->getNodeValue(n);
  Size nodeSize = level.size->getNodeValue(n);
  double degrees = level.rotation->getNodeValue(n);
  NodeShape::Kind kind =
      level.shape ? NodeShape::kindNamed(level.shape->getNodeValue(n)) : NodeShape::Rectangle;
  NodeShape trueShape(kind, position, nodeSize, degrees);
  if (!trueShape.isFinite())
    return false;
  look.box = trueShape.boundingBox();
  // Nothing is thinner than a pixel on screen. A node grown to a pixel lets through what it does
  // not cover, so that a dense drawing keeps its true density at any scale (and its pictures
  // look the same at theirs); a side of no length is a hairline, drawn whole.
  const bool thinWidth = shorterThan(level, 2 * trueShape.halfWidth(), 1);
  const bool thinHeight = shorterThan(level, 2 * trueShape.halfHeight(), 1);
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

void GlGraphRenderer::appendNodeBody(const Level& level, node n, const NodeLook& look) {
  appendNode(level, n, look);
  if (look.metanode && !shorterThan(level, look.across, outlinePixels))
    appendMetaNodeCue(level, look.shape, look.fill, look.empty);
}

void GlGraphRenderer::appendNodes(const Level& level, const std::vector<unsigned int>& positions,
                                  bool labelsOnly) {
  bool showContent =
      !labelsOnly && metaNodeRenderer && parameters->isDisplayMetaNodes() && level.depth > 0;
  StringProperty* label = pass->withLabels ? level.label : nullptr;
  const LevelIndex& index = level.cache->getIndex();
  NodeLook look;
  for (unsigned int indexed : positions) {
    node n = index.nodeAt(indexed);
    if (leftOutOfPicture.isValid() && n == leftOutOfPicture && isFocus(level, n))
      continue;
    // The focus node and its content keep their alpha while the rest fades.
    const bool focus = isFocus(level, n);
    const QScopedValueRollback<bool> focusFading(fading, fading && !focus);
    if (!lookOf(level, n, look))
      continue;
    // Where a fading focus's own vertices go among those retained, so that a fade step can write
    // its new colour there.
    const bool slotted = focus && pass->onScreen;
    auto slotFrom = [&](std::size_t first) {
      return RetainedSlot{retained.pieces.size(), first, pass->vertices.size() - first, true};
    };
    const std::size_t bodyFirst = pass->vertices.size();
    if (look.fill.getA() > 0 && !labelsOnly)
      appendNodeBody(level, n, look);
    if (slotted)
      retained.focus = slotFrom(bodyFirst);
    if (showContent && look.metanode && !look.empty &&
        !shorterThan(level, look.across, contentPixels))
      appendContent(level, look.box, look.metaGraph);
    const std::size_t labelFirst = pass->vertices.size();
    if (label && look.fill.getA() > 0) {
      appendNodeLabel(level, n, look.shape, look.grownFill, look.metanode,
                      look.empty && !labelsOnly, contentTopOf(look));
      // It fades as much as its node lets through.
      if (look.thin && pass->vertices.size() > labelFirst)
        holdsAtItsScaleOnly();
    }
    if (slotted)
      retained.focusLabel = slotFrom(labelFirst);
    sendWhenFull();
  }
}

float GlGraphRenderer::surroundingsOpacity(Graph* graph, node focus, float referenceAlpha) {
  if (!focus.isValid() || !(referenceAlpha > 0) || !graph->contains(focus))
    return 1;
  ColorProperty* color = graph->getProperty<ColorProperty>(VIEW_COLOR);
  if (!color)
    return 1;
  return std::clamp(float(color->getNodeValue(focus).getA()) / referenceAlpha, 0.f, 1.f);
}

BoundingBox GlGraphRenderer::outlineBox(const Level& level, node n) {
  NodeShape::Kind kind =
      level.shape ? NodeShape::kindNamed(level.shape->getNodeValue(n)) : NodeShape::Rectangle;
  return NodeShape(kind, level.layout->getNodeValue(n), level.size->getNodeValue(n),
                   level.rotation->getNodeValue(n))
      .boundingBox();
}

bool GlGraphRenderer::isFocus(const Level& level, node n) const {
  return level.graph == focusGraph && n == focusNode && level.scale == 1 && level.offsetX == 0 &&
         level.offsetY == 0;
}

void GlGraphRenderer::appendNode(const Level& level, node n, const NodeLook& look) {
  beginElement();
  const NodeShape& shape = look.shape;
  const double across = look.across;
  bool squareRectangle =
      shape.kind() == NodeShape::Rectangle && !shape.isTurned() &&
      std::abs(shape.halfWidth() - shape.halfHeight()) <= 1e-3f * shape.halfWidth();
  const bool small = shorterThan(level, across, outlinePixels);
  if (pass->pointRanges < maximumPointRanges && small &&
      (squareRectangle || shorterThan(level, across, pointPixels))) {
    if (pass->ranges.empty() || pass->ranges.back().mode != GL_POINTS)
      ++pass->pointRanges;
    // The shader grows it to a pixel and lets through what it does not cover.
    Coord center = shape.toWorld(0, 0);
    appendVertex(GL_POINTS, float(level.offsetX + center[0] * level.scale),
                 float(level.offsetY + center[1] * level.scale), look.fill,
                 float(across * level.scale), 0, -1, float(look.minorSide * level.scale));
    return;
  }
  // A polygon grown to a pixel is drawn at its scale.
  if (look.thin)
    holdsAtItsScaleOnly();
  const Color& fill = look.grownFill;

  shape.outline(outlinePoints);
  auto toWorld = [&](const Coord& p, std::vector<float>& out) {
    out.push_back(float(level.offsetX + p[0] * level.scale));
    out.push_back(float(level.offsetY + p[1] * level.scale));
  };
  outerOutline.clear();
  // A small node needs few corners: the 64 points of an ellipse a few pixels across make
  // triangles that no pixel shows, and a frame full of them costs several times more.
  // Only an outline of many points (an ellipse, a rounded shape) keeps fewer below 24 pixels.
  size_t corners = outlinePoints.size();
  if (small)
    corners = smallNodeCorners;
  else if (outlinePoints.size() >= 4 * smallNodeCorners &&
           shorterThan(level, across, 3 * outlinePixels))
    corners = 2 * smallNodeCorners;
  size_t step = std::max<size_t>(1, outlinePoints.size() / corners);
  for (size_t i = 0; i < outlinePoints.size(); i += step)
    toWorld(outlinePoints[i], outerOutline);

  double widthValue = level.borderWidth ? level.borderWidth->getNodeValue(n) : 0;
  if (!std::isfinite(widthValue))
    widthValue = 0;
  Color border = darker(fill);
  if (level.borderColor) {
    // A border fades with its node.
    border = level.borderColor->getNodeValue(n);
    border.setA(static_cast<unsigned char>(border.getA() * fill.getA() / 255));
  }
  if (widthValue < 0 || small) {
    appendPolygon(outerOutline, fill);
  } else {
    // A pixel, or the width set in the level's units; at most a share of the node's smaller half
    // side, but a pixel at least for that.
    const double largest = largestBorderShare * std::min(shape.halfWidth(), shape.halfHeight());
    double width = 0, pixels = 0;
    if (!(widthValue > 0))
      pixels = 1;
    else if (!shorterThan(level, largest, 1))
      width = std::min(widthValue, largest);
    else if (shorterThan(level, widthValue, 1))
      width = widthValue;
    else
      pixels = 1;
    insetOutline(outerOutline, width * level.scale, pixels, innerOutline, innerOffsets);
    std::string style = level.borderStyle ? level.borderStyle->getNodeValue(n) : std::string();
    bool dashed = style == LINE_STYLE_DASHED, dotted = style == LINE_STYLE_DOTTED;
    if (dashed || dotted) {
      // Dashes and gaps are measured in pixels along the outline.
      holdsAtItsScaleOnly();
      const double borderPixels = width * level.pixelsPerUnit + pixels;
      // The fill runs under the gaps.
      appendPolygon(outerOutline, fill);
      double dash = dotted ? borderPixels : std::max(dashWidths * borderPixels, shortestDashPixels);
      double gap = (dotted ? dotGapWidths : dashGapWidths) * borderPixels;
      appendBorder(outerOutline, innerOutline, innerOffsets, border, dash, std::max(gap, 1.0));
    } else {
      appendBorder(outerOutline, innerOutline, innerOffsets, border, 0, 0);
      appendPolygon(innerOutline, fill, &innerOffsets);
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
      toWorld(p, flap);
    appendPolygon(flap, border);
  }
}

void GlGraphRenderer::appendBorder(const std::vector<float>& outer, const std::vector<float>& inner,
                                   const std::vector<float>& innerOffsets, const Color& color,
                                   double dashPixels, double gapPixels) {
  size_t count = outer.size() / 2;
  // Pixels along the outline so far, so that dashes run on from side to side.
  double travelled = 0;
  double period = dashPixels + gapPixels;
  // A corner of the band: where it lies, and how far pixels move it.
  struct Corner {
    float x, y, dx, dy;
  };
  auto appendQuad = [&](const Corner& a, const Corner& b, const Corner& c, const Corner& d) {
    for (const Corner* corner : {&a, &b, &c, &a, &c, &d})
      appendVertex(GL_TRIANGLES, corner->x, corner->y, color, 0, 0, -1, 0, corner->dx, corner->dy);
  };
  for (size_t i = 0; i < count; ++i) {
    size_t j = (i + 1) % count;
    const Corner a{outer[2 * i], outer[2 * i + 1], 0, 0};
    const Corner b{outer[2 * j], outer[2 * j + 1], 0, 0};
    const Corner c{inner[2 * j], inner[2 * j + 1], innerOffsets[2 * j], innerOffsets[2 * j + 1]};
    const Corner d{inner[2 * i], inner[2 * i + 1], innerOffsets[2 * i], innerOffsets[2 * i + 1]};
    if (!(period > 0)) {
      appendQuad(a, b, c, d);
      continue;
    }
    double sidePixels = std::hypot(b.x - a.x, b.y - a.y) * pass->pixelsPerUnit;
    if (!(sidePixels > 0))
      continue;
    auto along = [](const Corner& p, const Corner& q, double t) {
      auto between = [t](float from, float to) { return float(from + (to - from) * t); };
      return Corner{between(p.x, q.x), between(p.y, q.y), between(p.dx, q.dx), between(p.dy, q.dy)};
    };
    for (double dashStart = std::floor(travelled / period) * period;
         dashStart < travelled + sidePixels; dashStart += period) {
      double from = (std::max(dashStart, travelled) - travelled) / sidePixels;
      double to =
          (std::min(dashStart + dashPixels, travelled + sidePixels) - travelled) / sidePixels;
      if (!(to > from))
        continue;
      appendQuad(along(a, b, from), along(a, b, to), along(d, c, to), along(d, c, from));
    }
    travelled += sidePixels;
  }
}

BoundingBox GlGraphRenderer::contentBox(Graph* metaGraph) {
  return cacheOf(metaGraph)->nodesBox(metaGraph->getProperty<LayoutProperty>(VIEW_LAYOUT),
                                      metaGraph->getProperty<SizeProperty>(VIEW_SIZE),
                                      metaGraph->getProperty<DoubleProperty>(VIEW_ROTATION));
}

void GlGraphRenderer::appendContent(const Level& level, const BoundingBox& nodeBox,
                                    Graph* metaGraph) {
  BoundingBox content = contentBox(metaGraph);
  double scale = 0, offsetX = 0, offsetY = 0;
  // Inset by the margin that framing the meta-graph leaves, so that the content lies where the
  // meta-graph's own view puts it once the camera frames the node.
  if (!NodeShape::placeContent(nodeBox, withDrawingMargin(content), scale, offsetX, offsetY))
    return;
  Level inner;
  if (openLevel(metaGraph, level.scale * scale, level.offsetX + level.scale * offsetX,
                level.offsetY + level.scale * offsetY, level.depth - 1, inner))
    appendLevel(inner);
}

double GlGraphRenderer::contentTopOf(const NodeLook& look) {
  const BoundingBox& box = look.box;
  double top = box[1][1] - DRAWING_MARGIN_SHARE * (box[1][1] - box[0][1]);
  if (look.metanode && !look.empty) {
    double scale = 0, offsetX = 0, offsetY = 0;
    BoundingBox content = contentBox(look.metaGraph);
    if (NodeShape::placeContent(box, withDrawingMargin(content), scale, offsetX, offsetY))
      top = offsetY + scale * content[1][1];
  }
  return top;
}

void GlGraphRenderer::appendMetaNodeCue(const Level& level, const NodeShape& shape,
                                        const Color& fill, bool empty) {
  shape.outline(outlinePoints);
  outerOutline.clear();
  for (const Coord& p : outlinePoints) {
    outerOutline.push_back(float(level.offsetX + p[0] * level.scale));
    outerOutline.push_back(float(level.offsetY + p[1] * level.scale));
  }
  // Within half of the margin kept around the content, so the frame never covers it; two to
  // five pixels, enough to be seen on a small metanode without weighing on a large one.
  const double frame = metaNodeFrameShare * 2 * std::min(shape.halfWidth(), shape.halfHeight());
  double width = 0, pixels = 0;
  if (shorterThan(level, frame, 2))
    pixels = 2;
  else if (!shorterThan(level, frame, 5, true))
    pixels = 5;
  else
    width = frame;
  insetOutline(outerOutline, width * level.scale, pixels, innerOutline, innerOffsets);
  Color shade(fill.getR() * 4 / 5, fill.getG() * 4 / 5, fill.getB() * 4 / 5, fill.getA());
  if (empty) {
    // Dashes are measured in pixels along the outline.
    holdsAtItsScaleOnly();
    const double framePixels = width * level.pixelsPerUnit + pixels;
    appendBorder(outerOutline, innerOutline, innerOffsets, shade, 3 * framePixels, 2 * framePixels);
  } else {
    appendBorder(outerOutline, innerOutline, innerOffsets, shade, 0, 0);
  }
}

bool GlGraphRenderer::layOutLabel(const Level& level, const std::string& text, double fontSize,
                                  double maximumWidth, double maximumHeight, PlacedLabel& quad) {
  // A label too small to read at this scale is at every smaller one; one that can be read holds
  // while its text keeps its raster size.
  const double minimumPixels = parameters->getMinimumLabelPixelSize();
  if (!labelPlacer || text.empty() || shorterThan(level, fontSize, minimumPixels))
    return false;
  // Its quad holds while its text is rasterised at the same size.
  double above = 0, upTo = 0;
  GlLabelAtlas::rasterSizeSpan(fontSize * level.pixelsPerUnit, above, upTo);
  shorterThan(level, fontSize, above, true);
  shorterThan(level, fontSize, upTo, true);
  LabelPlacer::Quad placed;
  if (!labelPlacer->layOut(text, fontSize, level.pixelsPerUnit, maximumWidth, maximumHeight,
                           minimumPixels, placed))
    return false;
  quad.texture = placed.texture;
  quad.rect = placed.rect;
  quad.coordinates = placed.coordinates;
  return true;
}

void GlGraphRenderer::appendLabelQuad(const Level& level, const PlacedLabel& quad, double x,
                                      double y, const Color& color, QPointF pixelOffset) {
  if (color.getA() == 0)
    return;
  float left = float(level.offsetX + (x + quad.rect.left()) * level.scale);
  float right = float(level.offsetX + (x + quad.rect.right()) * level.scale);
  float bottom = float(level.offsetY + (y + quad.rect.top()) * level.scale);
  float top = float(level.offsetY + (y + quad.rect.bottom()) * level.scale);
  // Texture rows run downwards from the text's top.
  float u0 = float(quad.coordinates.left()), u1 = float(quad.coordinates.right());
  float v0 = float(quad.coordinates.top()), v1 = float(quad.coordinates.bottom());
  const float corners[6][4] = {{left, top, u0, v0},     {right, top, u1, v0},
                               {right, bottom, u1, v1}, {left, top, u0, v0},
                               {right, bottom, u1, v1}, {left, bottom, u0, v1}};
  for (const auto& c : corners)
    appendVertex(GL_TRIANGLES, c[0], c[1], color, 0, quad.texture, c[2], c[3],
                 float(pixelOffset.x()), float(pixelOffset.y()));
}

void GlGraphRenderer::appendNodeLabel(const Level& level, node n, const NodeShape& shape,
                                      const Color& fill, bool metanode, bool empty,
                                      double contentTop) {
  std::string text = level.label ? level.label->getNodeValue(n) : std::string();
  double fontSize = level.fontSize ? level.fontSize->getNodeValue(n) : 0;
  if (!(fontSize > 0) || !std::isfinite(fontSize))
    fontSize = level.defaultFontSize;
  Color textColor = readableOn(fill);
  if (level.labelColor) {
    textColor = level.labelColor->getNodeValue(n);
    textColor.setA(static_cast<unsigned char>(textColor.getA() * fill.getA() / 255));
  }
  Coord centre = shape.toWorld(0, 0);
  double width = 2 * shape.halfWidth(), height = 2 * shape.halfHeight();
  PlacedLabel quad;
  if (!metanode) {
    auto [widthShare, heightShare] = labelSpace(shape.kind());
    if (layOutLabel(level, text, fontSize, widthShare * width, heightShare * height, quad))
      appendLabelQuad(level, quad, centre[0], centre[1], textColor);
    return;
  }
  double top = centre[1] + shape.halfHeight();
  if (empty) {
    Color faint = readableOn(fill);
    faint.setA(static_cast<unsigned char>(fill.getA() / 2));
    if (layOutLabel(level, "empty", level.defaultFontSize, 0.8 * width, 0.8 * height, quad))
      appendLabelQuad(level, quad, centre[0], centre[1], faint);
  }
  // One line, across the top: in the band above the content when it has room for the line,
  // else just above the top edge, where it may reach somewhat beyond a narrow box.
  std::string firstLine = text.substr(0, text.find('\n'));
  double lineHeight = lineFontSizes * fontSize;
  double band = top - contentTop;
  bool inBand = band >= lineHeight;
  double labelWidth = inBand ? 0.9 * width : std::max(0.9 * width, aboveBoxFontSizes * fontSize);
  if (!layOutLabel(level, firstLine, fontSize, labelWidth, lineHeight, quad))
    return;
  double y = inBand ? top - band / 2 : top + quad.rect.height() / 2 + 0.1 * fontSize;
  Color color = inBand || level.labelColor ? textColor : Color(40, 40, 40, fill.getA());
  appendLabelQuad(level, quad, centre[0], y, color);
}

void GlGraphRenderer::appendVertex(GLenum mode, float x, float y, const Color& color, float size,
                                   GLuint atlas, float u, float v, float dx, float dy) {
  const Vertex vertex{x, y, {color[0], color[1], color[2], color[3]}, size, u, v, dx, dy};
  if (deferTriangles && mode == GL_TRIANGLES) {
    edgeOverlay.push_back({vertex, atlas});
    return;
  }
  std::vector<DrawRange>& ranges = pass->ranges;
  // Plain colour draws with any atlas page bound, so a label only splits a range when it needs
  // another page than the range has.
  if (ranges.empty() || ranges.back().mode != mode || ranges.back().texture != 0 ||
      ranges.back().fades != fading ||
      (atlas != 0 && ranges.back().atlas != 0 && ranges.back().atlas != atlas))
    ranges.push_back(
        {mode, pass->vertices.size(), 0, 0, atlas, fading, QRectF(), pass->spans.size(), 0});
  else if (atlas != 0)
    ranges.back().atlas = atlas;
  DrawRange& range = ranges.back();
  if (pass->onScreen) {
    // A span ends between whole primitives, at an element's start or once it is long.
    std::size_t primitiveSize = mode == GL_TRIANGLES ? 3 : mode == GL_LINES ? 2 : 1;
    std::size_t shortest = mode == GL_POINTS ? shortestPointSpan : 1;
    Span* span = range.spanCount > 0 ? &pass->spans.back() : nullptr;
    if (!span || (span->count % primitiveSize == 0 &&
                  (span->count >= longestSpan || (elementBegins && span->count >= shortest)))) {
      Span started;
      started.first = std::uint32_t(pass->vertices.size());
      started.low[0] = started.high[0] = x;
      started.low[1] = started.high[1] = y;
      pass->spans.push_back(started);
      ++range.spanCount;
      span = &pass->spans.back();
      elementBegins = false;
    }
    span->low[0] = std::min(span->low[0], x);
    span->low[1] = std::min(span->low[1], y);
    span->high[0] = std::max(span->high[0], x);
    span->high[1] = std::max(span->high[1], y);
    if (mode == GL_POINTS)
      span->largestPoint = std::max(span->largestPoint, size);
    ++span->count;
  }
  pass->vertices.push_back(vertex);
  ++range.count;
}

void GlGraphRenderer::appendPolygon(const std::vector<float>& points, const Color& color,
                                    const std::vector<float>* offsets) {
  size_t count = points.size() / 2;
  auto corner = [&](size_t i) {
    appendVertex(GL_TRIANGLES, points[2 * i], points[2 * i + 1], color, 0, 0, -1, 0,
                 offsets ? (*offsets)[2 * i] : 0, offsets ? (*offsets)[2 * i + 1] : 0);
  };
  for (size_t i = 1; i + 1 < count; ++i) {
    corner(0);
    corner(i);
    corner(i + 1);
  }
}

bool GlGraphRenderer::shorterThan(const Level& level, double length, double pixels, bool orEqual) {
  const double onScreen = length * level.pixelsPerUnit;
  const bool shorter = orEqual ? onScreen <= pixels : onScreen < pixels;
  // The answer changes where the camera's pixels per unit reach this bound.
  const double worldLength = length * level.scale;
  if (!(worldLength > 0) || !std::isfinite(worldLength))
    return shorter;
  double bound = pixels / worldLength;
  if (orEqual)
    bound = std::nextafter(bound, std::numeric_limits<double>::infinity());
  if (shorter)
    pass->highestScale = std::min(pass->highestScale, bound);
  else
    pass->lowestScale = std::max(pass->lowestScale, bound);
  return shorter;
}

void GlGraphRenderer::holdsAtItsScaleOnly() {
  pass->lowestScale = pass->highestScale = pass->pixelsPerUnit;
}

}  // namespace orv
