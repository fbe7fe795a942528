/*
 * Turns the texts of Graphviz drawing attributes into the shape, arrow, line style and colour
 * values the view uses. The functions keep no state beyond constant tables built on first use, so
 * they can be called in any order. nodeShape() and lineStyle() both read the style list through
 * hasStyle(). Unknown input is not an error here: a shape falls back to an ellipse, an arrow to
 * the normal one, a line style to an empty text, and a colour may come back without a value.
 */
#include "files/DotStyle.h"

#include "files/ColorText.h"

#include <orvel/ViewProperties.h>

#include <QColor>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstring>
#include <unordered_map>

namespace navigator {

std::string DotStyle::nodeShape(const std::string& shape, const std::string& style, int sides,
                                double skew, double distortion) {
  // Names are matched exactly, case included: "Mrecord" is rounded while "record" is not.
  static const std::unordered_map<std::string, const char*> shapes = {
      {"box", orv::NODE_SHAPE_RECTANGLE},
      {"rect", orv::NODE_SHAPE_RECTANGLE},
      {"rectangle", orv::NODE_SHAPE_RECTANGLE},
      {"square", orv::NODE_SHAPE_RECTANGLE},
      {"record", orv::NODE_SHAPE_RECTANGLE},
      {"plaintext", orv::NODE_SHAPE_RECTANGLE},
      {"plain", orv::NODE_SHAPE_RECTANGLE},
      {"none", orv::NODE_SHAPE_RECTANGLE},
      {"underline", orv::NODE_SHAPE_RECTANGLE},
      {"box3d", orv::NODE_SHAPE_RECTANGLE},
      {"component", orv::NODE_SHAPE_RECTANGLE},
      {"folder", orv::NODE_SHAPE_RECTANGLE},
      {"tab", orv::NODE_SHAPE_RECTANGLE},
      {"cylinder", orv::NODE_SHAPE_RECTANGLE},
      {"Msquare", orv::NODE_SHAPE_RECTANGLE},
      {"Mrecord", orv::NODE_SHAPE_ROUND_RECTANGLE},
      {"ellipse", orv::NODE_SHAPE_ELLIPSE},
      {"oval", orv::NODE_SHAPE_ELLIPSE},
      {"circle", orv::NODE_SHAPE_ELLIPSE},
      {"doublecircle", orv::NODE_SHAPE_ELLIPSE},
      {"Mcircle", orv::NODE_SHAPE_ELLIPSE},
      {"point", orv::NODE_SHAPE_ELLIPSE},
      {"egg", orv::NODE_SHAPE_ELLIPSE},
      {"star", orv::NODE_SHAPE_ELLIPSE},
      {"diamond", orv::NODE_SHAPE_DIAMOND},
      {"Mdiamond", orv::NODE_SHAPE_DIAMOND},
      {"triangle", orv::NODE_SHAPE_TRIANGLE},
      {"invtriangle", orv::NODE_SHAPE_TRIANGLE},
      {"pentagon", orv::NODE_SHAPE_HEXAGON},
      {"hexagon", orv::NODE_SHAPE_HEXAGON},
      {"septagon", orv::NODE_SHAPE_OCTAGON},
      {"octagon", orv::NODE_SHAPE_OCTAGON},
      {"doubleoctagon", orv::NODE_SHAPE_OCTAGON},
      {"tripleoctagon", orv::NODE_SHAPE_OCTAGON},
      {"parallelogram", orv::NODE_SHAPE_PARALLELOGRAM},
      {"trapezium", orv::NODE_SHAPE_TRAPEZIUM},
      {"invtrapezium", orv::NODE_SHAPE_TRAPEZIUM},
      {"house", orv::NODE_SHAPE_TRAPEZIUM},
      {"invhouse", orv::NODE_SHAPE_TRAPEZIUM},
      {"note", orv::NODE_SHAPE_NOTE},
  };
  std::string result = orv::NODE_SHAPE_ELLIPSE;  // Graphviz's default shape
  // A polygon is judged by its number of sides alone, except with four, where skew is tested
  // before distortion: sides=4 with skew 0.3 and distortion 0.3 is a parallelogram. Five sides
  // give a hexagon, seven or more an octagon, and anything up to three, zero included, a triangle.
  if (shape == "polygon") {
    if (sides <= 3)
      result = orv::NODE_SHAPE_TRIANGLE;
    else if (sides == 4)
      result = std::abs(skew) > 0.05         ? orv::NODE_SHAPE_PARALLELOGRAM
               : std::abs(distortion) > 0.05 ? orv::NODE_SHAPE_TRAPEZIUM
                                             : orv::NODE_SHAPE_RECTANGLE;
    else if (sides <= 6)
      result = orv::NODE_SHAPE_HEXAGON;
    else
      result = orv::NODE_SHAPE_OCTAGON;
  } else if (!shape.empty()) {
    // A name missing from the table leaves the ellipse set above.
    const auto found = shapes.find(shape);
    if (found != shapes.end())
      result = found->second;
  }
  // Applied last, to the result and not to the name, so that every shape drawn as a rectangle can
  // be rounded, a plain four-sided polygon too. Other shapes ignore "rounded".
  if (result == orv::NODE_SHAPE_RECTANGLE && hasStyle(style, "rounded"))
    result = orv::NODE_SHAPE_ROUND_RECTANGLE;
  return result;
}

// Scans from the left and returns at the first shape name found, so the rest of a compound arrow
// is ignored: "lteeoldiamond" skips "l", finds "tee" and gives the open arrow. An empty text, or a
// character that starts neither a name nor a modifier, ends in the normal arrow.
std::string DotStyle::arrow(const std::string& arrowType) {
  // Longest names first, so that "odiamond" is not read as "o" + "dot"...
  struct Kind {
    const char* name;
    const char* filled;
    const char* outlined;
  };
  static const Kind kinds[] = {
      {"diamond", orv::ARROW_DIAMOND, orv::ARROW_EMPTY_DIAMOND},
      {"normal", orv::ARROW_NORMAL, orv::ARROW_EMPTY},
      {"icurve", orv::ARROW_OPEN, orv::ARROW_OPEN},
      {"curve", orv::ARROW_OPEN, orv::ARROW_OPEN},
      {"empty", orv::ARROW_EMPTY, orv::ARROW_EMPTY},
      {"none", orv::ARROW_NONE, orv::ARROW_NONE},
      {"crow", orv::ARROW_OPEN, orv::ARROW_OPEN},
      {"open", orv::ARROW_OPEN, orv::ARROW_OPEN},
      {"inv", orv::ARROW_NORMAL, orv::ARROW_EMPTY},
      {"box", orv::ARROW_DIAMOND, orv::ARROW_EMPTY_DIAMOND},
      {"vee", orv::ARROW_OPEN, orv::ARROW_OPEN},
      {"tee", orv::ARROW_OPEN, orv::ARROW_OPEN},
      {"dot", orv::ARROW_DOT, orv::ARROW_EMPTY_DOT},
  };
  std::size_t position = 0;
  bool outlined = false;
  // Modifiers before the shape: o (outline only), l and r (half).
  while (position < arrowType.size()) {
    bool matched = false;
    // Names are tried before modifiers at each position; otherwise the "o" of "open" would be
    // taken for the outline modifier. For "onormal" no name fits at 0, "o" sets outlined, and
    // "normal" at 1 gives the empty arrow.
    for (const Kind& kind : kinds)
      if (arrowType.compare(position, std::strlen(kind.name), kind.name) == 0)
        return outlined ? kind.outlined : kind.filled;
    const char modifier = arrowType[position];
    if (modifier == 'o' || modifier == 'l' || modifier == 'r') {
      // Once set, outlined stays set over later modifiers: "olbox" is still outlined. The side
      // given by l or r is dropped.
      outlined = outlined || modifier == 'o';
      ++position;
      matched = true;
    }
    if (!matched)
      break;
  }
  return orv::ARROW_NORMAL;
}

// Compares whole items, blanks trimmed and case kept, so "dashed" is not found inside a longer
// word.
bool DotStyle::hasStyle(const std::string& style, const std::string& word) {
  for (const QString& part : QString::fromStdString(style).split(',', Qt::SkipEmptyParts)) {
    // A style item may carry arguments: "setlinewidth(2)".
    if (part.section('(', 0, 0).trimmed().toStdString() == word)
      return true;
  }
  return false;
}

std::string DotStyle::lineStyle(const std::string& style) {
  // Dashed wins when the list names both.
  if (hasStyle(style, "dashed"))
    return orv::LINE_STYLE_DASHED;
  if (hasStyle(style, "dotted"))
    return orv::LINE_STYLE_DOTTED;
  return std::string();
}

std::optional<orv::Color> DotStyle::color(const std::string& text) {
  // The first colour of a list, without its fraction; a scheme prefix "/x11/red" is dropped.
  QString first = QString::fromStdString(text).section(':', 0, 0).section(';', 0, 0).trimmed();
  // Keeps what follows the last slash.
  if (first.startsWith('/'))
    first = first.section('/', -1);
  if (first.isEmpty())
    return std::nullopt;
  // Only three bare numbers match, so names and "#" texts go on to the lookups below. "0.5 1 1"
  // matches and becomes cyan (0, 255, 255).
  static const QRegularExpression hsv("^([0-9.]+)[ ,]+([0-9.]+)[ ,]+([0-9.]+)$");
  const QRegularExpressionMatch match = hsv.match(first);
  if (match.hasMatch()) {
    const double h = match.captured(1).toDouble();
    const double s = match.captured(2).toDouble();
    const double v = match.captured(3).toDouble();
    // Three numbers outside the range give no colour; they are not tried as a name.
    if (h < 0 || h > 1 || s < 0 || s > 1 || v < 0 || v > 1)
      return std::nullopt;
    // Hue is a circle, so 1 is the same red as 0.
    const QColor converted = QColor::fromHsvF(static_cast<float>(h == 1 ? 0 : h),
                                              static_cast<float>(s), static_cast<float>(v));
    return orv::Color(static_cast<unsigned char>(converted.red()),
                      static_cast<unsigned char>(converted.green()),
                      static_cast<unsigned char>(converted.blue()));
  }
  // Graphviz's names are X11's: the same as SVG's but for these four.
  static const std::unordered_map<std::string, orv::Color> x11Differences = {
      {"gray", {190, 190, 190}}, {"grey", {190, 190, 190}},  {"green", {0, 255, 0}},
      {"maroon", {176, 48, 96}}, {"purple", {160, 32, 240}},
  };
  const std::string name = first.toLower().toStdString();
  // Looked up before parseColor() so that X11's values win: "green" is (0, 255, 0) here, where
  // SVG's is (0, 128, 0).
  if (const auto found = x11Differences.find(name); found != x11Differences.end())
    return found->second;
  return parseColor(first.toLower());
}

}  // namespace navigator
