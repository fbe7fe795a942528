#ifndef ORVEL_NAVIGATOR_GEXFREADER_H
#define ORVEL_NAVIGATOR_GEXFREADER_H

#include "files/HierarchyDescription.h"

#include <QByteArray>

#include <string>

class QIODevice;

namespace navigator {

// Reads GEXF with its hierarchy: a <nodes> inside a <node> holds that node's children, and a
// node's "pid" names its parent wherever it is declared. Positions, colours, sizes and shapes
// come from the viz elements (viz:position, viz:color, viz:size, viz:shape; of edges
// viz:color, viz:thickness, viz:shape), labels from "label".
class GexfReader {
 public:
  // Throws GraphFileError naming fileName and the line for malformed XML, a root element
  // other than <gexf>, nodes without or with duplicate ids, unknown or cyclic parents, edges
  // with unknown ends, non-finite or absurd positions and sizes, and a file without nodes.
  static HierarchyDescription read(QIODevice* device, const std::string& fileName);
  static HierarchyDescription read(const QByteArray& content, const std::string& fileName);
};

}  // namespace navigator

#endif
