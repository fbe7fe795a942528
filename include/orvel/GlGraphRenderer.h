#ifndef ORVEL_GLGRAPHRENDERER_H
#define ORVEL_GLGRAPHRENDERER_H

#include <orvel/BoundingBox.h>
#include <orvel/Color.h>
#include <orvel/Coord.h>
#include <orvel/Node.h>

#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QRectF>
#include <QString>

#include <cstddef>
#include <string>
#include <vector>

class QSize;

namespace orv {

class Camera;
class ColorProperty;
class DoubleProperty;
class GlGraphInputData;
class GlGraphRenderingParameters;
class GlMetaNodeRenderer;
class Graph;
class LayoutProperty;
class NodeShape;
class SizeProperty;
class StringProperty;

// Draws one graph, as a camera sees it, with OpenGL into the bound framebuffer: its edges, then
// its nodes in the graph's order, each metanode followed by its content (the meta-graph's own
// drawing, scaled into the node's box, down to the depth the rendering parameters allow), and
// collects the labels large enough to read, which paintLabels() paints over the frame. Works on
// any current context (a widget's, or an offscreen surface's), so that it can be tested and
// measured without a window.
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
  // Forgets the labels of the previous frame.
  void beginFrame();
  // Draws data's graph inside the camera's viewport; surfaceHeight is the height of the
  // drawing surface in the camera's pixels, devicePixelRatio converts them to framebuffer pixels.
  void draw(const GlGraphInputData& data, const Camera& camera, int surfaceHeight,
            double devicePixelRatio);
  bool hasLabels() const { return !labels.empty(); }
  // Paints the labels collected since beginFrame() over the bound framebuffer.
  void paintLabels(const QSize& surfaceSize, double devicePixelRatio) const;
  // The points, lines and triangles that the last draw sent.
  std::size_t primitivesDrawn() const { return primitives; }

 private:
  struct Vertex {
    float x, y;
    unsigned char color[4];
    // Framebuffer pixels; used by points only.
    float pointSize;
  };
  // Consecutive vertices drawn with one mode, in the painter's order.
  struct DrawRange {
    GLenum mode;
    std::size_t first, count;
  };
  struct Label {
    QRectF rect;
    QString text;
    float pixelSize;
    Color color;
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
  void appendNodes(const Level& level);
  // The node's fill and border, or one point when it is small.
  void appendNode(const Level& level, node n, const NodeShape& shape, const Color& fill,
                  double pixelsAcross);
  // The band between two outlines of as many points, whole, or in dashes of dashPixels with
  // gaps of gapPixels along the outer one when dashPixels is positive.
  void appendBorder(const std::vector<float>& outer, const std::vector<float>& inner,
                    const Color& color, double dashPixels, double gapPixels);
  void appendContent(const Level& level, const BoundingBox& nodeBox, Graph* metaGraph);

  // Vertices go to the current draw range while it has the same mode, else to a new one.
  void appendVertex(GLenum mode, float x, float y, const Color& color, float pointSize = 0);
  // A convex polygon of interleaved x, y in the world as a fan of triangles.
  void appendPolygon(const std::vector<float>& points, const Color& color);
  void appendTriangle(const float a[2], const float b[2], const float c[2], const Color& color);
  void appendLine(float x0, float y0, float x1, float y1, const Color& color);
  void collectLabel(const std::string& text, float x, float y, float width, float height,
                    const Color& nodeColor, float minimumPixelSize);

  QOpenGLShaderProgram program;
  QOpenGLBuffer vertexBuffer;
  QOpenGLVertexArrayObject vertexArray;
  bool ready = false;
  std::vector<Vertex> vertices;
  std::vector<DrawRange> ranges;
  // Point ranges opened in the current draw.
  int pointRanges = 0;
  std::vector<Label> labels;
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
};

}  // namespace orv

#endif
