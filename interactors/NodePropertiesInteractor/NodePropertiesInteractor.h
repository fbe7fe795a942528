#ifndef NODEPROPERTIESINTERACTOR_H
#define NODEPROPERTIESINTERACTOR_H

#include <orvel/FactoryInterface.h>
#include <orvel/InteractorComposite.h>

#include <QPointer>

#include <string>

class QLabel;

// Shows, in its help panel, every property of the node last clicked in a node-link diagram
// view: the properties of the graph shown and of the graphs above it, each with the node's
// value as text. Pan and zoom stay available through the host's navigator.
class NodePropertiesInteractor : public orv::InteractorComposite {
 public:
  NodePropertiesInteractor();

  bool isCompatible(const std::string& viewName) override;
  // A label that explains the interactor and then lists the properties of the node clicked;
  // the newest label is the one kept up to date.
  QWidget* configurationWidget() const override;
  unsigned int priority() const override { return 0; }
  // Appends the pan-and-zoom navigator, then the component that answers clicks.
  void construct() override;

  std::string name() const override { return "NodePropertiesInteractor"; }
  std::string group() const override { return "Information"; }
  std::string author() const override { return "Orvel Team"; }
  std::string date() const override { return "24/12/2026"; }
  std::string info() const override { return "Shows the properties of the node clicked"; }
  std::string release() const override { return "1.0"; }
  std::string orvelRelease() const override { return "4.0"; }

  // Lists the properties given as text (already marked up) under the explanation.
  void showProperties(const QString& table);

 private:
  mutable QPointer<QLabel> help;
  QString table;
};

class NodePropertiesInteractorFactory : public orv::FactoryInterface {
 public:
  NodePropertiesInteractorFactory();
  orv::Plugin* createPluginObject(orv::PluginContext* context) override;
};

#endif
