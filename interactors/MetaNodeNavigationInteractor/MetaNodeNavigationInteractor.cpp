#include "MetaNodeNavigationInteractor.h"

#include <orvel/Color.h>
#include <orvel/ColorProperty.h>
#include <orvel/DrawingTools.h>
#include <orvel/GlBoundingBoxSceneVisitor.h>
#include <orvel/GlGraphComposite.h>
#include <orvel/GlGraphInputData.h>
#include <orvel/GlGraphRenderingParameters.h>
#include <orvel/GlLayer.h>
#include <orvel/GlMainWidget.h>
#include <orvel/GlNode.h>
#include <orvel/GlScene.h>
#include <orvel/MousePanNZoomNavigator.h>
#include <orvel/NodeLinkDiagramComponent.h>
#include <orvel/Observable.h>
#include <orvel/PluginLister.h>
#include <orvel/SelectedEntity.h>

#include <QCursor>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSizePolicy>
#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace orv;

// Built after the category constants of this file, so the registry finds them and the icon
// resource ready when it first sees the factory.
MetaNodeNavigationInteractorFactory MetaNodeNavigationInteractorFactoryInitializer;

MetaNodeNavigationInteractorFactory::MetaNodeNavigationInteractorFactory() {
  PluginLister::registerPlugin(this);
}

Plugin* MetaNodeNavigationInteractorFactory::createPluginObject(PluginContext* context) {
  return new MetaNodeNavigationInteractor(context);
}

MetaNodeNavigationInteractor::MetaNodeNavigationInteractor(const PluginContext*)
    : InteractorComposite(QIcon(":/i_metanodenavigation.png"), "MetaNodeNavigation") {}

MetaNodeNavigationInteractor::~MetaNodeNavigationInteractor() = default;

bool MetaNodeNavigationInteractor::isCompatible(const std::string& viewName) {
  return viewName == "Node Link Diagram view";
}

QWidget* MetaNodeNavigationInteractor::configurationWidget() const {
  QLabel* label =
      new QLabel(QString("<h3>Meta nodes navigation interactor</h3>") +
                 QString::fromLatin1("Interactor to navigate on a meta node hierarchy<br><br>") +
                 QString::fromLatin1("<b>Mouse left</b> go inside a metanode<br>") +
                 QString::fromLatin1("<b>Ctrl + Mouse left</b> go outside a metanode"));
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignTop);
  label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  return label;
}

unsigned int MetaNodeNavigationInteractor::priority() const {
  return 0;
}

void MetaNodeNavigationInteractor::construct() {
  push_back(new MousePanNZoomNavigator());
  push_back(new MetaNodeNavigationInteractorComponent());
}

std::string MetaNodeNavigationInteractor::name() const {
  return "MetaNodeNavigationInteractor";
}
std::string MetaNodeNavigationInteractor::author() const {
  return "Orvel Team";
}
std::string MetaNodeNavigationInteractor::date() const {
  return "08/02/2010";
}
std::string MetaNodeNavigationInteractor::info() const {
  return "MetaNode Navigation Interactor";
}
std::string MetaNodeNavigationInteractor::release() const {
  return "1.0";
}
std::string MetaNodeNavigationInteractor::orvelRelease() const {
  return "4.0";
}
std::string MetaNodeNavigationInteractor::group() const {
  return "Navigation";
}

MyQtGlSceneZoomAndPanAnimator::~MyQtGlSceneZoomAndPanAnimator() = default;

void MyQtGlSceneZoomAndPanAnimator::zoomAndPanAnimStepSlot(int animationStep) {
  const int nbAnimationSteps = static_cast<int>(animationDuration / 40. + 1.);
  const float decAlpha = (alphaEnd - alphaBegin) / nbAnimationSteps;
  if (ColorProperty* colorProp =
          graph == nullptr ? nullptr : graph->getProperty<ColorProperty>("viewColor")) {
    Color color = colorProp->getNodeValue(n);
    // The last step writes the end alpha itself: the truncated line can stop one short of it,
    // and each enter-and-leave would then darken the metanode for good.
    color.setA(animationStep == nbAnimationSteps
                   ? static_cast<unsigned char>(alphaEnd)
                   : static_cast<unsigned char>(decAlpha * animationStep + alphaBegin));
    colorProp->setNodeValue(n, color);
  }
  GlSceneZoomAndPan::zoomAndPanAnimationStep(animationStep);
  view->draw(nullptr);
}

// Forwards the deletion of a history graph to the component. DELETE events arrive at once,
// even while observers are held, and the sender is only compared by address.
class MetaNodeNavigationInteractorComponent::HistoryGraphObserver : public Observable {
 public:
  explicit HistoryGraphObserver(MetaNodeNavigationInteractorComponent* component)
      : component(component) {}

