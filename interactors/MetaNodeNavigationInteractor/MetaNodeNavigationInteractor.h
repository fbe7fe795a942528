#ifndef METANODENAVIGATIONINTERACTOR_H
#define METANODENAVIGATIONINTERACTOR_H

#include <orvel/BoundingBox.h>
#include <orvel/Camera.h>
#include <orvel/ColorProperty.h>
#include <orvel/FactoryInterface.h>
#include <orvel/Graph.h>
#include <orvel/InteractorComponent.h>
#include <orvel/InteractorComposite.h>
#include <orvel/Node.h>
#include <orvel/QtGlSceneZoomAndPanAnimator.h>

#include <memory>
#include <string>
#include <vector>

class QMouseEvent;

namespace orv {
class GlMainWidget;
class NodeLinkDiagramComponent;
struct PluginContext;
class View;
}  // namespace orv

// Creates the metanode navigation interactor for the host's plug-in registry.
class MetaNodeNavigationInteractorFactory : public orv::FactoryInterface {
 public:
  // Registers this factory with the registry; the factory is never unregistered.
  MetaNodeNavigationInteractorFactory();
  orv::Plugin* createPluginObject(orv::PluginContext* context) override;
};

// The one factory of the library; building it during the library's static initialisation is
// what registers the plug-in.
extern MetaNodeNavigationInteractorFactory MetaNodeNavigationInteractorFactoryInitializer;

// Lets the user walk a hierarchy of metanodes in a node-link diagram view: a left press enters
// the metanode under the pointer, Ctrl + left (or any other button) goes back out. Pan and zoom
// stay available through the host's navigator.
class MetaNodeNavigationInteractor : public orv::InteractorComposite {
 public:
  // The context is not used and may be null.
  explicit MetaNodeNavigationInteractor(const orv::PluginContext* context);
  ~MetaNodeNavigationInteractor() override;

  bool isCompatible(const std::string& viewName) override;
  QWidget* configurationWidget() const override;
  unsigned int priority() const override;
  // Appends the pan-and-zoom navigator, then the metanode navigation component.
  void construct() override;

  // The overriders of the plug-in description come after the interactor operations, so that
  // they follow them in the interactor's dispatch table.
  std::string name() const override;
  std::string author() const override;
  std::string date() const override;
  std::string info() const override;
  std::string release() const override;
  std::string orvelRelease() const override;
  std::string group() const override;
};

// Zooms and pans the camera of layer "Main" onto a box while the alpha of one node's colour in
// the graph's "viewColor" goes linearly from its value at construction to an end value; the
// view is redrawn after every step.
class MyQtGlSceneZoomAndPanAnimator : public orv::QtGlSceneZoomAndPanAnimator {
  Q_OBJECT

 public:
  // color is the end alpha (0 to 255), copied here. Never inlined, so that the plug-in, which
  // builds animators, holds an out-of-line copy and exports it at every optimisation level.
  [[gnu::noinline]] MyQtGlSceneZoomAndPanAnimator(orv::GlMainWidget* glWidget, orv::View* view,
                                                  const orv::BoundingBox& boundingBox,
                                                  orv::Graph* graph, orv::node n,
                                                  const float& color)
      : orv::QtGlSceneZoomAndPanAnimator(glWidget, boundingBox, "Main", true, 1.1,
                                         1.2649110640673518),
        view(view),
        graph(graph),
        n(n),
        alphaEnd(color),
        alphaBegin(color) {
    // Without a colour property of that name the camera moves without a fade.
    if (orv::ColorProperty* colorProp = graph->getProperty<orv::ColorProperty>("viewColor"))
      alphaBegin = colorProp->getNodeValue(n).getA();
  }
  ~MyQtGlSceneZoomAndPanAnimator() override;

  // The graph is being deleted: the remaining steps move the camera without touching it.
  void forgetGraph() { graph = nullptr; }

 protected slots:
  void zoomAndPanAnimStepSlot(int animationStep) override;

 protected:
  orv::View* view;
  orv::Graph* graph;
  orv::node n;
  float alphaEnd;
  float alphaBegin;
};

// The navigation itself, an event filter of the view's GlMainWidget. Entering pushes the graph
// shown, the camera framing the metanode and the metanode; leaving pops them. Between two
// events the three stacks have the same length, the number of metanodes entered and not left.
class MetaNodeNavigationInteractorComponent : public orv::InteractorComponent {
 public:
  MetaNodeNavigationInteractorComponent();
  // A fresh component: the history and the view are not copied.
  MetaNodeNavigationInteractorComponent(const MetaNodeNavigationInteractorComponent&);
  ~MetaNodeNavigationInteractorComponent() override;

  bool eventFilter(QObject* widget, QEvent* e) override;
  // Views other than node-link diagrams are not driven: their events pass on untouched.
  void viewChanged(orv::View* view) override;

  // The navigation history, outermost first.
  const std::vector<orv::Graph*>& getGraphHierarchy() const { return graphHierarchy; }
  const std::vector<orv::Camera>& getCameraHierarchy() const { return cameraHierarchy; }
  const std::vector<orv::node>& getNodeHierarchy() const { return nodeHierarchy; }

 private:
  class HistoryGraphObserver;

  bool setCursorForPointer(orv::GlMainWidget* glw, QMouseEvent* qMouseEv);
  bool enterMetaNode(orv::GlMainWidget* glw, QMouseEvent* qMouseEv);
  bool leaveMetaNode(orv::GlMainWidget* glw);
  // Drops every history entry whose graph is being deleted.
  void forgetGraph(const orv::Observable* deletedGraph);
  void stopObservingIfForgotten(orv::Graph* graph);

  orv::NodeLinkDiagramComponent* nldc;
  std::vector<orv::Graph*> graphHierarchy;
  std::vector<orv::Camera> cameraHierarchy;
  std::vector<orv::node> nodeHierarchy;
  // Tells the component when a graph of the history is deleted, so that leaving never
  // returns to a freed graph.
  std::unique_ptr<HistoryGraphObserver> historyGraphObserver;
  // Set while a press enters or leaves, animation included.
  bool transitionRunning = false;
};

#endif
