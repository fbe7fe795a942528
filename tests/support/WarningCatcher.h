#ifndef ORVEL_TESTS_WARNINGCATCHER_H
#define ORVEL_TESTS_WARNINGCATCHER_H

#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

// Collects the warnings written through Qt's message handler while it lives, instead of
// printing them. One catcher at a time.
class WarningCatcher {
 public:
  WarningCatcher() : previous(qInstallMessageHandler(&WarningCatcher::collect)) { current = this; }
  ~WarningCatcher() {
    qInstallMessageHandler(previous);
    current = nullptr;
  }
  WarningCatcher(const WarningCatcher&) = delete;
  WarningCatcher& operator=(const WarningCatcher&) = delete;

  const std::vector<std::string>& messages() const { return warnings; }

 private:
  static void collect(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (current && type == QtWarningMsg)
      current->warnings.push_back(text.toStdString());
  }

  static inline WarningCatcher* current = nullptr;
  QtMessageHandler previous;
  std::vector<std::string> warnings;
};

#endif
