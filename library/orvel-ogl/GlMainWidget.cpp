#include <orvel/GlMainWidget.h>

#include <orvel/Camera.h>
#include <orvel/GlGraphComposite.h>
#include <orvel/GlGraphRenderer.h>
#include <orvel/GlLayer.h>
#include <orvel/GlPickIndex.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QResizeEvent>
#include <QSurfaceFormat>

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

constexpr double stillPictureBudgetFactor = 6;

}  // namespace

GlMainWidget::GlMainWidget(QWidget* parent, View* view)
    : QOpenGLWidget(parent), view(view), pickIndex(std::make_unique<GlPickIndex>()) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // The framebuffer keeps its content between paints, so that a frame drawn by draw() can be
  // shown without drawing it again.
  setUpdateBehavior(QOpenGLWidget::PartialUpdate);
  // Multisampled, where the platform offers it, so that lines, outlines and text edges are
  // smooth.
  QSurfaceFormat surfaceFormat = format();
  surfaceFormat.setSamples(4);
  setFormat(surfaceFormat);
  scene.setViewport(0, 0, width(), height());
  // A frame that showed a stand-in is followed by another until the pictures are whole.
  connect(this, &QOpenGLWidget::frameSwapped, this, [this] {
    if (isFrameIncomplete())
      update();
  });
}

GlMainWidget::~GlMainWidget() {
  // The renderer's buffers and shaders belong to this widget's context.
  if (renderer && context()) {
    makeCurrent();
    renderer.reset();
    doneCurrent();
  }
}

// Not repaint() alone: Qt skips repaints while the previous frame is on its way to the screen.
void GlMainWidget::draw(bool graphChanged) {
  if (!renderer && isVisible()) {
    // The first paint creates the context and the renderer, and draws.
    repaint();
  } else if (renderer && context()) {
    makeCurrent();
    renderFrame();
    doneCurrent();
    frameIsFresh = true;
    update();
  }
  emit viewDrawn(this, graphChanged);
}

void GlMainWidget::initializeGL() {
  renderer = std::make_unique<GlGraphRenderer>();
  renderer->initialize();
  renderer->setPictureTimeBudget(pictureTimeBudget);
}

void GlMainWidget::setPictureTimeBudget(double milliseconds) {
  pictureTimeBudget = milliseconds;
  if (renderer)
    renderer->setPictureTimeBudget(milliseconds);
}

bool GlMainWidget::isFrameIncomplete() const {
  return renderer && renderer->isDrawingIncomplete();
}

void GlMainWidget::resizeEvent(QResizeEvent* event) {
  frameIsFresh = false;
  framebufferHoldsFrame = false;
  scene.setViewport(0, 0, event->size().width(), event->size().height());
  QOpenGLWidget::resizeEvent(event);
}

void GlMainWidget::paintGL() {
  if (frameIsFresh) {
    frameIsFresh = false;
    return;
  }
  renderFrame();
}

GlMainWidget::FrameKey GlMainWidget::frameKey() const {
  FrameKey frame;
  QByteArray& key = frame.bytes;
  auto append = [&key](const auto& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
  };
  append(width());
  append(height());
  append(devicePixelRatioF());
  const Color& background = scene.getBackgroundColor();
  for (unsigned int channel = 0; channel < 4; ++channel)
    append(background[channel]);
  for (const auto& layer : scene.getLayers()) {
    append(layer.get());
    append(layer->isVisible());
    const GlGraphComposite* composite = layer->getGraphComposite();
    append(composite);
    if (composite) {
      const GlGraphInputData* data = composite->getInputData();
      append(data->getGraph());
      append(data->getMetaNodeRenderer());
      const GlGraphRenderingParameters& parameters = data->getRenderingParameters()
                                                         ? *data->getRenderingParameters()
                                                         : composite->getRenderingParameters();
      frame.parameters.push_back(parameters);
    }
    const Camera& camera = layer->getCamera();
    for (const Coord& point : {camera.getCenter(), camera.getEyes(), camera.getUp(),
                               camera.getSceneBoundingBox()[0], camera.getSceneBoundingBox()[1]})
      for (unsigned int i = 0; i < 3; ++i)
        append(point[i]);
    append(camera.getZoomFactor());
    append(camera.getSceneRadius());
    for (int value :
         {camera.viewportX(), camera.viewportY(), camera.viewportWidth(), camera.viewportHeight()})
      append(value);
  }
  return frame;
}

