#ifndef ORVEL_MOUSEPANNZOOMNAVIGATOR_H
#define ORVEL_MOUSEPANNZOOMNAVIGATOR_H

#include <orvel/InteractorComponent.h>

namespace orv {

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

 protected:
  // How strongly the wheel and the keys move the camera; 1 is a zoom of 1.2 per wheel notch
  // or key press and a pan of a tenth of the viewport per arrow key.
  float cameraScaleFactor;
  // True from the start to the end of a pinch gesture begun on the widget.
  bool isGesturing;
};

}  // namespace orv

#endif
