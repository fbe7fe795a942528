/*
 * Turns lists of xdot drawing operations into one figure. read() parses each list with Graphviz,
 * then feeds its operations in order to a Translation, where setting operations change a drawing
 * state and drawing operations append a primitive carrying a copy of that state. Order therefore
 * matters: a colour, font or style affects just the shapes after it in the same list. Once a list
 * is translated, primitives that are invisible, lack points or have unusable coordinates are
 * dropped, and the rest join the result. font() splits a font name into family, weight and slant,
 * both for the initial state and for font operations.
 */
#include "files/XdotFigure.h"

#include "files/DotStyle.h"

#include <graphviz/xdot.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace navigator {

namespace {

// Lets a unique_ptr release a parsed list with the library's own function, on every way out of the
// loop in read().
struct XdotDeleter {
  void operator()(xdot* operations) const { freeXDot(operations); }
};

// What the operations set and the drawing ones use, as Graphviz's renderers keep it.
struct DrawingState {
  orv::FigurePen pen;
  orv::FigureFill fill{orv::FigureFill::Kind::Solid, orv::Color(0, 0, 0), {}, {}, {}, 0, 0};
  orv::FigureFont font = XdotFigure::font("Times-Roman", 14);
  // xdot's font characteristics: bold 1, italic 2, underline 4, strike-through 32.
  unsigned int fontFlags = 0;
};

// A null or unrecognised colour becomes black.
orv::Color colorOf(const char* text) {
  return DotStyle::color(text ? text : "").value_or(orv::Color(0, 0, 0));
}

// One style word of an "S" operation: line styles and pen widths; the shape words ("filled",
// "rounded") are already in the operations themselves.
void applyStyle(const std::string& style, DrawingState& state) {
  // Each word changes one field of the pen, so "dashed" and "bold" can hold together, and an
  // unknown word changes nothing. For "setlinewidth(2.5)" the number is read from just after the
  // opening bracket up to the closing one, giving 2.5; a negative width becomes 0.
  if (style == "solid")
    state.pen.style = orv::FigurePen::Style::Solid;
  else if (style == "dashed")
    state.pen.style = orv::FigurePen::Style::Dashed;
  else if (style == "dotted")
    state.pen.style = orv::FigurePen::Style::Dotted;
  else if (style == "invis" || style == "invisible")
    state.pen.style = orv::FigurePen::Style::Invisible;
  else if (style == "bold")
    state.pen.width = 2;
  else if (style.rfind("setlinewidth(", 0) == 0)
    state.pen.width = std::max(0.0, std::atof(style.c_str() + std::string("setlinewidth(").size()));
}

// Each of the parser's count items (an array it sized by count) converted, in order.
template <typename Item, typename Convert>
auto eachOf(const Item* items, int count, Convert convert) {
  // A count of zero or less gives an empty result without touching items, which is then allowed to
  // be null.
  std::vector<decltype(convert(*items))> result;
  result.reserve(static_cast<std::size_t>(std::max(0, count)));
  for (int i = 0; i < count; ++i)
    result.push_back(convert(items[i]));
  return result;
}

std::vector<orv::FigureFill::Stop> stopsOf(int count, const xdot_color_stop* stops) {
  std::vector<orv::FigureFill::Stop> result = eachOf(stops, count, [](const xdot_color_stop& stop) {
    return orv::FigureFill::Stop{std::clamp(stop.frac, 0.0f, 1.0f), colorOf(stop.color)};
  });
  // Stable, so that stops at the same offset, which make a sharp change of colour, keep the file's
  // order.
  std::stable_sort(result.begin(), result.end(),
                   [](const auto& a, const auto& b) { return a.offset < b.offset; });
  return result;
}

orv::FigureFill fillOf(const xdot_color& color, orv::Coord origin) {
  orv::FigureFill fill;
  if (color.type == xd_linear) {
    const auto& gradient = color.u.ling;
    fill.kind = orv::FigureFill::Kind::Linear;
    fill.stops = stopsOf(gradient.n_stops, gradient.stops);
    fill.from =
        orv::Coord(static_cast<float>(gradient.x0), static_cast<float>(gradient.y0)) - origin;
    fill.to = orv::Coord(static_cast<float>(gradient.x1), static_cast<float>(gradient.y1)) - origin;
  } else if (color.type == xd_radial) {
    const auto& gradient = color.u.ring;
    fill.kind = orv::FigureFill::Kind::Radial;
    fill.stops = stopsOf(gradient.n_stops, gradient.stops);
    fill.from =
        orv::Coord(static_cast<float>(gradient.x0), static_cast<float>(gradient.y0)) - origin;
    fill.to = orv::Coord(static_cast<float>(gradient.x1), static_cast<float>(gradient.y1)) - origin;
    // Radii are lengths, so unlike the two centres they are not moved by origin.
    fill.fromRadius = static_cast<float>(gradient.r0);
    fill.toRadius = static_cast<float>(gradient.r1);
  } else {
    fill.kind = orv::FigureFill::Kind::Solid;
    fill.color = colorOf(color.u.clr);
  }
  // A gradient without stops falls back to solid black; this must come before the front() below,
  // which needs at least one stop.
  if (fill.kind != orv::FigureFill::Kind::Solid && fill.stops.empty()) {
    fill.kind = orv::FigureFill::Kind::Solid;
    fill.color = orv::Color(0, 0, 0);
  }
  // A gradient also carries a plain colour, its lowest stop's, which the gradient pen case in
  // Translation::add() relies on.
  if (fill.kind != orv::FigureFill::Kind::Solid)
    fill.color = fill.stops.front().color;
  return fill;
}

std::vector<orv::Coord> pointsOf(const xdot_polyline& line, orv::Coord origin) {
  return eachOf(line.pts, line.cnt, [origin](const xdot_point& point) {
    return orv::Coord(static_cast<float>(point.x), static_cast<float>(point.y)) - origin;
  });
}

// Translates one operation list. The state lasts from one add() to the next, so a new list needs a
// new Translation; the primitives go to the caller's vector, which must outlive this object.
class Translation {
 public:
  Translation(orv::Coord origin, std::vector<orv::FigurePrimitive>& primitives)
      : origin(origin), primitives(primitives) {}

