#ifndef ORVEL_PLUGINLISTER_H
#define ORVEL_PLUGINLISTER_H

#include <orvel/PluginLoadError.h>

#include <string>
#include <vector>

namespace orv {

class FactoryInterface;
class Plugin;
struct PluginContext;

// The registry of plug-in factories. registerPlugin may be called during a library's static
// initialisation, before main; the registry asks each factory once, lazily, for an object to
// read its description, and deletes that object at once.
class PluginLister {
 public:
  struct PluginDescription {
    std::string name;
    std::string category;
    std::string group;
    std::string author;
    std::string date;
    std::string info;
    std::string release;
    std::string orvelRelease;
  };

  static void registerPlugin(FactoryInterface* factory);

  // Names of the registered plug-ins, sorted; of one category when category is not empty.
  static std::vector<std::string> availablePlugins(const std::string& category = "");
  static bool pluginExists(const std::string& name);
  // The description of a registered plug-in; throws std::out_of_range for an unknown name.
  static const PluginDescription& pluginDescription(const std::string& name);
  // A new object of the named plug-in, owned by the caller; null when no such plug-in exists.
  static Plugin* getPluginObject(const std::string& name, PluginContext* context = nullptr);

  // Loads one shared library; false with the loader's message in error when it fails.
  static bool loadPluginLibrary(const std::string& file, std::string& error);
  // Loads every shared library (*.so) of folder, carrying on after failures; returns one entry
  // per file that failed (a missing or unreadable folder is one entry too).
  static std::vector<PluginLoadError> loadPluginsFromDir(const std::string& folder);
};

}  // namespace orv

#endif
