#ifndef ORVEL_SIGNATURETEXT_H
#define ORVEL_SIGNATURETEXT_H

#include <string>

namespace orv {

// A compiler-generated function signature (Q_FUNC_INFO) with the template arguments after
// "[with " separated by ", " (g++ 12 separates them by "; "). The host's internal-error messages
// quote signatures and must read the same whatever the compiler version.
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
