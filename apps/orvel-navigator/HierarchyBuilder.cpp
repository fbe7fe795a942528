/*
 * Turns a parsed description of nested graphs into one root graph with a subgraph per level, every
 * node having a position, size, colour and label. Nesting depths come first, because placement
 * runs from the deepest level outwards and default colours depend on them. Placement keeps the
 * file's coordinates where a level has them all and otherwise lays that level out with Graphviz.
 * Graphs and nodes are created next, and edges last, once the node records have been released.
 * Nodes and levels are referred to throughout by their index in the description.
 */
#include "HierarchyBuilder.h"

#include "GraphFileError.h"
#include "GraphvizLayout.h"

#include <orvel/BoundingBox.h>
#include <orvel/ColorProperty.h>
#include <orvel/DrawingTools.h>
#include <orvel/LayoutProperty.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <unordered_set>

namespace navigator {

namespace {

using Description = HierarchyDescription;

// Node colours by nesting depth, so that each level reads as one family; metanodes darker.
const orv::Color levelColors[] = {{92, 140, 214}, {230, 145, 56}, {106, 168, 79},
                                  {166, 77, 121}, {61, 133, 198}, {204, 65, 37}};
const orv::Color defaultEdgeColor(128, 128, 128, 200);

// Colours repeat once the depth exceeds the table, so depth 6 looks like depth 0. A metanode gets
// three quarters of each channel: (92, 140, 214) becomes (69, 105, 160).
orv::Color defaultColor(int depth, bool metanode) {
  const orv::Color base = levelColors[static_cast<std::size_t>(depth) % std::size(levelColors)];
  if (!metanode)
    return base;
  return orv::Color(static_cast<unsigned char>(base.getR() * 3 / 4),
                    static_cast<unsigned char>(base.getG() * 3 / 4),
                    static_cast<unsigned char>(base.getB() * 3 / 4));
}

// Where each node is drawn and how large, in the coordinates of its level.
struct Geometry {
  // Both vectors are indexed like description.nodes. A position is the centre of the node's box,
  // and stays empty until the file or the placement supplies one.
  std::vector<std::optional<orv::Coord>> positions;
  std::vector<std::optional<orv::Size>> sizes;
};

// Good for a single build(): it works on the caller's description by reference and empties its
// node list on the way.
class Builder {
 public:
  Builder(Description& description, const std::string& name)
      : description(description), name(name) {}

  Hierarchy build() {
    if (description.nodes.empty())
      throw GraphFileError(name, 0, "the graph is empty: it has no nodes");
    computeDepths();
    return createGraphs(placeNodes());
  }

 private:
  void computeDepths() {
    depths.assign(description.levels.size(), 0);
    // A level's owner is declared in an earlier level, so one pass in order suffices.
    for (std::size_t level = 1; level < description.levels.size(); ++level) {
      // A level owned by a node of level 0 gets depth 1, and one owned by a node of that level
      // gets depth 2.
      const int owner = description.levels[level].owner;
      depths[level] = depths[static_cast<std::size_t>(
                          description.nodes[static_cast<std::size_t>(owner)].level)] +
                      1;
    }
  }

  // Deepest levels first, so that a metanode's contents are placed before the metanode.
  Geometry placeNodes() {
    Geometry geometry;
    geometry.positions.reserve(description.nodes.size());
    geometry.sizes.reserve(description.nodes.size());
    for (const auto& node : description.nodes) {
      geometry.positions.push_back(node.position);
      geometry.sizes.push_back(node.size);
    }
    std::vector<int> order(description.levels.size());
    for (std::size_t i = 0; i < order.size(); ++i)
      order[i] = static_cast<int>(i);
    // With depths 0, 1, 2, 1 the order is 2, 1, 3, 0. Levels of equal depth do not depend on each
    // other; the stable sort just keeps them in description order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return depths[static_cast<std::size_t>(a)] > depths[static_cast<std::size_t>(b)];
    });
    for (int level : order)
      placeLevel(level, geometry);
    return geometry;
  }

