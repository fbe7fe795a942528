#include "files/HierarchyBuilder.h"

#include "files/GraphFileError.h"
#include "files/GraphFileLimits.h"
#include "files/GraphMlWriter.h"
#include "layout/GraphvizLayout.h"
#include "layout/LayoutProgress.h"

#include <orvel/BooleanProperty.h>
#include <orvel/BoundingBox.h>
#include <orvel/ColorProperty.h>
#include <orvel/DefaultColors.h>
#include <orvel/DoubleProperty.h>
#include <orvel/DrawingTools.h>
#include <orvel/FigureProperty.h>
#include <orvel/LayoutProperty.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>
#include <orvel/ViewProperties.h>

#include <tsl/robin_set.h>
#include <QDebug>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>

namespace navigator {

namespace {

using Description = HierarchyDescription;

// The progress of the thread that builds, heard by the threads that lay levels out side by
// side: one line at a time.
class SharedProgress : public LayoutProgress {
 public:
  explicit SharedProgress(LayoutProgress* target) : target(target) {}
  void report(const std::string& text) override {
    const std::lock_guard<std::mutex> lock(guard);
    if (target)
      target->report(text);
  }
  bool cancelRequested() const override {
    const std::lock_guard<std::mutex> lock(guard);
    return target && target->cancelRequested();
  }

 private:
  LayoutProgress* target;
  mutable std::mutex guard;
};

// Layouts run at once: each is a child process of its own, with its own memory limit.
unsigned int parallelLayouts() {
  return std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
}

// A pair of node indices packed in 64 bits, mixed so that a table of a power-of-two size, which
// keeps the hash's low bits, tells apart pairs that share a target.
struct PairKeyHash {
  std::size_t operator()(std::uint64_t key) const {
    key *= 0x9e3779b97f4a7c15u;
    return static_cast<std::size_t>(key ^ (key >> 32));
  }
};

// The view properties beyond position, size, colour and label, created only when some element
// of the file sets them, so that a file without them keeps the automatic look and a large file
// no extra tables.
class StyleProperties {
 public:
  explicit StyleProperties(orv::Graph& root) : root(root) {}

  void setNode(orv::node n, const HierarchyDescription::Node& record, const orv::Color& fill) {
    static const HierarchyDescription::NodeStyle automatic;
    const auto& style = record.style ? *record.style : automatic;
    if (!style.shape.empty())
      strings(orv::VIEW_SHAPE)->setNodeValue(n, style.shape);
    // What an absent border colour or label colour stands for, written out when other elements
    // of the file do set one (the property then exists for all of them).
    if (borderColors)
      borderColors->setNodeValue(n, style.borderColor.value_or(orv::defaultBorderColor(fill)));
    if (style.borderWidth)
      doubles(orv::VIEW_BORDER_WIDTH)->setNodeValue(n, *style.borderWidth);
    if (!style.borderStyle.empty())
      strings(orv::VIEW_BORDER_STYLE)->setNodeValue(n, style.borderStyle);
    if (style.fontSize)
      doubles(orv::VIEW_FONT_SIZE)->setNodeValue(n, *style.fontSize);
    if (labelColors)
      labelColors->setNodeValue(n, style.labelColor.value_or(orv::readableTextColor(fill)));
    if (!style.figure.isEmpty())
      figures()->setNodeValue(n, style.figure);
  }

  // A stand-in edge shows the drawings of every edge it stands for.
  void addFigure(orv::edge e, const orv::Figure& figure) {
    if (figure.isEmpty())
      return;
    const orv::Figure shown = figures()->getEdgeValue(e);
    if (shown.isEmpty()) {
      figures()->setEdgeValue(e, figure);
      return;
    }
    std::vector<orv::FigurePrimitive> primitives = shown.primitives();
    primitives.insert(primitives.end(), figure.primitives().begin(), figure.primitives().end());
    figures()->setEdgeValue(e, orv::Figure(std::move(primitives), shown.scope()));
  }

