#ifndef ORVEL_MOUSEPANNZOOMNAVIGATOR_H
#define ORVEL_MOUSEPANNZOOMNAVIGATOR_H

#include <orvel/InteractorComponent.h>

namespace orv {

// Pan and zoom of a GlMainWidget: the wheel zooms about the pointer, the arrow keys pan and
// +/- zoom about the centre. Button presses pass on to the other components.
class MousePanNZoomNavigator : public InteractorComponent {
 public:
  MousePanNZoomNavigator() : cameraScaleFactor(1), isGesturing(false) {}
  ~MousePanNZoomNavigator() override;
  bool eventFilter(QObject* widget, QEvent* e) override;
  void viewChanged(View* view) override;

 protected:
  float cameraScaleFactor;
  bool isGesturing;
};

}  // namespace orv

#endif
