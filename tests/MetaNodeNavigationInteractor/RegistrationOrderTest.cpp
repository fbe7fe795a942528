#include <orvel/FactoryInterface.h>
#include <orvel/Plugin.h>
#include <orvel/PluginLister.h>

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace {

struct Registration {
  orv::FactoryInterface* factory;
  bool iconResolves;
  QSize iconSize;
  std::string category;
  std::string name;
};

std::vector<Registration> registrations;

}  // namespace

// Stands in for the registry's own: this executable exports it, so the plug-in's call during
// its static initialisation comes here, and the test can look at what is ready at that moment.
void orv::PluginLister::registerPlugin(FactoryInterface* factory) {
  Plugin* plugin = factory->createPluginObject(nullptr);
  const QImage icon(":/i_metanodenavigation.png");
  registrations.push_back({factory, QFile::exists(":/i_metanodenavigation.png"), icon.size(),
                           plugin->category(), plugin->name()});
  delete plugin;
}

namespace {

TEST(NavigationPluginLoading, RegistersOnceAfterItsIconAndCategoryAreReady) {
  void* library = dlopen(ORVEL_PLUGIN_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();

  ASSERT_EQ(registrations.size(), 1u);
  const Registration& registration = registrations.front();
  EXPECT_EQ(registration.factory, dlsym(library, "MetaNodeNavigationInteractorFactoryInitializer"));
  EXPECT_TRUE(registration.iconResolves);
  EXPECT_EQ(registration.iconSize, QSize(20, 20));
  EXPECT_EQ(registration.category, "Interactor");
  EXPECT_EQ(registration.name, "MetaNodeNavigationInteractor");

  // Unloading runs the library's static destructors, the resource's last.
  EXPECT_EQ(dlclose(library), 0) << dlerror();
}

}  // namespace
