#ifndef ORVEL_PLUGINLOADERROR_H
#define ORVEL_PLUGINLOADERROR_H

#include <string>

namespace orv {

// A plug-in file that could not be loaded, with the loader's message.
struct PluginLoadError {
  std::string file;
  std::string message;
};

}  // namespace orv

#endif
