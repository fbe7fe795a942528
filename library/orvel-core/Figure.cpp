/*
 * Gives figures their comparisons and their text form. A figure keeps its primitives in a const
 * vector behind a shared pointer, next to a scope. toText writes the scope and then each primitive
 * after a semicolon, and fromText reads the same grammar back through FigureTextReader. Both
 * directions use the same name tables, and the field order in writePrimitive must match the one in
 * readPrimitive, so a change to one needs the same change in the other.
 */
#include <orvel/Figure.h>

#include "ValueText.h"

#include <tuple>

namespace orv {

bool FigurePen::operator==(const FigurePen& other) const {
  return std::tie(color, width, style) == std::tie(other.color, other.width, other.style);
}

// The kind does not limit what is compared: two solid fills of one colour still differ if their
// stops differ.
bool FigureFill::operator==(const FigureFill& other) const {
  return std::tie(kind, color, stops, from, to, fromRadius, toRadius) ==
         std::tie(other.kind, other.color, other.stops, other.from, other.to, other.fromRadius,
                  other.toRadius);
}

bool FigureFont::operator==(const FigureFont& other) const {
  return std::tie(family, size, bold, italic, underline, strikeOut, monospace) ==
         std::tie(other.family, other.size, other.bold, other.italic, other.underline,
                  other.strikeOut, other.monospace);
}

bool FigurePrimitive::operator==(const FigurePrimitive& other) const {
  return std::tie(kind, points, pen, fill, text, align, textWidth, font) ==
         std::tie(other.kind, other.points, other.pen, other.fill, other.text, other.align,
                  other.textWidth, other.font);
}

// The vector is moved in and const from then on, so figures that share it cannot change each
// other's primitives.
Figure::Figure(std::vector<FigurePrimitive> primitives, Scope scope)
    : shared(std::make_shared<const std::vector<FigurePrimitive>>(std::move(primitives))),
      figureScope(scope) {}

const std::vector<FigurePrimitive>& Figure::primitives() const {
  // Gives the returned reference something to refer to when the figure holds no vector.
  static const std::vector<FigurePrimitive> none;
  return shared ? *shared : none;
}

bool Figure::operator==(const Figure& other) const {
  // Empty figures are equal whatever their scope; contents are compared only when both figures
  // have some.
  if (isEmpty() || other.isEmpty())
    return isEmpty() == other.isEmpty();
  // Figures that share one vector are equal without a walk through their primitives.
  return figureScope == other.figureScope && (shared == other.shared || *shared == *other.shared);
}

// Orders by text form: an empty figure, whose text is empty, comes first, and "labels" figures
// come before "whole" ones. Each call builds both texts in full, so the cost grows with the size
// of the figures.
bool Figure::operator<(const Figure& other) const {
  return toText() < other.toText();
}

namespace {

// One vocabulary per enumeration, read both ways by the writer and the reader.
const std::pair<FigurePrimitive::Kind, const char*> kindNames[] = {
    {FigurePrimitive::Kind::Polygon, "polygon"}, {FigurePrimitive::Kind::Polyline, "polyline"},
    {FigurePrimitive::Kind::Ellipse, "ellipse"}, {FigurePrimitive::Kind::BSpline, "bspline"},
    {FigurePrimitive::Kind::Text, "text"},
};
const std::pair<FigurePen::Style, const char*> styleNames[] = {
    {FigurePen::Style::Solid, "solid"},
    {FigurePen::Style::Dashed, "dashed"},
    {FigurePen::Style::Dotted, "dotted"},
    {FigurePen::Style::Invisible, "invisible"},
};
const std::pair<FigureFill::Kind, const char*> fillNames[] = {
    {FigureFill::Kind::None, "none"},
    {FigureFill::Kind::Solid, "solid"},
    {FigureFill::Kind::Linear, "linear"},
    {FigureFill::Kind::Radial, "radial"},
};
const std::pair<FigurePrimitive::Align, const char*> alignNames[] = {
    {FigurePrimitive::Align::Left, "left"},
    {FigurePrimitive::Align::Center, "center"},
    {FigurePrimitive::Align::Right, "right"},
};
const std::pair<Figure::Scope, const char*> scopeNames[] = {
    {Figure::Scope::Whole, "whole"},
    {Figure::Scope::Labels, "labels"},
};

// The array length is deduced, so a new table entry is picked up here and in valueNamed without
// further change.
template <typename ENUM, std::size_t N>
const char* nameOf(const std::pair<ENUM, const char*> (&names)[N], ENUM value) {
  for (const auto& [named, name] : names)
    if (named == value)
      return name;
  // A value that has no entry is written under the table's first name, for instance "polygon" for
  // a kind.
  return names[0].second;
}

// The reverse of nameOf. The match is exact and case-sensitive, and value is left untouched when
// the name is unknown.
template <typename ENUM, std::size_t N>
bool valueNamed(const std::pair<ENUM, const char*> (&names)[N], const std::string& name,
                ENUM& value) {
  for (const auto& [named, text] : names)
    if (name == text) {
      value = named;
      return true;
    }
  return false;
}

std::string colorText(const Color& c) {
  return '(' + std::to_string(c.getR()) + ',' + std::to_string(c.getG()) + ',' +
         std::to_string(c.getB()) + ',' + std::to_string(c.getA()) + ')';
}

// Escapes quotes and backslashes with a backslash and turns a line break into a backslash and an
// n, which readQuoted undoes. Text may therefore hold semicolons or quotes without ending the
// primitive early.
std::string quoted(const std::string& text) {
  std::string result = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\')
      result += '\\';
    if (c == '\n') {
      result += "\\n";
      continue;
    }
    result += c;
  }
  return result + '"';
}

// Appends one primitive as words and values in a fixed order. Text primitives carry alignment,
// width and font but no fill, and other kinds carry a fill but no text fields, so what a kind does
// not use is lost in the text form.
void writePrimitive(std::string& out, const FigurePrimitive& p) {
  out += nameOf(kindNames, p.kind);
  out += " pen " + colorText(p.pen.color) + ' ' + formatNumber(p.pen.width) + ' ' +
         nameOf(styleNames, p.pen.style);
  if (p.kind == FigurePrimitive::Kind::Text) {
    out += std::string(" align ") + nameOf(alignNames, p.align) + " width " +
           formatNumber(p.textWidth) + " font " + formatNumber(p.font.size) + ' ';
    // Five fixed positions, a dash standing for off: bold and monospace alone give "b---m".
    out += p.font.bold ? 'b' : '-';
    out += p.font.italic ? 'i' : '-';
    out += p.font.underline ? 'u' : '-';
    out += p.font.strikeOut ? 's' : '-';
    out += p.font.monospace ? 'm' : '-';
    out += ' ' + quoted(p.font.family) + ' ' + quoted(p.text);
  } else {
    out += std::string(" fill ") + nameOf(fillNames, p.fill.kind);
    switch (p.fill.kind) {
      case FigureFill::Kind::None:
        break;
      case FigureFill::Kind::Solid:
        out += ' ' + colorText(p.fill.color);
        break;
      case FigureFill::Kind::Linear:
      case FigureFill::Kind::Radial: {
        // A radial gradient has a radius after each of its two coordinates; a linear one has the
        // coordinates alone.
        const bool radial = p.fill.kind == FigureFill::Kind::Radial;
        out += ' ' + formatCoord(p.fill.from);
        if (radial)
          out += ' ' + formatNumber(p.fill.fromRadius);
        out += ' ' + formatCoord(p.fill.to);
        if (radial)
          out += ' ' + formatNumber(p.fill.toRadius);
        out += ' ' + std::to_string(p.fill.stops.size());
        for (const FigureFill::Stop& stop : p.fill.stops)
          out += ' ' + formatNumber(stop.offset) + ' ' + colorText(stop.color);
        break;
      }
    }
  }
  // The count comes first so that the reader knows how many coordinates to expect.
  out += " points " + std::to_string(p.points.size());
  for (const Coord& point : p.points)
    out += ' ' + formatCoord(point);
}

// Reads the words, texts and values of the text form, after ValueTextReader's numbers.
class FigureTextReader : public ValueTextReader {
 public:
  using ValueTextReader::ValueTextReader;

