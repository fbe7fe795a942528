#ifndef ORVEL_TESTS_NAVIGATOR_CHILDPROCESSES_H
#define ORVEL_TESTS_NAVIGATOR_CHILDPROCESSES_H

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <vector>

#include <unistd.h>

// Children of this process still alive or not yet reaped.
inline std::vector<pid_t> childProcessIds() {
  std::vector<pid_t> children;
  const QByteArray self = QByteArray::number(getpid());
  for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
    QFile status("/proc/" + entry + "/status");
    if (!status.open(QIODevice::ReadOnly))
      continue;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("PPid:") && line.mid(5).trimmed() == self)
        children.push_back(static_cast<pid_t>(entry.toInt()));
  }
  return children;
}

// After a layout ends, however it ends, there must be none.
inline int childProcesses() {
  return static_cast<int>(childProcessIds().size());
}

#endif