void GlMainWidget::renderFrame() {
  // Opening a view shows it through several paints (resize, expose) and often an explicit draw
  // too: a frame that would come out the same is not drawn again.
  const FrameKey key = frameKey();
  if (framebufferHoldsFrame && key == lastFrameKey && !renderer->hasFrameChanged())
    return;
  QOpenGLFunctions* gl = context()->functions();
  const Color& background = scene.getBackgroundColor();
  gl->glClearColor(background.getR() / 255.f, background.getG() / 255.f, background.getB() / 255.f,
                   background.getA() / 255.f);
  // Nothing is depth tested: clearing the depth buffer too would only add to every frame's
  // fixed cost (about a tenth of it under a software renderer).
  gl->glClear(GL_COLOR_BUFFER_BIT);
  renderer->beginFrame();
  // A frame that only goes on with the pictures, the view standing still, gives them more time:
  // no camera step is waiting.
  renderer->setPictureTimeBudget(key == lastFrameKey ? stillPictureBudgetFactor * pictureTimeBudget
                                                     : pictureTimeBudget);
  uploadedBytes = 0;
  for (const auto& layer : scene.getLayers()) {
    GlGraphComposite* composite = layer->getGraphComposite();
    if (!layer->isVisible() || !composite || !composite->getGraph())
      continue;
    // The input data's parameters, which a caller may have pointed elsewhere, or else the
    // composite's own.
    GlGraphInputData data = *composite->getInputData();
    GlGraphRenderingParameters parameters = composite->getRenderingParameters();
    if (!data.getRenderingParameters())
      data.setRenderingParameters(&parameters);
    renderer->draw(data, layer->getCamera(), height(), devicePixelRatioF());
    uploadedBytes += renderer->bytesUploaded();
  }
  lastFrameKey = key;
  framebufferHoldsFrame = true;
  ++drawnFrames;
}

std::optional<QPoint> GlMainWidget::pixelAt(const QPointF& position) {
  constexpr double farthestPixel = 1 << 24;
  if (!(std::abs(position.x()) < farthestPixel) || !(std::abs(position.y()) < farthestPixel))
    return std::nullopt;
  return position.toPoint();
}

GlLayer* GlMainWidget::pickedLayer(GlLayer* layer) {
  if (!layer)
    layer = scene.getLayer("Main");
  if (!layer->getGraphComposite() || !layer->getGraphComposite()->getGraph())
    return nullptr;
  return layer;
}

bool GlMainWidget::pickNodesEdges(int x, int y, SelectedEntity& selectedEntity, GlLayer* layer,
                                  bool pickNodes, bool pickEdges) {
  selectedEntity = SelectedEntity();
  layer = pickedLayer(layer);
  if (!layer)
    return false;
  selectedEntity = pickIndex->pickAt(layer->getGraphComposite()->getInputData(), layer->getCamera(),
                                     x, y, pickNodes, pickEdges);
  return selectedEntity.getEntityType() != SelectedEntity::UNKNOW_SELECTED;
}

bool GlMainWidget::pickNodesEdges(int x, int y, int width, int height,
                                  std::vector<SelectedEntity>& selectedNodes,
                                  std::vector<SelectedEntity>& selectedEdges, GlLayer* layer,
                                  bool pickNodes, bool pickEdges) {
  layer = pickedLayer(layer);
  if (!layer)
    return false;
  return pickIndex->pickIn(layer->getGraphComposite()->getInputData(), layer->getCamera(), x, y,
                           width, height, selectedNodes, selectedEdges, pickNodes, pickEdges);
}

}  // namespace orv
