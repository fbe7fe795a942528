#include "files/GraphFileLoader.h"

#include "files/GraphFileError.h"
#include "files/GraphFileFormats.h"
#include "files/HierarchyBuilder.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace navigator {

namespace {

std::string baseName(const std::string& fileName) {
  // Empty for a path that ends in a slash; the full text then serves as the name.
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
  // The shift by 20 rounds down to whole MiB: 600.5 MiB is reported as 600.
  if (info.size() > maximumFileSize)
    throw GraphFileError(path, 0,
                         "the file is too large (" + std::to_string(info.size() >> 20) +
                             " MiB; at most " + std::to_string(maximumFileSize >> 20) +
                             " MiB are read)");
  if (!file.open(QIODevice::ReadOnly))
    throw GraphFileError(path, 0, "cannot be read: " + file.errorString().toStdString());
  return load(&file, path);
}

Hierarchy GraphFileLoader::load(const QByteArray& content, const std::string& fileName) {
  QBuffer buffer;
  // Must precede open(): QBuffer ignores setData() while it is open.
  buffer.setData(content);
  buffer.open(QIODevice::ReadOnly);
  return load(&buffer, fileName);
}

Hierarchy GraphFileLoader::load(QIODevice* device, const std::string& fileName) {
  // Readers that stream (XML) never hold a large file whole; the beginning tells the format.
  const QByteArray beginning = device->peek(GraphFileFormats::sniffedBytes);
  const GraphFileFormats::Format* format = GraphFileFormats::recognise(beginning);
  if (!format) {
    if (beginning.trimmed().isEmpty())
      throw GraphFileError(fileName, 0, "the file is empty");
    throw GraphFileError(fileName, 0,
                         "is not a graph file of a known format (" + GraphFileFormats::names() +
                             "): none recognises its beginning");
  }
  // peek() did not move the position, so the reader still starts at the first byte.
  HierarchyDescription description = format->read(device, fileName);
  // Copied now because the next statement moves the description away.
  const std::string title = description.title;
  Hierarchy hierarchy = HierarchyBuilder::build(std::move(description), baseName(fileName));
  // Messages name the file; the outermost level shows the graph's own title when it has one.
  if (!title.empty())
    hierarchy.top()->setName(title);
  return hierarchy;
}

}  // namespace navigator
