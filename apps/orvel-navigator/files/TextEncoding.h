#ifndef ORVEL_NAVIGATOR_TEXTENCODING_H
#define ORVEL_NAVIGATOR_TEXTENCODING_H

#include <QByteArray>
#include <QStringConverter>

#include <optional>
#include <string>

namespace navigator {

// The encodings of graph files as the readers meet them: UTF-8 by default, UTF-16 and UTF-32
// told by their byte order marks, and, for the formats whose own character set it is, Latin-1.
class TextEncoding {
 public:
  // UTF-16 or UTF-32, told by the byte order mark, or, when xml, by the zeros around the first
  // "<" as the XML readers tell it; nothing for UTF-8 and any other bytes.
  static std::optional<QStringConverter::Encoding> wideEncodingOf(const QByteArray& beginning,
                                                                  bool xml);
  // Whether encoding is one of UTF-32's, which not every XML reader reads.
  static bool isUtf32(QStringConverter::Encoding encoding);
  // content in UTF-8 without a byte order mark: decoded when it is in UTF-16 or UTF-32 with its
  // mark, without the mark when it is UTF-8 with one, as it is otherwise.
  static QByteArray toUtf8(const QByteArray& content);
  // The line of the first bytes that are not UTF-8 (counting from 1), 0 when all are.
  static int firstLineNotUtf8(const QByteArray& content);
  // content when it is UTF-8; otherwise its bytes read as Latin-1 (ISO 8859-1), with a warning
  // naming fileName and the first line that is not UTF-8, unless quiet. Lines stay where they are.
  static QByteArray utf8OrLatin1(const QByteArray& content, const std::string& fileName,
                                 bool quiet = false);
};

}  // namespace navigator

#endif
