#ifndef ORVEL_FIGURE_H
#define ORVEL_FIGURE_H

#include <orvel/Color.h>
#include <orvel/Coord.h>

#include <memory>
#include <string>
#include <vector>

namespace orv {

// How a figure's lines are stroked. Widths are in the layout's units, so they scale with the
// zoom; the drawing keeps every stroke at least a pixel wide, and 0 is a hairline.
struct FigurePen {
  enum class Style : unsigned char { Solid, Dashed, Dotted, Invisible };

  Color color;
  double width = 1;
  Style style = Style::Solid;

  bool operator==(const FigurePen& other) const;
  bool operator!=(const FigurePen& other) const { return !(*this == other); }
};

// How a closed primitive is filled: not at all, with one colour, or with a gradient between
// colour stops (offsets from 0 to 1, ascending). A linear gradient runs from `from` to `to`; a
// radial one from the circle (from, fromRadius) to the circle (to, toRadius).
struct FigureFill {
  enum class Kind : unsigned char { None, Solid, Linear, Radial };
  struct Stop {
    float offset = 0;
    Color color;
    bool operator==(const Stop& other) const {
      return offset == other.offset && color == other.color;
    }
  };

  Kind kind = Kind::None;
  Color color;
  std::vector<Stop> stops;
  Coord from, to;
  float fromRadius = 0, toRadius = 0;

  bool operator==(const FigureFill& other) const;
  bool operator!=(const FigureFill& other) const { return !(*this == other); }
};

// The font of a line of text. The size is the font's em in the layout's units; an empty family
// takes the viewer's own font.
struct FigureFont {
  std::string family;
  double size = 14;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  // The file asks for a fixed pitch (yEd's logical "Monospaced"), whatever its family names.
  bool monospace = false;

  bool operator==(const FigureFont& other) const;
  bool operator!=(const FigureFont& other) const { return !(*this == other); }
};

// One drawing operation of a figure, in the element's coordinates (see Figure).
struct FigurePrimitive {
  enum class Kind : unsigned char {
    // A closed outline through `points`, filled by `fill` and stroked by `pen`.
    Polygon,
    // An open line through `points`, stroked by `pen`.
    Polyline,
    // points[0] the centre, points[1] the two radii (x, y); filled and stroked.
    Ellipse,
    // A piecewise cubic Bézier curve p0, c1, c2, p1, c1, c2, p2, … (1 + 3k points), stroked;
    // filled too when `fill` says so (the curve is then closed).
    BSpline,
    // One line of `text` (UTF-8), its baseline through points[0]: `align` says whether that
    // point is the line's left end, middle or right end. Drawn in `pen.color` with `font`.
    Text,
  };
  enum class Align : unsigned char { Left, Center, Right };

  Kind kind = Kind::Polygon;
  std::vector<Coord> points;
  FigurePen pen;
  FigureFill fill;
  std::string text;
  Align align = Align::Center;
  // The line's width as its maker measured it (0 unknown): the drawing fits the text to it, so
  // that a label sits in the box its file left for it whatever fonts this machine has.
  double textWidth = 0;
  FigureFont font;

  bool operator==(const FigurePrimitive& other) const;
  bool operator!=(const FigurePrimitive& other) const { return !(*this == other); }
};

// An element's picture as its file drew it: vector primitives, drawn in order over each other.
//
// A node's figure is in the node's own frame: relative to its centre, unturned, in the layout's
// units (a figure does not grow with the node's size, it is the picture at the size it was made
// for). An edge's figure and a graph's own figure are in the coordinates of the graph's layout.
//
// The scope says what the figure replaces:
// - Whole: everything the element's properties would draw. A node's shape, border and label, or
//   a metanode's frame and title (its content is still drawn inside, over the figure); an edge's
//   line, arrowheads and label. The node's outline (its "viewShape" at its "viewSize") stays what
//   picking, bounding boxes and edge ends use: the figure is its picture only.
// - Labels: only the element's label, drawn after its shape (and, for a metanode, after its
//   content), as a file that places and styles its text itself asks.
//
// Copies share their primitives, which never change once made, so handing figures around (a
// property returns its values by copy) costs no more than a pointer.
class Figure {
 public:
  enum class Scope : unsigned char { Whole, Labels };

  // The empty figure: the element is drawn from its properties.
  Figure() = default;
  Figure(std::vector<FigurePrimitive> primitives, Scope scope);

  bool isEmpty() const { return !shared || shared->empty(); }
  Scope scope() const { return figureScope; }
  const std::vector<FigurePrimitive>& primitives() const;

  bool operator==(const Figure& other) const;
  bool operator!=(const Figure& other) const { return !(*this == other); }
  // An order of no meaning beyond sorting: by the text form.
  bool operator<(const Figure& other) const;

  // The text form, one line: "whole" or "labels", then each primitive after a ';':
  //   polygon|polyline|ellipse|bspline pen PEN fill FILL points N (x,y,z)...
  //   text pen PEN align left|center|right width W font SIZE FLAGS "family" "text"
  // where PEN is COLOR WIDTH solid|dashed|dotted|invisible, FILL is none, solid COLOR,
  // linear (x,y,z) (x,y,z) N STOPS or radial (x,y,z) R (x,y,z) R N STOPS, a stop is OFFSET
  // COLOR, a COLOR is (r,g,b,a), FLAGS is four letters b, i, u, s or '-' and then m or '-'
  // (bold, italic, underline, strike-out, monospace), and texts are quoted with \", \\ and
  // \n escaped. Numbers read back exactly. The empty figure is the empty text.
  std::string toText() const;
  // False, the figure untouched, when the text is not of that form.
  static bool fromText(const std::string& text, Figure& figure);

 private:
  std::shared_ptr<const std::vector<FigurePrimitive>> shared;
  Scope figureScope = Scope::Whole;
};

}  // namespace orv

#endif