  void setLevel(const orv::Graph* level, const HierarchyDescription::Level& record) {
    if (!record.figure.isEmpty())
      figures()->setGraphValue(level, record.figure);
  }

  // withRoute: whether the bends hold in the coordinates of the level where e is drawn.
  void setEdge(orv::edge e, const HierarchyDescription::Edge& record, bool withRoute) {
    if (!record.style)
      return;
    const auto& style = *record.style;
    if (!style.label.empty())
      strings(orv::VIEW_LABEL)->setEdgeValue(e, style.label);
    // A figure drawn elsewhere than where its ends stand would mislead: like the route, it
    // needs the coordinates it was drawn in.
    if (withRoute && !style.figure.isEmpty())
      figures()->setEdgeValue(e, style.figure);
    if (withRoute && !style.bends.empty()) {
      auto* layout = root.getLocalProperty<orv::LayoutProperty>(orv::VIEW_LAYOUT);
      if (style.spline && style.bends.size() >= 4 && style.bends.size() % 3 == 1) {
        std::vector<orv::Coord> route = style.bends;
        route.front() =
            GraphMlWriter::savedEnd(route.front(), layout->getNodeValue(root.source(e)));
        route.back() = GraphMlWriter::savedEnd(route.back(), layout->getNodeValue(root.target(e)));
        layout->setEdgeValue(e, route);
      } else {
        layout->setEdgeValue(e, style.bends);
      }
      if (style.spline)
        booleans(orv::VIEW_EDGE_SPLINE)->setEdgeValue(e, true);
    }
    if (!style.sourceArrow.empty())
      strings(orv::VIEW_SOURCE_ARROW)->setEdgeValue(e, style.sourceArrow);
    if (!style.targetArrow.empty())
      strings(orv::VIEW_TARGET_ARROW)->setEdgeValue(e, style.targetArrow);
    if (style.width)
      doubles(orv::VIEW_EDGE_WIDTH)->setEdgeValue(e, *style.width);
    if (!style.lineStyle.empty())
      strings(orv::VIEW_BORDER_STYLE)->setEdgeValue(e, style.lineStyle);
    if (style.fontSize)
      doubles(orv::VIEW_FONT_SIZE)->setEdgeValue(e, *style.fontSize);
    if (style.labelColor)
      colors(orv::VIEW_LABEL_COLOR, labelColors)->setEdgeValue(e, *style.labelColor);
  }

  // Before the nodes are made: a colour property that any element sets is written for every
  // node.
  void createColorsSetBy(const HierarchyDescription& description) {
    for (const auto& record : description.nodes) {
      if (record.style && record.style->borderColor)
        colors(orv::VIEW_BORDER_COLOR, borderColors);
      if (record.style && record.style->labelColor)
        colors(orv::VIEW_LABEL_COLOR, labelColors);
    }
    for (const auto& record : description.edges)
      if (record.style && record.style->labelColor)
        colors(orv::VIEW_LABEL_COLOR, labelColors);
  }

 private:
  orv::StringProperty* strings(const char* name) {
    return root.getLocalProperty<orv::StringProperty>(name);
  }
  orv::DoubleProperty* doubles(const char* name) {
    return root.getLocalProperty<orv::DoubleProperty>(name);
  }
  orv::FigureProperty* figures() {
    return root.getLocalProperty<orv::FigureProperty>(orv::VIEW_FIGURE);
  }
  orv::BooleanProperty* booleans(const char* name) {
    return root.getLocalProperty<orv::BooleanProperty>(name);
  }
  orv::ColorProperty* colors(const char* name, orv::ColorProperty*& cached) {
    if (!cached)
      cached = root.getLocalProperty<orv::ColorProperty>(name);
    return cached;
  }

