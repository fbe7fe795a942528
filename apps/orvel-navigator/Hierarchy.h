#ifndef ORVEL_NAVIGATOR_HIERARCHY_H
#define ORVEL_NAVIGATOR_HIERARCHY_H

#include <orvel/Graph.h>

#include <memory>
#include <string>
#include <vector>

namespace navigator {

// A hierarchical graph ready to be shown. One root graph holds every node and edge of the
// file, and the view properties ("viewLayout", "viewSize", "viewColor", "viewLabel"). Each level
// (the outermost graph and each nested graph) is a direct subgraph of the root holding the
// nodes of that level; the node that holds a nested graph is a metanode of its level.
class Hierarchy {
 public:
  struct Level {
    orv::Graph* graph;
    // Index of the enclosing level and the metanode there; -1 and invalid for the outermost.
    int parent;
    orv::node metanode;
  };

  // standIns: the edges made to draw an edge between levels on the innermost level showing
  // both its ends; the edge itself is in the root only.
  Hierarchy(std::unique_ptr<orv::Graph> root, std::vector<Level> levels,
            std::vector<orv::edge> standIns = {});

  orv::Graph* root() const { return rootGraph.get(); }
  // The outermost level, the graph shown first.
  orv::Graph* top() const { return levelList.front().graph; }
  const std::vector<Level>& levels() const { return levelList; }

  // The names of the graphs from the outermost to graph (a level of this hierarchy); empty
  // when graph is not one of its levels.
  std::vector<std::string> pathTo(const orv::Graph* graph) const;

  // Whether e was made by the reading to draw an edge between levels, rather than read.
  bool isStandIn(orv::edge e) const;

 private:
  std::unique_ptr<orv::Graph> rootGraph;
  std::vector<Level> levelList;
  // Sorted by id.
  std::vector<orv::edge> standInEdges;
};

}  // namespace navigator

#endif
