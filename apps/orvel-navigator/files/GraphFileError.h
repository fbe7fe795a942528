#ifndef ORVEL_NAVIGATOR_GRAPHFILEERROR_H
#define ORVEL_NAVIGATOR_GRAPHFILEERROR_H

#include <stdexcept>
#include <string>

namespace navigator {

// A graph file that cannot be opened. what() is the whole message for the user:
// "<file>:<line>: <reason>", or "<file>: <reason>" when no line applies.
class GraphFileError : public std::runtime_error {
 public:
  GraphFileError(const std::string& file, int line, const std::string& reason);

  // Reports a value that the reading replaced or left out, in the same form, as a warning
  // (qWarning): the file is read on.
  static void warn(const std::string& file, int line, const std::string& reason);

  const std::string& file() const { return fileName; }
  int line() const { return lineNumber; }
  const std::string& reason() const { return reasonText; }

 private:
  std::string fileName;
  int lineNumber;
  std::string reasonText;
};

}  // namespace navigator

#endif
