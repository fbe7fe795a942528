#include "files/FileReplacement.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace navigator {

namespace {

// Written content is handed to the system in pieces of this size.
constexpr qsizetype pieceBytes = qsizetype(1) << 16;

// What a new file's permissions are: 0666 less the umask, read without changing it (setting
// and restoring it would race with other threads creating files).
mode_t newFileMode() {
  QFile status(QStringLiteral("/proc/self/status"));
  mode_t mask = 022;
  if (status.open(QIODevice::ReadOnly))
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("Umask:")) {
        bool valid = false;
        const uint read = line.mid(6).trimmed().toUInt(&valid, 8);
        if (valid)
          mask = static_cast<mode_t>(read);
      }
  return 0666 & ~mask;
}

// The file a path names once its symbolic links are followed (the path itself when it is none,
// or when a link points at nothing yet).
std::string fileNamedBy(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  if (!info.isSymLink())
    return path;
  const QString resolved = info.canonicalFilePath();
  return (resolved.isEmpty() ? info.symLinkTarget() : resolved).toStdString();
}

}  // namespace

FileReplacement::FileReplacement(std::string path) : targetPath(std::move(path)) {}

FileReplacement::~FileReplacement() {
  discard();
}

bool FileReplacement::begin() {
  targetPath = fileNamedBy(targetPath);
  const QFileInfo target(QString::fromStdString(targetPath));
  if (target.isDir()) {
    failureText = "it is a folder";
    return false;
  }
  struct stat old {};
  const bool replacing = ::stat(targetPath.c_str(), &old) == 0;
  // Hidden beside the target: the rename that replaces it cannot cross file systems.
  const std::string folder = target.absolutePath().toStdString();
  std::vector<char> name;
  const std::string pattern = folder + "/." + target.fileName().toStdString() + ".XXXXXX";
  name.assign(pattern.begin(), pattern.end());
  name.push_back('\0');
  descriptor = ::mkostemp(name.data(), O_CLOEXEC);
  if (descriptor < 0) {
    failureText = "cannot create a file in " + folder + ": " + std::strerror(errno);
    return false;
  }
  temporaryPath = name.data();
  // Where the file system keeps no permissions or owners, it keeps its own: not a failure.
  if (replacing) {
    [[maybe_unused]] const int owned = ::fchown(descriptor, old.st_uid, old.st_gid);
  }
  ::fchmod(descriptor, replacing ? (old.st_mode & 07777) : newFileMode());
  return QIODevice::open(QIODevice::WriteOnly);
}

bool FileReplacement::commit() {
  if (descriptor < 0 && failureText.empty())
    failureText = "nothing was begun";
  if (!failureText.empty() || !flushPending()) {
    discard();
    return false;
  }
  // The data must be on the disk before the name points at it: a failure here (a full disk
  // found late, an I/O error) still leaves the old file.
  if (::fsync(descriptor) != 0) {
    fail("");
    discard();
    return false;
  }
  const int closed = ::close(descriptor);
  descriptor = -1;
  if (closed != 0 || ::rename(temporaryPath.c_str(), targetPath.c_str()) != 0) {
    fail(closed != 0 ? "" : "cannot put the new file in its place: ");
    discard();
    return false;
  }
  temporaryPath.clear();
  // The new name reaches the disk with the folder; the file is whole either way.
  const std::string folder =
      QFileInfo(QString::fromStdString(targetPath)).absolutePath().toStdString();
  const int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderDescriptor >= 0) {
    ::fsync(folderDescriptor);
    ::close(folderDescriptor);
  }
  QIODevice::close();
  return true;
}

qint64 FileReplacement::readData(char*, qint64) {
  return -1;
}

qint64 FileReplacement::writeData(const char* data, qint64 size) {
  if (descriptor < 0 || !failureText.empty())
    return -1;
  pending.append(data, static_cast<qsizetype>(size));
  if (pending.size() >= pieceBytes && !flushPending())
    return -1;
  return size;
}

bool FileReplacement::flushPending() {
  const char* at = pending.constData();
  qsizetype left = pending.size();
  while (left > 0) {
    const ssize_t written = ::write(descriptor, at, static_cast<std::size_t>(left));
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0) {
      // A write that takes nothing without an error leaves no reason; a full disk is the one.
      if (written == 0)
        errno = ENOSPC;
      return fail("");
    }
    at += written;
    left -= written;
  }
  pending.clear();
  return true;
}

bool FileReplacement::fail(const char* step) {
  const int reason = errno;
  if (failureText.empty()) {
    failureText = std::string(step) + std::strerror(reason);
    setErrorString(QString::fromStdString(failureText));
  }
  return false;
}

void FileReplacement::discard() {
  if (descriptor >= 0)
    ::close(descriptor);
  descriptor = -1;
  if (!temporaryPath.empty())
    ::unlink(temporaryPath.c_str());
  temporaryPath.clear();
  pending.clear();
  if (isOpen())
    QIODevice::close();
}

}  // namespace navigator
