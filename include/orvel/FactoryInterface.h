#ifndef ORVEL_FACTORYINTERFACE_H
#define ORVEL_FACTORYINTERFACE_H

namespace orv {

class Plugin;
struct PluginContext;

// Creates plug-in objects for the registry; a plug-in library holds one global factory, which
// registers itself while the library loads and is never deleted through this interface.
class FactoryInterface {
 public:
  // A new object; the caller owns it. context may be null.
  virtual Plugin* createPluginObject(PluginContext* context) = 0;

 protected:
  ~FactoryInterface() = default;
};

}  // namespace orv

#endif
