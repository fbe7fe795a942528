#ifndef ORVEL_WITHDEPENDENCY_H
#define ORVEL_WITHDEPENDENCY_H

#include <string>
#include <vector>

namespace orv {

// The other plug-ins a plug-in needs, by name and release.
class WithDependency {
 public:
  struct Dependency {
    std::string pluginName;
    std::string pluginRelease;
  };

  virtual ~WithDependency() {}
  const std::vector<Dependency>& getDependencies() const { return dependencies; }

 protected:
  void addDependency(const std::string& pluginName, const std::string& pluginRelease) {
    dependencies.push_back({pluginName, pluginRelease});
  }

 private:
  std::vector<Dependency> dependencies;
};

}  // namespace orv

#endif
