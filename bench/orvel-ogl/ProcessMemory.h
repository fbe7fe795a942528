#ifndef ORVEL_BENCH_OGL_PROCESSMEMORY_H
#define ORVEL_BENCH_OGL_PROCESSMEMORY_H

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QStringList>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>

// The peak resident memory of this process so far, in bytes.
inline double peakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) * 1024;
}

// What is resident now, which tells what a stage keeps from what it only passed through.
inline double residentBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long pages = 0, resident = 0;
  if (statm) {
    if (std::fscanf(statm, "%lu %lu", &pages, &resident) != 2)
      resident = 0;
    std::fclose(statm);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// Runs this program again with the arguments, in a process of its own so that no other
// measurement's peak hides its own, and reads the "name bytes" lines it prints; nothing when it
// fails.
inline std::optional<std::map<std::string, double>> measureInChild(const QStringList& arguments) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), arguments);
  if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
      child.exitCode() != 0)
    return std::nullopt;
  std::map<std::string, double> values;
  for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() == 2)
      values[fields[0].toStdString()] = fields[1].toDouble();
  }
  return values;
}

#endif
