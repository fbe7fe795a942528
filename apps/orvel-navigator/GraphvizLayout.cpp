/*
 * Places the nodes of one flat graph by handing them to Graphviz and reading the result back. A
 * temporary graph is built, laid out and closed within a single call, and the placements come out
 * in the order of the input nodes. Sizes go in as points converted to inches and come back as
 * points.
 */
#include "GraphvizLayout.h"

#include "GraphvizContext.h"

#include <stdexcept>

namespace navigator {

namespace {
constexpr double pointsPerInch = 72.0;

// agsafeset declares the attribute if the graph lacks it, with fallback as the default for the
// other objects of that kind.
void setAttribute(void* object, const char* name, const std::string& value, const char* fallback) {
  agsafeset(object, const_cast<char*>(name), const_cast<char*>(value.c_str()),
            const_cast<char*>(fallback));
}
}  // namespace

std::vector<GraphvizLayout::Placement> GraphvizLayout::layout(
    const std::vector<Node>& nodes, const std::vector<std::pair<int, int>>& edges) {
  GraphvizMessages messages;
  GVC_t* context = graphvizContext();
  Agraph_t* graph = agopen(const_cast<char*>("level"), Agdirected, nullptr);
  const bool layered = nodes.size() <= layeredLayoutLimit;
  setAttribute(graph, "overlap", layered ? "true" : "prism", "");
  std::vector<Agnode_t*> created;
  created.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    // The index serves as the name, so nodes with equal labels stay separate vertices.
    Agnode_t* vertex = agnode(graph, const_cast<char*>(std::to_string(i).c_str()), 1);
    setAttribute(vertex, "label", nodes[i].label, "\\N");
    if (nodes[i].size) {
      setAttribute(vertex, "width", std::to_string(nodes[i].size->getW() / pointsPerInch), "0.75");
      setAttribute(vertex, "height", std::to_string(nodes[i].size->getH() / pointsPerInch), "0.5");
      setAttribute(vertex, "fixedsize", "true", "false");
    }
    created.push_back(vertex);
  }
  for (const auto& [source, target] : edges)
    agedge(graph, created[static_cast<std::size_t>(source)],
           created[static_cast<std::size_t>(target)], nullptr, 1);

  if (gvLayout(context, graph, layered ? "dot" : "sfdp") != 0) {
    agclose(graph);
    throw std::runtime_error("Graphviz could not lay out the graph: " + messages.text());
  }
  std::vector<Placement> placements;
  placements.reserve(nodes.size());
  for (Agnode_t* vertex : created) {
    // Coordinates are in points already, whereas ND_width and ND_height are in inches; all must be
    // read before gvFreeLayout.
    const pointf centre = ND_coord(vertex);
    placements.push_back({orv::Coord(static_cast<float>(centre.x), static_cast<float>(centre.y)),
                          orv::Size(static_cast<float>(ND_width(vertex) * pointsPerInch),
                                    static_cast<float>(ND_height(vertex) * pointsPerInch), 1)});
  }
  gvFreeLayout(context, graph);
  agclose(graph);
  return placements;
}

}  // namespace navigator
