#ifndef ORVEL_NAVIGATOR_GRAPHMLWRITER_H
#define ORVEL_NAVIGATOR_GRAPHMLWRITER_H

#include "files/Hierarchy.h"

#include <string>

class QIODevice;

namespace navigator {

// Saves a hierarchy as nested GraphML with the yFiles graphics that graph editors read: every
// level a <graph> inside its metanode, each node a y:ShapeNode (a y:UMLNoteNode for notes, a
// y:ProxyAutoBoundsNode group for metanodes) with its geometry as drawn (after any layout),
// fill, border, shape and label, each edge a y:PolyLineEdge (a y:BezierEdge for splines) with
// its route, arrows, line and label. Figures (orv::Figure), which the editor's graphics cannot
// hold, go to keys of the viewer's own named "viewFigure" (for nodes, edges and graphs), in the
// figure's text form. GraphMlReader reads it back to the same hierarchy. Edges
// between levels are saved once, between their real ends, not as the stand-ins that draw them.
class GraphMlWriter {
 public:
  // Writes the file's text to device, open for writing.
  static void write(const Hierarchy& hierarchy, QIODevice* device);
  // Writes to a temporary file renamed to path once complete, so a failure never leaves a
  // partial file behind; throws GraphFileError naming path when it cannot be written.
  static void write(const Hierarchy& hierarchy, const std::string& path);
};

}  // namespace navigator

#endif