  // The box around the placed contents of a nested level; empty when it has none.
  orv::BoundingBox contentBox(int level, const Geometry& geometry) const {
    // Positions are centres, so half the size is added on either side: a 4 by 2 node at (10, 10)
    // covers (8, 9) to (12, 11). Nodes without a size count as 1 by 1.
    orv::BoundingBox box;
    for (int index : description.levels[static_cast<std::size_t>(level)].nodes) {
      const auto& position = geometry.positions[static_cast<std::size_t>(index)];
      if (!position)
        continue;
      const orv::Size size =
          geometry.sizes[static_cast<std::size_t>(index)].value_or(orv::Size(1, 1, 1));
      box.expand(*position - orv::Coord(size.getW() / 2, size.getH() / 2));
      box.expand(*position + orv::Coord(size.getW() / 2, size.getH() / 2));
    }
    return box;
  }

  // Uses the file's coordinates only if they cover the whole level. Metanodes may lack one, since
  // it can be derived from their contents, but a single plain node without a position sends the
  // whole level to layOut.
  void placeLevel(int level, Geometry& geometry) {
    const auto& members = description.levels[static_cast<std::size_t>(level)].nodes;
    const bool othersPositioned = std::all_of(members.begin(), members.end(), [&](int index) {
      return geometry.positions[static_cast<std::size_t>(index)] ||
             description.nodes[static_cast<std::size_t>(index)].nestedLevel >= 0;
    });
    if (othersPositioned)
      boxMetanodesAroundContents(members, geometry);
    // Checked again because a metanode whose nested level is empty has no box to derive a position
    // from and is still unplaced here.
    const bool positioned = std::all_of(members.begin(), members.end(), [&](int index) {
      return geometry.positions[static_cast<std::size_t>(index)].has_value();
    });
    if (positioned)
      giveDefaultSizes(members, geometry);
    else
      layOut(level, geometry);
  }

  // In files with absolute coordinates, a group's box is the box of what it holds.
  void boxMetanodesAroundContents(const std::vector<int>& members, Geometry& geometry) {
    for (int index : members) {
      const auto& node = description.nodes[static_cast<std::size_t>(index)];
      // A position given by the file wins over the one derived from the contents.
      if (geometry.positions[static_cast<std::size_t>(index)] || node.nestedLevel < 0)
        continue;
      const orv::BoundingBox box = contentBox(node.nestedLevel, geometry);
      if (!box.isValid())
        continue;
      const orv::Coord extent = box[1] - box[0];
      // Contents of 200 by 100 give a margin of 11 and so a box of 222 by 122. The added 1 keeps
      // some border around contents of no extent.
      const float margin = 0.05f * std::max(extent.getX(), extent.getY()) + 1;
      geometry.positions[static_cast<std::size_t>(index)] = (box[0] + box[1]) / 2;
      // A size from the file is kept, even though the centre comes from the contents.
      if (!geometry.sizes[static_cast<std::size_t>(index)])
        geometry.sizes[static_cast<std::size_t>(index)] =
            orv::Size(extent.getX() + 2 * margin, extent.getY() + 2 * margin, 1);
    }
  }

