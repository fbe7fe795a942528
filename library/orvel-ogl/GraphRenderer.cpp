/*
 * Draws a scene's graphs with OpenGL and their node labels with QPainter. For each visible layer,
 * drawScene has appendGraph turn edges, nodes and nested metanode content into one vertex list,
 * cut into ranges of one primitive type, then uploads and draws it with a single matrix. Depth
 * testing is off, so the order of appending decides what covers what. Label texts are gathered on
 * the way and stay in a list until paintLabels runs. initialize must succeed first, with a context
 * current; until then drawScene only clears the frame.
 */
#include "GraphRenderer.h"

#include <orvel/Camera.h>
#include <orvel/ColorProperty.h>
#include <orvel/DoubleProperty.h>
#include <orvel/DrawingTools.h>
#include <orvel/GlGraphComposite.h>
#include <orvel/GlLayer.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>

#include <QFont>
#include <QFontMetricsF>
#include <QOpenGLContext>
#include <QOpenGLPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv {

namespace {

constexpr double degreesToRadians = 3.14159265358979323846 / 180;
// Nodes at least this many pixels across get an outline, and metanodes show their content.
constexpr double outlinePixels = 8;
constexpr double contentPixels = 4;
// Nodes smaller than this, and unturned square nodes without an outline, are drawn as square
// points: one vertex instead of two triangles, which halves the cost of a frame full of small
// nodes under a software renderer. Each change from triangles to points opens a draw range;
// past the maximum, nodes stay triangles so that mixed sizes cannot multiply the draw calls.
constexpr double pointPixels = 3;
constexpr int maximumPointRanges = 64;
// Label text takes at most this share of its node's height and width.
constexpr double labelHeightShare = 0.5;
constexpr double labelWidthShare = 0.9;
constexpr double largestLabelPixels = 24;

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

const char* const fragmentShader = R"(
VARYING_IN vec4 fragmentColor;
FRAGMENT_OUTPUT_DECLARATION
void main() {
  FRAGMENT_OUTPUT = fragmentColor;
}
)";

// The comparisons include equality, so a box that merely touches the visible area, or has no width
// or height, still counts.
bool overlaps(const BoundingBox& a, double minX, double minY, double maxX, double maxY) {
  return minX <= a[1][0] && maxX >= a[0][0] && minY <= a[1][1] && maxY >= a[0][1];
}

// How far along a segment leaving a node's centre by (dx, dy) the node's box reaches, as a share
// of (dx, dy); infinite for a segment of no length.
float shareInsideNode(float dx, float dy, const Size& nodeSize, double degrees) {
  // Turning the segment back by the node's angle lets the rest treat the node as an unturned
  // rectangle.
  if (degrees != 0) {
    double radians = degrees * degreesToRadians;
    float c = float(std::cos(radians)), s = float(std::sin(radians));
    float along = dx * c + dy * s;
    dy = dy * c - dx * s;
    dx = along;
  }
  // The nearer pair of sides decides. For a 4 by 2 node and a segment of (10, 10), the width
  // allows 2 / 10 = 0.2 and the height 1 / 10 = 0.1, so the result is 0.1. A zero component puts
  // no limit on the share and is skipped, which also avoids dividing by it.
  float share = std::numeric_limits<float>::infinity();
  if (dx != 0)
    share = std::abs(nodeSize[0]) / 2 / std::abs(dx);
  if (dy != 0)
    share = std::min(share, std::abs(nodeSize[1]) / 2 / std::abs(dy));
  return share;
}

// Keeps three fifths of each colour channel, so 200 becomes 120, and leaves alpha alone so that an
// outline is as translucent as its fill.
Color darker(const Color& color) {
  return Color(color.getR() * 3 / 5, color.getG() * 3 / 5, color.getB() * 3 / 5, color.getA());
}

}  // namespace

