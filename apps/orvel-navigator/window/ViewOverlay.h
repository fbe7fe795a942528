#ifndef ORVEL_NAVIGATOR_VIEWOVERLAY_H
#define ORVEL_NAVIGATOR_VIEWOVERLAY_H

#include <orvel/Node.h>

#include <QString>
#include <QWidget>

namespace orv {
class GlMainWidget;
}

namespace navigator {

// Drawn over the view, and transparent to the mouse: the outline of the metanode under the
// pointer, a ring around the node found last, and a message where the level shows nothing.
// Boxes follow the camera: they are mapped again at every paint.
class ViewOverlay : public QWidget {
  Q_OBJECT

 public:
  explicit ViewOverlay(orv::GlMainWidget* view);

  // The node to outline in the level shown; an invalid node outlines none.
  void setHovered(orv::node n);
  orv::node hovered() const { return hoveredNode; }
  void setFound(orv::node n);
  // Rings n once the view has put its next frame on the screen (at once when it is not shown),
  // so that the ring does not come with the frame a transition ends on, which is to look like
  // the one before.
  void ringOnceShown(orv::node n);
  orv::node found() const { return foundNode; }
  // Takes off the outline and the ring, which a transition leaves behind; true when either was
  // drawn.
  bool clearCues();
  // Written in the middle of the view; empty writes nothing.
  void setMessage(const QString& text);
  const QString& message() const { return messageText; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // The node's box in widget pixels; empty when it is not in the level shown.
  QRectF boxOnScreen(orv::node n) const;

  orv::GlMainWidget* view;
  orv::node hoveredNode;
  orv::node foundNode;
  QMetaObject::Connection pendingRing;
  QString messageText;
};

}  // namespace navigator

#endif