  // Positions without sizes: boxes a fraction of the mean spacing, so neighbours do not touch.
  void giveDefaultSizes(const std::vector<int>& members, Geometry& geometry) {
    orv::BoundingBox box;
    std::size_t unsized = 0;
    for (int index : members) {
      box.expand(*geometry.positions[static_cast<std::size_t>(index)]);
      if (!geometry.sizes[static_cast<std::size_t>(index)])
        ++unsized;
    }
    if (unsized == 0)
      return;
    const orv::Coord extent = box[1] - box[0];
    // Four nodes on the corners of a 100 by 100 square have 2500 of area each, whose root is 50,
    // so the side becomes 20. The lower bound keeps the area above zero.
    const double area = std::max(1e-6, static_cast<double>(extent.getX()) * extent.getY());
    double side = 0.4 * std::sqrt(area / static_cast<double>(members.size()));
    // Written as a negation so that NaN is caught as well.
    if (!(side > 0) || !std::isfinite(side))
      side = 1;
    // Nodes in a horizontal or vertical row span no area, so the length is shared out instead:
    // five nodes over 400 get a side of 32. A lone node has no extent at all and gets 1.
    if (extent.getX() == 0 || extent.getY() == 0)
      side = std::max(1.0, 0.4 * std::max(extent.getX(), extent.getY()) / members.size());
    for (int index : members)
      if (!geometry.sizes[static_cast<std::size_t>(index)])
        geometry.sizes[static_cast<std::size_t>(index)] =
            orv::Size(static_cast<float>(side), static_cast<float>(side), 1);
  }

  // Replaces the positions of all members, including any the file gave, because the two coordinate
  // systems cannot be mixed within a level. Nested levels must have been placed already, as
  // metanodeSize measures their contents.
  void layOut(int level, Geometry& geometry) {
    const auto& members = description.levels[static_cast<std::size_t>(level)].nodes;
    std::vector<GraphvizLayout::Node> nodes;
    // Maps description indices to places in this level's node list, which is what GraphvizLayout
    // expects: with members 4, 7 and 9, an edge from 7 to 9 becomes 1 to 2.
    std::unordered_map<int, int> positionInLevel;
    for (int index : members) {
      const auto& node = description.nodes[static_cast<std::size_t>(index)];
      GraphvizLayout::Node layoutNode;
      layoutNode.label = node.label.empty() ? node.id : node.label;
      layoutNode.size = geometry.sizes[static_cast<std::size_t>(index)];
      if (!layoutNode.size && node.nestedLevel >= 0)
        layoutNode.size = metanodeSize(node, geometry);
      positionInLevel.emplace(index, static_cast<int>(nodes.size()));
      nodes.push_back(std::move(layoutNode));
    }
    // Edges with an end outside this level are left out and have no influence on its layout.
    std::vector<std::pair<int, int>> edges;
    for (const auto& edge : description.edges) {
      const auto source = positionInLevel.find(edge.source);
      const auto target = positionInLevel.find(edge.target);
      if (source != positionInLevel.end() && target != positionInLevel.end())
        edges.emplace_back(source->second, target->second);
    }
    std::vector<GraphvizLayout::Placement> placements;
    try {
      placements = GraphvizLayout::layout(nodes, edges);
    } catch (const std::runtime_error& error) {
      // Rethrown so that the failure carries the name of the graph being built.
      throw GraphFileError(name, 0, error.what());
    }
    // Placements come back in the order of nodes, which was filled in the order of members.
    for (std::size_t i = 0; i < members.size(); ++i) {
      geometry.positions[static_cast<std::size_t>(members[i])] = placements[i].position;
      geometry.sizes[static_cast<std::size_t>(members[i])] = placements[i].size;
    }
  }

  // A metanode box with the proportions of its contents, larger for more contents.
  orv::Size metanodeSize(const Description::Node& node, const Geometry& geometry) const {
    const auto& contents = description.levels[static_cast<std::size_t>(node.nestedLevel)].nodes;
    // Four nodes give a long side of 120. Contents of 200 by 100 have ratio 0.5 and make the box
    // 120 by 60; contents of 100 by 200 make it 60 by 120.
    const float longSide = 60.0f + 30.0f * std::sqrt(static_cast<float>(contents.size()));
    const orv::BoundingBox box = contentBox(node.nestedLevel, geometry);
    float ratio = 1;
    if (box.isValid()) {
      const orv::Coord extent = box[1] - box[0];
      // The clamp keeps very flat or tall contents from shrinking the box to a sliver: at 1000 by
      // 10 the ratio is raised to 0.2, giving 120 by 24. Contents without width or height keep the
      // square.
      if (extent.getX() > 0 && extent.getY() > 0)
        ratio = std::clamp(extent.getY() / extent.getX(), 0.2f, 5.0f);
    }
    return ratio <= 1 ? orv::Size(longSide, longSide * ratio, 1)
                      : orv::Size(longSide / ratio, longSide, 1);
  }

