#ifndef ORVEL_NAVIGATOR_HIERARCHYBUILDER_H
#define ORVEL_NAVIGATOR_HIERARCHYBUILDER_H

#include "files/Hierarchy.h"
#include "files/HierarchyDescription.h"

#include <string>

namespace navigator {

// Turns a description into a Hierarchy. Levels whose nodes lack positions are laid out with
// Graphviz; a metanode without a position in a positioned level is boxed around its contents
// (files with absolute coordinates). Missing sizes, colours and labels get defaults. An edge
// between levels is kept in the root and drawn, on the innermost level that shows both its
// ends, between the nodes that stand for them there (the ends themselves or their enclosing
// metanodes); such drawn edges are not duplicated.
class HierarchyBuilder {
 public:
  // name names the outermost level. The description is consumed: its records are released as
  // soon as the graph holds them. Throws GraphFileError (naming name) for an empty description
  // or when Graphviz fails.
  static Hierarchy build(HierarchyDescription description, const std::string& name);
};

}  // namespace navigator

#endif
