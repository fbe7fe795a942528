#include "render/FrameDrawer.h"

#include "render/NodeDrawing.h"

#include <orvel/Camera.h>

#include <QMatrix4x4>
#include <QOpenGLContext>

#include <cmath>
#include <cstddef>

namespace orv {

namespace {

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

GLenum glModeOf(DrawMode mode) {
  switch (mode) {
    case DrawMode::Points:
      return GL_POINTS;
    case DrawMode::Lines:
      return GL_LINES;
    case DrawMode::Triangles:
      break;
  }
  return GL_TRIANGLES;
}

}  // namespace

bool FrameDrawer::initialize() {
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
    qWarning("Renderer: the drawing shaders do not build, nothing will be drawn: %s",
             qPrintable(program.log()));
    return false;
  }
  pictureProgram.bindAttributeLocation("corner", 0);
  if (!pictureProgram.addShaderFromSourceCode(QOpenGLShader::Vertex,
                                              vertexHeader + pictureVertexShader) ||
      !pictureProgram.addShaderFromSourceCode(QOpenGLShader::Fragment,
                                              fragmentHeader + pictureFragmentShader) ||
      !pictureProgram.link()) {
    qWarning("Renderer: the picture shaders do not build, nothing will be drawn: %s",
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
  return true;
}

std::size_t FrameDrawer::draw(const DrawTarget& drawn, QOpenGLBuffer* buffer,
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

  enum class Program { NONE, PLAIN, PICTURE } bound = Program::NONE;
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
    bound = Program::PLAIN;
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
    bound = Program::PICTURE;
  };
  glActiveTexture(GL_TEXTURE0);
  std::size_t sent = 0;
  // The view in the world, and the world's size of a framebuffer pixel there.
  const BoundingBox& view = drawn.visible;
  const float pixel = float(1 / (drawn.pixelsPerUnit * drawn.devicePixelRatio));
  const float screenPixel = float(1 / drawn.pixelsPerUnit);
  float plainOpacity = -1;
  for (const DrawRange& range : ranges) {
    const float opacity = range.fades ? drawn.surroundingsOpacity : 1;
    const GLenum mode = glModeOf(range.mode);
    if (range.texture != 0) {
      if (bound != Program::PICTURE)
        usePicture();
      glBindTexture(GL_TEXTURE_2D, range.texture);
      pictureProgram.setUniformValue("opacity", opacity);
      const QRectF& placed = range.placement;
      pictureProgram.setUniformValue("placement", float(placed.x()), float(placed.y()),
                                     float(placed.width()), float(placed.height()));
    } else {
      if (bound != Program::PLAIN)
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
      glDrawArrays(mode, GLint(range.first), GLsizei(range.count));
    } else {
      // The spans that meet the view, those next to each other joined.
      firsts.clear();
      counts.clear();
      count = 0;
      for (std::size_t i = range.firstSpan; i < range.firstSpan + range.spanCount; ++i) {
        const Span& span = spans[i];
        // Half the largest point, what pixel offsets move, and a pixel for lines along the
        // border.
        const float reach = span.largestPoint / 2 + span.largestOffset * screenPixel + pixel;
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
        glDrawArrays(mode, firsts[0], counts[0]);
      else if (multiDrawArrays && !firsts.empty())
        multiDrawArrays(mode, firsts.data(), counts.data(), GLsizei(firsts.size()));
      else
        for (std::size_t i = 0; i < firsts.size(); ++i)
          glDrawArrays(mode, firsts[i], counts[i]);
    }
    sent += mode == GL_TRIANGLES ? count / 3 : mode == GL_LINES ? count / 2 : count;
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  for (GLuint attribute : {0, 1, 2, 3, 4})
    glDisableVertexAttribArray(attribute);
  QOpenGLBuffer::release(QOpenGLBuffer::VertexBuffer);
  program.release();
  pictureProgram.release();
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  return sent;
}

std::unique_ptr<QOpenGLBuffer> FrameDrawer::upload(const FrameGeometry& geometry) {
  auto buffer = std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::VertexBuffer);
  buffer->create();
  buffer->setUsagePattern(QOpenGLBuffer::StaticDraw);
  buffer->bind();
  buffer->allocate(geometry.vertices.data(), int(geometry.vertices.size() * sizeof(Vertex)));
  return buffer;
}

std::size_t FrameDrawer::stream(const DrawTarget& target, const FrameGeometry& geometry,
                                std::size_t& bytes) {
  bytes = geometry.vertices.size() * sizeof(Vertex);
  QOpenGLBuffer* buffer = nullptr;
  if (bytes > 0) {
    vertexBuffer.bind();
    // New storage for every submission, so that writing does not wait for the GL to finish
    // drawing the previous one from the same buffer.
    vertexBuffer.allocate(geometry.vertices.data(), int(bytes));
    buffer = &vertexBuffer;
  }
  return draw(target, buffer, geometry.ranges, geometry.spans);
}

}  // namespace orv
