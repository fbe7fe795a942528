#ifndef ORVEL_NAVIGATOR_FILEREPLACEMENT_H
#define ORVEL_NAVIGATOR_FILEREPLACEMENT_H

#include <QByteArray>
#include <QIODevice>

#include <string>

namespace navigator {

// The new content of a file, written beside it and put in its place only once every byte is on
// the disk: the file is replaced whole or not at all, never left short when the disk is full.
// Every write, the flush to the disk, the close and the rename are checked, and the first
// failure is kept with the system's reason ("No space left on device"). The new file keeps the
// old one's permissions (a new one gets those the umask gives); a symbolic link keeps pointing
// at the file it names, which is what is replaced.
class FileReplacement : public QIODevice {
 public:
  explicit FileReplacement(std::string path);
  // Removes the new content unless commit() succeeded: the old file stays as it was.
  ~FileReplacement() override;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Creates the new content's file beside the target, empty and open for writing; false (see
  // failure()) when that cannot be done.
  bool begin();
  // Puts everything written in the target's place; false, with the old file untouched, when any
  // write or this step failed.
  bool commit();
  // The first failure: what was being done and the system's reason; empty while all went well.
  const std::string& failure() const { return failureText; }

 protected:
  qint64 readData(char* data, qint64 maximum) override;
  qint64 writeData(const char* data, qint64 size) override;

 private:
  bool fail(const char* step);
  bool flushPending();
  void discard();

  std::string targetPath;
  std::string temporaryPath;
  int descriptor = -1;
  // Written but not yet handed to the system: the XML writer writes in small pieces.
  QByteArray pending;
  std::string failureText;
};

}  // namespace navigator

#endif