  orv::Graph& root;
  orv::ColorProperty* borderColors = nullptr;
  orv::ColorProperty* labelColors = nullptr;
};

// A size the builder makes, within what every reader accepts, so that it is written and read
// back: a box around contents that span the whole drawing is no wider than a drawing may be.
orv::Size usableSize(double width, double height) {
  const auto usable = [](double side) {
    return static_cast<float>(
        std::clamp(side, GraphFileLimits::smallestLength, GraphFileLimits::largestCoordinate));
  };
  return orv::Size(usable(width), usable(height), 1);
}

class Builder {
 public:
  Builder(Description& description, const std::string& name)
      : description(description), name(name) {}

  Hierarchy build() {
    if (description.nodes.empty())
      throw GraphFileError(name, 0, "the graph is empty: it has no nodes");
    computeDepths();
    placeNodes();
    return createGraphs();
  }

 private:
  void computeDepths() {
    depths.assign(description.levels.size(), 0);
    // A level's owner is declared in an earlier level, so one pass in order suffices.
    for (std::size_t level = 1; level < description.levels.size(); ++level) {
      const int owner = description.levels[level].owner;
      depths[level] = depths[static_cast<std::size_t>(
                          description.nodes[static_cast<std::size_t>(owner)].level)] +
                      1;
    }
  }

  // Deepest levels first, so that a metanode's contents are placed before the metanode.
  // The records' positions and sizes are completed in place.
  void placeNodes() {
    std::vector<int> order(description.levels.size());
    for (std::size_t i = 0; i < order.size(); ++i)
      order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return depths[static_cast<std::size_t>(a)] > depths[static_cast<std::size_t>(b)];
    });
    laidOut.assign(description.levels.size(), false);
    // The levels of one depth are laid out side by side: each needs only the levels below it.
    for (std::size_t first = 0; first < order.size();) {
      std::size_t last = first;
      std::vector<int> unplaced;
      for (; last < order.size() && depths[static_cast<std::size_t>(order[last])] ==
                                        depths[static_cast<std::size_t>(order[first])];
           ++last)
        if (!placeFromFile(order[last]))
          unplaced.push_back(order[last]);
      layOutSideBySide(unplaced);
      first = last;
    }
    findSharedCoordinates();
  }

  void layOutSideBySide(const std::vector<int>& levels) {
    if (levels.size() == 1) {
      layOut(levels.front());
    } else if (levels.size() > 1) {
      SharedProgress progress(LayoutProgress::current());
      std::atomic<std::size_t> next{0};
      std::atomic<bool> failed{false};
      std::vector<std::exception_ptr> errors(levels.size());
      auto work = [&] {
        const LayoutProgress::Scope scope(&progress);
        for (std::size_t i = next++; i < levels.size() && !failed; i = next++) {
          try {
            layOut(levels[i]);
          } catch (...) {
            errors[i] = std::current_exception();
            failed = true;
          }
        }
      };
      std::vector<std::thread> workers;
      const auto count = std::min<std::size_t>(parallelLayouts(), levels.size());
      for (std::size_t i = 0; i < count; ++i)
        workers.emplace_back(work);
      for (std::thread& worker : workers)
        worker.join();
      for (const std::exception_ptr& error : errors)
        if (error)
          std::rethrow_exception(error);
    }
    for (int level : levels)
      laidOut[static_cast<std::size_t>(level)] = true;
  }

  // A nested level shares its parent's coordinates when its contents lie inside the metanode's
  // box there, as in files with absolute coordinates; a level laid out here has its own.
  void findSharedCoordinates() {
    sharesParentCoordinates.assign(description.levels.size(), false);
    for (std::size_t level = 1; level < description.levels.size(); ++level) {
      const int owner = description.levels[level].owner;
      const auto& position = description.nodes[static_cast<std::size_t>(owner)].position;
      const auto& size = description.nodes[static_cast<std::size_t>(owner)].size;
      const orv::BoundingBox contents = contentBox(static_cast<int>(level));
      const int parent = description.nodes[static_cast<std::size_t>(owner)].level;
      if (laidOut[level] || laidOut[static_cast<std::size_t>(parent)] || !position || !size ||
          !contents.isValid())
        continue;
      const float slack = 0.01f * std::max(size->getW(), size->getH());
      const orv::Coord half(size->getW() / 2 + slack, size->getH() / 2 + slack);
      const orv::BoundingBox box(*position - half, *position + half);
      sharesParentCoordinates[level] = box.contains(contents[0]) && box.contains(contents[1]);
    }
  }