  void add(const xdot_op& op) {
    using Kind = orv::FigurePrimitive::Kind;
    switch (op.kind) {
      case xd_filled_ellipse:
      case xd_unfilled_ellipse: {
        const xdot_rect& box = op.u.ellipse;
        orv::FigurePrimitive& shape = draw(Kind::Ellipse, op.kind == xd_filled_ellipse);
        // The first point is the centre, moved into the figure's frame; the second holds the
        // horizontal and vertical radii, which are not moved.
        shape.points = {orv::Coord(static_cast<float>(box.x), static_cast<float>(box.y)) - origin,
                        orv::Coord(static_cast<float>(box.w), static_cast<float>(box.h))};
        break;
      }
      case xd_filled_polygon:
      case xd_unfilled_polygon:
        draw(Kind::Polygon, op.kind == xd_filled_polygon).points = pointsOf(op.u.polygon, origin);
        break;
      case xd_filled_bezier:
      case xd_unfilled_bezier:
        draw(Kind::BSpline, op.kind == xd_filled_bezier).points = pointsOf(op.u.bezier, origin);
        break;
      case xd_polyline:
        draw(Kind::Polyline, false).points = pointsOf(op.u.polyline, origin);
        break;
      case xd_text:
        addText(op.u.text);
        break;
      case xd_fill_color:
        // The whole fill is replaced, so that no stops or radii of an earlier gradient remain.
        state.fill = {orv::FigureFill::Kind::Solid, colorOf(op.u.color), {}, {}, {}, 0, 0};
        break;
      case xd_grad_fill_color:
        state.fill = fillOf(op.u.grad_color, origin);
        break;
      case xd_pen_color:
        state.pen.color = colorOf(op.u.color);
        break;
      case xd_grad_pen_color:
        // A pen draws in one colour: the gradient's first.
        state.pen.color = fillOf(op.u.grad_color, origin).color;
        break;
      case xd_font:
        state.font = XdotFigure::font(op.u.font.name ? op.u.font.name : "", op.u.font.size);
        break;
      case xd_fontchar:
        state.fontFlags = op.u.fontchar;
        break;
      case xd_style:
        // One operation may hold several words: "dashed, setlinewidth(2)" is split and trimmed,
        // and both parts take effect.
        for (const QString& word : QString::fromUtf8(op.u.style ? op.u.style : "").split(','))
          applyStyle(word.trimmed().toStdString(), state);
        break;
      case xd_image:
        // Pictures from files are not read: the file's outline stands in for them.
        break;
    }
  }

 private:
  // Copies the pen, and for filled shapes the fill, as they stand now, so later setting operations
  // leave this primitive alone. The returned reference is good only until the next draw(), since
  // the vector may then move its elements.
  orv::FigurePrimitive& draw(orv::FigurePrimitive::Kind kind, bool filled) {
    orv::FigurePrimitive primitive;
    primitive.kind = kind;
    primitive.pen = state.pen;
    if (filled)
      primitive.fill = state.fill;
    primitives.push_back(std::move(primitive));
    return primitives.back();
  }