// Needs a current context, both to resolve the GL functions and to read the profile that selects
// the shader dialect. The ready flag is set only once the program links and the buffers exist.
bool GlMainWidget::Renderer::initialize() {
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
                                  : "#version 120\n#define VARYING_IN varying\n"
                                    "#define FRAGMENT_OUTPUT_DECLARATION\n"
                                    "#define FRAGMENT_OUTPUT gl_FragColor\n";
  // Bound locations take effect at link time, so these calls must come before link(). The numbers
  // are the ones drawScene passes to glVertexAttribPointer.
  program.bindAttributeLocation("position", 0);
  program.bindAttributeLocation("color", 1);
  program.bindAttributeLocation("pointSize", 2);
  if (!program.addShaderFromSourceCode(QOpenGLShader::Vertex, vertexHeader + vertexShader) ||
      !program.addShaderFromSourceCode(QOpenGLShader::Fragment, fragmentHeader + fragmentShader) ||
      !program.link()) {
    qWarning("GlMainWidget: the drawing shaders do not build, nothing will be drawn: %s",
             qPrintable(program.log()));
    return false;
  }
  vertexBuffer.create();
  vertexBuffer.setUsagePattern(QOpenGLBuffer::StreamDraw);
  // A core profile refuses to draw without a vertex array object bound.
  vertexArray.create();
  ready = true;
  return true;
}

