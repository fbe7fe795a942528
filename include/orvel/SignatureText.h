#ifndef ORVEL_SIGNATURETEXT_H
#define ORVEL_SIGNATURETEXT_H

#include <string>

namespace orv {

// A compiler-generated function signature (Q_FUNC_INFO) with the template arguments after
// "[with " separated by ", ", as g++ wrote them before version 8 switched to "; ". The host's
// internal-error messages quote signatures and must read the same whatever the compiler.
inline std::string signatureText(const char* prettyFunction) {
  std::string text(prettyFunction);
  const std::size_t arguments = text.find(" [with ");
  if (arguments == std::string::npos)
    return text;
  for (std::size_t separator = text.find("; ", arguments); separator != std::string::npos;
       separator = text.find("; ", separator + 2))
    text.replace(separator, 2, ", ");
  return text;
}

}  // namespace orv

#endif
