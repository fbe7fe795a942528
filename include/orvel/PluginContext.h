#ifndef ORVEL_PLUGINCONTEXT_H
#define ORVEL_PLUGINCONTEXT_H

namespace orv {

// What the host hands a factory when it creates a plug-in object; plug-ins may ignore it, and
// it may be null.
struct PluginContext {
  virtual ~PluginContext() {}
};

}  // namespace orv

#endif
