#include "files/DotLabelText.h"

#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace navigator {

namespace {

// Trims each line and drops empty ones.
std::string tidyLines(const QString& text) {
  QStringList lines;
  for (const QString& line : text.split('\n')) {
    const QString simplified = line.simplified();
    if (!simplified.isEmpty())
      lines << simplified;
  }
  return lines.join('\n').toStdString();
}

}  // namespace

std::string DotLabelText::plain(const std::string& label, const Names& names) {
  std::string text;
  text.reserve(label.size());
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] != '\\' || i + 1 == label.size()) {
      text += label[i];
      continue;
    }
    const char escaped = label[++i];
    switch (escaped) {
      case 'n':
      case 'l':
      case 'r':
        text += '\n';
        break;
      case 'N':
        text += names.node;
        break;
      case 'G':
        text += names.graph;
        break;
      case 'T':
        text += names.tail;
        break;
      case 'H':
        text += names.head;
        break;
      case 'E':
        if (!names.tail.empty())
          text += names.tail + "->" + names.head;
        break;
      default:
        text += escaped;
        break;
    }
  }
  // A line ended by \l or \n at the very end does not add an empty line.
  while (!text.empty() && text.back() == '\n')
    text.pop_back();
  return text;
}

std::string DotLabelText::record(const std::string& label, const Names& names) {
  // Fields end at '|', '{' and '}'; a port "<name>" is no text; a backslash keeps the next
  // character (so "\|" or "\{" are text) and leaves line escapes for plain().
  std::string fields;
  std::string field;
  bool inPort = false;
  auto endField = [&] {
    const std::string text = plain(field, names);
    if (text.find_first_not_of(" \t\n") != std::string::npos)
      fields += (fields.empty() ? "" : "\n") + text;
    field.clear();
  };
  for (std::size_t i = 0; i < label.size(); ++i) {
    const char c = label[i];
    if (c == '\\' && i + 1 < label.size()) {
      const char next = label[++i];
      if (!inPort) {
        if (std::string("{}|<> ").find(next) != std::string::npos)
          field += next;
        else
          field += std::string{'\\', next};
      }
    } else if (inPort) {
      inPort = c != '>';
    } else if (c == '<') {
      inPort = true;
    } else if (c == '|' || c == '{' || c == '}') {
      endField();
    } else {
      field += c;
    }
  }
  endField();
  return tidyLines(QString::fromStdString(fields));
}

std::string DotLabelText::html(const std::string& label) {
  QXmlStreamReader reader(QStringLiteral("<label>") + QString::fromStdString(label) +
                          QStringLiteral("</label>"));
  QString text;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::Characters:
        // Line breaks in the markup are layout of the file, not of the label.
        if (!reader.isWhitespace())
          text += reader.text().toString().replace('\n', ' ');
        break;
      case QXmlStreamReader::EntityReference:
        // Graphviz knows the HTML entities that XML does not (&nbsp; and the like).
        text += reader.name() == QLatin1String("nbsp") ? QStringLiteral(" ") : QString();
        break;
      case QXmlStreamReader::StartElement:
        if (reader.name().compare(QLatin1String("br"), Qt::CaseInsensitive) == 0)
          text += '\n';
        break;
      case QXmlStreamReader::EndElement:
        if (reader.name().compare(QLatin1String("tr"), Qt::CaseInsensitive) == 0)
          text += '\n';
        else if (reader.name().compare(QLatin1String("td"), Qt::CaseInsensitive) == 0)
          text += ' ';
        break;
      default:
        break;
    }
  }
  if (reader.hasError()) {
    // Markup the XML reader refuses: keep the text between the tags.
    QString stripped;
    bool inTag = false;
    for (const QChar c : QString::fromStdString(label)) {
      if (c == '<')
        inTag = true;
      else if (c == '>')
        inTag = false;
      else if (!inTag)
        stripped += c;
    }
    return tidyLines(stripped);
  }
  return tidyLines(text);
}

}  // namespace navigator
