#include <orvel/PluginLister.h>

#include <orvel/FactoryInterface.h>
#include <orvel/Plugin.h>

#include <QDebug>

#include <dlfcn.h>
#include <elf.h>

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>

namespace orv {

namespace {

struct RegisteredPlugin {
  FactoryInterface* factory;
  PluginLister::PluginDescription description;
};

// Where a factory that is not used came from, and why it is not.
struct RejectedFactory {
  FactoryInterface* factory;
  std::string reason;
};

struct Registry {
  // Recursive: a factory asked for its description may itself use the registry.
  std::recursive_mutex mutex;
  // Registered but not yet described, in registration order.
  std::vector<FactoryInterface*> pendingFactories;
  std::set<FactoryInterface*> knownFactories;
  std::map<std::string, RegisteredPlugin> plugins;
  // Every factory registered, in order, never drained: the ones a library registered while it
  // was loaded follow the count taken before.
  std::vector<FactoryInterface*> registrationOrder;
  std::set<void*> loadedLibraries;
  // The library file that registered each factory loaded by loadPluginLibrary.
  std::map<FactoryInterface*, std::string> factoryFiles;
};

std::string fileOf(const Registry& reg, FactoryInterface* factory) {
  const auto found = reg.factoryFiles.find(factory);
  return found == reg.factoryFiles.end() ? std::string() : found->second;
}

// A function-local static, so that it exists whenever a library registers during static
// initialisation, even before main and before this library's own globals.
Registry& registry() {
  static Registry instance;
  return instance;
}

// Reads each pending factory's description from one object, deleted at once; a name already
// taken keeps its first factory. Factories not used are appended to rejected when it is given,
// else reported as warnings.
void describePendingFactories(Registry& reg, std::vector<RejectedFactory>* rejected = nullptr) {
  const auto reject = [rejected](FactoryInterface* factory, const std::string& reason) {
    if (rejected != nullptr)
      rejected->push_back({factory, reason});
    else
      qWarning() << "PluginLister:" << reason.c_str();
  };
  while (!reg.pendingFactories.empty()) {
    FactoryInterface* factory = reg.pendingFactories.front();
    reg.pendingFactories.erase(reg.pendingFactories.begin());
    std::unique_ptr<Plugin> sample;
    try {
      sample.reset(factory->createPluginObject(nullptr));
    } catch (const std::exception& failure) {
      reject(factory, std::string("a factory failed to create its plug-in: ") + failure.what() +
                          "; plug-in ignored");
      continue;
    }
    if (sample == nullptr) {
      reject(factory, "a factory created no plug-in object; plug-in ignored");
      continue;
    }
    PluginLister::PluginDescription description{
        sample->name(), sample->category(), sample->group(),   sample->author(),
        sample->date(), sample->info(),     sample->release(), sample->orvelRelease()};
    const auto registered = reg.plugins.find(description.name);
    if (registered != reg.plugins.end()) {
      const std::string firstFile = fileOf(reg, registered->second.factory);
      reject(factory, "a plug-in named " + description.name + " is already registered" +
                          (firstFile.empty() ? "" : " by " + firstFile) + "; this one is ignored");
      continue;
    }
    reg.plugins.emplace(description.name, RegisteredPlugin{factory, description});
  }
}

// What a library file's ELF header says it is built for: word size, byte order, machine and
// kind; empty when the file has no ELF header.
struct ElfIdentity {
  unsigned char wordSize = 0;
  unsigned char byteOrder = 0;
  unsigned int machine = 0;
  unsigned int kind = 0;
  bool operator==(const ElfIdentity& other) const {
    return wordSize == other.wordSize && byteOrder == other.byteOrder && machine == other.machine;
  }
};

std::optional<ElfIdentity> elfIdentityOf(const std::string& file) {
  std::array<unsigned char, 20> header{};
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(header.data()), header.size()) ||
      std::char_traits<char>::compare(reinterpret_cast<const char*>(header.data()), ELFMAG,
                                      SELFMAG) != 0)
    return std::nullopt;
  ElfIdentity identity;
  identity.wordSize = header[EI_CLASS];
  identity.byteOrder = header[EI_DATA];
  // e_type and e_machine, two bytes each after the sixteen of e_ident, in the file's order.
  const bool big = identity.byteOrder == ELFDATA2MSB;
  auto half = [&](std::size_t at) {
    return big ? unsigned(header[at]) << 8 | header[at + 1]
               : unsigned(header[at + 1]) << 8 | header[at];
  };
  identity.kind = half(16);
  identity.machine = half(18);
  return identity;
}

