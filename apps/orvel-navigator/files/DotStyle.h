#ifndef ORVEL_NAVIGATOR_DOTSTYLE_H
#define ORVEL_NAVIGATOR_DOTSTYLE_H

#include <orvel/Color.h>

#include <optional>
#include <string>

namespace navigator {

// Graphviz's drawing attributes in the texts of the view properties (orvel/ViewProperties.h).
// A Graphviz shape or arrow without an equivalent becomes the nearest one.
class DotStyle {
 public:
  // shape with the node's style ("rounded" rounds a box), and, for shape=polygon, its number
  // of sides, skew and distortion.
  static std::string nodeShape(const std::string& shape, const std::string& style, int sides,
                               double skew, double distortion);
  // An arrowType ("normal", "onormal", "lteeoldiamond"...): its first arrow shape.
  static std::string arrow(const std::string& arrowType);
  // The dashed or dotted of a style list ("filled,dashed"); empty when it has neither.
  static std::string lineStyle(const std::string& style);
  static bool hasStyle(const std::string& style, const std::string& word);
  // A Graphviz colour: a name, "#rrggbb[aa]", "H,S,V" or "H S V" in [0, 1], or a colour
  // list ("red:blue;0.3"), of which the first colour counts.
  static std::optional<orv::Color> color(const std::string& text);
};

}  // namespace navigator

#endif
