#include <orvel/GlMainWidget.h>

#include <orvel/GlGraphComposite.h>
#include <orvel/GlLayer.h>

#include "GraphRenderer.h"
#include "PickIndex.h"

#include <QResizeEvent>

#include <algorithm>

namespace orv {

namespace {

// How far from its segment, in pixels, an edge can be picked.
constexpr double edgePickPixels = 3;

}  // namespace

GlMainWidget::GlMainWidget(QWidget* parent, View* view)
    : QOpenGLWidget(parent), view(view), pickIndex(std::make_unique<PickIndex>()) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // The framebuffer keeps its content between paints, so that a frame drawn by draw() can be
  // shown without drawing it again.
  setUpdateBehavior(QOpenGLWidget::PartialUpdate);
  scene.setViewport(0, 0, width(), height());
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
  renderer = std::make_unique<Renderer>();
  renderer->initialize();
}

void GlMainWidget::resizeEvent(QResizeEvent* event) {
  frameIsFresh = false;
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

void GlMainWidget::renderFrame() {
  renderer->drawScene(scene, height(), devicePixelRatioF());
  if (renderer->hasLabels())
    renderer->paintLabels(size(), devicePixelRatioF());
}

namespace {

// What is not drawn cannot be picked.
void keepToWhatIsDrawn(const GlGraphInputData* data, bool& pickNodes, bool& pickEdges) {
  if (const GlGraphRenderingParameters* parameters = data->getRenderingParameters()) {
    pickNodes = pickNodes && parameters->isDisplayNodes();
    pickEdges = pickEdges && parameters->isDisplayEdges();
  }
}

}  // namespace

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
  const Camera& camera = layer->getCamera();
  GlGraphInputData* data = layer->getGraphComposite()->getInputData();
  keepToWhatIsDrawn(data, pickNodes, pickEdges);
  // The centre of the pixel.
  Coord point = camera.screenToWorld(Coord(x + 0.5f, y + 0.5f));
  node foundNode;
  edge foundEdge;
  pickIndex->pickPoint(data, point, edgePickPixels / camera.pixelsPerUnit(), pickNodes, pickEdges,
                       foundNode, foundEdge);
  if (foundNode.isValid())
    selectedEntity = SelectedEntity(data->getGraph(), foundNode.id, SelectedEntity::NODE_SELECTED);
  else if (foundEdge.isValid())
    selectedEntity = SelectedEntity(data->getGraph(), foundEdge.id, SelectedEntity::EDGE_SELECTED);
  return selectedEntity.getEntityType() != SelectedEntity::UNKNOW_SELECTED;
}

bool GlMainWidget::pickNodesEdges(int x, int y, int width, int height,
                                  std::vector<SelectedEntity>& selectedNodes,
                                  std::vector<SelectedEntity>& selectedEdges, GlLayer* layer,
                                  bool pickNodes, bool pickEdges) {
  layer = pickedLayer(layer);
  if (!layer || width <= 0 || height <= 0)
    return false;
  const Camera& camera = layer->getCamera();
  GlGraphInputData* data = layer->getGraphComposite()->getInputData();
  keepToWhatIsDrawn(data, pickNodes, pickEdges);
  BoundingBox box;
  for (int corner = 0; corner < 4; ++corner)
    box.expand(camera.screenToWorld(
        Coord(float(corner % 2 ? x + width : x), float(corner / 2 ? y + height : y))));
  std::vector<node> nodes;
  std::vector<edge> edges;
  pickIndex->pickBox(data, box, pickNodes, pickEdges, nodes, edges);
  Graph* graph = data->getGraph();
  for (node n : nodes)
    selectedNodes.emplace_back(graph, n.id, SelectedEntity::NODE_SELECTED);
  for (edge e : edges)
    selectedEdges.emplace_back(graph, e.id, SelectedEntity::EDGE_SELECTED);
  return !nodes.empty() || !edges.empty();
}

}  // namespace orv
