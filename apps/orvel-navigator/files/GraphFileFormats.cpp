/*
 * Tells a graph file's format from its first bytes and hands the device to that format's reader.
 * One table holds each format's name, extensions, test and reader; recognition, the dialog filter
 * and the list of names are all drawn from it. The tests look at content, not at the extension,
 * and run in table order until one accepts.
 */
#include "files/GraphFileFormats.h"

#include "files/DotReader.h"
#include "files/GexfReader.h"
#include "files/GmlReader.h"
#include "files/GraphMlReader.h"
#include "files/TextEncoding.h"

#include <QIODevice>
#include <QStringDecoder>
#include <QStringList>

namespace navigator {

namespace {

// Skips white space and the comments of DOT and GML ("//", "#" lines, "/* */") from position.
qsizetype skipBlankAndComments(const QByteArray& content, qsizetype position) {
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

// The beginning as UTF-8 without byte order mark, blanks and comments; empty for binary data.
QByteArray firstText(const QByteArray& beginning) {
  QByteArray text = beginning;
  // Wide encodings are converted before the test for zero bytes: plain letters in UTF-16 contain
  // such bytes and would pass for binary data.
  if (const auto encoding = TextEncoding::wideEncodingOf(beginning, true))
    text = QString(QStringDecoder(*encoding).decode(beginning)).toUtf8();
  if (text.contains('\0'))
    return QByteArray();
  const qsizetype start = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  return text.mid(skipBlankAndComments(text, start));
}

bool isXmlWithRoot(const QByteArray& beginning, const char* root) {
  // The root may follow an XML declaration or comments, so its tag is looked for anywhere in the
  // beginning.
  const QByteArray text = firstText(beginning);
  return text.startsWith('<') && text.contains(QByteArray("<") + root);
}

bool isDot(const QByteArray& beginning) {
  // Lower case, because DOT keywords ignore case. The brace must lie within these 256 bytes to
  // count.
  const QByteArray text = firstText(beginning).left(256).toLower();
  for (const char* keyword : {"strict", "digraph", "graph"})
    if (text.startsWith(keyword)) {
      // GML's outermost list is "graph [", DOT's body is "{".
      const qsizetype brace = text.indexOf('{');
      const qsizetype bracket = text.indexOf('[');
      return brace >= 0 && (bracket < 0 || brace < bracket);
    }
  return false;
}

bool isGml(const QByteArray& beginning) {
  const QByteArray text = firstText(beginning);
  // Keys such as Creator or Version may come before the graph list.
  qsizetype at = text.indexOf("graph");
  while (at >= 0) {
    const qsizetype next = skipBlankAndComments(text, at + 5);
    // "graph" may also occur inside a string or a longer word, so the search goes on until a "["
    // follows. DOT has this too, as in "digraph { graph [rankdir=LR] }", where isDot sees the
    // brace first and GML is refused.
    if (next < text.size() && text[next] == '[')
      return !isDot(beginning);
    at = text.indexOf("graph", at + 5);
  }
  return false;
}

std::vector<GraphFileFormats::Format> makeFormats() {
  // Order matters: GEXF must precede GraphML, whose test accepts any text starting with "<".
  std::vector<GraphFileFormats::Format> formats;
  formats.push_back({"GEXF",
                     {"gexf"},
                     [](const QByteArray& beginning) { return isXmlWithRoot(beginning, "gexf"); },
                     [](QIODevice* device, const std::string& fileName) {
                       return GexfReader::read(device, fileName);
                     }});
  // Any other XML is taken for GraphML, whose reader says what is wrong with it.
  formats.push_back(
      {"GraphML",
       {"graphml", "xml"},
       [](const QByteArray& beginning) { return firstText(beginning).startsWith('<'); },
       [](QIODevice* device, const std::string& fileName) {
         return GraphMlReader::read(device, fileName);
       }});
  formats.push_back(
      {"DOT", {"dot", "gv"}, isDot, [](QIODevice* device, const std::string& fileName) {
         // readAll() starts at the device's current position, so bytes consumed for recognition
         // must be put back first.
         return DotReader::read(device->readAll(), fileName);
       }});
  formats.push_back({"GML", {"gml"}, isGml, [](QIODevice* device, const std::string& fileName) {
                       return GmlReader::read(device->readAll(), fileName);
                     }});
  return formats;
}

}  // namespace

const std::vector<GraphFileFormats::Format>& GraphFileFormats::all() {
  // Built once, on the first call, and never changed, so pointers from recognise() stay valid.
  static const std::vector<Format> formats = makeFormats();
  return formats;
}

const GraphFileFormats::Format* GraphFileFormats::recognise(const QByteArray& beginning) {
  for (const Format& format : all())
    if (format.recognises(beginning))
      return &format;
  // Binary data ends here too: its firstText() is empty, which no test accepts.
  return nullptr;
}

QString GraphFileFormats::openDialogFilter() {
  QStringList every;
  QStringList each;
  for (const Format& format : all()) {
    QStringList patterns;
    for (const std::string& extension : format.extensions)
      patterns << QStringLiteral("*.") + QString::fromStdString(extension);
    every << patterns;
    each << QStringLiteral("%1 (%2)").arg(QString::fromStdString(format.name), patterns.join(' '));
  }
  // Gives "Graphs (*.gexf *.graphml ...);;GEXF (*.gexf);;...;;All files (*)"; Qt separates filters
  // by ";;" and patterns by spaces.
  return QStringLiteral("Graphs (%1);;%2;;All files (*)").arg(every.join(' '), each.join(";;"));
}

std::string GraphFileFormats::names() {
  std::string text;
  for (const Format& format : all())
    text += (text.empty() ? "" : ", ") + format.name;
  return text;
}

}  // namespace navigator
