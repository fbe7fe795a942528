// A plug-in of another project: an interactor made of the host's pan-and-zoom component,
// registered with the host's registry when the library loads.
#include <orvel/FactoryInterface.h>
#include <orvel/InteractorComposite.h>
#include <orvel/MousePanNZoomNavigator.h>
#include <orvel/NodeLinkDiagramComponent.h>
#include <orvel/PluginLister.h>

#include <QIcon>
#include <QLabel>

namespace {

// Creating an object of this class only sets its icon and name; its navigator is added later, in
// construct().
class PanZoomInteractor : public orv::InteractorComposite {
 public:
  PanZoomInteractor() : orv::InteractorComposite(QIcon(), "PanZoom") {}

  std::string name() const override { return "PanZoomInteractor"; }
  std::string group() const override { return "Navigation"; }
  std::string author() const override { return "consumer"; }
  std::string date() const override { return "2024"; }
  std::string info() const override { return "Pans and zooms"; }
  std::string release() const override { return "1.0"; }
  std::string orvelRelease() const override { return "4.0"; }
  // The comparison is exact, so any view name other than NodeLinkDiagramComponent::ViewName gives
  // false.
  bool isCompatible(const std::string& viewName) override {
    return viewName == orv::NodeLinkDiagramComponent::ViewName;
  }
  QWidget* configurationWidget() const override { return new QLabel("Wheel to zoom"); }
  unsigned int priority() const override { return 1; }
  void construct() override { push_back(new orv::MousePanNZoomNavigator()); }
};

class PanZoomInteractorFactory : public orv::FactoryInterface {
 public:
  // Construction itself registers the factory, passing its own address, so the object has to stay
  // alive for as long as the registry may use it.
  PanZoomInteractorFactory() { orv::PluginLister::registerPlugin(this); }
  orv::Plugin* createPluginObject(orv::PluginContext*) override { return new PanZoomInteractor(); }
};

// Namespace scope makes this object's constructor run while the library loads, with no call from
// the host. Without it nothing here would be registered.
PanZoomInteractorFactory factory;

}  // namespace
