/*
 * Detects the encoding of a file's bytes and converts them to UTF-8. Wide encodings are recognised
 * from the first bytes, while UTF-8 is checked by decoding the content and looking for errors.
 * utf8OrLatin1() builds on firstLineNotUtf8(), whose 0 means that the content can be kept as it
 * is.
 */
#include "files/TextEncoding.h"

#include "files/GraphFileError.h"

#include <QList>
#include <QString>
#include <QStringDecoder>

#include <algorithm>

namespace navigator {

namespace {

// In pieces, so that a large file is never held a second time as text.
bool isUtf8(const QByteArray& bytes) {
  constexpr qsizetype piece = qsizetype(1) << 16;
  // One decoder serves all pieces because it remembers an unfinished character: a two-byte one
  // split at byte 65536 is completed by the next piece instead of counting as an error.
  QStringDecoder decoder(QStringConverter::Utf8);
  for (qsizetype at = 0; at < bytes.size() && !decoder.hasError(); at += piece)
    [[maybe_unused]] const QString text =
        decoder.decode(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
  return !decoder.hasError();
}

}  // namespace

std::optional<QStringConverter::Encoding> TextEncoding::wideEncodingOf(const QByteArray& beginning,
                                                                       bool xml) {
  const auto encoding = xml ? QStringConverter::encodingForData(beginning, u'<')
                            : QStringConverter::encodingForData(beginning);
  // A UTF-8 mark is detected too, but it is not a wide encoding, so it gives the same answer as no
  // mark.
  if (!encoding || *encoding == QStringConverter::Utf8)
    return std::nullopt;
  return encoding;
}

bool TextEncoding::isUtf32(QStringConverter::Encoding encoding) {
  return encoding == QStringConverter::Utf32 || encoding == QStringConverter::Utf32LE ||
         encoding == QStringConverter::Utf32BE;
}

QByteArray TextEncoding::toUtf8(const QByteArray& content) {
  if (content.startsWith("\xEF\xBB\xBF"))
    return content.mid(3);
  const auto encoding = wideEncodingOf(content, false);
  if (!encoding)
    return content;
  return QString(QStringDecoder(*encoding, QStringConverter::Flag::Stateless).decode(content))
      .toUtf8();
}

int TextEncoding::firstLineNotUtf8(const QByteArray& content) {
  if (isUtf8(content))
    return 0;
  // Only for a file that is not UTF-8: each line on its own finds the first that is not.
  const QList<QByteArray> lines = content.split('\n');
  for (qsizetype line = 0; line < lines.size(); ++line)
    if (!isUtf8(lines[line]))
      return static_cast<int>(line) + 1;
  return 0;
}

QByteArray TextEncoding::utf8OrLatin1(const QByteArray& content, const std::string& fileName,
                                      bool quiet) {
  const int line = firstLineNotUtf8(content);
  if (line == 0)
    return content;
  if (!quiet)
    GraphFileError::warn(fileName, line,
                         "the text is not UTF-8; the file is read as Latin-1 (ISO 8859-1)");
  // Latin-1 gives every byte a character, so this conversion cannot fail: byte E9 becomes the two
  // bytes C3 A9.
  return QString::fromLatin1(content).toUtf8();
}

}  // namespace navigator
