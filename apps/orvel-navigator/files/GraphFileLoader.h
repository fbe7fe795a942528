#ifndef ORVEL_NAVIGATOR_GRAPHFILELOADER_H
#define ORVEL_NAVIGATOR_GRAPHFILELOADER_H

#include "files/Hierarchy.h"

#include <QByteArray>

class QIODevice;

#include <string>

namespace navigator {

// Opens a graph file of any format of GraphFileFormats, told apart by its content, and builds
// its hierarchy; layouts it needs run in a child process (see LayoutProcess).
class GraphFileLoader {
 public:
  // Larger files are refused before reading.
  static constexpr qint64 maximumFileSize = qint64(512) * 1024 * 1024;

  // Throws GraphFileError naming the file (and the line where it can).
  static Hierarchy load(const std::string& path);
  // The same for content already read; fileName names it in messages and the outermost level.
  static Hierarchy load(const QByteArray& content, const std::string& fileName);

 private:
  static Hierarchy load(QIODevice* device, const std::string& fileName);
};

}  // namespace navigator

#endif
