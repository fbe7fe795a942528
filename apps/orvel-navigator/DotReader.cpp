/*
 * Turns DOT text into a HierarchyDescription by letting Graphviz parse it and, when some node has
 * no readable position, lay it out as well. DotReader::read opens the graph, settles where
 * positions come from and hands the graph to a Reader, which walks clusters first, then the
 * remaining nodes, then the edges. That order matters: a node's first claim fixes its level, and
 * an edge can be added only once both its ends have an index. The graph, and its layout if there
 * is one, must stay alive until the Reader is done, because names, attributes and boxes are read
 * straight out of it.
 */
#include "DotReader.h"

#include "ColorText.h"
#include "GraphFileError.h"
#include "GraphvizContext.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace navigator {

namespace {

// Graphviz states node widths and heights in inches but coordinates and cluster boxes in points,
// so a width of 0.75 must become 54 before the two can be combined.
constexpr double pointsPerInch = 72.0;

// agget returns null for an attribute the graph never declared; that becomes an empty string, so
// callers treat undeclared and empty alike.
std::string attribute(void* object, const char* name) {
  const char* value = agget(object, const_cast<char*>(name));
  return value ? std::string(value) : std::string();
}

// Searching backwards from index 0 can match only at the very start, which makes this a prefix
// test: "cluster_a" passes, "mycluster" does not.
bool isCluster(Agraph_t* subgraph) {
  return std::string(agnameof(subgraph)).rfind("cluster", 0) == 0;
}

std::optional<orv::Color> colorOf(void* object) {
  // The first of these that parses wins; an empty or unreadable one falls through to the next.
  for (const char* name : {"fillcolor", "color", "bgcolor"}) {
    const std::string text = attribute(object, name);
    if (text.empty())
      continue;
    // A colour list ("red:blue") fills with its first colour.
    if (auto color = parseColor(QString::fromStdString(text).section(':', 0, 0)))
      return color;
  }
  return std::nullopt;
}

// Accepts "x,y" with Graphviz's "!" for a pinned node: "12,30!" gives (12, 30), and a third
// coordinate is ignored. Nothing is returned when either number fails to parse.
std::optional<orv::Coord> parsePosition(const std::string& text) {
  const QStringList parts = QString::fromStdString(text).remove('!').split(',');
  if (parts.size() < 2)
    return std::nullopt;
  bool validX = false;
  bool validY = false;
  const float x = parts[0].trimmed().toFloat(&validX);
  const float y = parts[1].trimmed().toFloat(&validY);
  if (!validX || !validY)
    return std::nullopt;
  return orv::Coord(x, y);
}

// Graphviz keeps subgraphs in an order of its own; the file's order decides which cluster a
// node shared by two belongs to, and the order of the metanodes.
std::vector<Agraph_t*> subgraphsInFileOrder(Agraph_t* graph) {
  std::vector<Agraph_t*> children;
  for (Agraph_t* child = agfstsubg(graph); child; child = agnxtsubg(child))
    children.push_back(child);
  // AGSEQ is the sequence number a subgraph gets when it is created, so parsing order can be
  // recovered from it.
  std::sort(children.begin(), children.end(),
            [](Agraph_t* a, Agraph_t* b) { return AGSEQ(a) < AGSEQ(b); });
  return children;
}

class Reader {
 public:
  // laidOut may be true only while a Graphviz layout is attached to the graph: GD_bb and ND_coord
  // hold meaningful values only then. Otherwise geometry comes from the text attributes.
  Reader(Agraph_t* graph, bool laidOut) : graph(graph), laidOut(laidOut) {}

  HierarchyDescription read() {
    readClusters(graph, 0);
    for (Agnode_t* vertex = agfstnode(graph); vertex; vertex = agnxtnode(graph, vertex))
      claim(vertex, 0);
    // agfstout and agnxtout list an edge at its tail only, so an undirected edge is added once
    // too. The at() lookups succeed because the loop before has claimed every node.
    for (Agnode_t* vertex = agfstnode(graph); vertex; vertex = agnxtnode(graph, vertex))
      for (Agedge_t* arc = agfstout(graph, vertex); arc; arc = agnxtout(graph, arc)) {
        const int index = description.addEdge(nodeIndex.at(agtail(arc)), nodeIndex.at(aghead(arc)));
        description.edges[static_cast<size_t>(index)].color = colorOf(arc);
      }
    // Moving the description out leaves the Reader spent, so each one serves a single read.
    return std::move(description);
  }

