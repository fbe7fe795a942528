#ifndef ORVEL_GLGRAPHRENDERER_H
#define ORVEL_GLGRAPHRENDERER_H

#include <orvel/BoundingBox.h>
#include <orvel/Color.h>
#include <orvel/Coord.h>
#include <orvel/Edge.h>
#include <orvel/Node.h>

#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QPointF>
#include <QRectF>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QRect;
class QSize;

namespace orv {

class BooleanProperty;
class Camera;
class ColorProperty;
class DoubleProperty;
class GlGraphInputData;
class GlGraphRenderingParameters;
class GlLabelAtlas;
class GlMetaNodeRenderer;
class Graph;
class LabelPlacer;
class LayoutProperty;
class LevelCache;
class LevelPicture;
class FrameSources;
class NodeShape;
class Observable;
class SizeProperty;
class StringProperty;

// Draws one graph, as a camera sees it, with OpenGL into the bound framebuffer: its edges (along
// their routes, with their arrowheads and labels), then its nodes in the graph's order, each
// followed by its label, and each metanode by its content (the meta-graph's own drawing, inset in
// the node's box by the framing margin, down to the depth the rendering parameters allow) and
// then its own label, along its top. Labels are textured quads from an atlas of rasterised
// labels, drawn in the same order as the rest, so that a node covers the labels under it; they
// follow the same rules at every depth. Works on any current context (a widget's, or an
// offscreen surface's), so that it can be tested and measured without a window.
//
// Each graph drawn, at any depth, keeps between frames a grid of where its elements lie, so a frame
// builds vertices for what the camera sees only, from the current property values (a change made
// while notifications are held, such as a fading colour, shows at once). What a frame built stays
// on the GPU, with what reaches a share beyond the view once the camera moves: while the camera
// stays within it, at scales where every choice made by a size on screen holds (what is sized in
// pixels is sized by the vertex shader, labels keep their raster size), and nothing it read
// changes, the frames after it draw it again with new matrices only, and each range of it is sent
// only in the spans of vertices that meet the view. The surroundings of a fading focus node fade by
// a uniform, and a fade step writes the focus's new colour where its vertices are kept. A graph
// with more elements in view than a pixel-sized drawing needs (the contents of its metanodes wholly
// in view counted) is drawn instead from a picture of its whole drawing made at the nearest
// power-of-two scale, kept on the GPU: moving the camera then draws one quad. A picture at a new
// scale can be drawn in tiles over several draws, the nearest whole one standing in. Pictures and
// grids follow the changes of the graph and of the view properties through their event counts; a
// single changed node or edge is drawn again in place, anything larger rebuilds. Elements with
// non-finite or huge coordinates are skipped.
class GlGraphRenderer : protected QOpenGLFunctions {
 public:
  GlGraphRenderer();
  // Needs the context of initialize() current when it was initialised.
  ~GlGraphRenderer();
  GlGraphRenderer(const GlGraphRenderer&) = delete;
  GlGraphRenderer& operator=(const GlGraphRenderer&) = delete;

