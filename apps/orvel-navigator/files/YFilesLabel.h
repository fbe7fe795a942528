#ifndef ORVEL_NAVIGATOR_YFILESLABEL_H
#define ORVEL_NAVIGATOR_YFILESLABEL_H

#include <orvel/Color.h>
#include <orvel/Coord.h>
#include <orvel/Figure.h>

#include <optional>
#include <string>
#include <vector>

namespace navigator {

// A label as yEd writes it (a y:NodeLabel or y:EdgeLabel): its box, which the editor has
// already placed whatever its label model (internal, sides, corners, free...), its font, colours
// and alignment, and its text. figure() draws labels as the editor does, so that each stays in
// its box, in its font, with its lines aligned and not cut.
struct YFilesLabel {
  // The box's top-left corner from the point the editor measures it from (a node's top-left
  // corner, an edge's source centre), with y down the screen as in the file, and its size.
  double x = 0, y = 0, width = 0, height = 0;
  std::string text;
  orv::FigureFont font;
  orv::Color textColor;
  std::optional<orv::Color> background;
  std::optional<orv::Color> lineColor;
  orv::FigurePrimitive::Align alignment = orv::FigurePrimitive::Align::Center;
  // The file gives the label no box: sizeToText() made one, to be centred on its node.
  bool sizedToText = false;

  // The attributes of a label element: fontFamily, fontSize, fontStyle (plain, bold, italic,
  // bolditalic), underlinedText, textColor, backgroundColor, lineColor, alignment.
  void setFont(const std::string& family, double size, const std::string& style, bool underlined);
  static orv::FigurePrimitive::Align alignmentOf(const std::string& name);
  // For a label whose file gives it no box: the box the editor gives its text in its font, as
  // many lines high and about as wide as its widest line (the width, estimated, only places
  // left- or right-aligned lines; centred ones stand on the box's middle whatever it is).
  void sizeToText();

  // A Labels figure of labels whose boxes are measured from origin, a point in the figure's
  // frame (y up); empty without a label to draw.
  static orv::Figure figure(const std::vector<YFilesLabel>& labels, orv::Coord origin);
};

}  // namespace navigator

#endif
