/*
 * Puts file, line and reason into one message form, shared by thrown errors and logged warnings; a
 * line of 0 or less is left out.
 */
#include "files/GraphFileError.h"

#include <QDebug>
#include <QString>

namespace navigator {

namespace {
std::string formatMessage(const std::string& file, int line, const std::string& reason) {
  if (line > 0)
    return file + ":" + std::to_string(line) + ": " + reason;
  return file + ": " + reason;
}
}  // namespace

GraphFileError::GraphFileError(const std::string& file, int line, const std::string& reason)
    : std::runtime_error(formatMessage(file, line, reason)),
      fileName(file),
      lineNumber(line),
      reasonText(reason) {}

void GraphFileError::warn(const std::string& file, int line, const std::string& reason) {
  // Without noquote() QString output would be quoted and its special characters escaped.
  qWarning().noquote() << QString::fromStdString(formatMessage(file, line, reason));
}

}  // namespace navigator