  // Whether points in the coordinates of level from mean the same in level to, an enclosing
  // level (or itself); false when either was laid out here, since the file's points belong to
  // the file's positions.
  bool sameCoordinates(int from, int to) const {
    if (laidOut[static_cast<std::size_t>(from)] || laidOut[static_cast<std::size_t>(to)])
      return false;
    while (from != to) {
      if (!sharesParentCoordinates[static_cast<std::size_t>(from)])
        return false;
      from = levelOfNode[static_cast<std::size_t>(
          description.levels[static_cast<std::size_t>(from)].owner)];
    }
    return true;
  }

  // The box around the placed contents of a nested level; empty when it has none.
  orv::BoundingBox contentBox(int level) const {
    orv::BoundingBox box;
    for (int index : description.levels[static_cast<std::size_t>(level)].nodes) {
      const auto& position = description.nodes[static_cast<std::size_t>(index)].position;
      if (!position)
        continue;
      const orv::Size size =
          description.nodes[static_cast<std::size_t>(index)].size.value_or(orv::Size(1, 1, 1));
      box.expand(*position - orv::Coord(size.getW() / 2, size.getH() / 2));
      box.expand(*position + orv::Coord(size.getW() / 2, size.getH() / 2));
    }
    return box;
  }

  // Places a level whose file gives its positions; false when it has to be laid out.
  bool placeFromFile(int level) {
    const auto& members = description.levels[static_cast<std::size_t>(level)].nodes;
    const bool othersPositioned = std::all_of(members.begin(), members.end(), [&](int index) {
      return description.nodes[static_cast<std::size_t>(index)].position ||
             description.nodes[static_cast<std::size_t>(index)].nestedLevel >= 0;
    });
    const std::vector<int> boxed =
        othersPositioned ? boxMetanodesAroundContents(members) : std::vector<int>();
    const bool positioned = std::all_of(members.begin(), members.end(), [&](int index) {
      return description.nodes[static_cast<std::size_t>(index)].position.has_value();
    });
    if (positioned)
      giveDefaultSizes(members);
    // Groups boxed around contents that lie among each other's would hide one another: the
    // level is laid out anew with each group's box, and each group keeps its inner drawing.
    if (positioned && hidesAnother(boxed, members)) {
      qWarning().noquote() << QString::fromStdString(
          name + ": groups of " +
          (level == 0 ? std::string("the outermost level")
                      : "\"" +
                            description
                                .nodes[static_cast<std::size_t>(
                                    description.levels[static_cast<std::size_t>(level)].owner)]
                                .id +
                            "\"") +
          " overlap where their contents lie; that level is laid out again so that none hides "
          "another");
      return false;
    }
    return positioned;
  }

  // Whether one of the boxed metanodes overlaps another node of its level by more than a
  // sliver.
  bool hidesAnother(const std::vector<int>& boxed, const std::vector<int>& members) const {
    auto boxOf = [&](int index) {
      const auto& node = description.nodes[static_cast<std::size_t>(index)];
      const orv::Size size = node.size.value_or(orv::Size(1, 1, 1));
      const orv::Coord half(size.getW() / 2, size.getH() / 2);
      return std::pair(*node.position - half, *node.position + half);
    };
    for (int group : boxed) {
      const auto [low, high] = boxOf(group);
      const float slack = 0.02f * std::min(high.getX() - low.getX(), high.getY() - low.getY());
      for (int other : members) {
        if (other == group)
          continue;
        const auto [otherLow, otherHigh] = boxOf(other);
        if (low.getX() + slack < otherHigh.getX() && otherLow.getX() + slack < high.getX() &&
            low.getY() + slack < otherHigh.getY() && otherLow.getY() + slack < high.getY())
          return true;
      }
    }
    return false;
  }

