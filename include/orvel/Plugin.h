#ifndef ORVEL_PLUGIN_H
#define ORVEL_PLUGIN_H

#include <orvel/PluginCategories.h>
#include <orvel/WithDependency.h>
#include <orvel/WithParameter.h>

#include <string>

namespace orv {

// What every plug-in object tells about itself. major/minor are read from release(),
// orvelMajor/orvelMinor from orvelRelease() (the parts before and after the first dot).
class Plugin : public WithParameter, public WithDependency {
 public:
  ~Plugin() override;
  virtual std::string icon() const;
  virtual std::string category() const = 0;
  virtual std::string name() const = 0;
  virtual std::string group() const = 0;
  virtual std::string author() const = 0;
  virtual std::string date() const = 0;
  virtual std::string info() const = 0;
  virtual std::string release() const = 0;
  virtual std::string orvelRelease() const = 0;
  virtual std::string major() const;
  virtual std::string minor() const;
  virtual std::string orvelMajor() const;
  virtual std::string orvelMinor() const;
  virtual int id() const;
};

}  // namespace orv

#endif
