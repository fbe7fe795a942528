#include "files/YFilesLabel.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace navigator {

namespace {

// The editor's inset of a label's text in its box, on every side.
constexpr double inset = 2;
// Java's logical fonts, as the editor lays out lines: a line is about 1.17 em, its baseline
// about 0.93 em below the line's top.
constexpr double lineSpacing = 1.17;
constexpr double ascent = 0.93;

orv::FigurePrimitive box(const YFilesLabel& label, orv::Coord topLeft) {
  orv::FigurePrimitive rectangle;
  rectangle.kind = orv::FigurePrimitive::Kind::Polygon;
  const float left = topLeft.getX();
  const float top = topLeft.getY();
  const float right = left + static_cast<float>(label.width);
  const float bottom = top - static_cast<float>(label.height);
  rectangle.points = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  if (label.background) {
    rectangle.fill.kind = orv::FigureFill::Kind::Solid;
    rectangle.fill.color = *label.background;
  }
  if (label.lineColor)
    rectangle.pen.color = *label.lineColor;
  else
    rectangle.pen.style = orv::FigurePen::Style::Invisible;
  return rectangle;
}

// A line's width in its font, in em: a fixed pitch's characters are 0.6 em each; a proportional
// font's are estimated by their kind (narrow punctuation and letters, wide ones, capitals and
// digits, the rest), as near as a reader can know without the fonts the drawing will use. The
// estimate only places left- and right-aligned lines, never cuts them.
double widthInEm(const QString& line, const orv::FigureFont& font) {
  if (font.monospace)
    return 0.6 * static_cast<double>(line.size());
  static const QString narrow = QStringLiteral(" !'(),./:;[]|fijlrtI");
  static const QString wide = QStringLiteral("mwMW@%");
  double em = 0;
  for (const QChar character : line) {
    if (narrow.contains(character))
      em += 0.35;
    else if (wide.contains(character))
      em += 0.9;
    else if (character.isUpper() || character.isDigit())
      em += 0.68;
    else
      em += 0.6;
  }
  return font.bold ? 1.07 * em : em;
}

}  // namespace

void YFilesLabel::setFont(const std::string& family, double size, const std::string& style,
                          bool underlined) {
  font.family = family;
  font.size = size > 0 ? size : 12;
  font.bold = style.find("bold") != std::string::npos;
  font.italic = style.find("italic") != std::string::npos;
  font.underline = underlined;
  // The editor's logical fixed-pitch fonts.
  font.monospace = family == "Monospaced" || family == "DialogInput" ||
                   QString::fromStdString(family).contains("Mono", Qt::CaseInsensitive) ||
                   family == "Courier New" || family == "Courier";
}

orv::FigurePrimitive::Align YFilesLabel::alignmentOf(const std::string& name) {
  if (name == "left")
    return orv::FigurePrimitive::Align::Left;
  if (name == "right")
    return orv::FigurePrimitive::Align::Right;
  return orv::FigurePrimitive::Align::Center;
}

void YFilesLabel::sizeToText() {
  const QStringList lines = QString::fromStdString(text).split('\n');
  double widest = 0;
  for (const QString& line : lines)
    widest = std::max(widest, widthInEm(line, font));
  width = widest * font.size + 2 * inset;
  height = static_cast<double>(lines.size()) * lineSpacing * font.size + 2 * inset;
  sizedToText = true;
}

orv::Figure YFilesLabel::figure(const std::vector<YFilesLabel>& labels, orv::Coord origin) {
  std::vector<orv::FigurePrimitive> primitives;
  for (const YFilesLabel& label : labels) {
    const orv::Coord topLeft(origin.getX() + static_cast<float>(label.x),
                             origin.getY() - static_cast<float>(label.y));
    if (label.background || label.lineColor)
      primitives.push_back(box(label, topLeft));
    const QStringList lines = QString::fromStdString(label.text).split('\n');
    // The lines share the box's height as the editor sized it; a box of another height (set
    // by hand) keeps the font's own spacing.
    const double natural = lineSpacing * label.font.size;
    const double room = (label.height - 2 * inset) / std::max<qsizetype>(1, lines.size());
    const double spacing = room > 0.8 * natural && room < 1.25 * natural ? room : natural;
    const double textHeight = spacing * static_cast<double>(lines.size());
    // Lines are centred in the box's height, as the editor centres them.
    const double firstTop = std::max(0.0, (label.height - textHeight) / 2);
    double x = topLeft.getX() + inset;
    if (label.alignment == orv::FigurePrimitive::Align::Center)
      x = topLeft.getX() + label.width / 2;
    else if (label.alignment == orv::FigurePrimitive::Align::Right)
      x = topLeft.getX() + label.width - inset;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (lines[i].trimmed().isEmpty())
        continue;
      orv::FigurePrimitive text;
      text.kind = orv::FigurePrimitive::Kind::Text;
      text.text = lines[i].toStdString();
      text.font = label.font;
      text.pen.color = label.textColor;
      text.align = label.alignment;
      const double baseline = topLeft.getY() - firstTop - static_cast<double>(i) * spacing -
                              ascent * spacing / lineSpacing;
      text.points = {orv::Coord(static_cast<float>(x), static_cast<float>(baseline))};
      primitives.push_back(std::move(text));
    }
  }
  if (primitives.empty())
    return orv::Figure();
  return orv::Figure(std::move(primitives), orv::Figure::Scope::Labels);
}

}  // namespace navigator