  void treatEvent(const Event& event) override {
    if (event.type() == Event::DELETE)
      component->forgetGraph(event.sender());
  }

 private:
  MetaNodeNavigationInteractorComponent* component;
};

namespace {

const char* const mainLayerName = "Main";

// What one transition works on: the graphs, the colour property and the animator that fades.
// Observers of the view or of the graph may delete any of them while the transition runs (from
// a redraw, a timer or a notification released at an unhold); the watch remembers which, and
// stops the fade at once when its graph goes. DELETE events arrive even while observers are
// held.
class TransitionWatch : public Observable {
 public:
  explicit TransitionWatch(std::initializer_list<Observable*> watched) {
    for (Observable* object : watched)
      if (object != nullptr)
        object->addObserver(this);
  }

  bool deleted(const Observable* object) const {
    return object != nullptr &&
           std::find(deletedObjects.begin(), deletedObjects.end(), object) != deletedObjects.end();
  }

  // While it animates, the animator fades a node of graph, which this watch observes.
  void animateFading(MyQtGlSceneZoomAndPanAnimator& animator, const Graph* graph) {
    fadingAnimator = &animator;
    fadedGraph = graph;
    animator.animateZoomAndPan();
    fadingAnimator = nullptr;
    fadedGraph = nullptr;
  }

  void treatEvent(const Event& event) override {
    if (event.type() != Event::DELETE)
      return;
    deletedObjects.push_back(event.sender());
    if (fadingAnimator != nullptr && event.sender() == fadedGraph)
      fadingAnimator->forgetGraph();
  }

 private:
  std::vector<const Observable*> deletedObjects;
  MyQtGlSceneZoomAndPanAnimator* fadingAnimator = nullptr;
  const Observable* fadedGraph = nullptr;
};

// Writes alpha into n's colour when the property survived the transition and its graph still
// holds n.
void restoreAlpha(const TransitionWatch& watch, ColorProperty* colorProp, node n, float alpha) {
  if (colorProp == nullptr || watch.deleted(colorProp) || colorProp->getGraph() == nullptr ||
      !colorProp->getGraph()->contains(n))
    return;
  Color color = colorProp->getNodeValue(n);
  color.setA(static_cast<unsigned char>(alpha));
  colorProp->setNodeValue(n, color);
}

Graph* displayedGraph(GlMainWidget* glw) {
  GlGraphComposite* composite = glw->getScene()->getGlGraphComposite();
  return composite == nullptr ? nullptr : composite->getInputData()->getGraph();
}

// The half extents of the largest box with the x and y proportions of the drawing box content
// that fits in a box of half extents size. A drawing without extent, and a metanode without area,
// keep the metanode's box. A drawing flat in x or in y makes the ratio of that side infinite, which
// shrinks the side to 0: the box stays finite.
Coord proportionalHalfExtents(Coord size, const BoundingBox& content) {
  const Coord contentSize = content[1] - content[0];
  const bool contentHasExtent = content.isValid() && std::isfinite(contentSize[0]) &&
                                std::isfinite(contentSize[1]) &&
                                (contentSize[0] > 0 || contentSize[1] > 0);
  if (!contentHasExtent || !(size[0] > 0) || !(size[1] > 0))
    return size;
  const float rx = size[0] / contentSize[0];
  const float ry = size[1] / contentSize[1];
  if (rx < ry)
    size[1] = size[1] * (rx / ry);
  else
    size[0] = size[0] * (ry / rx);
  return size;
}

// The box the camera zooms onto when entering metaNode: its drawn box, shrunk to the
// proportions of its meta-graph's drawing.
BoundingBox enteringTargetBox(GlMainWidget* glw, node metaNode, Graph* metaGraph) {
  GlGraphInputData* inputData = glw->getScene()->getGlGraphComposite()->getInputData();
  const BoundingBox boundingBox = GlNode(metaNode.id).getBoundingBox(inputData);
  const Coord middle = boundingBox.center();
  const Coord halfSize = (boundingBox[1] - boundingBox[0]) / 2.f;

  GlGraphRenderingParameters metaParameters = *inputData->getRenderingParameters();
  GlGraphInputData metaData(metaGraph, &metaParameters, nullptr);
  const BoundingBox bboxes =
      computeBoundingBox(metaGraph, metaData.getElementLayout(), metaData.getElementSize(),
                         metaData.getElementRotation(), nullptr);
  const Coord size = proportionalHalfExtents(halfSize, bboxes);
  return BoundingBox(middle - size, middle + size);
}

}  // namespace

MetaNodeNavigationInteractorComponent::MetaNodeNavigationInteractorComponent()
    : nldc(nullptr), historyGraphObserver(std::make_unique<HistoryGraphObserver>(this)) {}

