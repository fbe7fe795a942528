#include <orvel/PluginLister.h>

#include <orvel/FactoryInterface.h>
#include <orvel/Plugin.h>

#include <QDebug>

#include <dlfcn.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>

namespace orv {

namespace {

struct RegisteredPlugin {
  FactoryInterface* factory;
  PluginLister::PluginDescription description;
};

struct Registry {
  // Recursive: a factory asked for its description may itself use the registry.
  std::recursive_mutex mutex;
  // Registered but not yet described, in registration order.
  std::vector<FactoryInterface*> pendingFactories;
  std::set<FactoryInterface*> knownFactories;
  std::map<std::string, RegisteredPlugin> plugins;
  unsigned long registrationCount = 0;
  std::set<void*> loadedLibraries;
};

// A function-local static, so that it exists whenever a library registers during static
// initialisation, even before main and before this library's own globals.
Registry& registry() {
  static Registry instance;
  return instance;
}

// Reads each pending factory's description from one object, deleted at once; a name already
// taken keeps its first factory.
void describePendingFactories(Registry& reg) {
  while (!reg.pendingFactories.empty()) {
    FactoryInterface* factory = reg.pendingFactories.front();
    reg.pendingFactories.erase(reg.pendingFactories.begin());
    std::unique_ptr<Plugin> sample;
    try {
      sample.reset(factory->createPluginObject(nullptr));
    } catch (const std::exception& failure) {
      qWarning() << "PluginLister: a factory failed to create its plug-in:" << failure.what()
                 << "; plug-in ignored";
      continue;
    }
    if (sample == nullptr) {
      qWarning() << "PluginLister: a factory created no plug-in object; plug-in ignored";
      continue;
    }
    PluginLister::PluginDescription description{
        sample->name(), sample->category(), sample->group(),   sample->author(),
        sample->date(), sample->info(),     sample->release(), sample->orvelRelease()};
    if (reg.plugins.count(description.name) != 0) {
      qWarning() << "PluginLister: a plug-in named" << description.name.c_str()
                 << "is already registered; the later one is ignored";
      continue;
    }
    reg.plugins.emplace(description.name, RegisteredPlugin{factory, description});
  }
}

}  // namespace

void PluginLister::registerPlugin(FactoryInterface* factory) {
  if (factory == nullptr) {
    qWarning() << "PluginLister::registerPlugin: null factory ignored";
    return;
  }
  Registry& reg = registry();
  std::lock_guard<std::recursive_mutex> lock(reg.mutex);
  if (!reg.knownFactories.insert(factory).second) {
    qWarning() << "PluginLister::registerPlugin: factory registered twice; kept once";
    return;
  }
  reg.pendingFactories.push_back(factory);
  ++reg.registrationCount;
}

std::vector<std::string> PluginLister::availablePlugins(const std::string& category) {
  Registry& reg = registry();
  std::lock_guard<std::recursive_mutex> lock(reg.mutex);
  describePendingFactories(reg);
  std::vector<std::string> names;
  for (const auto& entry : reg.plugins)
    if (category.empty() || entry.second.description.category == category)
      names.push_back(entry.first);
  return names;
}

bool PluginLister::pluginExists(const std::string& name) {
  Registry& reg = registry();
  std::lock_guard<std::recursive_mutex> lock(reg.mutex);
  describePendingFactories(reg);
  return reg.plugins.count(name) != 0;
}

const PluginLister::PluginDescription& PluginLister::pluginDescription(const std::string& name) {
  Registry& reg = registry();
  std::lock_guard<std::recursive_mutex> lock(reg.mutex);
  describePendingFactories(reg);
  auto found = reg.plugins.find(name);
  if (found == reg.plugins.end())
    throw std::out_of_range("no plug-in named " + name);
  return found->second.description;
}

Plugin* PluginLister::getPluginObject(const std::string& name, PluginContext* context) {
  Registry& reg = registry();
  FactoryInterface* factory = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(reg.mutex);
    describePendingFactories(reg);
    auto found = reg.plugins.find(name);
    if (found == reg.plugins.end())
      return nullptr;
    factory = found->second.factory;
  }
  return factory->createPluginObject(context);
}

bool PluginLister::loadPluginLibrary(const std::string& file, std::string& error) {
  Registry& reg = registry();
  unsigned long registrationsBefore;
  {
    std::lock_guard<std::recursive_mutex> lock(reg.mutex);
    registrationsBefore = reg.registrationCount;
  }
  // Not under the lock: the library's static initialisation registers its factories, possibly
  // from other threads it starts.
  void* handle = dlopen(file.c_str(), RTLD_NOW);
  if (handle == nullptr) {
    const char* message = dlerror();
    error = message != nullptr ? message : "cannot load " + file;
    return false;
  }
  std::lock_guard<std::recursive_mutex> lock(reg.mutex);
  if (!reg.loadedLibraries.insert(handle).second) {
    // Loaded before: its factories registered then.
    dlclose(handle);
    return true;
  }
  if (reg.registrationCount == registrationsBefore) {
    reg.loadedLibraries.erase(handle);
    dlclose(handle);
    error = file + ": registers no plug-in";
    return false;
  }
  return true;
}

std::vector<PluginLoadError> PluginLister::loadPluginsFromDir(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<PluginLoadError> errors;
  std::error_code failure;
  const fs::file_status status = fs::status(folder, failure);
  if (status.type() == fs::file_type::not_found) {
    errors.push_back({folder, "no such plug-in folder"});
    return errors;
  }
  if (failure || !fs::is_directory(status)) {
    errors.push_back({folder, failure ? failure.message() : "not a folder"});
    return errors;
  }
  std::vector<std::string> libraries;
  fs::directory_iterator entries(folder, failure);
  if (failure) {
    errors.push_back({folder, failure.message()});
    return errors;
  }
  for (; entries != fs::directory_iterator(); entries.increment(failure)) {
    const fs::path& path = entries->path();
    if (path.extension() == ".so" && !entries->is_directory(failure))
      libraries.push_back(path.string());
  }
  if (failure)
    errors.push_back({folder, failure.message()});
  std::sort(libraries.begin(), libraries.end());
  for (const std::string& library : libraries) {
    std::string message;
    if (!loadPluginLibrary(library, message))
      errors.push_back({library, message});
  }
  return errors;
}

}  // namespace orv