  // Needs a current context; false (and a warning) when the shaders do not build.
  bool initialize();
  // Marks a new frame: labels rasterised for earlier frames only may make room for new ones.
  void beginFrame();
  // Whether anything that the draws since the last beginFrame() read (graphs at every depth,
  // every property visible from them) has changed or gone since: false means drawing them again
  // would give the same frame. True before any draw.
  bool hasFrameChanged() const;
  // Draws data's graph inside the camera's viewport; surfaceHeight is the height of the
  // drawing surface in the camera's pixels, devicePixelRatio converts them to framebuffer pixels.
  void draw(const GlGraphInputData& data, const Camera& camera, int surfaceHeight,
            double devicePixelRatio);
  // The points, lines and triangles that the last draw sent to the screen (a picture counts as
  // its two triangles, whatever it took to make it).
  std::size_t primitivesDrawn() const { return primitives; }
  // The bytes of vertices that the last draw wrote to the GPU, pictures' repaints included: none
  // when only the camera moved, within what the frame before kept and at scales where it holds;
  // a fading focus node's own vertices after a fade step.
  std::size_t bytesUploaded() const { return uploaded; }
  // Elements in view past which a graph is drawn from its picture; 0 never uses pictures.
  void setPictureThreshold(std::size_t elements) { pictureThreshold = elements; }
  std::size_t getPictureThreshold() const { return pictureThreshold; }
  // How long a draw may spend on pictures at scales not drawn yet, in milliseconds: a zoom onto
  // a new scale then shows the nearest whole picture, magnified or reduced, while the new one is
  // drawn in tiles over the next draws. 0 (the default) draws every picture whole at once.
  void setPictureTimeBudget(double milliseconds) { pictureTimeBudget = milliseconds; }
  double getPictureTimeBudget() const { return pictureTimeBudget; }
  // Whether the last draw showed a stand-in for a picture still being drawn: drawing again goes
  // on with it, until a draw shows the picture itself.
  bool isDrawingIncomplete() const { return standInShown; }

 private:
  // A vertex lies at (x, y) in the world, moved by (dx, dy) pixels on screen: what is sized in
  // pixels (a hairline border, a metanode's frame) keeps its size at every scale without new
  // vertices.
  struct Vertex {
    float x, y;
    unsigned char color[4];
    // A point's size, or an edge's length, in the world's units: the shader sizes the point, and
    // lets through what an edge shorter than a pixel does not cover.
    float size;
    // Where a label's quad reads its coverage in the atlas; u is negative for plain colour.
    float u, v;
    float dx, dy;
  };
  // A triangle's vertex waiting in the edges' overlay, with its atlas page.
  struct DeferredVertex {
    Vertex vertex;
    GLuint atlas;
  };
  // Consecutive vertices drawn with one mode, in the painter's order; a picture, from the
  // renderer's one quad, when texture is set, else plain vertices with labels from the atlas
  // page atlas (0 while none is needed).
  struct DrawRange {
    GLenum mode;
    std::size_t first, count;
    GLuint texture = 0;
    GLuint atlas = 0;
    // Whether it belongs to the surroundings of a fading focus node, which fade with the focus.
    bool fades = false;
    // Where a picture lies in the world.
    QRectF placement;
    // The range's spans in its pass, on the screen only.
    std::size_t firstSpan = 0, spanCount = 0;
  };
  // A run of a range's vertices, whole primitives of one element or a few, and the box they
  // cover in the world: a frame sends only the spans that meet its view.
  struct Span {
    std::uint32_t first = 0, count = 0;
    float low[2] = {0, 0}, high[2] = {0, 0};
    // The largest point among its vertices, in the world's units.
    float largestPoint = 0;
  };
  // A label's quad in its level's units, centred on the origin, and its part of the atlas.
  struct PlacedLabel {
    GLuint texture = 0;
    QRectF rect;
    QRectF coordinates;
  };
  // What one drawing into one framebuffer works with: the camera, what it sees, and the
  // vertices built for it.
  struct Pass {
    const Camera* camera = nullptr;
    BoundingBox visibleBox;
    // What the pass holds every element of: the visible box, or more when the pass is kept for
    // the camera steps after it.
    BoundingBox reachBox;
    double pixelsPerUnit = 1;
    double devicePixelRatio = 1;
    // The pixels per unit from lowest (included) to highest (excluded) at which the pass's
    // vertices draw what building them at that scale would: each choice made by the size of
    // something on screen holds there. Equal bounds hold at the pass's own scale only.
    double lowestScale = 0;
    double highestScale = std::numeric_limits<double>::infinity();
    // The share of their alpha that the ranges that fade keep.
    float surroundingsOpacity = 1;
    bool withLabels = false;
    std::vector<Vertex> vertices;
    std::vector<DrawRange> ranges;
    std::vector<Span> spans;
    // Point ranges opened in this pass.
    int pointRanges = 0;
    // Where submit() draws, in framebuffer pixels: the viewport and the scissor.
    int viewport[4] = {0, 0, 0, 0};
    int scissor[4] = {0, 0, 0, 0};
    // Whether what it sends counts in primitivesDrawn(): the frame's own pass does, a picture's
    // repaint does not.
    bool onScreen = false;
  };
  // One graph being drawn: its view properties, where its coordinates land in the world of the
  // camera (scale, then offset), what of it the camera sees, and what is kept of it.
  struct Level {
    Graph* graph;
    LayoutProperty* layout;
    SizeProperty* size;
    DoubleProperty* rotation;
    ColorProperty* color;
    StringProperty* label;
    const StringProperty* shape;
    const ColorProperty* borderColor;
    const DoubleProperty* borderWidth;
    const StringProperty* borderStyle;
    const DoubleProperty* fontSize;
    const ColorProperty* labelColor;
    const BooleanProperty* edgeSpline;
    const DoubleProperty* edgeWidth;
    const StringProperty* sourceArrow;
    const StringProperty* targetArrow;
    // The font size of labels that set none: one for the whole level, so that its labels read
    // alike whatever their boxes.
    double defaultFontSize;
    double scale, offsetX, offsetY;
    BoundingBox visible;
    BoundingBox reach;
    double pixelsPerUnit;
    unsigned int depth;
    LevelCache* cache;
  };

