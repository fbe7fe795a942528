/*
 * Translates yFiles names for node shapes, arrowheads and line styles into the viewer's own
 * property texts. Shapes and arrows are looked up by exact, case-sensitive name in fixed tables,
 * and line styles by a part of the name. The functions share no state and differ in how they
 * answer an unknown name.
 */
#include "files/YFilesStyle.h"

#include <orvel/ViewProperties.h>

#include <utility>

namespace navigator {

std::string YFilesStyle::nodeShape(std::string_view name) {
  // The variants of one outline share it.
  static const std::pair<const char*, const char*> shapes[] = {
      {"rectangle", orv::NODE_SHAPE_RECTANGLE},
      {"rect", orv::NODE_SHAPE_RECTANGLE},
      {"box", orv::NODE_SHAPE_RECTANGLE},
      {"rectangle3d", orv::NODE_SHAPE_RECTANGLE},
      {"roundrectangle", orv::NODE_SHAPE_ROUND_RECTANGLE},
      {"ellipse", orv::NODE_SHAPE_ELLIPSE},
      {"oval", orv::NODE_SHAPE_ELLIPSE},
      {"circle", orv::NODE_SHAPE_ELLIPSE},
      {"diamond", orv::NODE_SHAPE_DIAMOND},
      {"triangle", orv::NODE_SHAPE_TRIANGLE},
      {"hexagon", orv::NODE_SHAPE_HEXAGON},
      {"octagon", orv::NODE_SHAPE_OCTAGON},
      {"parallelogram", orv::NODE_SHAPE_PARALLELOGRAM},
      {"parallelogram2", orv::NODE_SHAPE_PARALLELOGRAM},
      {"trapezoid", orv::NODE_SHAPE_TRAPEZIUM},
      {"trapezoid2", orv::NODE_SHAPE_TRAPEZIUM},
      {"trapezium", orv::NODE_SHAPE_TRAPEZIUM},
      {"note", orv::NODE_SHAPE_NOTE}};
  for (const auto& [known, shape] : shapes)
    if (name == known)
      return shape;
  // An empty text tells the caller that the name is unknown, leaving the choice of a shape to it.
  return std::string();
}

std::string YFilesStyle::arrow(std::string_view name) {
  // Several names share one arrow where the viewer has no closer form: "white_delta_bar" is drawn
  // like "white_delta", without its bar.
  static const std::pair<const char*, const char*> arrows[] = {
      {"none", orv::ARROW_NONE},
      {"standard", orv::ARROW_NORMAL},
      {"delta", orv::ARROW_NORMAL},
      {"short", orv::ARROW_NORMAL},
      {"convex", orv::ARROW_NORMAL},
      {"white_delta", orv::ARROW_EMPTY},
      {"white_delta_bar", orv::ARROW_EMPTY},
      {"plain", orv::ARROW_OPEN},
      {"concave", orv::ARROW_OPEN},
      {"diamond", orv::ARROW_DIAMOND},
      {"white_diamond", orv::ARROW_EMPTY_DIAMOND},
      {"circle", orv::ARROW_DOT},
      {"white_circle", orv::ARROW_EMPTY_DOT},
      {"transparent_circle", orv::ARROW_EMPTY_DOT}};
  for (const auto& [known, arrow] : arrows)
    if (name == known)
      return arrow;
  // Unlike an unknown shape, an unknown arrow still gets a head; only "none" gives none.
  return orv::ARROW_NORMAL;
}

std::string YFilesStyle::lineStyle(std::string_view name) {
  // "dash" is tested first, so a name holding both, such as "dashed_dotted", becomes dashed. A
  // name with neither, such as "line", gives an empty text.
  if (name.find("dash") != std::string_view::npos)
    return orv::LINE_STYLE_DASHED;
  if (name.find("dot") != std::string_view::npos)
    return orv::LINE_STYLE_DOTTED;
  return std::string();
}

}  // namespace navigator