MetaNodeNavigationInteractorComponent::MetaNodeNavigationInteractorComponent(
    const MetaNodeNavigationInteractorComponent&)
    : MetaNodeNavigationInteractorComponent() {}

MetaNodeNavigationInteractorComponent::~MetaNodeNavigationInteractorComponent() = default;

void MetaNodeNavigationInteractorComponent::viewChanged(View* view) {
  nldc = dynamic_cast<NodeLinkDiagramComponent*>(view);
}

bool MetaNodeNavigationInteractorComponent::eventFilter(QObject* widget, QEvent* e) {
  if (e->type() != QEvent::MouseMove && e->type() != QEvent::MouseButtonPress)
    return false;
  GlMainWidget* glw = qobject_cast<GlMainWidget*>(widget);
  if (nldc == nullptr || glw == nullptr)
    return false;

  QMouseEvent* qMouseEv = static_cast<QMouseEvent*>(e);
  if (e->type() == QEvent::MouseMove)
    return setCursorForPointer(glw, qMouseEv);
  // A press that reaches the filter while a transition animates (a posted event, since the
  // animation holds back user input) would find the stacks of unequal lengths: it is passed on.
  if (transitionRunning)
    return false;
  const QScopedValueRollback<bool> runningTransition(transitionRunning, true);
  // The whole modifier set is compared: Ctrl + Shift + left still enters.
  if (qMouseEv->button() == Qt::LeftButton && qMouseEv->modifiers() != Qt::ControlModifier)
    return enterMetaNode(glw, qMouseEv);
  return leaveMetaNode(glw);
}

bool MetaNodeNavigationInteractorComponent::setCursorForPointer(GlMainWidget* glw,
                                                                QMouseEvent* qMouseEv) {
  const std::optional<QPoint> pointer = GlMainWidget::pixelAt(qMouseEv->position());
  Graph* graph = displayedGraph(glw);
  SelectedEntity entity;
  if (graph != nullptr && pointer &&
      glw->pickNodesEdges(pointer->x(), pointer->y(), entity, nullptr) &&
      entity.getEntityType() == SelectedEntity::NODE_SELECTED &&
      graph->hasMetaGraph(node(entity.getComplexEntityId()))) {
    glw->setCursor(QCursor(Qt::CrossCursor));
    return true;
  }
  glw->setCursor(QCursor(Qt::ArrowCursor));
  return false;
}

bool MetaNodeNavigationInteractorComponent::enterMetaNode(GlMainWidget* glw,
                                                          QMouseEvent* qMouseEv) {
  Graph* graph = displayedGraph(glw);
  if (graph == nullptr)
    return true;

  const std::optional<QPoint> pointer = GlMainWidget::pixelAt(qMouseEv->position());
  if (!pointer)
    return true;
  // Only a node is entered: the edges under the pointer are not looked for.
  std::vector<SelectedEntity> tmpNodes;
  std::vector<SelectedEntity> tmpEdges;
  glw->pickNodesEdges(pointer->x() - 1, pointer->y() - 1, 3, 3, tmpNodes, tmpEdges, nullptr, true,
                      false);

  node metaNode;
  for (const SelectedEntity& entity : tmpNodes) {
    const node candidate(entity.getComplexEntityId());
    if (graph->hasMetaGraph(candidate)) {
      metaNode = candidate;
      break;
    }
  }
  if (!metaNode.isValid())
    return true;
  Graph* metaGraph = graph->getMetaGraph(metaNode);
  if (metaGraph == nullptr)
    return true;

  const BoundingBox newBoundingBox = enteringTargetBox(glw, metaNode, metaGraph);

  if (std::find(graphHierarchy.begin(), graphHierarchy.end(), graph) == graphHierarchy.end())
    graph->addObserver(historyGraphObserver.get());
  graphHierarchy.push_back(graph);

  // Without a colour property of that name there is no alpha to fade or to restore.
  ColorProperty* colorProp = graph->getProperty<ColorProperty>("viewColor");
  const float alphaOrigin = colorProp == nullptr ? 0.f : colorProp->getNodeValue(metaNode).getA();

  TransitionWatch watch{graph, metaGraph, colorProp};
  Observable::holdObservers();
  MyQtGlSceneZoomAndPanAnimator navigator(glw, nldc, newBoundingBox, graph, metaNode, 0.f);
  watch.animateFading(navigator, graph);
  if (watch.deleted(graph) || watch.deleted(metaGraph)) {
    // Nothing to enter or nowhere to come back to: the entering is given up. The deleted graph
    // took its history entries with it; otherwise the one pushed above is taken back, and the
    // outer graph is shown whole again.
    if (!watch.deleted(graph)) {
      graphHierarchy.pop_back();
      stopObservingIfForgotten(graph);
    }
    restoreAlpha(watch, colorProp, metaNode, alphaOrigin);
    Observable::unholdObservers();
    if (!watch.deleted(graph)) {
      nldc->requestChangeGraph(graph);
      nldc->afterGraphChange();
    }
    return true;
  }
  cameraHierarchy.push_back(glw->getScene()->getLayer(mainLayerName)->getCamera());
  nodeHierarchy.push_back(metaNode);

  Color color;
  if (colorProp != nullptr) {
    color = colorProp->getNodeValue(metaNode);
    color.setA(static_cast<unsigned char>(alphaOrigin));
  }
  nldc->requestChangeGraph(metaGraph);
  nldc->afterGraphChange();
  if (colorProp != nullptr && !watch.deleted(colorProp))
    colorProp->setNodeValue(metaNode, color);
  Observable::unholdObservers();
  return true;
}