  // Reads the level's properties and brings what is kept of it up to date; false when one the
  // drawing needs has another type.
  bool openLevel(Graph* graph, double scale, double offsetX, double offsetY, unsigned int depth,
                 Level& level);
  void appendLevel(const Level& level);
  // The level's elements near the box, and those of the contents that the level draws wholly
  // inside it (the focus's aside), which a view of many small metanodes draws too; the count
  // stops once it passes the picture threshold.
  std::size_t elementsNear(const Level& level, const BoundingBox& box) const;
  // The level from its picture, or from a stand-in while that one is drawn; false when none fits
  // this scale.
  bool appendPicture(const Level& level);
  // Marks stale what the way it is drawn now changes in the picture: the rendering switches and
  // the node left out of it.
  void prepare(const Level& level, LevelPicture& picture, unsigned int signature, node leftOut);
  void appendEdges(const Level& level, const std::vector<unsigned int>& positions);
  // The edge along its route, sideways offset in the level's units when it has no route of its
  // own and shares its ends with others.
  void appendEdge(const Level& level, edge e, node source, node target, double offset);
  // The nodes at the positions in the level's index, with their contents and labels; only
  // their labels when labelsOnly.
  void appendNodes(const Level& level, const std::vector<unsigned int>& positions, bool labelsOnly);
  // The share of their alpha that the elements of the graph other than its focus node keep.
  static float surroundingsOpacity(Graph* graph, node focus, float referenceAlpha);
  // Whether length, in the level's units, is shorter than pixels on screen (at most as long,
  // with orEqual); the pass keeps only the scales at which the answer stays the same.
  bool shorterThan(const Level& level, double length, double pixels, bool orEqual = false);
  // What the pass builds now holds at its own scale only.
  void holdsAtItsScaleOnly();
  // Whether n of the level is the focus node, drawn whole while its surroundings fade.
  bool isFocus(const Level& level, node n) const;
  // The box of n's true outline in the level's units.
  static BoundingBox outlineBox(const Level& level, node n);
  // How a node is drawn at the pass's scale; false when it cannot be.
  struct NodeLook;
  bool lookOf(const Level& level, node n, NodeLook& look);
  // What of a node its colour decides, but its label: its fill and border, and a metanode's
  // frame.
  void appendNodeBody(const Level& level, node n, const NodeLook& look);
  // The node's fill and border, or one point when it is small.
  void appendNode(const Level& level, node n, const NodeLook& look);
  // The band between two outlines of as many points, whole, or in dashes of dashPixels with
  // gaps of gapPixels along the outer one when dashPixels is positive; the inner points move by
  // their offsets in pixels.
  void appendBorder(const std::vector<float>& outer, const std::vector<float>& inner,
                    const std::vector<float>& innerOffsets, const Color& color, double dashPixels,
                    double gapPixels);
  // The box of the meta-graph's own drawing, kept in its cache until the meta-graph changes.
  BoundingBox contentBox(Graph* metaGraph);
  void appendContent(const Level& level, const BoundingBox& nodeBox, Graph* metaGraph);
  // The top of a metanode's content drawing in the level's units, or of the space kept for it
  // when nothing is drawn: its label keeps its place when the content appears.
  double contentTopOf(const NodeLook& look);
  // The darker frame inside a metanode's outline that tells it from a plain node, dashed when the
  // metanode holds nothing.
  void appendMetaNodeCue(const Level& level, const NodeShape& shape, const Color& fill, bool empty);
  // The quad of one label in the level's units, cut to the space given; false when it is not
  // legible.
  bool layOutLabel(const Level& level, const std::string& text, double fontSize,
                   double maximumWidth, double maximumHeight, PlacedLabel& quad);
  // The quad centred on (x, y) of the level, moved by pixelOffset on screen.
  void appendLabelQuad(const Level& level, const PlacedLabel& quad, double x, double y,
                       const Color& color, QPointF pixelOffset = QPointF());
  // A node's label: inside a plain node, in a band along a metanode's top edge above its content
  // (or just above the edge, where the band is too low for a line).
  void appendNodeLabel(const Level& level, node n, const NodeShape& shape, const Color& fill,
                       bool metanode, bool empty, double contentTop);

