#ifndef ORVEL_NAVIGATOR_XDOTFIGURE_H
#define ORVEL_NAVIGATOR_XDOTFIGURE_H

#include <orvel/Coord.h>
#include <orvel/Figure.h>

#include <string>
#include <vector>

namespace navigator {

// An element's figure from the drawing operations Graphviz writes in the xdot format (the
// "_draw_", "_ldraw_", "_hdraw_"... attributes of a rendered graph), read with Graphviz's own
// xdot parser. Polygons, polylines, ellipses, B-splines and text become the figure's primitives
// with the pen, fill (gradients included), line style, pen width and font in force where each
// is drawn, so that records, HTML tables, peripheries, arrowheads and labels are Graphviz's.
class XdotFigure {
 public:
  // The figure of one element: its operation lists, drawn in the order given, each starting
  // from Graphviz's initial state (black pen, Times 14). Points are moved by -origin (a node's
  // centre, so that its figure is in its own frame). Lists that do not parse are left out; no
  // drawable operation gives the empty figure.
  static orv::Figure read(const std::vector<std::string>& operations, orv::Coord origin,
                          orv::Figure::Scope scope = orv::Figure::Scope::Whole);

  // A PostScript-style font name ("Helvetica-BoldOblique", "Times-Roman", "Courier") as a
  // family with its weight and slant; fixed-pitch families are marked monospace.
  static orv::FigureFont font(const std::string& name, double size);
};

}  // namespace navigator

#endif
