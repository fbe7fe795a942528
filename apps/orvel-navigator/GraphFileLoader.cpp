/*
 * Recognises GraphML or DOT from the first meaningful bytes, runs the matching reader and lets
 * HierarchyBuilder turn the description into a Hierarchy. Loading by path first checks the file,
 * then streams GraphML from the device; any other content is read whole and passed to the overload
 * for bytes, which sniffs it again. Input that cannot be used ends in a GraphFileError.
 */
#include "GraphFileLoader.h"

#include "DotReader.h"
#include "GraphFileError.h"
#include "GraphMlReader.h"
#include "HierarchyBuilder.h"

#include <QFile>
#include <QFileInfo>

namespace navigator {

namespace {

enum class Format { GraphMl, Dot, Unknown };

// How much of the beginning decides the format.
constexpr qint64 sniffedBytes = 4096;

// Skips white space and DOT comments ("//", "#" lines, "/* */") from position.
qsizetype skipBlankAndComments(const QByteArray& content, qsizetype position) {
  // A line comment without a newline or a block comment without its end swallows the rest, so the
  // position returned can equal the size.
  while (position < content.size()) {
    const char c = content[position];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++position;
    } else if (c == '#' || content.mid(position, 2) == "//") {
      const qsizetype end = content.indexOf('\n', position);
      position = end < 0 ? content.size() : end + 1;
    } else if (content.mid(position, 2) == "/*") {
      const qsizetype end = content.indexOf("*/", position + 2);
      position = end < 0 ? content.size() : end + 2;
    } else {
      break;
    }
  }
  return position;
}

Format formatOf(const QByteArray& content) {
  // A UTF-8 byte order mark would otherwise hide the first character.
  qsizetype position = content.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  position = skipBlankAndComments(content, position);
  const QByteArray start = content.mid(position, 24);
  // UTF-8 text has no zero bytes, so binary and UTF-16 content is turned away here, whatever it
  // starts with.
  if (content.left(sniffedBytes).contains('\0'))
    return Format::Unknown;
  if (start.startsWith('<'))
    return Format::GraphMl;
  // Only the beginning of the word is compared, in lower case, because a brace or newline may
  // follow directly: "Digraph{" counts as DOT.
  const QByteArray word =
      start.left(start.indexOf(' ') < 0 ? start.size() : start.indexOf(' ')).toLower();
  for (const char* keyword : {"graph", "digraph", "strict"})
    if (word.startsWith(keyword))
      return Format::Dot;
  return Format::Unknown;
}

// "data/a.dot" gives "a.dot"; a path ending in a slash has no file name and is kept whole.
std::string baseName(const std::string& fileName) {
  const QString name = QFileInfo(QString::fromStdString(fileName)).fileName();
  return name.isEmpty() ? fileName : name.toStdString();
}

}  // namespace

Hierarchy GraphFileLoader::load(const std::string& path) {
  QFile file(QString::fromStdString(path));
  const QFileInfo info(file);
  if (!info.exists())
    throw GraphFileError(path, 0, "no such file");
  if (info.isDir())
    throw GraphFileError(path, 0, "is a folder, not a graph file");
  // Shifting by 20 divides by 1048576 and rounds down to whole MiB.
  if (info.size() > maximumFileSize)
    throw GraphFileError(path, 0,
                         "the file is too large (" + std::to_string(info.size() >> 20) +
                             " MiB; at most " + std::to_string(maximumFileSize >> 20) +
                             " MiB are read)");
  if (!file.open(QIODevice::ReadOnly))
    throw GraphFileError(path, 0, "cannot be read: " + file.errorString().toStdString());
  // GraphML is streamed, so a large file is not held in memory whole; the beginning tells.
  const QByteArray beginning = file.peek(sniffedBytes);
  if (formatOf(beginning) == Format::GraphMl)
    return HierarchyBuilder::build(GraphMlReader::read(&file, path), baseName(path));
  // The second sniff sees all the bytes, so a graph behind a leading comment longer than
  // sniffedBytes is still recognised.
  return load(file.readAll(), path);
}

Hierarchy GraphFileLoader::load(const QByteArray& content, const std::string& fileName) {
  switch (formatOf(content)) {
    case Format::GraphMl:
      return HierarchyBuilder::build(GraphMlReader::read(content, fileName), baseName(fileName));
    case Format::Dot:
      return HierarchyBuilder::build(DotReader::read(content, fileName), baseName(fileName));
    case Format::Unknown:
      break;
  }
  // Blank content gets its own message; a file holding nothing but comments gets the one below.
  if (content.trimmed().isEmpty())
    throw GraphFileError(fileName, 0, "the file is empty");
  throw GraphFileError(fileName, 0,
                       "is neither GraphML nor DOT: a graph file begins with an XML "
                       "tag or with 'graph'/'digraph'");
}

}  // namespace navigator
