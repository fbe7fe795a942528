/*
 * Shows one graph in an OpenGL widget and observes that graph, so that its destruction empties the
 * view. A change of graph first moves the observation and the scene to the new graph, then emits
 * graphShown and redraws; deletion of the graph ends in the same notification. The widget can be
 * gone before this object is, so drawing and scene changes test glWidget first.
 */
#include <orvel/NodeLinkDiagramComponent.h>

#include <orvel/GlGraphComposite.h>
#include <orvel/GlMainWidget.h>
#include <orvel/GlMetaNodeRenderer.h>
#include <orvel/GlScene.h>
#include <orvel/Graph.h>

namespace orv {

const char* const NodeLinkDiagramComponent::ViewName = "Node Link Diagram view";

NodeLinkDiagramComponent::NodeLinkDiagramComponent(QWidget* parent)
    : glWidget(new GlMainWidget(parent, this)),
      metaNodeRenderer(std::make_unique<GlMetaNodeRenderer>()) {}

NodeLinkDiagramComponent::~NodeLinkDiagramComponent() {
  // Done here as well as in ~View(), which runs only after this body has deleted the widget the
  // interactor is installed on.
  releaseActiveInteractor();
  // Ends the observation, so that a graph outliving this view does not notify a destroyed
  // observer.
  observeShownGraph(nullptr);
  delete glWidget;
}

QWidget* NodeLinkDiagramComponent::getWidget() {
  return glWidget;
}

GlMainWidget* NodeLinkDiagramComponent::getGlMainWidget() const {
  return glWidget;
}

void NodeLinkDiagramComponent::setGraph(Graph* graph) {
  requestChangeGraph(graph);
  afterGraphChange();
}

void NodeLinkDiagramComponent::draw(QObject*) {
  if (glWidget)
    glWidget->draw(true);
}

void NodeLinkDiagramComponent::requestChangeGraph(Graph* graph) {
  observeShownGraph(graph);
  if (!glWidget) {
    qWarning("NodeLinkDiagramComponent: the view's widget has been destroyed; nothing is shown");
    return;
  }
  GlScene* scene = glWidget->getScene();
  scene->setGraph(graph, metaNodeRenderer.get());
  // The widget sets the viewport when it is first painted or resized; until then the framing
  // would be done for a viewport of one pixel.
  scene->setViewport(0, 0, glWidget->width(), glWidget->height());
  scene->centerScene();
}

void NodeLinkDiagramComponent::afterGraphChange() {
  emit graphShown(shownGraph);
  draw();
}

void NodeLinkDiagramComponent::treatEvent(const Event& event) {
  // Other events, and the deletion of a graph shown earlier, change nothing here.
  if (event.type() != Event::DELETE || !shownGraph ||
      event.sender() != static_cast<Observable*>(shownGraph))
    return;
  // The graph is being destroyed: forget it without touching it any more.
  shownGraph = nullptr;
  if (glWidget)
    glWidget->getScene()->setGraph(nullptr, metaNodeRenderer.get());
  // Listeners receive graphShown with null, since shownGraph has been cleared by now.
  afterGraphChange();
}

void NodeLinkDiagramComponent::observeShownGraph(Graph* graph) {
  // Showing the same graph again keeps the existing registration instead of removing and adding
  // it.
  if (graph == shownGraph)
    return;
  if (shownGraph)
    shownGraph->removeObserver(this);
  shownGraph = graph;
  if (shownGraph)
    shownGraph->addObserver(this);
}

}  // namespace orv