  void addText(const xdot_text& text) {
    orv::FigurePrimitive& line = draw(orv::FigurePrimitive::Kind::Text, false);
    line.points = {orv::Coord(static_cast<float>(text.x), static_cast<float>(text.y)) - origin};
    line.text = text.text ? text.text : "";
    line.align = text.align == xd_left    ? orv::FigurePrimitive::Align::Left
                 : text.align == xd_right ? orv::FigurePrimitive::Align::Right
                                          : orv::FigurePrimitive::Align::Center;
    line.textWidth = std::max(0.0, text.width);
    line.font = state.font;
    // Bold and italic can come from the font's name or from the flags: "Times-Bold" with flags 0
    // stays bold. Underline and strike-through come from the flags alone.
    line.font.bold = line.font.bold || (state.fontFlags & 1u);
    line.font.italic = line.font.italic || (state.fontFlags & 2u);
    line.font.underline = state.fontFlags & 4u;
    line.font.strikeOut = state.fontFlags & 32u;
    // Text keeps its colour whatever the line style: invisible text is never written.
    line.pen.style = orv::FigurePen::Style::Solid;
  }

  orv::Coord origin;
  std::vector<orv::FigurePrimitive>& primitives;
  DrawingState state;
};

// One infinite or not-a-number value rejects the whole primitive; for an ellipse this covers its
// radii too, as they are stored as a point.
bool isFinite(const orv::FigurePrimitive& primitive) {
  return std::all_of(primitive.points.begin(), primitive.points.end(), [](const orv::Coord& p) {
    return std::isfinite(p.getX()) && std::isfinite(p.getY());
  });
}

// Whether the parser's operation can be drawn as the figure says: enough points for its kind.
bool isComplete(const orv::FigurePrimitive& primitive) {
  using Kind = orv::FigurePrimitive::Kind;
  const std::size_t count = primitive.points.size();
  switch (primitive.kind) {
    case Kind::Polygon:
      return count >= 3;
    case Kind::Polyline:
      return count >= 2;
    case Kind::BSpline:
      // A curve has a start point and three more for each Bezier piece, so 4, 7 or 10 points pass,
      // while 6 fail because 5 is not a multiple of 3.
      return count >= 4 && (count - 1) % 3 == 0;
    case Kind::Ellipse:
      return count == 2;
    case Kind::Text:
      return count == 1 && !primitive.text.empty();
  }
  return false;
}

}  // namespace

orv::Figure XdotFigure::read(const std::vector<std::string>& operations, orv::Coord origin,
                             orv::Figure::Scope scope) {
  std::vector<orv::FigurePrimitive> primitives;
  for (const std::string& list : operations) {
    if (list.empty())
      continue;
    // The parser writes into its argument while it reads.
    std::string text = list;
    // The parsed list is freed at the end of this round; the primitives hold their own copies of
    // its texts and colours, so they can outlive it.
    const std::unique_ptr<xdot, XdotDeleter> parsed(parseXDot(text.data()));
    if (!parsed)
      continue;
    std::vector<orv::FigurePrimitive> drawn;
    Translation translation(origin, drawn);
    for (int i = 0; i < parsed->cnt; ++i)
      translation.add(parsed->ops[i]);
    // Filtering waits until the list is translated, so a dropped shape never disturbs the state
    // that the following ones use.
    for (auto& primitive : drawn)
      if (isComplete(primitive) && isFinite(primitive) &&
          primitive.pen.style != orv::FigurePen::Style::Invisible)
        primitives.push_back(std::move(primitive));
  }
  if (primitives.empty())
    return orv::Figure();
  return orv::Figure(std::move(primitives), scope);
}

orv::FigureFont XdotFigure::font(const std::string& name, double size) {
  orv::FigureFont font;
  font.size = size > 0 ? size : 14;
  QString family = QString::fromStdString(name).trimmed();
  // "Family-Style" in PostScript names, "Family Style" in fontconfig's.
  static const char* const styleWords[] = {"Roman",   "Regular",    "Bold",        "Italic",
                                           "Oblique", "BoldItalic", "BoldOblique", "Medium",
                                           "Book",    "Light"};
  // Strips style words from the end until a pass finds none. "DejaVu Sans Bold Oblique" loses "
  // Oblique" in the first pass and " Bold" in the second, leaving "DejaVu Sans", bold and italic.
  // A separator must precede the word, so "Helvetica-BoldOblique" matches as the single word
  // "BoldOblique". Each match shortens the name, so the loop ends.
  for (bool found = true; found;) {
    found = false;
    for (const char* word : styleWords) {
      for (const QChar separator : {QChar('-'), QChar(' ')}) {
        const QString suffix = separator + QString::fromLatin1(word);
        if (!family.endsWith(suffix, Qt::CaseInsensitive))
          continue;
        const QString lower = QString::fromLatin1(word).toLower();
        font.bold = font.bold || lower.contains("bold");
        font.italic = font.italic || lower.contains("italic") || lower.contains("oblique");
        family.chop(suffix.size());
        found = true;
      }
    }
  }
  font.family = family.toStdString();
  // Tested on the stripped family, so that "Courier-Bold" is still recognised as "courier".
  const QString lower = family.toLower();
  font.monospace = lower == "courier" || lower == "courier new" || lower.contains("mono") ||
                   lower == "monospace" || lower == "fixed";
  return font;
}

}  // namespace navigator