  // In files with absolute coordinates, a group's box is the box of what it holds.
  // Returns the metanodes boxed.
  std::vector<int> boxMetanodesAroundContents(const std::vector<int>& members) {
    std::vector<int> boxed;
    for (int index : members) {
      const auto& node = description.nodes[static_cast<std::size_t>(index)];
      if (description.nodes[static_cast<std::size_t>(index)].position || node.nestedLevel < 0)
        continue;
      const orv::BoundingBox box = contentBox(node.nestedLevel);
      if (!box.isValid())
        continue;
      const orv::Coord extent = box[1] - box[0];
      const float margin = 0.05f * std::max(extent.getX(), extent.getY()) + 1;
      description.nodes[static_cast<std::size_t>(index)].position = (box[0] + box[1]) / 2;
      if (!description.nodes[static_cast<std::size_t>(index)].size)
        description.nodes[static_cast<std::size_t>(index)].size =
            usableSize(extent.getX() + 2 * margin, extent.getY() + 2 * margin);
      boxed.push_back(index);
    }
    return boxed;
  }

  // Positions without sizes: boxes a fraction of the mean spacing, so neighbours do not touch.
  void giveDefaultSizes(const std::vector<int>& members) {
    orv::BoundingBox box;
    std::size_t unsized = 0;
    for (int index : members) {
      box.expand(*description.nodes[static_cast<std::size_t>(index)].position);
      if (!description.nodes[static_cast<std::size_t>(index)].size)
        ++unsized;
    }
    if (unsized == 0)
      return;
    const orv::Coord extent = box[1] - box[0];
    const double area = std::max(1e-6, static_cast<double>(extent.getX()) * extent.getY());
    double side = 0.4 * std::sqrt(area / static_cast<double>(members.size()));
    if (!(side > 0) || !std::isfinite(side))
      side = 1;
    if (extent.getX() == 0 || extent.getY() == 0)
      side = std::max(1.0, 0.4 * std::max(extent.getX(), extent.getY()) / members.size());
    for (int index : members)
      if (!description.nodes[static_cast<std::size_t>(index)].size)
        description.nodes[static_cast<std::size_t>(index)].size = usableSize(side, side);
  }