  // Stops before a blank, semicolon, parenthesis or quote without consuming it: from
  // "labels;polygon" it takes "labels" and leaves the semicolon for readChar. Fails when no
  // character was taken.
  bool readWord(std::string& word) {
    skipBlanks();
    word.clear();
    while (offset() < size()) {
      const char c = at(offset());
      if (c == ' ' || c == ';' || c == '(' || c == '"')
        break;
      word += c;
      advance();
    }
    return !word.empty();
  }
  // The word is consumed even when it differs, so a caller gives up on failure and does not try
  // another word.
  bool expectWord(const char* expected) {
    std::string word;
    return readWord(word) && word == expected;
  }
  // Fails if the text ends before the closing quote, or if a backslash is followed by anything but
  // n, a quote or a backslash.
  bool readQuoted(std::string& value) {
    if (!readChar('"'))
      return false;
    value.clear();
    while (offset() < size()) {
      char c = at(offset());
      advance();
      if (c == '"')
        return true;
      if (c == '\\') {
        // A backslash as the last character has nothing to escape; reading on would go past the
        // end.
        if (offset() == size())
          return false;
        c = at(offset());
        advance();
        if (c == 'n')
          c = '\n';
        else if (c != '"' && c != '\\')
          return false;
      }
      value += c;
    }
    return false;
  }
  // Parses into a local colour, so value changes only once the closing parenthesis has been read.
  bool readColor(Color& value) {
    Color parsed;
    if (!readChar('('))
      return false;
    for (unsigned int i = 0; i < 4; ++i)
      if ((i > 0 && !readChar(',')) || !readByte(parsed[i]))
        return false;
    if (!readChar(')'))
      return false;
    value = parsed;
    return true;
  }
  // A count of items that the rest of the text can hold at all, so that a forged count cannot
  // reserve more than the text's size.
  bool readCount(std::size_t& value) {
    double number = 0;
    if (!readDouble(number) || number < 0 || number != static_cast<double>(std::size_t(number)) ||
        number > static_cast<double>(size()))
      return false;
    value = static_cast<std::size_t>(number);
    return true;
  }
};

// Expects a freshly made primitive, since fields that its kind does not use are not set. On
// failure p may be partly filled and must be dropped, as fromText does.
bool readPrimitive(FigureTextReader& reader, FigurePrimitive& p) {
  std::string word;
  if (!reader.readWord(word) || !valueNamed(kindNames, word, p.kind))
    return false;
  if (!reader.expectWord("pen") || !reader.readColor(p.pen.color) ||
      !reader.readDouble(p.pen.width) || !reader.readWord(word) ||
      !valueNamed(styleNames, word, p.pen.style))
    return false;
  if (p.kind == FigurePrimitive::Kind::Text) {
    std::string flags;
    if (!reader.expectWord("align") || !reader.readWord(word) ||
        !valueNamed(alignNames, word, p.align) || !reader.expectWord("width") ||
        !reader.readDouble(p.textWidth) || !reader.expectWord("font") ||
        !reader.readDouble(p.font.size) || !reader.readWord(flags) || flags.size() != 5 ||
        !reader.readQuoted(p.font.family) || !reader.readQuoted(p.text))
      return false;
    // Each position takes its own letter or a dash, so "ib---" is refused at once because position
    // 0 allows only b. The length was checked above, which keeps the indexing in range.
    const char letters[] = "biusm";
    for (std::size_t i = 0; i < 5; ++i)
      if (flags[i] != letters[i] && flags[i] != '-')
        return false;
    p.font.bold = flags[0] == 'b';
    p.font.italic = flags[1] == 'i';
    p.font.underline = flags[2] == 'u';
    p.font.strikeOut = flags[3] == 's';
    p.font.monospace = flags[4] == 'm';
  } else {
    if (!reader.expectWord("fill") || !reader.readWord(word) ||
        !valueNamed(fillNames, word, p.fill.kind))
      return false;
    if (p.fill.kind == FigureFill::Kind::Solid && !reader.readColor(p.fill.color))
      return false;
    if (p.fill.kind == FigureFill::Kind::Linear || p.fill.kind == FigureFill::Kind::Radial) {
      const bool radial = p.fill.kind == FigureFill::Kind::Radial;
      std::size_t stops = 0;
      if (!reader.readCoord(p.fill.from) || (radial && !reader.readFloat(p.fill.fromRadius)) ||
          !reader.readCoord(p.fill.to) || (radial && !reader.readFloat(p.fill.toRadius)) ||
          !reader.readCount(stops))
        return false;
      p.fill.stops.resize(stops);
      for (FigureFill::Stop& stop : p.fill.stops)
        if (!reader.readFloat(stop.offset) || !reader.readColor(stop.color))
          return false;
    }
  }
  std::size_t points = 0;
  if (!reader.expectWord("points") || !reader.readCount(points))
    return false;
  p.points.resize(points);
  for (Coord& point : p.points)
    if (!reader.readCoord(point))
      return false;
  return true;
}

}  // namespace

