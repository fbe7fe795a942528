#include "../TestPlugin.h"

#include <orvel/FactoryInterface.h>
#include <orvel/PluginLister.h>

// Registers itself while the library loads, as a real plug-in library does.
class LoadableTestPluginFactory : public orv::FactoryInterface {
 public:
  LoadableTestPluginFactory() { orv::PluginLister::registerPlugin(this); }
  orv::Plugin* createPluginObject(orv::PluginContext*) override {
    return new TestPlugin("LoadableTestPlugin", "Loaded");
  }
};

LoadableTestPluginFactory LoadableTestPluginFactoryInitializer;