  void layOut(int level) {
    const auto& members = description.levels[static_cast<std::size_t>(level)].nodes;
    std::vector<GraphvizLayout::Node> nodes;
    std::unordered_map<int, int> positionInLevel;
    for (int index : members) {
      const auto& node = description.nodes[static_cast<std::size_t>(index)];
      GraphvizLayout::Node layoutNode;
      layoutNode.label = node.label.empty() ? node.id : node.label;
      layoutNode.size = description.nodes[static_cast<std::size_t>(index)].size;
      if (!layoutNode.size && node.nestedLevel >= 0)
        layoutNode.size = metanodeSize(node);
      positionInLevel.emplace(index, static_cast<int>(nodes.size()));
      nodes.push_back(std::move(layoutNode));
    }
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
      throw GraphFileError(name, 0, error.what());
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
      description.nodes[static_cast<std::size_t>(members[i])].position = placements[i].position;
      description.nodes[static_cast<std::size_t>(members[i])].size =
          usableSize(placements[i].size.getW(), placements[i].size.getH());
    }
  }

  // A metanode box with the proportions of its contents, larger for more contents.
  orv::Size metanodeSize(const Description::Node& node) const {
    const auto& contents = description.levels[static_cast<std::size_t>(node.nestedLevel)].nodes;
    const float longSide = 60.0f + 30.0f * std::sqrt(static_cast<float>(contents.size()));
    const orv::BoundingBox box = contentBox(node.nestedLevel);
    float ratio = 1;
    if (box.isValid()) {
      const orv::Coord extent = box[1] - box[0];
      if (extent.getX() > 0 && extent.getY() > 0)
        ratio = std::clamp(extent.getY() / extent.getX(), 0.2f, 5.0f);
    }
    return ratio <= 1 ? orv::Size(longSide, longSide * ratio, 1)
                      : orv::Size(longSide / ratio, longSide, 1);
  }

  Hierarchy createGraphs() {
    auto root = std::make_unique<orv::Graph>(name);
    auto* layout = root->getLocalProperty<orv::LayoutProperty>("viewLayout");
    auto* sizes = root->getLocalProperty<orv::SizeProperty>("viewSize");
    auto* colors = root->getLocalProperty<orv::ColorProperty>("viewColor");
    auto* labels = root->getLocalProperty<orv::StringProperty>("viewLabel");
    // Created by the first made-up label: most files label their nodes.
    orv::BooleanProperty* madeUpLabels = nullptr;
    colors->setAllEdgeValue(orv::defaultEdgeColor());

    std::vector<Hierarchy::Level> levels;
    for (std::size_t level = 0; level < description.levels.size(); ++level) {
      const auto& described = description.levels[level];
      std::string levelName = name;
      bool nameMadeUp = description.title.empty() || description.titleMadeUp;
      if (described.owner >= 0) {
        const auto& metanode = description.nodes[static_cast<std::size_t>(described.owner)];
        // A group's title: its label's first line (a description may follow).
        levelName = !described.name.empty()  ? described.name
                    : metanode.label.empty() ? metanode.id
                                             : metanode.label.substr(0, metanode.label.find('\n'));
        nameMadeUp = described.name.empty() || described.nameMadeUp;
      }
      levels.push_back({root->addSubGraph(levelName), -1, orv::node(), nameMadeUp});
    }

    StyleProperties style(*root);
    for (std::size_t level = 0; level < description.levels.size(); ++level)
      style.setLevel(levels[level].graph, description.levels[level]);
    style.createColorsSetBy(description);
    graphNodes.reserve(description.nodes.size());
    for (std::size_t index = 0; index < description.nodes.size(); ++index) {
      const auto& record = description.nodes[index];
      const orv::node created = root->addNode();
      graphNodes.push_back(created);
      levels[static_cast<std::size_t>(record.level)].graph->addNode(created);
      const orv::Size size = record.size.value_or(orv::Size(1, 1, 1));
      // Placed as a saved file holds it, so that what is shown is what is saved.
      layout->setNodeValue(
          created, GraphMlWriter::savedCentre(record.position.value_or(orv::Coord()), size));
      sizes->setNodeValue(created, size);
      const orv::Color fill = record.color.value_or(orv::defaultNodeColor(
          static_cast<unsigned int>(depths[static_cast<std::size_t>(record.level)]),
          record.nestedLevel >= 0));
      colors->setNodeValue(created, fill);
      const bool madeUp = record.label.empty() ? !record.labelHidden : record.labelMadeUp;
      if (!record.label.empty() || madeUp)
        labels->setNodeValue(created, record.label.empty() ? record.id : record.label);
      if (madeUp) {
        if (!madeUpLabels)
          madeUpLabels = root->getLocalProperty<orv::BooleanProperty>(MADE_UP_LABEL);
        madeUpLabels->setNodeValue(created, true);
      }
      style.setNode(created, record, fill);
    }
    for (std::size_t level = 1; level < description.levels.size(); ++level) {
      const int owner = description.levels[level].owner;
      const int ownerLevel = description.nodes[static_cast<std::size_t>(owner)].level;
      levels[level].parent = ownerLevel;
      levels[level].metanode = graphNodes[static_cast<std::size_t>(owner)];
      levels[static_cast<std::size_t>(ownerLevel)].graph->setMetaGraph(levels[level].metanode,
                                                                       levels[level].graph);
    }
    // The node records are in the graph now; the edges need only the
    // levels. Letting them go before the edges are created lowers the peak of a large file.
    levelOfNode.reserve(description.nodes.size());
    for (const auto& node : description.nodes)
      levelOfNode.push_back(node.level);
    std::deque<Description::Node>().swap(description.nodes);
    createEdges(*root, levels, *colors, style);
    return Hierarchy(std::move(root), std::move(levels), std::move(standIns));
  }

  // The node standing for index on each level from its own up to the outermost.
  std::vector<std::pair<int, int>> representatives(int index) const {
    std::vector<std::pair<int, int>> chain;
    while (true) {
      const int level = levelOfNode[static_cast<std::size_t>(index)];
      chain.emplace_back(level, index);
      if (level == 0)
        return chain;
      index = description.levels[static_cast<std::size_t>(level)].owner;
    }
  }

  void createEdges(orv::Graph& root, std::vector<Hierarchy::Level>& levels,
                   orv::ColorProperty& colors, StyleProperties& style) {
    std::vector<const Description::Edge*> crossing;
    for (const auto& record : description.edges) {
      const int level = levelOfNode[static_cast<std::size_t>(record.source)];
      const orv::edge created = root.addEdge(graphNodes[static_cast<std::size_t>(record.source)],
                                             graphNodes[static_cast<std::size_t>(record.target)]);
      if (record.color)
        colors.setEdgeValue(created, *record.color);
      // An edge between levels keeps the file's route in its source's coordinates; it is
      // not drawn itself, its stand-in is.
      const bool sameLevel = level == levelOfNode[static_cast<std::size_t>(record.target)];
      style.setEdge(created, record, !sameLevel || sameCoordinates(level, level));
      if (sameLevel)
        levels[static_cast<std::size_t>(level)].graph->addEdge(created);
      else
        crossing.push_back(&record);
    }
    if (crossing.empty())
      return;
    // Node pairs already joined on their level; both ends of a pair lie on the same level. One
    // entry per edge of the file: an open-addressed table, sized once, keeps that cheap.
    tsl::robin_set<std::uint64_t, PairKeyHash> joined;
    joined.reserve(description.edges.size() + crossing.size());
    auto pairKey = [](int source, int target) {
      return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(source)) << 32) |
             static_cast<std::uint32_t>(target);
    };
    for (const auto& record : description.edges)
      joined.insert(pairKey(record.source, record.target));
    std::unordered_map<std::uint64_t, orv::edge> standInOf;
    for (const Description::Edge* record : crossing) {
      const auto sourceChain = representatives(record->source);
      const auto targetChain = representatives(record->target);
      // Innermost common level: the chains end in the same levels, outermost last.
      for (const auto& [level, source] : sourceChain) {
        const auto match =
            std::find_if(targetChain.begin(), targetChain.end(),
                         [level = level](const auto& entry) { return entry.first == level; });
        if (match == targetChain.end())
          continue;
        const int target = match->second;
        const int sourceLevel = levelOfNode[static_cast<std::size_t>(record->source)];
        const bool drawnHere = sameCoordinates(sourceLevel, level);
        if (source != target && joined.insert(pairKey(source, target)).second) {
          const orv::edge created = root.addEdge(graphNodes[static_cast<std::size_t>(source)],
                                                 graphNodes[static_cast<std::size_t>(target)]);
          if (record->color)
            colors.setEdgeValue(created, *record->color);
          style.setEdge(created, *record, drawnHere);
          levels[static_cast<std::size_t>(level)].graph->addEdge(created);
          standIns.push_back(created);
          standInOf.emplace(pairKey(source, target), created);
        } else if (const auto standIn = standInOf.find(pairKey(source, target));
                   drawnHere && standIn != standInOf.end() && record->style) {
          style.addFigure(standIn->second, record->style->figure);
        }
        break;
      }
    }
  }

  Description& description;
  std::string name;
  std::vector<int> depths;
  std::vector<bool> laidOut;
  std::vector<bool> sharesParentCoordinates;
  std::vector<orv::edge> standIns;
  // Each node's level, side by side: edge ends come in random order, the node records are large.
  std::vector<int> levelOfNode;
  std::vector<orv::node> graphNodes;
};

}  // namespace

Hierarchy HierarchyBuilder::build(HierarchyDescription description, const std::string& name) {
  return Builder(description, name).build();
}

}  // namespace navigator
