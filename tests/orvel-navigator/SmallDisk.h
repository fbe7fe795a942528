#ifndef ORVEL_TESTS_NAVIGATOR_SMALLDISK_H
#define ORVEL_TESTS_NAVIGATOR_SMALLDISK_H

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <string>

// A disk that fills up: a tmpfs of a few hundred KiB mounted on a folder of its own for the
// length of a test, and unmounted after. Mounting needs root (or CAP_SYS_ADMIN); where it is not
// allowed, mounted() is false and whyNot() says why, for the test to skip with.
class SmallDisk {
 public:
  explicit SmallDisk(int kibibytes) {
    QProcess mount;
    mount.start("mount", {"-t", "tmpfs", "-o", QString("size=%1k,mode=0755").arg(kibibytes),
                          "tmpfs", folder.path()});
    isMounted = mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit &&
                mount.exitCode() == 0;
    if (!isMounted)
      reason =
          "cannot mount a small tmpfs for the full-disk case (needs root or "
          "CAP_SYS_ADMIN): " +
          QString::fromLocal8Bit(mount.readAllStandardError()).trimmed() + mount.errorString();
  }
  ~SmallDisk() {
    if (!isMounted)
      return;
    // Lazily, should anything still hold a file there.
    QProcess::execute("umount", {"-l", folder.path()});
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return isMounted; }
  std::string whyNot() const { return reason.toStdString(); }
  QString filePath(const QString& name) const { return folder.filePath(name); }

  // Fills the disk with a file of zeros, then gives back bytes of it (the disk counts in pages).
  void leaveFree(qint64 bytes) {
    QFile filler(filePath("filler"));
    filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    const QByteArray page(4096, '\0');
    while (filler.write(page) == page.size()) {
    }
    filler.resize(std::max<qint64>(0, filler.size() - bytes));
  }

 private:
  QTemporaryDir folder;
  bool isMounted = false;
  QString reason;
};

#endif