// An empty figure gives an empty string, so its scope is not kept.
std::string Figure::toText() const {
  if (isEmpty())
    return std::string();
  std::string out = nameOf(scopeNames, figureScope);
  for (const FigurePrimitive& primitive : primitives()) {
    out += ';';
    writePrimitive(out, primitive);
  }
  return out;
}

// Assigns figure only when the whole text has been read; on failure the caller's figure stays as
// it was.
bool Figure::fromText(const std::string& text, Figure& figure) {
  FigureTextReader reader(text);
  if (reader.atEnd()) {
    figure = Figure();
    return true;
  }
  std::string word;
  Scope scope = Scope::Whole;
  if (!reader.readWord(word) || !valueNamed(scopeNames, word, scope))
    return false;
  std::vector<FigurePrimitive> primitives;
  // Each semicolon announces one more primitive, so a trailing semicolon makes the read fail.
  while (reader.readChar(';')) {
    primitives.emplace_back();
    if (!readPrimitive(reader, primitives.back()))
      return false;
  }
  // Refuses leftovers after the last primitive, such as a further coordinate beyond the stated
  // count.
  if (!reader.atEnd())
    return false;
  // A scope with no primitives after it, such as "whole" alone, is accepted and gives a default
  // figure.
  figure = primitives.empty() ? Figure() : Figure(std::move(primitives), scope);
  return true;
}

}  // namespace orv
