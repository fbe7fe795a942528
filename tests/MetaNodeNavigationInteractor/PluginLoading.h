#ifndef TESTS_METANODENAVIGATION_PLUGINLOADING_H
#define TESTS_METANODENAVIGATION_PLUGINLOADING_H

#include <orvel/Interactor.h>
#include <orvel/Plugin.h>
#include <orvel/PluginLister.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Loads the plug-in folder of the build tree once per process, as the viewer does, and fails
// the test when the plug-in file itself does not load.
inline void loadNavigationPlugin() {
  static const bool loaded = [] {
    for (const orv::PluginLoadError& error :
         orv::PluginLister::loadPluginsFromDir(ORVEL_PLUGIN_BUILD_DIR))
      if (error.file.find("metanodenavigationinteractor") != std::string::npos) {
        ADD_FAILURE() << error.file << ": " << error.message;
        return false;
      }
    return true;
  }();
  ASSERT_TRUE(loaded);
}

// A new interactor created by name through the registry, with no context.
inline std::unique_ptr<orv::Interactor> createNavigationInteractor() {
  loadNavigationPlugin();
  orv::Plugin* plugin = orv::PluginLister::getPluginObject("MetaNodeNavigationInteractor", nullptr);
  auto* interactor = dynamic_cast<orv::Interactor*>(plugin);
  if (interactor == nullptr)
    delete plugin;
  return std::unique_ptr<orv::Interactor>(interactor);
}

#endif
