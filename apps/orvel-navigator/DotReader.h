#ifndef ORVEL_NAVIGATOR_DOTREADER_H
#define ORVEL_NAVIGATOR_DOTREADER_H

#include "HierarchyDescription.h"

#include <QByteArray>

#include <string>

namespace navigator {

// Reads DOT with Graphviz. Every "subgraph cluster..." becomes a metanode of the graph or
// cluster around it, holding the nodes declared inside it (a node in several clusters belongs
// to the innermost, first). When every node has a "pos", the file's positions and sizes are
// kept and the clusters are boxed around their contents; otherwise the whole file is laid out
// with Graphviz's "dot", clusters and all.
class DotReader {
 public:
  // Throws GraphFileError naming fileName and, for syntax errors, the line.
  static HierarchyDescription read(const QByteArray& content, const std::string& fileName);
};

}  // namespace navigator

#endif
