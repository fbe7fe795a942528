#ifndef ORVEL_NODELINKDIAGRAMCOMPONENT_H
#define ORVEL_NODELINKDIAGRAMCOMPONENT_H

#include <orvel/Observable.h>
#include <orvel/View.h>

#include <QPointer>

#include <memory>

namespace orv {

class GlMainWidget;
class GlMetaNodeRenderer;

// The node-link diagram view, "Node Link Diagram view": draws a graph in its GlMainWidget,
// which it owns (the widget may be given a parent window; if that window deletes it first, the
// view goes on without a widget). Metanodes show their meta-graph's drawing. The view observes
// the graph it shows: when that graph is deleted, the view shows nothing and emits
// graphShown(nullptr).
class NodeLinkDiagramComponent : public View, public Observable {
  Q_OBJECT

 public:
  static const char* const ViewName;

  explicit NodeLinkDiagramComponent(QWidget* parent = nullptr);
  ~NodeLinkDiagramComponent() override;

  std::string name() const override { return ViewName; }
  QWidget* getWidget() override;
  GlMainWidget* getGlMainWidget() const;

  // Shows graph (null shows nothing), frames its whole drawing in layer "Main" and draws.
  void setGraph(Graph* graph) override;
  Graph* getGraph() const override { return shownGraph; }
  // Draws a frame now.
  void draw(QObject* source = nullptr) override;

  // Shows graph and frames its whole drawing in layer "Main" for the widget's current size,
  // before it returns, even when the widget has never been painted; does not draw.
  void requestChangeGraph(Graph* graph);
  // Updates what depends on the graph shown (graphShown is emitted) and draws.
  void afterGraphChange();

  void treatEvent(const Event& event) override;

 private:
  void observeShownGraph(Graph* graph);

  QPointer<GlMainWidget> glWidget;
  std::unique_ptr<GlMetaNodeRenderer> metaNodeRenderer;
  Graph* shownGraph = nullptr;
};

}  // namespace orv

#endif