std::string describe(const ElfIdentity& identity) {
  static const std::map<unsigned int, const char*> machines = {
      {EM_386, "x86"},         {EM_X86_64, "x86-64"}, {EM_ARM, "ARM"},
      {EM_AARCH64, "ARM64"},   {EM_RISCV, "RISC-V"},  {EM_PPC, "PowerPC"},
      {EM_PPC64, "PowerPC64"}, {EM_S390, "IBM Z"},    {EM_MIPS, "MIPS"},
      {EM_SPARCV9, "SPARC"},   {EM_IA_64, "Itanium"}, {EM_LOONGARCH, "LoongArch"}};
  const auto name = machines.find(identity.machine);
  return (name != machines.end() ? std::string(name->second)
                                 : "machine type " + std::to_string(identity.machine)) +
         (identity.wordSize == ELFCLASS64 ? " (64-bit, " : " (32-bit, ") +
         (identity.byteOrder == ELFDATA2MSB ? "big-endian)" : "little-endian)");
}

// Why the system loader refused file, said plainly where the file shows it: a file that is no
// library, or one built for another machine (which the loader reports as missing, or by the
// name of an ELF field).
std::string whyNotLoaded(const std::string& file, const char* loaderMessage) {
  const std::string loaderSays = loaderMessage != nullptr ? loaderMessage : "cannot load " + file;
  std::error_code failure;
  if (!std::filesystem::is_regular_file(file, failure))
    return loaderSays;
  const std::optional<ElfIdentity> identity = elfIdentityOf(file);
  if (!identity)
    return file + ": not a shared library (the file has no ELF header)";
  static const std::optional<ElfIdentity> own = elfIdentityOf("/proc/self/exe");
  if (own && !(*identity == *own))
    return file + ": built for " + describe(*identity) + ", not for this machine's " +
           describe(*own);
  if (identity->kind != ET_DYN)
    return file + ": not a shared library (" +
           (identity->kind == ET_EXEC  ? "a program"
            : identity->kind == ET_REL ? "an object file, not yet linked"
                                       : "ELF file type " + std::to_string(identity->kind)) +
           ")";
  return loaderSays;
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
  reg.registrationOrder.push_back(factory);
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
  std::size_t registrationsBefore;
  {
    std::lock_guard<std::recursive_mutex> lock(reg.mutex);
    registrationsBefore = reg.registrationOrder.size();
  }
  // Not under the lock: the library's static initialisation registers its factories, possibly
  // from other threads it starts.
  void* handle = dlopen(file.c_str(), RTLD_NOW);
  if (handle == nullptr) {
    error = whyNotLoaded(file, dlerror());
    return false;
  }
  std::lock_guard<std::recursive_mutex> lock(reg.mutex);
  for (std::size_t i = registrationsBefore; i < reg.registrationOrder.size(); ++i)
    reg.factoryFiles.emplace(reg.registrationOrder[i], file);
  if (!reg.loadedLibraries.insert(handle).second) {
    // Loaded before: its factories registered then.
    dlclose(handle);
    return true;
  }
  if (reg.registrationOrder.size() == registrationsBefore) {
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
  // Described now, so that a plug-in found twice (two copies of one library) is reported with
  // the file that is ignored.
  Registry& reg = registry();
  std::lock_guard<std::recursive_mutex> lock(reg.mutex);
  std::vector<RejectedFactory> rejected;
  describePendingFactories(reg, &rejected);
  for (const RejectedFactory& rejection : rejected) {
    const std::string file = fileOf(reg, rejection.factory);
    if (file.empty())
      qWarning() << "PluginLister:" << rejection.reason.c_str();
    else
      errors.push_back({file, rejection.reason});
  }
  return errors;
}

}  // namespace orv
