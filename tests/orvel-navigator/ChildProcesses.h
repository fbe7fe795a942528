#ifndef ORVEL_TESTS_NAVIGATOR_CHILDPROCESSES_H
#define ORVEL_TESTS_NAVIGATOR_CHILDPROCESSES_H

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <unistd.h>

// Children of this process still alive or not yet reaped: after a layout ends, however it
// ends, there must be none.
inline int childProcesses() {
  int count = 0;
  const QByteArray self = QByteArray::number(getpid());
  for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
    QFile status("/proc/" + entry + "/status");
    if (!status.open(QIODevice::ReadOnly))
      continue;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("PPid:") && line.mid(5).trimmed() == self)
        ++count;
  }
  return count;
}

#endif
