#ifndef ORVEL_NAVIGATOR_DRAGPAN_H
#define ORVEL_NAVIGATOR_DRAGPAN_H

#include <QObject>
#include <QPointF>

class QEvent;

namespace orv {
class GlMainWidget;
class Graph;
}  // namespace orv

namespace navigator {

// Pans the view as a drawing tool does: the drawing follows the pointer while the left button
// drags from the background (a press there passes on as it is, and a drag starts once the
// pointer has moved a few pixels), and while Space is held the left button drags from anywhere,
// metanodes included, the press then being the pan's alone. The cursor is an open hand while
// Space is held and a closed one while dragging.
class DragPan : public QObject {
  Q_OBJECT

 public:
  explicit DragPan(orv::GlMainWidget* view, QObject* parent = nullptr);

  // For the view's events, before the interactor's components see them: true when the event
  // was the pan's, and goes no further.
  bool handle(QEvent& event);

 signals:
  // The user moved the drawing.
  void panned();

 private:
  bool handleKey(QEvent& event);
  void stop();

  orv::GlMainWidget* view;
  bool spaceHeld = false;
  // A left press that may become a drag, where the pointer was last, and the level it started
  // on.
  bool pressed = false;
  bool dragging = false;
  QPointF last;
  const orv::Graph* pressedOn = nullptr;
};

}  // namespace navigator

#endif
