#ifndef ORVEL_NAVIGATOR_GMLREADER_H
#define ORVEL_NAVIGATOR_GMLREADER_H

#include "files/HierarchyDescription.h"

#include <QByteArray>

#include <string>

namespace navigator {

// Reads GML, the key-value list format: "graph [ node [ id 1 label "a" ] edge [ ... ] ]".
// Nesting comes in two forms, both read: a "graph" list inside a node is that node's nested
// graph, and a node with "gid" belongs to the group node of that id ("isGroup 1"), as graph
// editors and igraph write them. Graphics lists give centres (y downwards, as editors draw),
// sizes, shape, fill, outline, label font and edge bends and arrows.
class GmlReader {
 public:
  // Throws GraphFileError naming fileName and the line for malformed lists, nodes without or
  // with duplicate ids, edges with unknown ends, unknown or cyclic groups, non-finite or
  // absurd coordinates and sizes, and a file without nodes.
  static HierarchyDescription read(const QByteArray& content, const std::string& fileName);
};

}  // namespace navigator

#endif
