#include "window/Wording.h"

#include <QStringList>

namespace navigator {

QString Wording::count(unsigned long long n, const QString& singular, const QString& plural) {
  return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? singular : plural);
}

QString Wording::toolName(const QString& text) {
  if (text.contains(QChar(' ')) || text.isEmpty())
    return text;
  QStringList words;
  QString word;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A capital starts a word after a small letter, and ends a run of capitals (an
    // abbreviation) when a small letter follows it: "XMLGraph" reads "XML graph".
    const bool startsWord =
        c.isUpper() && !word.isEmpty() &&
        (word.back().isLower() ||
         (word.back().isUpper() && i + 1 < text.size() && text[i + 1].isLower()));
    if (startsWord) {
      words << word;
      word.clear();
    }
    word += c;
  }
  words << word;
  for (int i = 1; i < words.size(); ++i)
    // An abbreviation keeps its capitals.
    if (words[i].size() < 2 || !words[i][1].isUpper())
      words[i] = words[i].toLower();
  return words.join(QChar(' '));
}

}  // namespace navigator