  // Takes the geometry by value so that it can be released before the edges are created.
  Hierarchy createGraphs(Geometry geometry) {
    auto root = std::make_unique<orv::Graph>(name);
    auto* layout = root->getLocalProperty<orv::LayoutProperty>("viewLayout");
    auto* sizes = root->getLocalProperty<orv::SizeProperty>("viewSize");
    auto* colors = root->getLocalProperty<orv::ColorProperty>("viewColor");
    auto* labels = root->getLocalProperty<orv::StringProperty>("viewLabel");
    colors->setAllEdgeValue(defaultEdgeColor);

    std::vector<Hierarchy::Level> levels;
    // All level graphs must exist before the nodes, each of which is added to its level as soon as
    // it is created. Parents and metanodes are filled in later, when the owning nodes exist.
    for (std::size_t level = 0; level < description.levels.size(); ++level) {
      const int owner = description.levels[level].owner;
      std::string levelName = name;
      if (owner >= 0) {
        const auto& metanode = description.nodes[static_cast<std::size_t>(owner)];
        levelName = metanode.label.empty() ? metanode.id : metanode.label;
      }
      levels.push_back({root->addSubGraph(levelName), -1, orv::node()});
    }

    graphNodes.reserve(description.nodes.size());
    for (std::size_t index = 0; index < description.nodes.size(); ++index) {
      const auto& record = description.nodes[index];
      const orv::node created = root->addNode();
      // Keeps graphNodes in step with description.nodes, so a description index also finds the
      // created node.
      graphNodes.push_back(created);
      levels[static_cast<std::size_t>(record.level)].graph->addNode(created);
      layout->setNodeValue(created, geometry.positions[index].value_or(orv::Coord()));
      sizes->setNodeValue(created, geometry.sizes[index].value_or(orv::Size(1, 1, 1)));
      colors->setNodeValue(
          created, record.color.value_or(defaultColor(
                       depths[static_cast<std::size_t>(record.level)], record.nestedLevel >= 0)));
      labels->setNodeValue(created, record.label.empty() ? record.id : record.label);
    }
    // Starts at 1 because the outermost level has no owner and keeps parent -1 and an invalid
    // metanode.
    for (std::size_t level = 1; level < description.levels.size(); ++level) {
      const int owner = description.levels[level].owner;
      const int ownerLevel = description.nodes[static_cast<std::size_t>(owner)].level;
      levels[level].parent = ownerLevel;
      levels[level].metanode = graphNodes[static_cast<std::size_t>(owner)];
      levels[static_cast<std::size_t>(ownerLevel)].graph->setMetaGraph(levels[level].metanode,
                                                                       levels[level].graph);
    }
    // The node records and their geometry are in the graph now; the edges need only the
    // levels. Letting them go before the edges are created lowers the peak of a large file.
    levelOfNode.reserve(description.nodes.size());
    for (const auto& node : description.nodes)
      levelOfNode.push_back(node.level);
    // Swapping with an empty deque gives the memory back, which clear() need not do. From here on
    // description.nodes must not be read; levelOfNode and description.levels take its place.
    std::deque<Description::Node>().swap(description.nodes);
    geometry = Geometry();
    createEdges(*root, levels, *colors);
    // Moving the unique_ptr leaves the graph itself where it is, so the pointers in levels remain
    // valid.
    return Hierarchy(std::move(root), std::move(levels));
  }

