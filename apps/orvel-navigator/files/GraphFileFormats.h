#ifndef ORVEL_NAVIGATOR_GRAPHFILEFORMATS_H
#define ORVEL_NAVIGATOR_GRAPHFILEFORMATS_H

#include "files/HierarchyDescription.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QIODevice;

namespace navigator {

// The one list of the graph file formats the viewer reads: a new format is its reader plus
// one entry here. The loader picks a format by content, the Open dialog offers the extensions.
class GraphFileFormats {
 public:
  struct Format {
    std::string name;
    // File name endings, without the dot, the first the usual one.
    std::vector<std::string> extensions;
    // True when a file that begins with these bytes (comments and blanks not skipped) is in
    // this format.
    std::function<bool(const QByteArray& beginning)> recognises;
    // Reads the rest of device. Throws GraphFileError naming fileName and the line.
    std::function<HierarchyDescription(QIODevice* device, const std::string& fileName)> read;
  };

  // How much of a file's beginning recognises() is given.
  static constexpr qint64 sniffedBytes = 4096;

  static const std::vector<Format>& all();
  // The first format that recognises beginning; nullptr when none does.
  static const Format* recognise(const QByteArray& beginning);
  // "Graphs (*.graphml ...);;GraphML (*.graphml *.xml);;...;;All files (*)".
  static QString openDialogFilter();
  // "GraphML, DOT, ..." for messages.
  static std::string names();
};

}  // namespace navigator

#endif
