#ifndef ORVEL_NAVIGATOR_GRAPHMLWRITER_H
#define ORVEL_NAVIGATOR_GRAPHMLWRITER_H

#include "files/Hierarchy.h"

#include <orvel/Coord.h>
#include <orvel/Size.h>

#include <string>

class QIODevice;

namespace navigator {

// Saves a hierarchy as nested GraphML with the yFiles graphics that graph editors read: every
// level a <graph> inside its metanode, each node a y:ShapeNode (a y:UMLNoteNode for notes, a
// y:ProxyAutoBoundsNode group for metanodes) with its geometry as drawn (after any layout),
// fill, border, shape and label, each edge a y:PolyLineEdge (a y:BezierEdge for splines) with
// its route, arrows, line and label. Figures (orv::Figure), which the editor's graphics cannot
// hold, go to keys of the viewer's own named "viewFigure" (for nodes, edges and graphs), in the
// figure's text form. A label the viewer made up (see MADE_UP_LABEL) is no label there: it
// goes to the viewer's own "viewMadeUpLabel" keys (for nodes and graphs), which bring it back as
// shown, made up again. GraphMlReader reads it back to the same hierarchy, and a
// file written from that is the same file: nodes are named by their place in it. Edges between
// levels are saved once, between their real ends, not as the stand-ins that draw them.
class GraphMlWriter {
 public:
  // Writes the file's text to device, open for writing. Throws GraphFileError for a hierarchy
  // nested deeper than GraphFileLimits allows.
  static void write(const Hierarchy& hierarchy, QIODevice* device);
  // Replaces the file at path whole (see FileReplacement) or leaves it as it was; throws
  // GraphFileError naming path and the system's reason when it cannot be written.
  static void write(const Hierarchy& hierarchy, const std::string& path);

  // A node's centre and a spline's end as a file written and read back gives them: the file
  // holds the corner of the node's box, and the ends of a spline as offsets from the centres of
  // its nodes, which keep a point only as finely as the larger of the two numbers allows. The
  // builder places nodes and splines so, and what is read is written and read back exactly.
  static orv::Coord savedCentre(const orv::Coord& centre, const orv::Size& size);
  static orv::Coord savedEnd(const orv::Coord& end, const orv::Coord& nodeCentre);
};

}  // namespace navigator

#endif
