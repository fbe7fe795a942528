#ifndef ORVEL_NAVIGATOR_LEVELZOOM_H
#define ORVEL_NAVIGATOR_LEVELZOOM_H

#include <orvel/MousePanNZoomNavigator.h>

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <optional>

namespace orv {
class GlMainWidget;
class Graph;
class NodeLinkDiagramComponent;
}  // namespace orv

namespace navigator {

class Hierarchy;
class LevelNavigator;

// Zooming through the levels: a zoom in (wheel, pinch, +) that would take the view past the box
// that entering the metanode under the pointer frames enters it, as a click there does, and the
// rest of the zoom goes on inside about the pointer; a zoom out that would take an inner
// level, shown whole, further out leaves it, as Ctrl + click does. Every other zoom is the
// pan-and-zoom component's. The glides it starts are quick, and the wheel turned meanwhile is
// kept: its zoom follows once they are over, in one go, as one or more steps of a notch at most.
class LevelZoom : public QObject {
  Q_OBJECT

 public:
  // The duration the glides it starts are given, a plug-in's included.
  static constexpr double glideMilliseconds = 240;

  LevelZoom(orv::NodeLinkDiagramComponent* view, LevelNavigator* levels, QObject* parent = nullptr);

  // The levels of the graph shown (null: none known, so every zoom stays in its level).
  void setHierarchy(const Hierarchy* hierarchy) { shownHierarchy = hierarchy; }
  void setEnabled(bool on) { enabled = on; }
  bool isEnabled() const { return enabled; }

  // For an event on the view that reaches the window before zoomer, the pan-and-zoom component
  // of the navigation in use: when the zoom it asks for goes through a level, takes the view
  // there and on, and returns true; the event is then done with. False for every other event,
  // the zoom then being zoomer's.
  bool deliver(QEvent& event, const orv::MousePanNZoomNavigator& zoomer);

 signals:
  void levelEntered(orv::Graph* entered);
  void levelLeft(orv::Graph* left, orv::Graph* shown);

 protected:
  // Keeps the zoom of the wheel turned on the view while a transition it started runs.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using Zoom = orv::MousePanNZoomNavigator::Zoom;
  struct Step {
    enum class Kind { Zoom, Enter, Leave };
    Kind kind = Kind::Zoom;
    // Entering: the part of the zoom left once the view frames the metanode.
    double remainingFactor = 1;
  };

  Step stepFor(const Zoom& zoom) const;
  // Runs step for zoom, and then the zoom kept meanwhile, until none is left.
  void run(Step step, Zoom zoom, const orv::MousePanNZoomNavigator& zoomer);
  bool enter(const QPointF& point);
  bool leave();
  void zoomInLevel(const Zoom& zoom, const orv::MousePanNZoomNavigator& zoomer);
  // The zoom kept since the last call, about the pointer as last seen (or fallback).
  Zoom takeKeptZoom(const QPointF& fallback);

  orv::NodeLinkDiagramComponent* view;
  QPointer<orv::GlMainWidget> widget;
  LevelNavigator* levels;
  const Hierarchy* shownHierarchy = nullptr;
  bool enabled = true;
  // What run() is using, while it runs.
  const orv::MousePanNZoomNavigator* runningZoomer = nullptr;
  // The zoom of the wheel turned during its transitions, and where the pointer was last seen
  // meanwhile.
  double keptFactor = 1;
  std::optional<QPointF> keptCentre;
};

}  // namespace navigator

#endif
