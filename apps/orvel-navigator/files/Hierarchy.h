#ifndef ORVEL_NAVIGATOR_HIERARCHY_H
#define ORVEL_NAVIGATOR_HIERARCHY_H

#include <orvel/Graph.h>

#include <memory>
#include <string>
#include <vector>

namespace navigator {

// BooleanProperty of the root, the viewer's own: the nodes whose "viewLabel" the file does not
// give (an unlabelled node shown with its id). They are shown as any label is, but a writer
// saves them apart from the file's labels, so that an export claims no text its source lacked.
constexpr char MADE_UP_LABEL[] = "viewMadeUpLabel";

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
    // The level's name is the viewer's, not the file's: the file's name for the outermost level
    // of a file without a title, a metanode's label or id for a nested one.
    bool nameMadeUp = false;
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
  // The index of graph among the levels, or -1.
  int levelOf(const orv::Graph* graph) const;
  // The indices of the levels from the outermost down to level, both included.
  std::vector<int> chainTo(int level) const;
  // How many levels lie below level (0 for a level without metanodes) and how many nodes they
  // hold in all.
  struct Contents {
    int depth = 0;
    unsigned int nodes = 0;
  };
  Contents contentsBelow(int level) const;

  // Whether e was made by the reading to draw an edge between levels, rather than read.
  bool isStandIn(orv::edge e) const;

 private:
  std::unique_ptr<orv::Graph> rootGraph;
  std::vector<Level> levelList;
  // Computed on first use.
  mutable std::vector<int> depthBelow;
  mutable std::vector<unsigned int> nodesBelow;
  // Sorted by id.
  std::vector<orv::edge> standInEdges;
};

}  // namespace navigator

#endif