 private:
  // Clusters anywhere below subgraph become metanodes of level; plain subgraphs only group.
  void readClusters(Agraph_t* subgraph, int level) {
    for (Agraph_t* child : subgraphsInFileOrder(subgraph)) {
      // The nodes of a plain subgraph need no claim here: they also belong to the graph around it,
      // which claims them later.
      if (!isCluster(child)) {
        readClusters(child, level);
        continue;
      }
      const int metanode = description.addNode(level, agnameof(child));
      const int nested = description.addNestedLevel(metanode);
      auto& record = description.nodes[static_cast<size_t>(metanode)];
      const std::string label = attribute(child, "label");
      record.label = label.empty() ? agnameof(child) : label;
      record.color = colorOf(child);
      if (laidOut) {
        // Box corners are in points: LL (0, 0) and UR (100, 60) give the centre (50, 30) and the
        // size 100 by 60. Without a layout, position and size stay unset.
        const boxf box = GD_bb(child);
        record.position = orv::Coord(static_cast<float>((box.LL.x + box.UR.x) / 2),
                                     static_cast<float>((box.LL.y + box.UR.y) / 2));
        record.size = orv::Size(static_cast<float>(box.UR.x - box.LL.x),
                                static_cast<float>(box.UR.y - box.LL.y), 1);
      }
      readClusters(child, nested);
      // After the inner clusters, so that a node goes to the innermost cluster holding it.
      for (Agnode_t* vertex = agfstnode(child); vertex; vertex = agnxtnode(child, vertex))
        claim(vertex, nested);
    }
  }

  // The first claim wins and later ones return at once, which is how a node shared by clusters
  // ends up in exactly one level.
  void claim(Agnode_t* vertex, int level) {
    if (nodeIndex.count(vertex))
      return;
    const int index = description.addNode(level, agnameof(vertex));
    nodeIndex.emplace(vertex, index);
    auto& record = description.nodes[static_cast<size_t>(index)];
    const std::string label = attribute(vertex, "label");
    // "\N" is Graphviz's own placeholder for the node's name. Only a label that is exactly this is
    // replaced; a longer one containing it stays as written.
    record.label = label.empty() || label == "\\N" ? agnameof(vertex) : label;
    record.color = colorOf(vertex);
    if (laidOut) {
      const pointf centre = ND_coord(vertex);
      record.position = orv::Coord(static_cast<float>(centre.x), static_cast<float>(centre.y));
      record.size = orv::Size(static_cast<float>(ND_width(vertex) * pointsPerInch),
                              static_cast<float>(ND_height(vertex) * pointsPerInch), 1);
      return;
    }
    record.position = parsePosition(attribute(vertex, "pos"));
    bool validWidth = false;
    bool validHeight = false;
    const std::string width = attribute(vertex, "width");
    const std::string height = attribute(vertex, "height");
    // An absent width or height takes Graphviz's default, 0.75 by 0.5 inches, which gives 54 by 36
    // points. A value that is unreadable or not positive leaves the size unset.
    const double w = QString::fromStdString(width.empty() ? "0.75" : width).toDouble(&validWidth);
    const double h = QString::fromStdString(height.empty() ? "0.5" : height).toDouble(&validHeight);
    if (validWidth && validHeight && w > 0 && h > 0)
      record.size = orv::Size(static_cast<float>(w * pointsPerInch),
                              static_cast<float>(h * pointsPerInch), 1);
  }

  Agraph_t* graph;
  bool laidOut;
  HierarchyDescription description;
  std::unordered_map<Agnode_t*, int> nodeIndex;
};

int lineOfMessage(const std::string& message) {
  static const QRegularExpression linePattern("line (\\d+)");
  const QRegularExpressionMatch match = linePattern.match(QString::fromStdString(message));
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The first line of Graphviz's report, without its "Error: " prefix.
std::string firstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  const std::string prefix = "Error: ";
  if (line.rfind(prefix, 0) == 0)
    line.erase(0, prefix.size());
  return line;
}

}  // namespace

HierarchyDescription DotReader::read(const QByteArray& content, const std::string& fileName) {
  // Set up before parsing, since its text is what explains a failed agmemread or gvLayout below.
  GraphvizMessages messages;
  GVC_t* context = graphvizContext();
  Agraph_t* graph = agmemread(content.constData());
  if (!graph) {
    const std::string message = messages.text();
    throw GraphFileError(fileName, lineOfMessage(message),
                         "not a valid DOT file: " + (message.empty() ? std::string("no graph found")
                                                                     : firstLine(message)));
  }
  if (agnnodes(graph) == 0) {
    agclose(graph);
    throw GraphFileError(fileName, 0, "the graph is empty: it has no nodes");
  }
  // One node without a readable position is enough to lay out the whole graph, so stored and
  // computed positions are not mixed.
  bool everyNodeHasPosition = true;
  for (Agnode_t* vertex = agfstnode(graph); vertex && everyNodeHasPosition;
       vertex = agnxtnode(graph, vertex))
    everyNodeHasPosition = parsePosition(attribute(vertex, "pos")).has_value();

  const bool layOut = !everyNodeHasPosition;
  if (layOut && gvLayout(context, graph, "dot") != 0) {
    const std::string message = messages.text();
    agclose(graph);
    throw GraphFileError(fileName, 0, "Graphviz could not lay out the graph: " + message);
  }
  HierarchyDescription description = Reader(graph, layOut).read();
  // The layout has to be freed before agclose, as its records hang on the graph.
  if (layOut)
    gvFreeLayout(context, graph);
  agclose(graph);
  return description;
}

}  // namespace navigator
