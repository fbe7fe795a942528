#ifndef ORVEL_NAVIGATOR_YFILESSTYLE_H
#define ORVEL_NAVIGATOR_YFILESSTYLE_H

#include <string>
#include <string_view>

namespace navigator {

// The shape, arrow and line names that yEd writes (in GraphML's y: elements and in GML's
// graphics lists) in the texts of the view properties (orvel/ViewProperties.h). A name without
// an equivalent becomes the nearest one.
class YFilesStyle {
 public:
  // A node shape ("roundrectangle", "ellipse", "trapezoid2"...); empty for one unknown, which
  // leaves the reader's default.
  static std::string nodeShape(std::string_view name);
  // An arrow head ("standard", "white_diamond"...). Another head (crow's feet, bars) still marks
  // the end: the plainest mark says so.
  static std::string arrow(std::string_view name);
  // The dashed or dotted of a line type ("dashed", "dotted", "dashed_dotted"); empty when solid.
  static std::string lineStyle(std::string_view name);
};

}  // namespace navigator

#endif
