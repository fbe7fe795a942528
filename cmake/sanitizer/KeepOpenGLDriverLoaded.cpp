// Linked into the programs that open OpenGL windows, in the sanitizer configuration only.
//
// Mesa unloads its driver when the last OpenGL context goes, so the leak check at exit would
// report the driver's own allocations as "<unknown module>", which no suppression can name.
// Loading the driver once more, never to be unloaded, keeps those allocations reachable and the
// report limited to real leaks.
#include <dlfcn.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

bool keepOpenGLDriverLoaded() {
  const char* configured = std::getenv("LIBGL_DRIVERS_PATH");
  std::string folders = configured ? configured : "";
  folders += ":/usr/lib/x86_64-linux-gnu/dri:/usr/lib/dri";
  std::istringstream list(folders);
  for (std::string folder; std::getline(list, folder, ':');) {
    if (!folder.empty() &&
        dlopen((folder + "/swrast_dri.so").c_str(), RTLD_NOW | RTLD_NODELETE) != nullptr)
      return true;
  }
  return false;
}

[[maybe_unused]] const bool openGLDriverKeptLoaded = keepOpenGLDriverLoaded();

}  // namespace
