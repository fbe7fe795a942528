/*
 * Keeps named layers that share one viewport and shows a graph on the layer "Main". The
 * constructor creates that layer, and the graph, bounding box and centering methods rely on
 * finding it, so it must stay in the list. Centering takes the box of the graph's nodes, widens it
 * by a margin and has the camera of "Main" frame it.
 */
#include <orvel/GlScene.h>

#include "DrawnNodesBox.h"

#include <orvel/DrawingTools.h>
#include <orvel/GlGraphComposite.h>
#include <orvel/GlLayer.h>

#include <QtGlobal>

namespace orv {

GlScene::GlScene() : framedNodes(std::make_unique<DrawnNodesBox>()) {
  createLayer("Main");
}

GlScene::~GlScene() = default;

GlLayer* GlScene::createLayer(const std::string& name) {
  if (GlLayer* existing = getLayer(name)) {
    qWarning("GlScene: a layer named \"%s\" exists already; it is kept", name.c_str());
    return existing;
  }
  layers.push_back(std::make_unique<GlLayer>(name));
  GlLayer* layer = layers.back().get();
  // setViewport reaches just the layers already in the list, so a later one takes the stored
  // viewport here.
  layer->getCamera().setViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  return layer;
}

GlLayer* GlScene::getLayer(const std::string& name) const {
  for (const auto& layer : layers)
    if (layer->getName() == name)
      return layer.get();
  return nullptr;
}

void GlScene::setGraph(Graph* graph, GlMetaNodeRenderer* metaNodeRenderer) {
  if (!graphComposite) {
    graphComposite = std::make_unique<GlGraphComposite>(graph, metaNodeRenderer);
  } else {
    // Updating the composite in place keeps its address, which the layer was given, unchanged.
    graphComposite->setGraph(graph);
    graphComposite->setMetaNodeRenderer(metaNodeRenderer);
  }
  getLayer("Main")->setGraphComposite(graphComposite.get());
}

void GlScene::setViewport(int x, int y, int width, int height) {
  viewport[0] = x;
  viewport[1] = y;
  viewport[2] = width;
  viewport[3] = height;
  for (const auto& layer : layers)
    layer->getCamera().setViewport(x, y, width, height);
}

BoundingBox GlScene::getMainBoundingBox() {
  const GlGraphComposite* composite = getLayer("Main")->getGraphComposite();
  // Until setGraph has run there is no composite, and the result is a default box.
  if (!composite)
    return BoundingBox();
  const GlGraphInputData* data = composite->getInputData();
  return withDrawingMargin(framedNodes->of(data->getGraph(), data->getElementLayout(),
                                           data->getElementSize(), data->getElementRotation()));
}

void GlScene::centerScene() {
  getLayer("Main")->getCamera().frame(getMainBoundingBox());
}

}  // namespace orv
