#ifndef ORVEL_NAVIGATOR_GRAPHMLREADER_H
#define ORVEL_NAVIGATOR_GRAPHMLREADER_H

#include "files/HierarchyDescription.h"

#include <QByteArray>

class QIODevice;

#include <string>

namespace navigator {

// Reads nested GraphML: a <graph> inside a <node> is that node's nested graph. Positions,
// sizes, colours and labels come from the common data keys (x, y, width, height, size, label,
// color or r/g/b; a label of the outermost graph is the file's title) and from the graphics of
// the yFiles editor, of a group its active realizer: y:Geometry (top-left corner, y down),
// y:Fill (its first colour; transparent), y:BorderStyle, y:Shape or the node kind (a UML note,
// a configured generic node), every shown y:NodeLabel with its font size and colour, and of an
// edge y:Path (ports relative to the ends, absolute points; Bezier edges as splines), y:Arrows,
// y:LineStyle and its y:EdgeLabel. A node whose labels all say hasText="false" shows no text.
// Edges may be declared in any graph and join nodes of any level.
class GraphMlReader {
 public:
  // Throws GraphFileError naming fileName and the line for malformed XML, a root element
  // other than <graphml>, duplicate node ids, a node nested in itself, edges with unknown ends,
  // graphs nested too deep, a coordinate that is not finite or beyond any drawing, and a file
  // without nodes. A size, width, colour or route that cannot be used is replaced by the
  // default with a warning (qWarning, "file:line: element: reason").
  static HierarchyDescription read(const QByteArray& content, const std::string& fileName);
  // The same, streamed from device: the file is never held in memory whole.
  static HierarchyDescription read(QIODevice* device, const std::string& fileName);
};

}  // namespace navigator

#endif
