/*
 * Swaps Qt's process-wide message handler for one that stores warning texts in a static list, and
 * puts the former handler back on destruction.
 */
#ifndef ORVEL_TESTS_WARNINGCAPTURE_H
#define ORVEL_TESTS_WARNINGCAPTURE_H

#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

// Collects the messages sent through qWarning while an instance lives.
class WarningCapture {
 public:
  WarningCapture() {
    // The list outlives the instances, so what an earlier one captured is dropped here.
    messages().clear();
    previous = qInstallMessageHandler(&WarningCapture::record);
  }
  ~WarningCapture() { qInstallMessageHandler(previous); }
  WarningCapture(const WarningCapture&) = delete;
  WarningCapture& operator=(const WarningCapture&) = delete;

  static std::vector<std::string>& messages() {
    static std::vector<std::string> captured;
    return captured;
  }

 private:
  static void record(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // Other message types are swallowed, not handed to the previous handler.
    if (type == QtWarningMsg)
      messages().push_back(text.toStdString());
  }
  QtMessageHandler previous;
};

#endif