bool MetaNodeNavigationInteractorComponent::leaveMetaNode(GlMainWidget* glw) {
  if (graphHierarchy.empty())
    return false;

  Graph* oldGraph = graphHierarchy.back();
  graphHierarchy.pop_back();
  const Camera camera = cameraHierarchy.back();
  cameraHierarchy.pop_back();
  const node n = nodeHierarchy.back();
  nodeHierarchy.pop_back();

  // A metanode deleted since the entering has no colour left to fade in.
  const bool metaNodeExists = oldGraph->contains(n);
  float alphaOrigin = 0.f;
  Observable::holdObservers();
  ColorProperty* colorProp = oldGraph->getProperty<ColorProperty>("viewColor");
  // Observed until the leaving is over, even when the history no longer holds it.
  TransitionWatch watch{oldGraph, colorProp};
  stopObservingIfForgotten(oldGraph);
  if (colorProp != nullptr && metaNodeExists) {
    alphaOrigin = colorProp->getNodeValue(n).getA();
    Color color = colorProp->getNodeValue(n);
    color.setA(0);
    colorProp->setNodeValue(n, color);
  }
  Observable::unholdObservers();

  // The graph to go back to can go at every point where others' code runs: the release of the
  // observers, the first drawing, every step. The metanode then gets its alpha back.
  const auto oldGraphDeleted = [&] {
    if (!watch.deleted(oldGraph))
      return false;
    if (metaNodeExists)
      restoreAlpha(watch, colorProp, n, alphaOrigin);
    return true;
  };
  if (oldGraphDeleted())
    return true;
  nldc->requestChangeGraph(oldGraph);

  GlLayer* mainLayer = glw->getScene()->getLayer(mainLayerName);
  Camera& mainCamera = mainLayer->getCamera();
  mainCamera.setCenter(camera.getCenter());
  mainCamera.setEyes(camera.getEyes());
  mainCamera.setSceneRadius(camera.getSceneRadius(), BoundingBox());
  mainCamera.setUp(camera.getUp());
  mainCamera.setZoomFactor(camera.getZoomFactor());
  glw->draw(false);
  if (oldGraphDeleted())
    return true;

  BoundingBox boundingBox;
  {
    GlBoundingBoxSceneVisitor visitor(glw->getScene()->getGlGraphComposite()->getInputData());
    mainLayer->acceptVisitor(&visitor);
    boundingBox = visitor.getBoundingBox();
  }

  if (metaNodeExists) {
    MyQtGlSceneZoomAndPanAnimator navigator(glw, nldc, boundingBox, oldGraph, n, alphaOrigin);
    watch.animateFading(navigator, oldGraph);
  } else {
    QtGlSceneZoomAndPanAnimator navigator(glw, boundingBox, mainLayerName, true, 1.1,
                                          1.2649110640673518);
    navigator.animateZoomAndPan();
  }
  oldGraphDeleted();
  return true;
}

void MetaNodeNavigationInteractorComponent::forgetGraph(const Observable* deletedGraph) {
  for (std::size_t i = graphHierarchy.size(); i-- > 0;) {
    if (static_cast<Observable*>(graphHierarchy[i]) != deletedGraph)
      continue;
    graphHierarchy.erase(graphHierarchy.begin() + static_cast<std::ptrdiff_t>(i));
    // Entering pushes its graph before its animation, its camera and metanode after it: while
    // it animates, the other two stacks are one shorter.
    if (i < cameraHierarchy.size())
      cameraHierarchy.erase(cameraHierarchy.begin() + static_cast<std::ptrdiff_t>(i));
    if (i < nodeHierarchy.size())
      nodeHierarchy.erase(nodeHierarchy.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void MetaNodeNavigationInteractorComponent::stopObservingIfForgotten(Graph* graph) {
  if (std::find(graphHierarchy.begin(), graphHierarchy.end(), graph) == graphHierarchy.end())
    graph->removeObserver(historyGraphObserver.get());
}