void GlMainWidget::Renderer::drawScene(const GlScene& scene, int widgetHeight,
                                       double devicePixelRatio) {
  const Color& background = scene.getBackgroundColor();
  glClearColor(background.getR() / 255.f, background.getG() / 255.f, background.getB() / 255.f,
               background.getA() / 255.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Emptied before the ready test, so that paintLabels cannot repeat the texts of an earlier
  // frame.
  labels.clear();
  if (!ready)
    return;

  // GL_VERTEX_PROGRAM_POINT_SIZE in a compatibility context: the same value.
  glEnable(GL_PROGRAM_POINT_SIZE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glEnable(GL_SCISSOR_TEST);
  // Colours blend by their alpha; the frame's own alpha stays opaque.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  program.bind();
  QOpenGLVertexArrayObject::Binder bindVertexArray(&vertexArray);
  vertexBuffer.bind();
  for (const auto& layer : scene.getLayers()) {
    GlGraphComposite* composite = layer->getGraphComposite();
    if (!layer->isVisible() || !composite || !composite->getGraph())
      continue;
    const Camera& camera = layer->getCamera();
    // The append methods read the camera and scales from this member, so it has to be set before
    // appendGraph runs for the layer.
    view = View{&camera, camera.visibleWorldBox(), camera.pixelsPerUnit(), devicePixelRatio};
    // Ranges and the point budget start afresh for each layer, while labels build up over the
    // whole scene.
    pointRanges = 0;
    vertices.clear();
    ranges.clear();
    const GlGraphInputData* data = composite->getInputData();
    // The input data's parameters, which a caller may have pointed elsewhere.
    const GlGraphRenderingParameters& parameters = data->getRenderingParameters()
                                                       ? *data->getRenderingParameters()
                                                       : composite->getRenderingParameters();
    appendGraph(composite->getGraph(), parameters, data->getMetaNodeRenderer(), Transform(),
                parameters.getMetaNodeDepth(), parameters.isViewNodeLabel());
    if (vertices.empty())
      continue;

    // The camera measures its viewport from the top in logical pixels, GL from the bottom in
    // device pixels. In a widget 600 high, a viewport at y = 100 with height 200 and a ratio of 2
    // starts at (600 - 100 - 200) * 2 = 600.
    int x = int(camera.viewportX() * devicePixelRatio);
    int y = int((widgetHeight - camera.viewportY() - camera.viewportHeight()) * devicePixelRatio);
    int width = int(camera.viewportWidth() * devicePixelRatio);
    int height = int(camera.viewportHeight() * devicePixelRatio);
    if (width <= 0 || height <= 0)
      continue;
    // The GL drops a point whose centre lies outside the viewport, so the viewport reaches past
    // the camera's by more than half the largest point, the scissor keeps the drawing inside,
    // and a node across the border is a point like its neighbours.
    int margin = int(std::ceil(outlinePixels / 2 * devicePixelRatio)) + 1;
    // Shrinks the image by as much as the margin widens the viewport, so everything keeps its
    // place on screen. At ratio 1 the margin is 5: a width of 800 is scaled by 800 / 810 and drawn
    // into 810 pixels, which leaves the camera's border 400 pixels from the centre.
    QMatrix4x4 toMarginViewport;
    toMarginViewport.scale(float(width) / float(width + 2 * margin),
                           float(height) / float(height + 2 * margin), 1);
    float matrix[16];
    camera.projectionViewMatrix(matrix);
    // QMatrix4x4 reads its array row by row, so the column-ordered matrix from the camera needs
    // transposing. The margin's scale stands on the left because it applies after the projection.
    program.setUniformValue("matrix", toMarginViewport * QMatrix4x4(matrix).transposed());
    glViewport(x - margin, y - margin, width + 2 * margin, height + 2 * margin);
    glScissor(x, y, width, height);
    int bytes = int(vertices.size() * sizeof(Vertex));
    // Growing by half as much again spares a new allocation when the next frames are a little
    // larger: 1000 bytes reserve 1500. Whatever lies past the written bytes is stale, but the
    // ranges do not reach it.
    if (bytes > vertexBuffer.size())
      vertexBuffer.allocate(bytes + bytes / 2);
    vertexBuffer.write(0, vertices.data(), bytes);
    for (GLuint attribute : {0, 1, 2})
      glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    // The normalising flag maps bytes 0 to 255 onto 0 to 1, the range the shaders expect of a
    // colour.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, pointSize)));
    // Drawing the ranges in the order they were opened preserves the painting order set up by
    // appendGraph.
    for (const DrawRange& range : ranges)
      glDrawArrays(range.mode, GLint(range.first), GLsizei(range.count));
    for (GLuint attribute : {0, 1, 2})
      glDisableVertexAttribArray(attribute);
  }
  vertexBuffer.release();
  program.release();
  // glClear obeys the scissor rectangle, so the test is switched off rather than left to restrict
  // a later clear.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

// Appends one graph, edges first so that nodes cover them, and calls itself for the content of
// metanodes. The transform maps this graph's coordinates to world ones as offset + scale * value.
// A graph that lacks its layout, size, rotation or colour property adds nothing.
void GlMainWidget::Renderer::appendGraph(Graph* graph, const GlGraphRenderingParameters& parameters,
                                         GlMetaNodeRenderer* metaNodeRenderer,
                                         const Transform& transform, unsigned int depth,
                                         bool collectLabels) {
  LayoutProperty* layout = graph->getProperty<LayoutProperty>("viewLayout");
  SizeProperty* size = graph->getProperty<SizeProperty>("viewSize");
  DoubleProperty* rotation = graph->getProperty<DoubleProperty>("viewRotation");
  ColorProperty* color = graph->getProperty<ColorProperty>("viewColor");
  if (!layout || !size || !rotation || !color)
    return;
  StringProperty* label = collectLabels ? graph->getProperty<StringProperty>("viewLabel") : nullptr;

  // The visible part of the world in this graph's own coordinates, and its pixel size there.
  const BoundingBox& visible = view.visibleBox;
  // Inverts the transform once, so that culling can compare raw layout values: with offset 10 and
  // scale 0.5, a visible edge at world 12 lies at 4 here.
  double minX = (visible[0][0] - transform.offsetX) / transform.scale;
  double minY = (visible[0][1] - transform.offsetY) / transform.scale;
  double maxX = (visible[1][0] - transform.offsetX) / transform.scale;
  double maxY = (visible[1][1] - transform.offsetY) / transform.scale;
  double pixelsPerUnit = view.pixelsPerUnit * transform.scale;
  float halfPixel = float(0.5 / pixelsPerUnit);
  // Vertices are stored in world coordinates at every nesting level, which is what lets one matrix
  // serve the whole layer.
  auto toWorldX = [&](double x) { return float(transform.offsetX + x * transform.scale); };
  auto toWorldY = [&](double y) { return float(transform.offsetY + y * transform.scale); };

  if (parameters.isDisplayEdges()) {
    for (edge e : graph->edges()) {
      const std::pair<node, node>& ends = graph->ends(e);
      const Coord& from = layout->getNodeValue(ends.first);
      const Coord& to = layout->getNodeValue(ends.second);
      // Tests the rectangle around both centres. It may keep a diagonal edge that passes outside a
      // corner, but does not drop a visible one, since the drawn part lies between the centres.
      if (std::max(from[0], to[0]) < minX || std::min(from[0], to[0]) > maxX ||
          std::max(from[1], to[1]) < minY || std::min(from[1], to[1]) > maxY)
        continue;
      Color edgeColor = color->getEdgeValue(e);
      if (edgeColor.getA() == 0)
        continue;
      // An edge runs between the borders of its ends: inside a translucent node, or a metanode
      // showing its content, it would draw over what the node shows.
      float dx = to[0] - from[0], dy = to[1] - from[1];
      // Shares of the way from one centre to the other. For centres 10 apart on a horizontal line
      // and nodes 4 wide, the edge runs from 0.2 to 0.8.
      float start = shareInsideNode(dx, dy, size->getNodeValue(ends.first),
                                    rotation->getNodeValue(ends.first));
      float end = 1 - shareInsideNode(-dx, -dy, size->getNodeValue(ends.second),
                                      rotation->getNodeValue(ends.second));
      // Fails when the nodes overlap along the edge and nothing is left between them. Coinciding
      // centres give infinity and minus infinity, and end here too.
      if (!(start < end))
        continue;
      appendLine(toWorldX(from[0] + start * dx), toWorldY(from[1] + start * dy),
                 toWorldX(from[0] + end * dx), toWorldY(from[1] + end * dy), edgeColor);
    }
  }
  if (!parameters.isDisplayNodes())
    return;

  // The depth falls by one with each nested graph, and zero ends the recursion.
  bool showContent = metaNodeRenderer && parameters.isDisplayMetaNodes() && depth > 0;
  for (node n : graph->nodes()) {
    const Coord& position = layout->getNodeValue(n);
    const Size& nodeSize = size->getNodeValue(n);
    double degrees = rotation->getNodeValue(n);
    BoundingBox box = nodeBoundingBox(position, nodeSize, degrees);
    if (!box.isValid() || !overlaps(box, minX, minY, maxX, maxY))
      continue;
    Color nodeColor = color->getNodeValue(n);
    // A node is drawn at least one pixel wide and high, so it does not vanish when zoomed out. The
    // absolute value accepts negative sizes.
    float halfWidth = std::max(std::abs(nodeSize[0]) / 2, halfPixel);
    float halfHeight = std::max(std::abs(nodeSize[1]) / 2, halfPixel);
    double pixelsAcross = 2 * std::max(halfWidth, halfHeight) * pixelsPerUnit;

    // A node 2 pixels across becomes a point whatever its shape; one of 5 pixels only if it is
    // square and unturned, since a point can show neither proportions nor an angle; one of 8 gets
    // triangles and an outline. Once the budget is used up, later nodes are triangles at any size.
    bool drawnAsPoint = pointRanges < maximumPointRanges && pixelsAcross < outlinePixels &&
                        (pixelsAcross < pointPixels ||
                         (degrees == 0 && std::abs(halfWidth - halfHeight) <= 1e-3f * halfWidth));
    if (nodeColor.getA() > 0 && drawnAsPoint) {
      // Counted before appendVertex, which opens the range; afterwards the last range would
      // already be one of points.
      if (ranges.empty() || ranges.back().mode != GL_POINTS)
        ++pointRanges;
      // Point sizes are in device pixels, unlike pixelsAcross: 5 pixels at a ratio of 2 need a
      // size of 10.
      appendVertex(GL_POINTS, toWorldX(position[0]), toWorldY(position[1]), nodeColor,
                   float(pixelsAcross * view.devicePixelRatio));
    } else if (nodeColor.getA() > 0) {
      double radians = degrees * degreesToRadians;
      float c = degrees == 0 ? 1.f : float(std::cos(radians));
      float s = degrees == 0 ? 0.f : float(std::sin(radians));
      auto corner = [&](float along, float across, float out[2]) {
        out[0] = toWorldX(position[0] + along * c - across * s);
        out[1] = toWorldY(position[1] + along * s + across * c);
      };
      // The corners go round the rectangle in order, as appendQuad and the outline's loop over
      // neighbouring corners both rely on.
      auto rectangle = [&](float inset, float corners[4][2]) {
        corner(-halfWidth + inset, -halfHeight + inset, corners[0]);
        corner(halfWidth - inset, -halfHeight + inset, corners[1]);
        corner(halfWidth - inset, halfHeight - inset, corners[2]);
        corner(-halfWidth + inset, halfHeight - inset, corners[3]);
      };
      float corners[4][2];
      rectangle(0, corners);
      if (pixelsAcross < outlinePixels) {
        appendQuad(corners, nodeColor);
      } else if (nodeColor.getA() == 255) {
        // An opaque node: its outline is the whole rectangle, under a fill one pixel smaller.
        appendQuad(corners, darker(nodeColor));
        float inner[4][2];
        // Two half pixels make the inset one pixel on each side, in this graph's own units.
        rectangle(2 * halfPixel, inner);
        appendQuad(inner, nodeColor);
      } else {
        // Through a translucent fill an underlay would show: the outline is four bars.
        appendQuad(corners, nodeColor);
        Color outline = darker(nodeColor);
        // The corners are already in world coordinates, so the half pixel must be scaled to match
        // them.
        float halfWidthOfBar = float(halfPixel * transform.scale);
        for (int i = 0; i < 4; ++i) {
          const float* a = corners[i];
          // The remainder joins the last corner to the first and closes the outline.
          const float* b = corners[(i + 1) % 4];
          appendBar(a[0], a[1], b[0], b[1], halfWidthOfBar, outline);
        }
      }
    }

    // The node's alpha is not asked for here, so a fully transparent metanode still shows its
    // content.
    if (showContent && pixelsAcross >= contentPixels && graph->hasMetaGraph(n)) {
      Graph* metaGraph = graph->getMetaGraph(n);
      if (metaGraph) {
        BoundingBox content =
            computeBoundingBox(metaGraph, metaGraph->getProperty<LayoutProperty>("viewLayout"),
                               metaGraph->getProperty<SizeProperty>("viewSize"),
                               metaGraph->getProperty<DoubleProperty>("viewRotation"), nullptr);
        if (content.isValid()) {
          // The largest box with the content's proportions, centred in the node's box.
          double scaleX = content.width() > 0 ? box.width() / content.width()
                                              : std::numeric_limits<double>::infinity();
          double scaleY = content.height() > 0 ? box.height() / content.height()
                                               : std::numeric_limits<double>::infinity();
          // The tighter direction wins: content of 20 by 40 in a 10 by 10 box gives 0.5 and 0.25,
          // so it is drawn 5 by 10. Content without width leaves the choice to its height; content
          // with neither gives infinity and is skipped below.
          double scale = std::min(scaleX, scaleY);
          if (scale > 0 && std::isfinite(scale)) {
            Coord nodeCenter = box.center();
            Coord contentCenter = content.center();
            Transform inner;
            inner.scale = transform.scale * scale;
            // Chosen so that the content's centre lands on the node's. Under an outer transform of
            // scale 1 and offset 0, a node centre of 50, a content centre of 8 and a scale of 0.25
            // give an offset of 48, and 48 + 0.25 * 8 is 50 again.
            inner.offsetX =
                transform.offsetX + transform.scale * (nodeCenter[0] - scale * contentCenter[0]);
            inner.offsetY =
                transform.offsetY + transform.scale * (nodeCenter[1] - scale * contentCenter[1]);
            // Running right after the node's own fill puts the content above it and below the
            // nodes that follow. The depth is above zero here, so the unsigned subtraction cannot
            // wrap. Nested graphs collect no labels.
            appendGraph(metaGraph, parameters, metaNodeRenderer, inner, depth - 1, false);
          }
        }
      }
    }

    // Rules out nodes too low for readable text before their string is fetched: with a minimum of
    // 8 pixels, a node must be 16 high. The position is passed on without the transform, which
    // fits the outermost graph alone.
    if (label && nodeColor.getA() > 0 &&
        2 * halfHeight * pixelsPerUnit * labelHeightShare >=
            parameters.getMinimumLabelPixelSize()) {
      const std::string& text = label->getNodeValue(n);
      if (!text.empty())
        collectLabel(text, position[0], position[1], 2 * halfWidth, 2 * halfHeight, nodeColor,
                     parameters.getMinimumLabelPixelSize());
    }
  }
}

void GlMainWidget::Renderer::appendVertex(GLenum mode, float x, float y, const Color& color,
                                          float pointSize) {
  // Vertices of the same mode extend the last range, and another mode opens a new one. The range
  // must be added before the vertex, because its start is the list's size at that moment.
  if (ranges.empty() || ranges.back().mode != mode)
    ranges.push_back({mode, vertices.size(), 0});
  vertices.push_back({x, y, {color[0], color[1], color[2], color[3]}, pointSize});
  ++ranges.back().count;
}

void GlMainWidget::Renderer::appendQuad(const float corners[4][2], const Color& color) {
  // Two triangles sharing the diagonal from corner 0 to corner 2, because a core profile has no
  // quads.
  for (int i : {0, 1, 2, 0, 2, 3})
    appendVertex(GL_TRIANGLES, corners[i][0], corners[i][1], color);
}

void GlMainWidget::Renderer::appendLine(float x0, float y0, float x1, float y1,
                                        const Color& color) {
  appendVertex(GL_LINES, x0, y0, color);
  appendVertex(GL_LINES, x1, y1, color);
}

void GlMainWidget::Renderer::appendBar(float x0, float y0, float x1, float y1, float halfWidth,
                                       const Color& color) {
  float dx = x1 - x0, dy = y1 - y0;
  float length = std::hypot(dx, dy);
  // Equal end points have no direction, and the division below would yield no usable normal.
  if (!(length > 0))
    return;
  // The direction turned by a quarter and cut to the half width: a bar from (0, 0) to (10, 0) with
  // half width 0.5 gets the normal (0, 0.5) and covers y from -0.5 to 0.5.
  float normalX = -dy / length * halfWidth, normalY = dx / length * halfWidth;
  const float corners[4][2] = {{x0 + normalX, y0 + normalY},
                               {x1 + normalX, y1 + normalY},
                               {x1 - normalX, y1 - normalY},
                               {x0 - normalX, y0 - normalY}};
  appendQuad(corners, color);
}

void GlMainWidget::Renderer::collectLabel(const std::string& text, float x, float y, float width,
                                          float height, const Color& nodeColor,
                                          float minimumPixelSize) {
  const Camera& camera = *view.camera;
  Coord topLeft = camera.worldToScreen(Coord(x - width / 2, y + height / 2));
  Coord bottomRight = camera.worldToScreen(Coord(x + width / 2, y - height / 2));
  // Taking minimum and maximum gives the rectangle a positive size whichever way the screen's y
  // axis runs.
  QRectF rect(QPointF(std::min(topLeft[0], bottomRight[0]), std::min(topLeft[1], bottomRight[1])),
              QPointF(std::max(topLeft[0], bottomRight[0]), std::max(topLeft[1], bottomRight[1])));
  QString labelText = QString::fromStdString(text);
  // A node 40 pixels high starts with 20 pixel text, one 100 high with the limit of 24.
  double pixelSize = std::min(rect.height() * labelHeightShare, largestLabelPixels);
  QFont font;
  font.setPixelSize(std::max(1, int(pixelSize)));
  // Measured at the whole pixel size, then shrunk in proportion if too wide: text 180 wide at size
  // 20 in a node 100 wide becomes 20 * 90 / 180 = 10.
  double textWidth = QFontMetricsF(font).horizontalAdvance(labelText);
  if (textWidth > rect.width() * labelWidthShare)
    pixelSize *= rect.width() * labelWidthShare / textWidth;
  // Tested again because fitting the width may have taken the size below the minimum that
  // appendGraph checked against the height.
  if (pixelSize < minimumPixelSize)
    return;
  // Dark text on light nodes and light text on dark ones; it fades with its node.
  int luminance = (299 * nodeColor.getR() + 587 * nodeColor.getG() + 114 * nodeColor.getB()) / 1000;
  // Pure red has a luminance of 76 and gets white text; a yellow of (200, 200, 0) has 177 and gets
  // black.
  unsigned char shade = luminance > 128 ? 0 : 255;
  labels.push_back(
      {rect, labelText, float(pixelSize), Color(shade, shade, shade, nodeColor.getA())});
}

// Paints what the last drawScene collected, so it belongs after that call, with the same context
// current.
void GlMainWidget::Renderer::paintLabels(const QSize& widgetSize, double devicePixelRatio) const {
  // A paint device of our own: a QPainter on the widget itself only begins in a paint event.
  QOpenGLPaintDevice device(widgetSize * devicePixelRatio);
  // Lets the painter work in logical pixels, the units the label rectangles are used in here.
  device.setDevicePixelRatio(devicePixelRatio);
  // Declared after the device so that it is destroyed first; a painter must end before its device
  // goes.
  QPainter painter(&device);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QFont font;
  for (const Label& item : labels) {
    // Rounds down as the measuring did, and stays at 1 or more because QFont does not accept a
    // pixel size of zero.
    font.setPixelSize(std::max(1, int(item.pixelSize)));
    painter.setFont(font);
    painter.setPen(
        QColor(item.color.getR(), item.color.getG(), item.color.getB(), item.color.getA()));
    painter.drawText(item.rect, Qt::AlignCenter | Qt::TextDontClip, item.text);
  }
}

}  // namespace orv
