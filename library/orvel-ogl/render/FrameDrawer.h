#ifndef ORVEL_OGL_RENDER_FRAMEDRAWER_H
#define ORVEL_OGL_RENDER_FRAMEDRAWER_H

#include "render/FrameGeometry.h"

#include <orvel/BoundingBox.h>

#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>

#include <cstddef>
#include <memory>
#include <vector>

namespace orv {

class Camera;

// Where and how geometry is drawn into the bound framebuffer.
struct DrawTarget {
  const Camera* camera = nullptr;
  // The camera's view in the world, and its pixels per unit there.
  BoundingBox visible;
  double pixelsPerUnit = 1;
  double devicePixelRatio = 1;
  // In framebuffer pixels: the viewport and the scissor that keeps the drawing inside.
  int viewport[4] = {0, 0, 0, 0};
  int scissor[4] = {0, 0, 0, 0};
  // The share of their alpha that the ranges that fade keep.
  float surroundingsOpacity = 1;
};

// Draws frame geometry with OpenGL: the shaders that size in pixels what vertices size so (a
// point's side, an edge's length, pixel offsets) from the scale uniform, the one quad every
// picture is drawn from, and the stream buffer of geometry that is not kept.
class FrameDrawer : protected QOpenGLFunctions {
 public:
  // Needs a current context; false (and a warning) when the shaders do not build.
  bool initialize();
  // Draws ranges of geometry already in buffer (null when they are pictures only), of their
  // spans those that meet the target's view; returns the points, lines and triangles sent.
  std::size_t draw(const DrawTarget& target, QOpenGLBuffer* buffer,
                   const std::vector<DrawRange>& ranges, const std::vector<Span>& spans);
  // Uploads geometry into the stream buffer and draws it; returns the primitives sent, and the
  // bytes uploaded in bytes.
  std::size_t stream(const DrawTarget& target, const FrameGeometry& geometry, std::size_t& bytes);
  // A new static buffer holding the geometry's vertices.
  std::unique_ptr<QOpenGLBuffer> upload(const FrameGeometry& geometry);

 private:
  QOpenGLShaderProgram program;
  QOpenGLShaderProgram pictureProgram;
  QOpenGLBuffer vertexBuffer;
  QOpenGLBuffer pictureQuad;
  QOpenGLVertexArrayObject vertexArray;
  std::vector<GLint> firsts;
  std::vector<GLsizei> counts;
  // glMultiDrawArrays where the GL has it: the visible spans of a range in one call.
  void (*multiDrawArrays)(GLenum, const GLint*, const GLsizei*, GLsizei) = nullptr;
};

}  // namespace orv

#endif
