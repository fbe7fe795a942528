#ifndef ORVEL_NAVIGATOR_SURROUNDINGSFADE_H
#define ORVEL_NAVIGATOR_SURROUNDINGSFADE_H

#include <orvel/Node.h>

#include <QObject>
#include <QPointer>

namespace orv {
class GlMainWidget;
class GlGraphRenderingParameters;
class Graph;
class NodeLinkDiagramComponent;
}  // namespace orv

namespace navigator {

// For as long as it lives, the rest of the level holding a metanode fades along with the
// metanode (the host's fading focus of the view's rendering parameters, referred to the
// metanode's alpha when the fade starts): at the end of an entering only the metanode's content
// is left, as the view of its graph goes on to show it, and a leaving starts from the same
// picture. It ends early once the view shows a graph without the metanode, so that the entered
// level is drawn as it always is from its first frame.
class SurroundingsFade : public QObject {
  Q_OBJECT

 public:
  SurroundingsFade(orv::NodeLinkDiagramComponent* view, orv::node metanode, orv::Graph* holder);
  ~SurroundingsFade() override;
  SurroundingsFade(const SurroundingsFade&) = delete;
  SurroundingsFade& operator=(const SurroundingsFade&) = delete;

 private:
  void end();
  orv::GlGraphRenderingParameters* parameters() const;

  QPointer<orv::GlMainWidget> widget;
  orv::node focus;
};

}  // namespace navigator

#endif
