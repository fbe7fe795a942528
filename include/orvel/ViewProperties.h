#ifndef ORVEL_VIEWPROPERTIES_H
#define ORVEL_VIEWPROPERTIES_H

namespace orv {

// The properties the drawing reads, by name, and the texts that the textual ones take. Readers
// write them, the renderer and the picker read them, writers save them; no other spelling of
// these names belongs in the host. Lengths are in the units of the layout, so they scale with the
// zoom, unless a comment says otherwise. Where a comment says "absent", the drawing checks
// Graph::existProperty-style visibility first: a property created by a lookup with its type's
// default would otherwise override the automatic look.

// LayoutProperty. A node's centre; an edge's route between its ends, without the ends' centres
// (straight when empty). See VIEW_EDGE_SPLINE for what the route's points mean.
constexpr char VIEW_LAYOUT[] = "viewLayout";
// SizeProperty: a node's width, height and depth.
constexpr char VIEW_SIZE[] = "viewSize";
// DoubleProperty: a node's turn in degrees, counter-clockwise about its centre.
constexpr char VIEW_ROTATION[] = "viewRotation";
// ColorProperty: a node's fill and an edge's line, alpha included (the navigation fades it).
constexpr char VIEW_COLOR[] = "viewColor";
// StringProperty: a node's or an edge's text; '\n' separates its lines.
constexpr char VIEW_LABEL[] = "viewLabel";
// BooleanProperty: the selected elements.
constexpr char VIEW_SELECTION[] = "viewSelection";

// StringProperty: a node's outline, one of the NODE_SHAPE_ texts below; empty or unknown is a
// rectangle.
constexpr char VIEW_SHAPE[] = "viewShape";
// ColorProperty: a node's border. Absent: a darker shade of the fill.
constexpr char VIEW_BORDER_COLOR[] = "viewBorderColor";
// DoubleProperty: a node's border width; 0 is a hairline (one pixel), negative is no border.
constexpr char VIEW_BORDER_WIDTH[] = "viewBorderWidth";
// StringProperty: a node's border pattern, or an edge's line pattern: one of the LINE_STYLE_
// texts; empty or unknown is solid.
constexpr char VIEW_BORDER_STYLE[] = "viewBorderStyle";
// DoubleProperty: an edge's line width; 0 is a hairline (one pixel).
constexpr char VIEW_EDGE_WIDTH[] = "viewEdgeWidth";
// BooleanProperty. False: the route is a polyline through its points (bends). True: the route
// is a piecewise cubic Bézier curve p0, c1, c2, p1, c1, c2, p2, … (1 + 3k points, k ≥ 1) from
// near the source to near the target, as Graphviz computes splines; the drawing clips both ends
// at the end nodes' outlines either way.
constexpr char VIEW_EDGE_SPLINE[] = "viewEdgeSpline";
// StringProperty: the head drawn at an edge's source end and at its target end, one of the
// ARROW_ texts; empty or unknown is none.
constexpr char VIEW_SOURCE_ARROW[] = "viewSourceArrow";
constexpr char VIEW_TARGET_ARROW[] = "viewTargetArrow";
// DoubleProperty: a label's font size (the height of a line of text); 0 takes the level's
// default, which is shared by all labels of that level.
constexpr char VIEW_FONT_SIZE[] = "viewFontSize";
// ColorProperty: a label's text. Absent: black or white, whichever reads better on the fill.
constexpr char VIEW_LABEL_COLOR[] = "viewLabelColor";
// FigureProperty: an element's picture as its file drew it, and a level's own (orvel/Figure.h
// says what a figure replaces). Absent or empty: the element is drawn from the properties above.
constexpr char VIEW_FIGURE[] = "viewFigure";

constexpr char NODE_SHAPE_RECTANGLE[] = "rectangle";
constexpr char NODE_SHAPE_ROUND_RECTANGLE[] = "roundrectangle";
constexpr char NODE_SHAPE_ELLIPSE[] = "ellipse";
constexpr char NODE_SHAPE_DIAMOND[] = "diamond";
constexpr char NODE_SHAPE_TRIANGLE[] = "triangle";
constexpr char NODE_SHAPE_HEXAGON[] = "hexagon";
constexpr char NODE_SHAPE_OCTAGON[] = "octagon";
constexpr char NODE_SHAPE_PARALLELOGRAM[] = "parallelogram";
constexpr char NODE_SHAPE_TRAPEZIUM[] = "trapezium";
// A sheet with its top right corner folded down.
constexpr char NODE_SHAPE_NOTE[] = "note";

constexpr char LINE_STYLE_SOLID[] = "solid";
constexpr char LINE_STYLE_DASHED[] = "dashed";
constexpr char LINE_STYLE_DOTTED[] = "dotted";

// Filled triangle, its outline only, two strokes, filled and outlined diamond, filled and
// outlined disc.
constexpr char ARROW_NONE[] = "none";
constexpr char ARROW_NORMAL[] = "normal";
constexpr char ARROW_EMPTY[] = "empty";
constexpr char ARROW_OPEN[] = "open";
constexpr char ARROW_DIAMOND[] = "diamond";
constexpr char ARROW_EMPTY_DIAMOND[] = "emptydiamond";
constexpr char ARROW_DOT[] = "dot";
constexpr char ARROW_EMPTY_DOT[] = "emptydot";

}  // namespace orv

#endif
