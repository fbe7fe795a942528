/*
 * Answers the plug-in queries from strings given at construction or from constants, for use in
 * tests of the registry and the version helpers. A static counter follows construction and
 * destruction, so a test can tell whether objects created by the registry still exist.
 */
#ifndef ORVEL_TESTS_TESTPLUGIN_H
#define ORVEL_TESTS_TESTPLUGIN_H

#include <orvel/Plugin.h>

#include <string>

// A plug-in whose description is given at construction; it counts its live instances.
class TestPlugin : public orv::Plugin {
 public:
  // The defaults let a factory pass just a name and an author; the version tests give both
  // releases.
  TestPlugin(std::string name, std::string author, std::string release = "1.0",
             std::string orvelRelease = "4.0")
      : pluginName(std::move(name)),
        pluginAuthor(std::move(author)),
        pluginRelease(std::move(release)),
        pluginOrvelRelease(std::move(orvelRelease)) {
    ++alive;
  }
  // Also runs when the object is deleted through a pointer to orv::Plugin, which keeps the count
  // right for callers that know only the base class.
  ~TestPlugin() override { --alive; }

  std::string category() const override { return orv::INTERACTOR_CATEGORY; }
  std::string name() const override { return pluginName; }
  std::string group() const override { return "Testing"; }
  std::string author() const override { return pluginAuthor; }
  std::string date() const override { return "01/01/2024"; }
  std::string info() const override { return "A plug-in for the registry's tests"; }
  std::string release() const override { return pluginRelease; }
  std::string orvelRelease() const override { return pluginOrvelRelease; }

  static inline int alive = 0;

 private:
  std::string pluginName;
  std::string pluginAuthor;
  std::string pluginRelease;
  std::string pluginOrvelRelease;
};

#endif
