/*
 * Swaps in a Qt message handler and puts the former one back on destruction. Messages of other
 * types are dropped meanwhile. The handler is a plain function that finds its catcher through one
 * static pointer, so catchers must not overlap.
 */
#ifndef ORVEL_TESTS_GUI_WARNINGCATCHER_H
#define ORVEL_TESTS_GUI_WARNINGCATCHER_H

#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

// Collects the warnings written while it lives, instead of printing them.
class WarningCatcher {
 public:
  WarningCatcher() : previous(qInstallMessageHandler(&WarningCatcher::collect)) { current = this; }
  ~WarningCatcher() {
    qInstallMessageHandler(previous);
    current = nullptr;
  }

  std::vector<std::string> warnings;

 private:
  static void collect(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (current && type == QtWarningMsg)
      current->warnings.push_back(text.toStdString());
  }

  static inline WarningCatcher* current = nullptr;
  QtMessageHandler previous;
};

#endif
