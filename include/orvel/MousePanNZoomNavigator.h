#ifndef ORVEL_MOUSEPANNZOOMNAVIGATOR_H
#define ORVEL_MOUSEPANNZOOMNAVIGATOR_H

#include <orvel/InteractorComponent.h>

#include <QPointF>

#include <optional>

namespace orv {

class GlMainWidget;

// Pan and zoom of the camera of layer "Main" of the GlMainWidget it filters: the wheel and a
// touchpad pinch zoom about the pointer, the arrow keys pan and +/- zoom about the centre, and
// the widget is redrawn. Button presses, releases and moves pass on to the other components.
class MousePanNZoomNavigator : public InteractorComponent {
 public:
  MousePanNZoomNavigator() : cameraScaleFactor(1), isGesturing(false) {}
  ~MousePanNZoomNavigator() override;
  bool eventFilter(QObject* widget, QEvent* e) override;
  // The navigator works on the widget it filters; it keeps nothing of the view.
  void viewChanged(View* view) override;

  // How event, reaching widget, zooms its camera: by factor (> 1 closer) keeping the widget
  // point centre in place. A wheel, a pinch step of a pinch begun on the widget, a + or - key;
  // nothing for every other event and for one that leaves the camera as it is.
  struct Zoom {
    double factor;
    QPointF centre;
  };
  std::optional<Zoom> zoomOf(const QEvent& event, GlMainWidget& widget) const;
  // The vertical wheel turn, in eighths of a degree, that zooms by factor (rounded to the
  // nearest; 0 for a factor that is not a positive finite number).
  int wheelAngleFor(double factor) const;

 protected:
  // How strongly the wheel and the keys move the camera; 1 is a zoom of 1.2 per wheel notch
  // or key press and a pan of a tenth of the viewport per arrow key.
  float cameraScaleFactor;
  // True from the start to the end of a pinch gesture begun on the widget.
  bool isGesturing;
};

}  // namespace orv

#endif