  // Vertices go to the current draw range while it has the same mode and can use the same atlas
  // page, else to a new one.
  void appendVertex(GLenum mode, float x, float y, const Color& color, float size = 0,
                    GLuint atlas = 0, float u = -1, float v = 0, float dx = 0, float dy = 0);
  // A convex polygon of interleaved x, y in the world as a fan of triangles.
  // offsets, when given, move its points by pixels as Vertex::dx and dy do.
  void appendPolygon(const std::vector<float>& points, const Color& color,
                     const std::vector<float>* offsets = nullptr);

  // Draws the pass's ranges into the bound framebuffer, in its viewport; its scissor keeps the
  // drawing inside. What the frame's own pass sends is kept, piece by piece.
  void submit(const Pass& pass);
  // Draws ranges from buffer (null when they are pictures only) as pass's camera sees them, of
  // their spans those that meet the pass's view.
  void drawRanges(const Pass& pass, QOpenGLBuffer* buffer, const std::vector<DrawRange>& ranges,
                  const std::vector<Span>& spans);
  // What follows belongs to another element: a span may end before it.
  void beginElement() { elementBegins = true; }
  // Writes the focus node's new colour into its retained vertices, and counts it as uploaded;
  // false when the node takes other vertices now.
  bool recolorFocus(Graph* graph, Pass& frame);
  // What besides the graphs and their properties decides what a draw sends.
  QByteArray drawingKey(const GlGraphInputData& data, double devicePixelRatio) const;
  // Sends what the current pass holds once it holds many vertices, so that drawing a large graph
  // whole (into a picture) never keeps all of its vertices at once; called between elements.
  void sendWhenFull();
  // Draws again the parts of a picture of the level that changed since it was last drawn, then
  // its pending tiles while the draw's time budget lasts (all of them when whole).
  void repaintPicture(const Level& level, LevelPicture& picture, bool whole);
  // Clears the pixels of the bound picture and draws into them, with the current pass, everything
  // of the picture's level that reaches them.
  void paintPicturePart(Level& level, const LevelPicture& picture, const QRect& pixels);
  bool isTimeBudgetSpent() const;
  LevelCache* cacheOf(Graph* graph);

