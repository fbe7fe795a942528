/*
 * Supplies the test doubles for interactor tests: a component that logs the calls it receives and
 * a composite that holds such components. The log belongs to the test and is shared by the
 * components, so its entries show the order of calls across them. The composite adds no behaviour
 * of its own and only fills in what its base class demands.
 */
#ifndef ORVEL_TESTS_GUI_RECORDINGCOMPONENT_H
#define ORVEL_TESTS_GUI_RECORDINGCOMPONENT_H

#include <orvel/InteractorComponent.h>
#include <orvel/InteractorComposite.h>
#include <orvel/NodeLinkDiagramComponent.h>

#include <QEvent>
#include <QLabel>

#include <string>
#include <vector>

// A component that writes what happens to it into a shared log as "<name> <what>", consumes
// the events it is told to, and counts how many components are alive.
class RecordingComponent : public orv::InteractorComponent {
 public:
  RecordingComponent(std::string name, std::vector<std::string>& log,
                     QEvent::Type consumed = QEvent::None)
      : name(std::move(name)), log(log), consumed(consumed) {
    ++alive;
  }
  ~RecordingComponent() override {
    --alive;
    log.push_back(name + " deleted");
  }

  void init() override { log.push_back(name + " init"); }
  void clear() override { log.push_back(name + " clear"); }
  void viewChanged(orv::View* view) override {
    lastView = view;
    log.push_back(name + " view");
  }
  // An event is logged before it is decided whether to consume it, so a consumed event appears in
  // the log too. Types not listed are neither logged nor consumed.
  bool eventFilter(QObject*, QEvent* e) override {
    const char* what = nullptr;
    switch (e->type()) {
      case QEvent::MouseButtonPress:
        what = "press";
        break;
      case QEvent::MouseButtonRelease:
        what = "release";
        break;
      case QEvent::MouseButtonDblClick:
        what = "double click";
        break;
      case QEvent::MouseMove:
        what = "move";
        break;
      case QEvent::Wheel:
        what = "wheel";
        break;
      case QEvent::KeyPress:
        what = "key";
        break;
      case QEvent::NativeGesture:
        what = "gesture";
        break;
      default:
        return false;
    }
    log.push_back(name + " " + what);
    // With the default None this is false for every type logged above, so all events pass on.
    return e->type() == consumed;
  }

  const std::string& componentName() const { return name; }

  // Shared by all tests of a binary: compare it with a value taken earlier, not with zero.
  static inline int alive = 0;
  orv::View* lastView = nullptr;

 private:
  std::string name;
  // A reference, so the log must outlive the component, whose destructor still writes to it.
  std::vector<std::string>& log;
  QEvent::Type consumed;
};

// The smallest complete composite: it works with the node-link diagram view only.
class TestComposite : public orv::InteractorComposite {
 public:
  explicit TestComposite(const QString& text = "test")
      : orv::InteractorComposite(QIcon(":/orvel/gui/icons/32/plugin_interactor.png"), text) {}
  bool isCompatible(const std::string& viewName) override {
    return viewName == orv::NodeLinkDiagramComponent::ViewName;
  }
  // Makes a new label without a parent on each call and keeps no pointer to it.
  QWidget* configurationWidget() const override { return new QLabel("test"); }
  unsigned int priority() const override { return 0; }
  void construct() override {}
  std::string name() const override { return action()->text().toStdString(); }
  std::string group() const override { return "Test"; }
  std::string author() const override { return "Test"; }
  std::string date() const override { return "01/01/2024"; }
  std::string info() const override { return "Test composite"; }
  std::string release() const override { return "1.0"; }
  std::string orvelRelease() const override { return "4.0"; }
};

#endif
