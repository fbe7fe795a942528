#ifndef ORVEL_NAVIGATOR_GRAPHMLREADER_H
#define ORVEL_NAVIGATOR_GRAPHMLREADER_H

#include "HierarchyDescription.h"

#include <QByteArray>

class QIODevice;

#include <string>

namespace navigator {

// Reads nested GraphML: a <graph> inside a <node> is that node's nested graph. Positions,
// sizes, colours and labels come from the common data keys (x, y, width, height, size, label,
// color or r/g/b) and from the graphics data of the yFiles editor (y:Geometry, whose x, y is
// the top-left corner; y:Fill; y:NodeLabel; of a group, the active realizer). Edges may be
// declared in any graph and join nodes of any level.
class GraphMlReader {
 public:
  // Throws GraphFileError naming fileName and the line for malformed XML, a root element
  // other than <graphml>, duplicate node ids, a node nested in itself, edges with unknown ends
  // and a file without nodes.
  static HierarchyDescription read(const QByteArray& content, const std::string& fileName);
  // The same, streamed from device: the file is never held in memory whole.
  static HierarchyDescription read(QIODevice* device, const std::string& fileName);
};

}  // namespace navigator

#endif
