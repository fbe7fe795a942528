#ifndef ORVEL_NODELINKDIAGRAMCOMPONENT_H
#define ORVEL_NODELINKDIAGRAMCOMPONENT_H

#include <orvel/Observable.h>
#include <orvel/View.h>

#include <memory>

namespace orv {

class GlMainWidget;
class GlMetaNodeRenderer;

// The node-link diagram view, "Node Link Diagram view": draws a graph in its GlMainWidget,
// which it owns. When the graph shown is deleted, the view shows nothing.
class NodeLinkDiagramComponent : public View, public Observable {
  Q_OBJECT

 public:
  static const char* const ViewName;

  explicit NodeLinkDiagramComponent(QWidget* parent = nullptr);
  ~NodeLinkDiagramComponent() override;

  std::string name() const override { return ViewName; }
  QWidget* getWidget() override;
  GlMainWidget* getGlMainWidget() const { return glWidget; }

  // Shows graph, frames its whole drawing in layer "Main" and draws.
  void setGraph(Graph* graph) override;
  Graph* getGraph() const override;
  void draw(QObject* source = nullptr) override;

  // Shows graph and frames its whole drawing before it returns; does not draw.
  void requestChangeGraph(Graph* graph);
  // Updates what depends on the graph shown (graphShown is emitted) and draws.
  void afterGraphChange();

  void treatEvent(const Event& event) override;

 private:
  GlMainWidget* glWidget;
  std::unique_ptr<GlMetaNodeRenderer> metaNodeRenderer;
};

}  // namespace orv

#endif
