#include "files/DotReader.h"

#include "files/DotLabelText.h"
#include "files/DotStyle.h"
#include "files/GraphFileError.h"
#include "files/GraphFileLimits.h"
#include "files/TextEncoding.h"
#include "files/XdotFigure.h"
#include "layout/GraphvizContext.h"
#include "layout/GraphvizLayout.h"
#include "layout/LayoutProcess.h"

#include <orvel/BoundingBox.h>
#include <orvel/DrawingTools.h>
#include <orvel/ViewProperties.h>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace navigator {

namespace {

constexpr double pointsPerInch = 72.0;

std::string attribute(void* object, const char* name) {
  const char* value = agget(object, const_cast<char*>(name));
  return value ? std::string(value) : std::string();
}

// A value a subgraph sets itself: subgraphs take the enclosing graph's value of a graph
// attribute they do not set, and a cluster with the whole graph's box or drawing has none.
std::string ownAttribute(Agraph_t* subgraph, const char* name) {
  const std::string value = attribute(subgraph, name);
  Agraph_t* parent = agparent(subgraph);
  return parent && parent != subgraph && attribute(parent, name) == value ? std::string() : value;
}

bool isCluster(Agraph_t* subgraph) {
  return std::string(agnameof(subgraph)).rfind("cluster", 0) == 0;
}

// Graphviz keeps subgraphs in an order of its own; the file's order decides which cluster a
// node shared by two belongs to, and the order of the metanodes.
std::vector<Agraph_t*> subgraphsInFileOrder(Agraph_t* graph) {
  std::vector<Agraph_t*> children;
  for (Agraph_t* child = agfstsubg(graph); child; child = agnxtsubg(child))
    children.push_back(child);
  std::sort(children.begin(), children.end(),
            [](Agraph_t* a, Agraph_t* b) { return AGSEQ(a) < AGSEQ(b); });
  return children;
}

// The line of content where text first appears, 0 when it does not: Graphviz keeps no lines
// of its elements, so a bad value is found in the file by its text.
int lineOf(const QByteArray& content, const std::string& text) {
  const qsizetype at = text.empty() ? -1 : content.indexOf(text.c_str());
  return at < 0 ? 0 : static_cast<int>(content.left(at).count('\n')) + 1;
}

// Deepest nesting of braces outside strings and comments, and the line where it is reached.
// Graphviz's parser and the walks of its subgraphs recurse; files deeper than clusters may nest
// (with a plain subgraph or an edge's group in each) are refused before it sees them.
void refuseDeepNesting(const QByteArray& content, const std::string& fileName) {
  constexpr int deepestNesting = 2 * GraphFileLimits::deepestNesting;
  int depth = 0;
  int line = 1;
  const qsizetype size = content.size();
  for (qsizetype i = 0; i < size; ++i) {
    const char c = content[i];
    if (c == '\n') {
      ++line;
    } else if (c == '"') {
      for (++i; i < size && content[i] != '"'; ++i) {
        if (content[i] == '\\')
          ++i;
        if (i < size && content[i] == '\n')
          ++line;
      }
    } else if (c == '/' && i + 1 < size && content[i + 1] == '*') {
      for (i += 2; i + 1 < size && !(content[i] == '*' && content[i + 1] == '/'); ++i)
        line += content[i] == '\n';
      ++i;
    } else if ((c == '/' && i + 1 < size && content[i + 1] == '/') || c == '#') {
      while (i + 1 < size && content[i + 1] != '\n')
        ++i;
    } else if (c == '{' && ++depth > deepestNesting) {
      throw GraphFileError(
          fileName, line,
          "braces nest more than " + std::to_string(deepestNesting) + " deep (graphs may nest " +
              std::to_string(GraphFileLimits::deepestNesting) + " deep, which takes fewer)");
    } else if (c == '}') {
      --depth;
    }
  }
}

struct GraphCloser {
  void operator()(Agraph_t* graph) const { agclose(graph); }
};
using GraphPointer = std::unique_ptr<Agraph_t, GraphCloser>;

int lineOfMessage(const std::string& message) {
  static const QRegularExpression linePattern("line (\\d+)");
  const QRegularExpressionMatch match = linePattern.match(QString::fromStdString(message));
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The first line of Graphviz's report, without its "Error: " prefix and its line number,
// which the message gives in front.
std::string firstLine(const std::string& text) {
  QString line = QString::fromStdString(text.substr(0, text.find('\n')));
  static const QRegularExpression decoration("^Error: | in line \\d+");
  return line.remove(decoration).toStdString();
}

// Parses DOT; a parser that reports an error refuses the file even when it returns the part
// it read, since that part is not what the file holds.
GraphPointer parse(const QByteArray& content, const std::string& fileName) {
  GraphvizMessages messages;
  GraphPointer graph(agmemread(content.constData()));
  if (graph && agerrors() == 0)
    return graph;
  graph.reset();
  const std::string message = messages.text();
  // After some errors the parser's next run fails too; a throwaway parse restores it.
  for (int attempt = 0; attempt < 2; ++attempt)
    if (GraphPointer(agmemread("graph {}")))
      break;
  // Graphviz counts one line past the end of a file cut short.
  const int lines = static_cast<int>(content.count('\n')) + (content.endsWith('\n') ? 0 : 1);
  const int line = lineOfMessage(message);
  throw GraphFileError(
      fileName, std::min(line, lines),
      "not a valid DOT file: " +
          (message.empty() ? std::string("no graph found") : firstLine(message)) +
          (line > lines ? std::string(" at the end of the file (is it cut short?)")
                        : std::string()) +
          (message.find("memory exhausted") != std::string::npos
               ? std::string(" (Graphviz's parser gave up: the file nests too deep)")
               : std::string()));
}

// The figure of an element Graphviz drew: the operation lists named, in their order.
orv::Figure drawing(void* object, std::initializer_list<const char*> lists, orv::Coord origin) {
  std::vector<std::string> operations;
  for (const char* name : lists)
    operations.push_back(attribute(object, name));
  return XdotFigure::read(operations, origin);
}

// A metanode shows its content fitted into its box, inset by the drawing margin, while a
// cluster's content shares its parent's coordinates. Boxed as withDrawingMargin of what it holds,
// a cluster shows its content at scale 1, where Graphviz put it, and its figure (Graphviz's box
// and label, in the node's own frame) is drawn as Graphviz drew it. Inner clusters must be boxed
// first, since their boxes are part of what the outer ones hold; a cluster with nothing placed
// inside keeps the box it has.
void frameAroundContent(HierarchyDescription& description, int metanode) {
  auto& record = description.nodes[static_cast<std::size_t>(metanode)];
  orv::BoundingBox content;
  for (int index : description.levels[static_cast<std::size_t>(record.nestedLevel)].nodes) {
    const auto& member = description.nodes[static_cast<std::size_t>(index)];
    if (!member.position || !member.size)
      continue;
    const orv::Coord half(member.size->getW() / 2, member.size->getH() / 2);
    content.expand(*member.position - half);
    content.expand(*member.position + half);
  }
  if (!content.isValid() || !(content.width() > 0) || !(content.height() > 0))
    return;
  const orv::BoundingBox box = orv::withDrawingMargin(content);
  record.position = box.center();
  record.size = orv::Size(box.width(), box.height(), 1);
}

class Reader {
 public:
  // drawingShift: where the drawing's coordinates put the file's origin; the figures in the
  // coordinates of the graph (its own, its edges') are moved back by it.
  Reader(Agraph_t* graph, const QByteArray& content, const std::string& fileName,
         orv::Coord drawingShift = orv::Coord())
      : graph(graph),
        drawingShift(drawingShift),
        content(content),
        fileName(fileName),
        graphName(agnameof(graph)),
        drawn(agattr(graph, AGRAPH, const_cast<char*>("_draw_"), nullptr) != nullptr) {}

  HierarchyDescription read() {
    description.title = labelText(graph, std::string(), {});
    if (drawn) {
      // The background only when the file sets one: the view's own is white already.
      description.levels.front().figure = attribute(graph, "bgcolor").empty()
                                              ? drawing(graph, {"_ldraw_"}, drawingShift)
                                              : drawing(graph, {"_draw_", "_ldraw_"}, drawingShift);
    }
    findClusters(graph);
    readClusters(graph, 0);
    for (Agnode_t* vertex = agfstnode(graph); vertex; vertex = agnxtnode(graph, vertex))
      claim(vertex, 0);
    if (drawn)
      frameClustersAtGraphvizScale();
    const bool compound = mapBool(attribute(graph, "compound"));
    for (Agnode_t* vertex = agfstnode(graph); vertex; vertex = agnxtnode(graph, vertex))
      for (Agedge_t* arc = agfstout(graph, vertex); arc; arc = agnxtout(graph, arc))
        readEdge(arc, compound);
    return std::move(description);
  }

 private:
  static bool mapBool(const std::string& text) {
    return text == "true" || text == "yes" || (!text.empty() && std::atoi(text.c_str()) != 0);
  }

  [[noreturn]] void refuse(const std::string& element, const std::string& value,
                           const std::string& reason) const {
    throw GraphFileError(fileName, lineOf(content, value), element + ": " + reason);
  }

  double checkedNumber(double value, const std::string& element, const std::string& text,
                       const char* what) const {
    if (!GraphFileLimits::isUsableCoordinate(value))
      refuse(element, text,
             std::string(what) + " \"" + text + "\" is not a finite number within ±1e9 points");
    return value;
  }

  // "x,y" or "x,y!" (or "x,y,z") in points; nothing when absent.
  std::optional<orv::Coord> position(void* object, const std::string& element) const {
    const std::string text = attribute(object, "pos");
    if (text.empty())
      return std::nullopt;
    const QStringList parts = QString::fromStdString(text).remove('!').split(',');
    bool validX = false;
    bool validY = false;
    const double x = parts.value(0).trimmed().toDouble(&validX);
    const double y = parts.value(1).trimmed().toDouble(&validY);
    if (parts.size() < 2 || parts.size() > 3 || !validX || !validY)
      refuse(element, text, "pos \"" + text + "\" is not a position (x,y in points)");
    return orv::Coord(static_cast<float>(checkedNumber(x, element, text, "pos")),
                      static_cast<float>(checkedNumber(y, element, text, "pos")));
  }

  std::optional<double> length(void* object, const char* name, const std::string& element,
                               double scale, GraphFileLimits::Length kind) const {
    const std::string text = attribute(object, name);
    if (text.empty())
      return std::nullopt;
    bool valid = false;
    const double value = QString::fromStdString(text).toDouble(&valid) * scale;
    if (!valid)
      refuse(element, text, std::string(name) + " \"" + text + "\" is not a number");
    checkedNumber(value, element, text, name);
    if (value < 0)
      refuse(element, text, std::string(name) + " \"" + text + "\" is negative");
    // A size of zero means the least Graphviz draws; what the drawing cannot use is left out
    // with a warning.
    const bool least = kind == GraphFileLimits::Length::Size && value == 0;
    if (!least && !GraphFileLimits::isUsable(kind, value)) {
      GraphFileError::warn(
          fileName, lineOf(content, text),
          element + ": " + name + " \"" + text + "\" is not a usable length; the default is used");
      return std::nullopt;
    }
    return value;
  }

  // The text of object's label, or of fallback when it has none.
  std::string labelText(void* object, const std::string& fallback,
                        const DotLabelText::Names& names) const {
    // Whether a label is HTML-like is known only from Graphviz's own string.
    char* raw = agget(object, const_cast<char*>("label"));
    const std::string label = raw && *raw ? std::string(raw) : fallback;
    if (raw && *raw && aghtmlstr(raw))
      return DotLabelText::html(label);
    const std::string shape = attribute(object, "shape");
    if (shape == "record" || shape == "Mrecord")
      return DotLabelText::record(label, names);
    return DotLabelText::plain(label, names);
  }

  // Names of clusters, which an edge may name as an end (as the force-directed layouts read
  // it) instead of an ordinary node.
  void findClusters(Agraph_t* subgraph) {
    for (Agraph_t* child = agfstsubg(subgraph); child; child = agnxtsubg(child)) {
      if (isCluster(child))
        clusterByName.emplace(agnameof(child), -1);
      findClusters(child);
    }
  }

  // Fill, border, pen and text of a node or cluster, as Graphviz draws them: without
  // style=filled, "color" is the border and the inside stays the background.
  void readLook(void* object, HierarchyDescription::Node& record, bool cluster) {
    const std::string style = attribute(object, "style");
    auto& look = record.styled();
    const std::string element = (cluster ? "cluster " : "node ") + record.id;
    const auto lineColor = DotStyle::color(attribute(object, cluster ? "pencolor" : "color"));
    const auto plainColor = DotStyle::color(attribute(object, "color"));
    if (DotStyle::hasStyle(style, "filled")) {
      record.color = DotStyle::color(attribute(object, "fillcolor"));
      if (!record.color)
        record.color = plainColor;
      if (!record.color)
        record.color = orv::Color(211, 211, 211);  // Graphviz's lightgrey
    } else {
      record.color = cluster ? DotStyle::color(attribute(object, "bgcolor")) : std::nullopt;
      if (!record.color)
        record.color = orv::Color(255, 255, 255);
    }
    look.borderColor = lineColor ? lineColor : plainColor;
    if (!look.borderColor)
      look.borderColor = orv::Color(0, 0, 0);
    look.borderWidth = length(object, "penwidth", element, 1.0, GraphFileLimits::Length::LineWidth);
    if (attribute(object, "peripheries") == "0")
      look.borderWidth = -1.0;
    look.borderStyle = DotStyle::lineStyle(style);
    look.fontSize = length(object, "fontsize", element, 1.0, GraphFileLimits::Length::FontSize);
    look.labelColor = DotStyle::color(attribute(object, "fontcolor"));
  }

  // Clusters anywhere below subgraph become metanodes of level; plain subgraphs only group.
  void readClusters(Agraph_t* subgraph, int level) {
    for (Agraph_t* child : subgraphsInFileOrder(subgraph)) {
      if (!isCluster(child)) {
        readClusters(child, level);
        continue;
      }
      const int metanode = description.addNode(level, agnameof(child));
      clusterByName[agnameof(child)] = metanode;
      const int nested = description.addNestedLevel(metanode);
      auto& record = description.nodes[static_cast<size_t>(metanode)];
      // A cluster without a label shows none, as Graphviz draws it; its name still titles its
      // level. In Graphviz's rendering a cluster seems to take the graph's label, written
      // first; whether it has one of its own is told by its drawing.
      const bool drawsLabel = !drawn || !ownAttribute(child, "_ldraw_").empty();
      const std::string label = drawsLabel ? attribute(child, "label") : std::string();
      record.label =
          label.empty() ? std::string() : labelText(child, label, {{}, graphName, {}, {}});
      record.labelHidden = record.label.empty();
      record.styled().shape = DotStyle::hasStyle(attribute(child, "style"), "rounded")
                                  ? orv::NODE_SHAPE_ROUND_RECTANGLE
                                  : orv::NODE_SHAPE_RECTANGLE;
      readLook(child, record, true);
      readBox(child, record);
      clusters.emplace_back(metanode, child);
      readClusters(child, nested);
      // After the inner clusters, so that a node goes to the innermost cluster holding it.
      for (Agnode_t* vertex = agfstnode(child); vertex; vertex = agnxtnode(child, vertex))
        claim(vertex, nested);
    }
  }

  // A cluster's "bb": "llx,lly,urx,ury" in points.
  void readBox(Agraph_t* cluster, HierarchyDescription::Node& record) {
    const std::string text = ownAttribute(cluster, "bb");
    const QStringList parts = QString::fromStdString(text).split(',');
    if (parts.size() != 4)
      return;
    double corners[4];
    for (int i = 0; i < 4; ++i) {
      bool valid = false;
      corners[i] = parts[i].trimmed().toDouble(&valid);
      if (!valid)
        return;
      checkedNumber(corners[i], "cluster " + record.id, text, "bb");
    }
    const double width = std::abs(corners[2] - corners[0]);
    const double height = std::abs(corners[3] - corners[1]);
    // A box too small to draw is no box: the cluster is boxed around its contents instead.
    if (!GraphFileLimits::isUsable(GraphFileLimits::Length::Size, width) ||
        !GraphFileLimits::isUsable(GraphFileLimits::Length::Size, height))
      return;
    record.position = orv::Coord(static_cast<float>((corners[0] + corners[2]) / 2),
                                 static_cast<float>((corners[1] + corners[3]) / 2));
    record.size = orv::Size(static_cast<float>(width), static_cast<float>(height), 1);
  }

  // Clusters boxed bottom-up (see frameAroundContent), each with Graphviz's drawing of it in
  // the frame of its new box.
  void frameClustersAtGraphvizScale() {
    for (auto cluster = clusters.rbegin(); cluster != clusters.rend(); ++cluster) {
      frameAroundContent(description, cluster->first);
      const auto& record = description.nodes[static_cast<std::size_t>(cluster->first)];
      if (record.position)
        description.nodes[static_cast<std::size_t>(cluster->first)].styled().figure =
            XdotFigure::read(
                {ownAttribute(cluster->second, "_draw_"), ownAttribute(cluster->second, "_ldraw_")},
                *record.position);
    }
  }

  void claim(Agnode_t* vertex, int level) {
    if (nodeIndex.count(vertex) || clusterByName.count(agnameof(vertex)))
      return;
    const std::string name = agnameof(vertex);
    const int index = description.addNode(level, name);
    nodeIndex.emplace(vertex, index);
    auto& record = description.nodes[static_cast<size_t>(index)];
    const std::string element = "node " + name;
    // Without a label attribute in the file, a node shows its name, as Graphviz draws it.
    const bool declared = agattr(graph, AGNODE, const_cast<char*>("label"), nullptr) != nullptr;
    record.label = labelText(vertex, declared ? std::string() : "\\N", {name, graphName, {}, {}});
    const std::string shape = attribute(vertex, "shape");
    const std::string sides = attribute(vertex, "sides");
    // Graphviz never writes the label of a point.
    record.labelHidden = shape == "point";
    if (record.labelHidden)
      record.label.clear();
    record.styled().shape = DotStyle::nodeShape(shape, attribute(vertex, "style"),
                                                sides.empty() ? 4 : std::atoi(sides.c_str()),
                                                std::atof(attribute(vertex, "skew").c_str()),
                                                std::atof(attribute(vertex, "distortion").c_str()));
    readLook(vertex, record, false);
    record.position = position(vertex, element);
    if (drawn && record.position)
      record.styled().figure = drawing(vertex, {"_draw_", "_ldraw_"}, *record.position);
    const double width =
        length(vertex, "width", element, pointsPerInch, GraphFileLimits::Length::Size)
            .value_or(54.0);
    const double height =
        length(vertex, "height", element, pointsPerInch, GraphFileLimits::Length::Size)
            .value_or(36.0);
    if (width > 0 && height > 0)
      record.size = orv::Size(static_cast<float>(width), static_cast<float>(height), 1);
  }

  // The end an edge stands for: the metanode when it names a cluster, or when lhead/ltail
  // clip it at a cluster of a compound graph.
  int endIndex(Agnode_t* vertex, void* arc, const char* clipAttribute, bool compound) const {
    if (compound) {
      const auto clipped = clusterByName.find(attribute(arc, clipAttribute));
      if (clipped != clusterByName.end())
        return clipped->second;
    }
    const auto cluster = clusterByName.find(agnameof(vertex));
    if (cluster != clusterByName.end())
      return cluster->second;
    return nodeIndex.at(vertex);
  }

  void readEdge(Agedge_t* arc, bool compound) {
    const int source = endIndex(agtail(arc), arc, "ltail", compound);
    const int target = endIndex(aghead(arc), arc, "lhead", compound);
    if (source < 0 || target < 0)
      return;
    const std::string tailName = agnameof(agtail(arc));
    const std::string headName = agnameof(aghead(arc));
    const std::string element = "edge " + tailName + " -> " + headName;
    const int index = description.addEdge(source, target);
    auto& edge = description.edges[static_cast<size_t>(index)];
    auto& record = edge.styled();
    edge.color = DotStyle::color(attribute(arc, "color"));
    if (!edge.color)
      edge.color = orv::Color(0, 0, 0);  // Graphviz draws edges black
    const std::string style = attribute(arc, "style");
    record.lineStyle = DotStyle::lineStyle(style);
    record.width = length(arc, "penwidth", element, 1.0, GraphFileLimits::Length::LineWidth);
    record.fontSize = length(arc, "fontsize", element, 1.0, GraphFileLimits::Length::FontSize);
    record.labelColor = DotStyle::color(attribute(arc, "fontcolor"));
    record.label = labelText(arc, std::string(), {{}, graphName, tailName, headName});

    std::string direction = attribute(arc, "dir");
    if (direction.empty())
      direction = agisdirected(graph) ? "forward" : "none";
    const std::string head = attribute(arc, "arrowhead");
    const std::string tail = attribute(arc, "arrowtail");
    const bool forward = direction == "forward" || direction == "both";
    const bool back = direction == "back" || direction == "both";
    record.targetArrow =
        forward ? DotStyle::arrow(head.empty() ? "normal" : head) : orv::ARROW_NONE;
    record.sourceArrow = back ? DotStyle::arrow(tail.empty() ? "normal" : tail) : orv::ARROW_NONE;
    // An edge naming a cluster ends at the cluster, but Graphviz draws it to a node of that name
    // at a place the cluster is not: neither its route nor its drawing is kept.
    const bool endsAtStandIn = clusterByName.count(tailName) || clusterByName.count(headName);
    if (endsAtStandIn)
      return;
    if (drawn)
      record.figure = drawing(
          arc, {"_draw_", "_hdraw_", "_tdraw_", "_ldraw_", "_hldraw_", "_tldraw_"}, drawingShift);
    readRoute(arc, element, record);
  }

  // "pos" of an edge: "[s,x,y] [e,x,y] x,y x,y ...", 1 + 3k Bezier points; of several
  // splines (";"), the first.
  void readRoute(Agedge_t* arc, const std::string& element,
                 HierarchyDescription::EdgeStyle& record) {
    const std::string text = attribute(arc, "pos");
    if (text.empty())
      return;
    std::vector<orv::Coord> points;
    const QString first = QString::fromStdString(text).section(';', 0, 0);
    for (const QString& token : first.split(' ', Qt::SkipEmptyParts)) {
      if (token.startsWith("s,") || token.startsWith("e,"))
        continue;
      const QStringList parts = token.split(',');
      bool validX = false;
      bool validY = false;
      const double x = parts.value(0).toDouble(&validX);
      const double y = parts.value(1).toDouble(&validY);
      if (parts.size() != 2 || !validX || !validY)
        refuse(element, text, "pos \"" + text + "\" is not a spline (x,y points)");
      points.emplace_back(static_cast<float>(checkedNumber(x, element, text, "pos")),
                          static_cast<float>(checkedNumber(y, element, text, "pos")));
    }
    if (points.size() < 4 || (points.size() - 1) % 3 != 0)
      refuse(element, text,
             "pos \"" + text + "\" is not a spline: it needs 1 + 3k points (k ≥ 1), it has " +
                 std::to_string(points.size()));
    record.bends = std::move(points);
    record.spline = true;
  }

  Agraph_t* graph;
  orv::Coord drawingShift;
  const QByteArray& content;
  const std::string& fileName;
  std::string graphName;
  // The graph carries Graphviz's drawing operations: its elements get figures.
  bool drawn;
  HierarchyDescription description;
  std::unordered_map<Agnode_t*, int> nodeIndex;
  // Each cluster's metanode, outer clusters before the ones they hold.
  std::vector<std::pair<int, Agraph_t*>> clusters;
  // Metanode of each cluster by name; -1 until the cluster is read.
  std::unordered_map<std::string, int> clusterByName;
};

// Refuses clusters nested deeper than the limit; level is that of graph's own nodes.
void refuseDeepClusters(Agraph_t* graph, int level, const QByteArray& content,
                        const std::string& fileName) {
  for (Agraph_t* child = agfstsubg(graph); child; child = agnxtsubg(child)) {
    const int inner = isCluster(child) ? level + 1 : level;
    if (inner >= GraphFileLimits::deepestNesting)
      throw GraphFileError(fileName, lineOf(content, agnameof(child)),
                           GraphFileLimits::nestingRefusal());
    refuseDeepClusters(child, inner, content, fileName);
  }
}

void collectClusterNames(Agraph_t* graph, std::unordered_set<std::string>& names) {
  for (Agraph_t* child = agfstsubg(graph); child; child = agnxtsubg(child)) {
    if (isCluster(child))
      names.insert(agnameof(child));
    collectClusterNames(child, names);
  }
}

// Nodes that stand for clusters (an edge naming a cluster) need no position of their own.
bool everyNodeHasPosition(Agraph_t* graph) {
  std::unordered_set<std::string> clusters;
  collectClusterNames(graph, clusters);
  for (Agnode_t* vertex = agfstnode(graph); vertex; vertex = agnxtnode(graph, vertex)) {
    if (clusters.count(agnameof(vertex)))
      continue;
    const char* position = agget(vertex, const_cast<char*>("pos"));
    if (!position || !std::strchr(position, ','))
      return false;
  }
  return true;
}

// Graphviz's rendering of content with the engine, its drawing operations included; throws
// GraphFileError for a failure that is the file's, LayoutCancelled and LayoutOverBudget as
// LayoutProcess does.
GraphPointer drawWith(const QByteArray& content, const std::string& fileName,
                      LayoutProcess::Engine engine, const std::string& subject,
                      const LayoutProcess::Options& options) {
  QByteArray laidOut;
  try {
    laidOut = LayoutProcess::run(content, engine, subject, options);
  } catch (const LayoutOverBudget&) {
    throw;
  } catch (const std::runtime_error& error) {
    throw GraphFileError(fileName, 0, error.what());
  }
  return parse(laidOut, fileName);
}

// Graphviz's figures of drawn moved to the same elements of asWritten (nodes and clusters by
// name, edges by their ends in order), so that the file's own positions stay exactly as written.
void addFigures(HierarchyDescription& asWritten, HierarchyDescription& drawn, Agraph_t* file) {
  asWritten.levels.front().figure = drawn.levels.front().figure;
  std::unordered_map<std::string, const HierarchyDescription::Node*> drawnNodes;
  for (const auto& node : drawn.nodes)
    drawnNodes.emplace(node.id, &node);
  for (auto& node : asWritten.nodes) {
    const auto match = drawnNodes.find(node.id);
    if (match == drawnNodes.end() || !match->second->style ||
        match->second->style->figure.isEmpty())
      continue;
    node.styled().figure = match->second->style->figure;
    // Where the file gives no size, the one Graphviz gave the node around its label, which its
    // figure draws and its edges meet.
    Agnode_t* vertex = agnode(file, const_cast<char*>(node.id.c_str()), 0);
    if (node.nestedLevel < 0 && match->second->size && vertex &&
        attribute(vertex, "width").empty() && attribute(vertex, "height").empty())
      node.size = match->second->size;
  }
  // A cluster's figure is in the frame of the box around its content, which Graphviz moved
  // with the whole drawing: the same box around the content where the file puts it.
  for (std::size_t index = asWritten.nodes.size(); index-- > 0;) {
    const auto& node = asWritten.nodes[index];
    if (node.nestedLevel >= 0 && node.style && !node.style->figure.isEmpty())
      frameAroundContent(asWritten, static_cast<int>(index));
  }
  const auto endsOf = [](const HierarchyDescription& description,
                         const HierarchyDescription::Edge& edge) {
    return description.nodes[static_cast<std::size_t>(edge.source)].id + '\n' +
           description.nodes[static_cast<std::size_t>(edge.target)].id;
  };
  std::unordered_map<std::string, std::vector<const HierarchyDescription::Edge*>> drawnEdges;
  for (const auto& edge : drawn.edges)
    drawnEdges[endsOf(drawn, edge)].push_back(&edge);
  std::unordered_map<std::string, std::size_t> taken;
  for (auto& edge : asWritten.edges) {
    const std::string ends = endsOf(asWritten, edge);
    const auto match = drawnEdges.find(ends);
    if (match == drawnEdges.end())
      continue;
    const std::size_t next = taken[ends]++;
    if (next < match->second.size() && match->second[next]->style &&
        !match->second[next]->style->figure.isEmpty())
      edge.styled().figure = match->second[next]->style->figure;
  }
}

// Graphviz moves a drawing of given positions so that its box starts at its margin: the shift
// of the first node that has a position in both.
orv::Coord shiftOfDrawing(Agraph_t* file, Agraph_t* drawn) {
  const auto pointOf = [](void* object) -> std::optional<orv::Coord> {
    double x = 0, y = 0;
    const std::string text = attribute(object, "pos");
    if (std::sscanf(text.c_str(), "%lf,%lf", &x, &y) != 2)
      return std::nullopt;
    return orv::Coord(static_cast<float>(x), static_cast<float>(y));
  };
  for (Agnode_t* vertex = agfstnode(file); vertex; vertex = agnxtnode(file, vertex)) {
    Agnode_t* same = agnode(drawn, agnameof(vertex), 0);
    const auto written = pointOf(vertex);
    const auto placed = same ? pointOf(same) : std::nullopt;
    if (written && placed)
      return *placed - *written;
  }
  return orv::Coord();
}

bool hasClusters(Agraph_t* graph) {
  std::unordered_set<std::string> names;
  collectClusterNames(graph, names);
  return !names.empty();
}

}  // namespace

HierarchyDescription DotReader::read(const QByteArray& file, const std::string& fileName) {
  // Graphviz reads text that is not UTF-8 as Latin-1, quietly where the graph says so.
  static const QRegularExpression saysLatin1(
      "charset\\s*=\\s*\"?\\s*(latin-?1|l1|iso[-_]?8859-1|iso-ir-100)\\b",
      QRegularExpression::CaseInsensitiveOption);
  QByteArray content = TextEncoding::toUtf8(file);
  if (TextEncoding::firstLineNotUtf8(content) > 0)
    content = TextEncoding::utf8OrLatin1(content, fileName,
                                         saysLatin1.match(QString::fromLatin1(content)).hasMatch());
  refuseDeepNesting(content, fileName);
  GraphPointer graph = parse(content, fileName);
  refuseDeepClusters(graph.get(), 0, content, fileName);
  const int nodeCount = agnnodes(graph.get());
  if (nodeCount == 0)
    throw GraphFileError(fileName, 0, "the graph is empty: it has no nodes");
  const int edgeCount = agnedges(graph.get());
  const std::string subject =
      std::to_string(nodeCount) + " nodes and " + std::to_string(edgeCount) + " edges";
  LayoutProcess::Options options;
  options.output = LayoutProcess::Output::Drawing;

  // A file with positions is drawn by Graphviz where it stands; should that fail, its
  // positions alone still show it.
  if (everyNodeHasPosition(graph.get())) {
    // The file's own values are checked first, where a bad one is found by its text.
    HierarchyDescription asWritten = Reader(graph.get(), content, fileName).read();
    GraphPointer drawn;
    try {
      drawn = drawWith(content, fileName, LayoutProcess::Engine::Positioned, subject, options);
    } catch (const GraphFileError&) {
      return asWritten;
    }
    HierarchyDescription drawing =
        Reader(drawn.get(), content, fileName, shiftOfDrawing(graph.get(), drawn.get())).read();
    addFigures(asWritten, drawing, graph.get());
    return asWritten;
  }

  // Without positions Graphviz lays out and draws the whole file, clusters and splines
  // included, with dot where dot is fast enough (see GraphvizLayout::engineFor).
  LayoutProcess::Engine engine = GraphvizLayout::engineFor(static_cast<std::size_t>(nodeCount),
                                                           static_cast<std::size_t>(edgeCount));
  if (engine == LayoutProcess::Engine::Layered) {
    options.budget = GraphvizLayout::layeredBudgetFor(static_cast<std::size_t>(nodeCount));
    try {
      GraphPointer drawn = drawWith(content, fileName, engine, subject, options);
      return Reader(drawn.get(), content, fileName).read();
    } catch (const LayoutOverBudget& overBudget) {
      options.budget = {};
      options.reason = overBudget.what();
      engine = LayoutProcess::Engine::ForceDirected;
    }
  }
  // The force-directed engines draw no clusters: a file with clusters is laid out level by
  // level when the hierarchy is built, each cluster as a metanode. One too large for any
  // layout is refused there.
  if (hasClusters(graph.get()) ||
      static_cast<std::size_t>(nodeCount) > GraphvizLayout::largestLayout)
    return Reader(graph.get(), content, fileName).read();
  graph.reset();
  GraphPointer drawn = drawWith(content, fileName, engine, subject, options);
  return Reader(drawn.get(), content, fileName).read();
}

}  // namespace navigator
