#ifndef ORVEL_NAVIGATOR_DOTREADER_H
#define ORVEL_NAVIGATOR_DOTREADER_H

#include "files/HierarchyDescription.h"

#include <QByteArray>

#include <string>

namespace navigator {

// Reads DOT with Graphviz. Every "subgraph cluster..." becomes a metanode of the graph or
// cluster around it, holding the nodes declared inside it. When every node has a "pos", the
// file's positions and sizes are kept, the clusters are boxed around their contents and a node
// in several clusters belongs to the innermost, first in the file; otherwise the whole file is
// laid out with Graphviz's "dot", clusters and all, and a node belongs where dot draws it.
class DotReader {
 public:
  // Throws GraphFileError naming fileName and, for syntax errors, the line.
  static HierarchyDescription read(const QByteArray& content, const std::string& fileName);
};

}  // namespace navigator

#endif