  // The node standing for index on each level from its own up to the outermost.
  std::vector<std::pair<int, int>> representatives(int index) const {
    // If node 9 on level 2 lies in node 4 on level 1, which lies in node 1 on level 0, the chain
    // is (2, 9), (1, 4), (0, 1). The walk ends because an owner belongs to an earlier level.
    std::vector<std::pair<int, int>> chain;
    while (true) {
      const int level = levelOfNode[static_cast<std::size_t>(index)];
      chain.emplace_back(level, index);
      if (level == 0)
        return chain;
      index = description.levels[static_cast<std::size_t>(level)].owner;
    }
  }

  // Adds every edge to the root, and to a level graph if both ends lie on that level. The
  // remaining edges are then drawn between the nodes that represent their ends on the innermost
  // level they share.
  void createEdges(orv::Graph& root, std::vector<Hierarchy::Level>& levels,
                   orv::ColorProperty& colors) {
    // Points into description.edges, which must not change until the second pass is over.
    std::vector<const Description::Edge*> crossing;
    for (const auto& record : description.edges) {
      const int level = levelOfNode[static_cast<std::size_t>(record.source)];
      const orv::edge created = root.addEdge(graphNodes[static_cast<std::size_t>(record.source)],
                                             graphNodes[static_cast<std::size_t>(record.target)]);
      if (record.color)
        colors.setEdgeValue(created, *record.color);
      if (level == levelOfNode[static_cast<std::size_t>(record.target)])
        levels[static_cast<std::size_t>(level)].graph->addEdge(created);
      else
        crossing.push_back(&record);
    }
    // Spares files without such edges the cost of a set holding every edge.
    if (crossing.empty())
      return;
    // Node pairs already joined on their level; both ends of a pair lie on the same level.
    std::unordered_set<std::uint64_t> joined;
    // Source in the upper half, target in the lower, so the two directions differ: 1 to 2 gives
    // 4294967298, 2 to 1 gives 8589934593. Going through 32 bits unsigned keeps a sign from
    // spreading into the upper half.
    auto pairKey = [](int source, int target) {
      return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(source)) << 32) |
             static_cast<std::uint32_t>(target);
    };
    for (const auto& record : description.edges)
      joined.insert(pairKey(record.source, record.target));
    for (const Description::Edge* record : crossing) {
      const auto sourceChain = representatives(record->source);
      const auto targetChain = representatives(record->target);
      // Innermost common level: the chains end in the same levels, outermost last.
      for (const auto& [level, source] : sourceChain) {
        // A match turns up at the latest on level 0, where both chains end.
        const auto match =
            std::find_if(targetChain.begin(), targetChain.end(),
                         [level = level](const auto& entry) { return entry.first == level; });
        if (match == targetChain.end())
          continue;
        const int target = match->second;
        // The ends coincide when an edge joins a metanode to something inside it, and then nothing
        // is drawn. Several edges between the same two groups share one drawn edge, coloured by
        // the first of them.
        if (source != target && joined.insert(pairKey(source, target)).second) {
          const orv::edge created = root.addEdge(graphNodes[static_cast<std::size_t>(source)],
                                                 graphNodes[static_cast<std::size_t>(target)]);
          if (record->color)
            colors.setEdgeValue(created, *record->color);
          levels[static_cast<std::size_t>(level)].graph->addEdge(created);
        }
        // Stops at the first shared level even if nothing was added there, so outer levels get no
        // edge for this record.
        break;
      }
    }
  }

  Description& description;
  std::string name;
  // Indexed by level, with 0 for the outermost.
  std::vector<int> depths;
  // Each node's level, side by side: edge ends come in random order, the node records are large.
  std::vector<int> levelOfNode;
  std::vector<orv::node> graphNodes;
};

}  // namespace

// Takes the description by value because Builder empties its node list; a caller that is done with
// its own can move it in.
Hierarchy HierarchyBuilder::build(HierarchyDescription description, const std::string& name) {
  return Builder(description, name).build();
}

}  // namespace navigator
