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

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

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
class NodeShape;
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
// The vertices are built from the current property values at each draw, for what the camera
// sees only, so that changes made while notifications are held (a fading colour) show at once.
// Elements with non-finite or huge coordinates are skipped, never drawn across the view.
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
  // Draws data's graph inside the camera's viewport; surfaceHeight is the height of the
  // drawing surface in the camera's pixels, devicePixelRatio converts them to framebuffer pixels.
  void draw(const GlGraphInputData& data, const Camera& camera, int surfaceHeight,
            double devicePixelRatio);
  // The points, lines and triangles that the last draw sent.
  std::size_t primitivesDrawn() const { return primitives; }

 private:
  struct Vertex {
    float x, y;
    unsigned char color[4];
    // Framebuffer pixels; used by points only.
    float pointSize;
    // Where a label's quad reads its coverage in the atlas; u is negative for plain colour.
    float u, v;
  };
  // Consecutive vertices drawn with one mode and one atlas texture (0 while none is needed), in
  // the painter's order.
  struct DrawRange {
    GLenum mode;
    std::size_t first, count;
    GLuint texture;
  };
  // A label's quad in its level's units, centred on the origin, and its part of the atlas.
  struct PlacedLabel {
    GLuint texture = 0;
    QRectF rect;
    QRectF coordinates;
  };
  // One graph being drawn: its view properties, where its coordinates land in the world of the
  // camera (scale, then offset) and what of it the camera sees.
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
    double minX, minY, maxX, maxY;
    double pixelsPerUnit;
    unsigned int depth;
  };

  // Reads the level's properties; false when one the drawing needs has another type.
  bool openLevel(Graph* graph, double scale, double offsetX, double offsetY, unsigned int depth,
                 bool withLabels, Level& level) const;
  void appendLevel(const Level& level);
  void appendEdges(const Level& level);
  // The edge along its route, sideways offset in the level's units when it has no route of its
  // own and shares its ends with others.
  void appendEdge(const Level& level, edge e, node source, node target, double offset);
  void appendNodes(const Level& level);
  // The node's fill and border, or one point when it is small.
  void appendNode(const Level& level, node n, const NodeShape& shape, const Color& fill,
                  double pixelsAcross);
  // The band between two outlines of as many points, whole, or in dashes of dashPixels with
  // gaps of gapPixels along the outer one when dashPixels is positive.
  void appendBorder(const std::vector<float>& outer, const std::vector<float>& inner,
                    const Color& color, double dashPixels, double gapPixels);
  // The box of the meta-graph's own drawing.
  static BoundingBox contentBox(Graph* metaGraph);
  // Returns the top of the content's drawing in the level's units, or the top of the space
  // kept for it when nothing is drawn.
  double appendContent(const Level& level, const BoundingBox& nodeBox, Graph* metaGraph);
  // The darker frame inside a metanode's outline that tells it from a plain node, dashed when the
  // metanode holds nothing.
  void appendMetaNodeCue(const Level& level, const NodeShape& shape, const Color& fill, bool empty);
  // The quad of one label in the level's units, cut to the space given; false when it is not
  // legible.
  bool layOutLabel(const Level& level, const std::string& text, double fontSize,
                   double maximumWidth, double maximumHeight, PlacedLabel& quad) const;
  // The quad centred on (x, y) of the level.
  void appendLabelQuad(const Level& level, const PlacedLabel& quad, double x, double y,
                       const Color& color);
  // A node's label: inside a plain node, in a band along a metanode's top edge above its content
  // (or just above the edge, where the band is too low for a line).
  void appendNodeLabel(const Level& level, node n, const NodeShape& shape, const Color& fill,
                       bool metanode, bool empty, double contentTop);

  // Vertices go to the current draw range while it has the same mode and can use the same
  // texture, else to a new one.
  void appendVertex(GLenum mode, float x, float y, const Color& color, float pointSize = 0,
                    GLuint texture = 0, float u = -1, float v = 0);
  // A convex polygon of interleaved x, y in the world as a fan of triangles.
  void appendPolygon(const std::vector<float>& points, const Color& color);
  void appendTriangle(const float a[2], const float b[2], const float c[2], const Color& color);

  QOpenGLShaderProgram program;
  QOpenGLBuffer vertexBuffer;
  QOpenGLVertexArrayObject vertexArray;
  bool ready = false;
  std::vector<Vertex> vertices;
  std::vector<DrawRange> ranges;
  // Point ranges opened in the current draw.
  int pointRanges = 0;
  std::unique_ptr<GlLabelAtlas> labelAtlas;
  std::unique_ptr<LabelPlacer> labelPlacer;
  std::size_t primitives = 0;
  // What the current draw works with.
  const Camera* camera = nullptr;
  const GlGraphRenderingParameters* parameters = nullptr;
  GlMetaNodeRenderer* metaNodeRenderer = nullptr;
  double devicePixelRatio = 1;
  BoundingBox visibleBox;
  double worldPixelsPerUnit = 1;
  // Scratch outlines, kept to spare an allocation per node.
  std::vector<Coord> outlinePoints;
  std::vector<float> outerOutline, innerOutline;
  std::vector<Coord> sourceOutline, targetOutline;
  std::vector<QPointF> edgeBends;
};

}  // namespace orv

#endif
