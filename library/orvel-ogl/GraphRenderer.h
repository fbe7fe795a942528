#ifndef ORVEL_OGL_GRAPHRENDERER_H
#define ORVEL_OGL_GRAPHRENDERER_H

#include <orvel/BoundingBox.h>
#include <orvel/Color.h>
#include <orvel/GlMainWidget.h>

#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QRectF>
#include <QString>

#include <vector>

class QSize;

namespace orv {

class Camera;
class GlGraphRenderingParameters;
class GlMetaNodeRenderer;

// Draws the layers of a scene from vertices built again at every frame from the current
// property values, so that changes made while notifications are held (a fading colour) show at
// once. The vertices form consecutive draw ranges that keep the painter's order: a graph's
// edges as lines, then its nodes as triangles (points when tiny), each metanode followed by its
// content. Labels are collected on the way and painted over the frame with a QPainter.
class GlMainWidget::Renderer : protected QOpenGLFunctions {
 public:
  // Needs the widget's context current; false (and a warning) when the shaders do not build.
  bool initialize();
  // Clears to the background and draws every visible layer into the bound framebuffer;
  // widgetHeight is in widget pixels, devicePixelRatio converts them to framebuffer pixels.
  void drawScene(const GlScene& scene, int widgetHeight, double devicePixelRatio);
  bool hasLabels() const { return !labels.empty(); }
  // Paints the labels of the last drawScene over the bound framebuffer.
  void paintLabels(const QSize& widgetSize, double devicePixelRatio) const;

 private:
  struct Vertex {
    float x, y;
    unsigned char color[4];
    // Framebuffer pixels; used by points only.
    float pointSize;
  };
  // Maps a graph's own coordinates into the world of the layer: scale, then offset.
  struct Transform {
    double scale = 1, offsetX = 0, offsetY = 0;
  };
  // Consecutive vertices drawn with one mode, in the painter's order.
  struct DrawRange {
    GLenum mode;
    size_t first, count;
  };
  struct Label {
    QRectF rect;
    QString text;
    float pixelSize;
    Color color;
  };
  // What the current layer's camera sees.
  struct View {
    const Camera* camera;
    BoundingBox visibleBox;
    double pixelsPerUnit;
    double devicePixelRatio;
  };

  void appendGraph(Graph* graph, const GlGraphRenderingParameters& parameters,
                   GlMetaNodeRenderer* metaNodeRenderer, const Transform& transform,
                   unsigned int depth, bool collectLabels);
  // Vertices go to the current draw range while it has the same mode, else to a new one.
  void appendVertex(GLenum mode, float x, float y, const Color& color, float pointSize = 0);
  // Four corners, in order round the quad; two triangles.
  void appendQuad(const float corners[4][2], const Color& color);
  // A one-pixel line.
  void appendLine(float x0, float y0, float x1, float y1, const Color& color);
  // A thin quad along a segment, which keeps to the triangles' draw range.
  void appendBar(float x0, float y0, float x1, float y1, float halfWidth, const Color& color);
  void collectLabel(const std::string& text, float x, float y, float width, float height,
                    const Color& nodeColor, float minimumPixelSize);

  QOpenGLShaderProgram program;
  QOpenGLBuffer vertexBuffer;
  QOpenGLVertexArrayObject vertexArray;
  bool ready = false;
  std::vector<Vertex> vertices;
  std::vector<DrawRange> ranges;
  // Point ranges opened in the current layer.
  int pointRanges = 0;
  std::vector<Label> labels;
  View view{};
};

}  // namespace orv

#endif