  QOpenGLShaderProgram program;
  QOpenGLShaderProgram pictureProgram;
  QOpenGLBuffer vertexBuffer;
  QOpenGLBuffer pictureQuad;
  QOpenGLVertexArrayObject vertexArray;
  bool ready = false;
  std::unique_ptr<GlLabelAtlas> labelAtlas;
  std::unique_ptr<LabelPlacer> labelPlacer;
  std::size_t primitives = 0;
  std::size_t uploaded = 0;
  std::size_t pictureThreshold = 20000;
  double pictureTimeBudget = 0;
  std::chrono::steady_clock::time_point drawStart;
  bool standInShown = false;
  Pass* pass = nullptr;
  // What the current draw works with.
  const GlGraphRenderingParameters* parameters = nullptr;
  GlMetaNodeRenderer* metaNodeRenderer = nullptr;
  // Whether the elements appended now fade with the focus node of the graph drawn, which is
  // drawn whole: they go to ranges that the frame draws with the surroundings' opacity.
  bool fading = false;
  // The graph drawn while it has a fading focus node.
  const Graph* focusGraph = nullptr;
  node focusNode;
  // Whether the draw showed the focus node in a content too, where a fade step does not write.
  bool focusShownInContent = false;
  // The focus node, left out of the picture being painted.
  node leftOutOfPicture;
  std::unordered_map<const Graph*, std::unique_ptr<LevelCache>> caches;
  unsigned long long cachesMade = 0;
  std::unique_ptr<FrameSources> frameSources;
  // What the frame before read, kept so that a frame drawn again from the retained pieces
  // follows the same graphs and properties.
  std::unique_ptr<FrameSources> previousFrameSources;
  bool previousFrameUnchanged = false;
  // The property and the node of the one value set since the frame before, when that is all
  // that changed: a fade step's new colour of the focus node.
  const Observable* changedAlone = nullptr;
  node changedNode;
  // What the last draw sent to the screen, kept on the GPU: a camera step within its reach and
  // its scales, with nothing it read changed, draws it again and uploads nothing.
  struct RetainedPiece {
    std::unique_ptr<QOpenGLBuffer> buffer;
    std::vector<DrawRange> ranges;
    std::vector<Span> spans;
  };
  // Where a fading focus node's fill, border and frame, or its label, lie among the retained
  // vertices, so that a fade step writes its new colour there.
  struct RetainedSlot {
    std::size_t piece = 0, first = 0, count = 0;
    bool valid = false;
  };
  struct RetainedFrame {
    const Graph* graph = nullptr;
    QByteArray key;
    BoundingBox reach;
    double pixelsPerUnit = 0;
    // The scales at which the pieces draw what building them would.
    double lowestScale = 0, highestScale = 0;
    RetainedSlot focus, focusLabel;
    bool surroundingsFaded = false;
    unsigned int atlasGeneration = 0;
    unsigned long long pictureChanges = 0;
    std::vector<RetainedPiece> pieces;
    std::size_t vertexCount = 0;
    // Whether the pieces hold the whole frame: it was not too large and showed no stand-in.
    bool usable = false;
  } retained;
  // Counts the pictures dropped or made anew, whose textures retained pieces may show.
  unsigned long long pictureChanges = 0;
  // Counts the uses of pictures, so that the least recently used one makes room.
  unsigned long long pictureUses = 0;
  // Scratch lists, kept to spare an allocation per node or per level.
  std::vector<Coord> outlinePoints;
  std::vector<float> outerOutline, innerOutline, innerOffsets;
  std::vector<QPointF> edgeBends;
  // The triangles of the level's edges, kept back while its hairlines are built.
  std::vector<DeferredVertex> edgeOverlay;
  bool deferTriangles = false;
  bool elementBegins = false;
  std::vector<GLint> firsts;
  std::vector<GLsizei> counts;
  // glMultiDrawArrays where the GL has it: the visible spans of a range in one call.
  void (*multiDrawArrays)(GLenum, const GLint*, const GLsizei*, GLsizei) = nullptr;
};

}  // namespace orv

#endif
