/*
 * Reads a GEXF graph in two passes. The first goes through the XML once and collects nodes and
 * edges as records that still name each other by id, because a pid may name a node further down
 * and edges may stand before the nodes they join. The second, build(), resolves the ids, checks
 * the nesting and fills the HierarchyDescription, parents before children. Input that cannot be
 * used ends the reading with a GraphFileError carrying a line, while an unusable size or thickness
 * is only warned about. Both public read() functions end in the same Reader, which serves for one
 * file.
 */
#include "files/GexfReader.h"

#include "files/ColorText.h"
#include "files/GraphFileError.h"
#include "files/GraphFileLimits.h"
#include "files/TextEncoding.h"

#include <orvel/ViewProperties.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace navigator {

namespace {

struct NodeRecord {
  std::string id;
  // Empty for a node at the top level.
  std::string parentId;
  // Kept because build() refuses nodes and edges after the XML reader has passed them.
  int line = 0;
  HierarchyDescription::Node look;
  // The node's index in description.nodes, given by build(); it differs from its place in
  // Reader::nodes, where nested nodes come before the node around them.
  int index = -1;
};

// An edge as read: source and target are ids not yet checked against the nodes.
struct EdgeRecord {
  std::string source;
  std::string target;
  // Empty when the edge names none; the graph's default then applies.
  std::string type;
  int line = 0;
  HierarchyDescription::Edge look;
};

// Good for a single read(), which moves the description out. The file name is held by reference
// and must outlive the reader.
class Reader {
 public:
  Reader(QIODevice* device, const std::string& fileName)
      : device(device), xml(device), fileName(fileName) {}
  // Text already decoded: its XML declaration's encoding is not applied again.
  Reader(const QString& text, const std::string& fileName)
      : device(nullptr), xml(text), fileName(fileName) {}

  HierarchyDescription read() {
    if (!xml.readNextStartElement()) {
      if (xml.hasError())
        failOnXmlError();
      failXml("no XML element found");
    }
    if (xml.name() != QLatin1String("gexf"))
      refuse("the root element is <" + xml.name().toString().toStdString() + ">, not <gexf>");
    while (xml.readNextStartElement()) {
      if (xml.name() == QLatin1String("graph"))
        readGraph();
      else
        xml.skipCurrentElement();
    }
    // The nested loops simply end when the XML breaks off, as they do at a closing tag, so an
    // error inside any of them is noticed here. It must come before the check for an empty graph,
    // or a broken file could be reported as one without nodes.
    if (xml.hasError())
      failOnXmlError();
    if (nodes.empty())
      throw GraphFileError(fileName, 0, "the graph is empty: it has no nodes");
    return build();
  }

 private:
  int line() const { return static_cast<int>(xml.lineNumber()); }

  // Without a line, the XML reader's current one is named. Once the elements are read that is no
  // longer the culprit's, so build() passes the recorded line.
  [[noreturn]] void refuse(const std::string& reason, int at = -1) const {
    throw GraphFileError(fileName, at < 0 ? line() : at, reason);
  }

  [[noreturn]] void failXml(const std::string& reason) const { refuse("malformed XML: " + reason); }

  // The XML reader's error; one of encoding is said as such, on the line that shows it where
  // the file can be read again (the reader decodes ahead of the line it is at).
  [[noreturn]] void failOnXmlError() const {
    // The XML reader gives this case no error code of its own, only a text; translating the same
    // source text keeps the comparison working in any interface language.
    if (xml.errorString() !=
        QCoreApplication::translate("QXmlStream", "Encountered incorrectly encoded content."))
      failXml(xml.errorString().toStdString());
    const QString declared = xml.documentEncoding().toString();
    // XML without a declared encoding is taken as UTF-8.
    const bool utf8 = declared.isEmpty() || declared.compare("UTF-8", Qt::CaseInsensitive) == 0;
    int at = line();
    // Needs a device that can go back to its start; for decoded text or a sequential device the
    // XML reader's own line stands.
    if (utf8 && device && !device->isSequential() && device->seek(0))
      if (const int first = TextEncoding::firstLineNotUtf8(device->readAll()); first > 0)
        at = first;
    refuse("the text is not valid " + (utf8 ? std::string("UTF-8") : declared.toStdString()) +
               "; a file in another encoding must name it in its XML declaration",
           at);
  }

  // A missing attribute and an empty one both come back as an empty text.
  std::string attribute(const char* name) const {
    return xml.attributes().value(QLatin1String(name)).toString().toStdString();
  }

  // A missing attribute gives no value, but one that is present and unreadable or out of range
  // refuses the whole file. The check comes before callers narrow the value to float.
  std::optional<double> number(const char* name, const std::string& element) const {
    const auto value = xml.attributes().value(QLatin1String(name));
    if (value.isNull())
      return std::nullopt;
    bool valid = false;
    const double result = value.toDouble(&valid);
    if (!valid)
      refuse(element + ": " + name + "=\"" + value.toString().toStdString() + "\" is no number");
    if (!GraphFileLimits::isUsableCoordinate(result))
      refuse(element + ": " + name + "=\"" + value.toString().toStdString() +
             "\" is not a finite number within ±1e9");
    return result;
  }

  // A zero or tiny length is left out with a warning, and the default stands.
  bool usableLength(double value, GraphFileLimits::Length kind, const std::string& element,
                    const char* what) const {
    if (GraphFileLimits::isUsable(kind, value))
      return true;
    GraphFileError::warn(fileName, line(),
                         element + ": " + what + " " + QString::number(value).toStdString() +
                             " is not a usable length; the default is used");
    return false;
  }

  void readGraph() {
    defaultEdgeType = attribute("defaultedgetype");
    while (xml.readNextStartElement()) {
      if (xml.name() == QLatin1String("nodes"))
        readNodes(std::string(), 0);
      else if (xml.name() == QLatin1String("edges"))
        readEdges();
      else
        xml.skipCurrentElement();
    }
  }

  // level: how deep the nodes read nest; the recursion stops at the limit.
  void readNodes(const std::string& parentId, int level) {
    // Checked before descending, as readNodes() and readNode() call each other once per nested
    // level and would otherwise use up the stack. Chains made through pid do not pass here;
    // placeInLevels() limits those.
    if (level >= GraphFileLimits::deepestNesting)
      refuse(GraphFileLimits::nestingRefusal());
    while (xml.readNextStartElement()) {
      if (xml.name() == QLatin1String("node"))
        readNode(parentId, level);
      else
        xml.skipCurrentElement();
    }
  }

  std::optional<orv::Color> readColor(const std::string& element) {
    const std::string hex = attribute("hex");
    // A hex value wins: r, g and b are not looked at even if it yields no colour.
    if (!hex.empty())
      return parseColor(QString::fromStdString(hex));
    const auto r = number("r", element);
    const auto g = number("g", element);
    const auto b = number("b", element);
    const auto a = number("a", element);
    // All three are needed; alpha alone makes no colour.
    if (!r || !g || !b)
      return std::nullopt;
    // Scales a channel to 0-255, refusing first what would not fit a byte: r=128 stays 128, and
    // a=0.5 becomes 127.5, rounded to 128. A missing alpha counts as 1, fully opaque.
    auto channel = [&](double value, double scale) {
      if (value < 0 || value > scale)
        refuse(element + ": a colour channel out of range (0-" +
               std::to_string(static_cast<int>(scale)) + " for r, g, b; 0-1 for a)");
      return static_cast<unsigned char>(std::lround(value * 255 / scale));
    };
    return orv::Color(channel(*r, 255), channel(*g, 255), channel(*b, 255),
                      channel(a.value_or(1.0), 1.0));
  }

  void readNode(const std::string& enclosingId, int level) {
    NodeRecord record;
    record.line = line();
    record.id = attribute("id");
    if (record.id.empty())
      refuse("a node has no \"id\"");
    const std::string element = "node " + record.id;
    // An explicit pid wins over the node this one is written inside.
    record.parentId = attribute("pid");
    if (record.parentId.empty())
      record.parentId = enclosingId;
    record.look.label = attribute("label");
    while (xml.readNextStartElement()) {
      // The name comes without its namespace prefix, so "viz:color" is matched as "color".
      const auto name = xml.name();
      if (name == QLatin1String("color")) {
        record.look.color = readColor(element);
      } else if (name == QLatin1String("position")) {
        const auto x = number("x", element);
        const auto y = number("y", element);
        if (x && y)
          record.look.position = orv::Coord(static_cast<float>(*x), static_cast<float>(*y));
      } else if (name == QLatin1String("size")) {
        const auto value = number("value", element);
        if (value && *value < 0)
          refuse(element + ": a negative size");
        // The value is a radius.
        if (value && usableLength(2 * *value, GraphFileLimits::Length::Size, element, "size"))
          record.look.size =
              orv::Size(static_cast<float>(2 * *value), static_cast<float>(2 * *value), 1);
      } else if (name == QLatin1String("shape")) {
        record.look.styled().shape = shapeOf(attribute("value"));
      } else if (name == QLatin1String("nodes")) {
        readNodes(record.id, level + 1);
        // readNodes() has already consumed the closing tag; skipping now would swallow the rest of
        // this node. The same holds for readEdges() below.
        continue;
      } else if (name == QLatin1String("edges")) {
        readEdges();
        continue;
      }
      xml.skipCurrentElement();
    }
    // Registered only here, right before the push, because nested nodes have lengthened the list
    // since this node was opened: nodes.size() is its index only now.
    if (!byId.emplace(record.id, nodes.size()).second)
      refuse("the node id \"" + record.id + "\" is used twice", record.line);
    nodes.push_back(std::move(record));
  }

  // Any other shape gives an empty text.
  static std::string shapeOf(const std::string& shape) {
    if (shape == "disc")
      return orv::NODE_SHAPE_ELLIPSE;
    if (shape == "square")
      return orv::NODE_SHAPE_RECTANGLE;
    if (shape == "triangle")
      return orv::NODE_SHAPE_TRIANGLE;
    if (shape == "diamond")
      return orv::NODE_SHAPE_DIAMOND;
    return std::string();
  }

  // Edges written inside a node join the same list as the graph's; their ends may be any nodes of
  // the file.
  void readEdges() {
    while (xml.readNextStartElement()) {
      if (xml.name() != QLatin1String("edge")) {
        xml.skipCurrentElement();
        continue;
      }
      EdgeRecord record;
      record.line = line();
      record.source = attribute("source");
      record.target = attribute("target");
      record.type = attribute("type");
      record.look.styled().label = attribute("label");
      const std::string element = "edge " + record.source + " -> " + record.target;
      while (xml.readNextStartElement()) {
        const auto name = xml.name();
        if (name == QLatin1String("color")) {
          record.look.color = readColor(element);
        } else if (name == QLatin1String("thickness")) {
          // A reference into the record, so the reset below leaves the edge without a width of its
          // own.
          auto& width = record.look.styled().width;
          width = number("value", element);
          if (width && *width < 0)
            refuse(element + ": a negative thickness");
          if (width &&
              !usableLength(*width, GraphFileLimits::Length::LineWidth, element, "thickness"))
            width.reset();
        } else if (name == QLatin1String("shape")) {
          const std::string shape = attribute("value");
          record.look.styled().lineStyle = shape == "dashed"   ? orv::LINE_STYLE_DASHED
                                           : shape == "dotted" ? orv::LINE_STYLE_DOTTED
                                                               : std::string();
        }
        // Reading attributes does not move past the element, so handled ones are skipped to their
        // end too.
        xml.skipCurrentElement();
      }
      edges.push_back(std::move(record));
    }
  }

  HierarchyDescription build() {
    // Must come first: a node with an unknown parent or in a cycle is not reachable from the top,
    // so the loop below would miss it and leave its index at -1.
    placeInLevels();
    // Indices into nodes by parent id. The empty key holds the top level and cannot clash with a
    // node, as readNode() refuses an empty id.
    std::unordered_map<std::string, std::vector<std::size_t>> children;
    for (std::size_t i = 0; i < nodes.size(); ++i)
      children[nodes[i].parentId].push_back(i);
    // Parents before their children, in the file's order at each level.
    std::vector<std::pair<std::string, int>> pending{{std::string(), 0}};
    // The list is a queue that grows while it is walked, hence the index and the copied entry:
    // adding to it may move its elements. With b and c inside a, nodes holds b, c, a, but a is
    // added first, then b and c.
    for (std::size_t next = 0; next < pending.size(); ++next) {
      const auto [parentId, level] = pending[next];
      for (std::size_t i : children[parentId]) {
        NodeRecord& node = nodes[i];
        HierarchyDescription::Node look = std::move(node.look);
        node.index = description.addNode(level, node.id, node.line);
        auto& stored = description.nodes[static_cast<std::size_t>(node.index)];
        // The look replaces the whole stored node, so what addNode() set is carried over first.
        look.id = stored.id;
        look.level = stored.level;
        look.line = stored.line;
        stored = std::move(look);
        // Only a node with children gets a nested level.
        if (children.count(node.id))
          pending.emplace_back(node.id, description.addNestedLevel(node.index));
      }
    }
    for (EdgeRecord& edge : edges) {
      const auto source = byId.find(edge.source);
      const auto target = byId.find(edge.target);
      if (source == byId.end())
        refuse("an edge's source \"" + edge.source + "\" is no node", edge.line);
      if (target == byId.end())
        refuse("an edge's target \"" + edge.target + "\" is no node", edge.line);
      const int index =
          description.addEdge(nodes[source->second].index, nodes[target->second].index, edge.line);
      auto& stored = description.edges[static_cast<std::size_t>(index)];
      HierarchyDescription::Edge look = std::move(edge.look);
      look.source = stored.source;
      look.target = stored.target;
      look.line = stored.line;
      // The edge's own type wins over the default. Everything but "undirected" gets an arrow at
      // the target, an unnamed type included, and "mutual" adds one at the source: in a graph
      // undirected by default, a "mutual" edge has both.
      const std::string type = edge.type.empty() ? defaultEdgeType : edge.type;
      look.styled().targetArrow = type == "undirected" ? orv::ARROW_NONE : orv::ARROW_NORMAL;
      look.styled().sourceArrow = type == "mutual" ? orv::ARROW_NORMAL : orv::ARROW_NONE;
      stored = std::move(look);
    }
    return std::move(description);
  }

  // Each node's level, from its chain of parents: a walk up stops at the first parent whose
  // level is known, so that every node is passed once however long the chains, and a walk that
  // meets itself is a cycle.
  void placeInLevels() {
    constexpr int unknown = -1;
    constexpr int onTheWay = -2;
    // -1 marks a node without a parent.
    std::vector<int> parent(nodes.size(), -1);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const NodeRecord& node = nodes[i];
      if (node.parentId.empty())
        continue;
      const auto found = byId.find(node.parentId);
      if (found == byId.end())
        refuse("node " + node.id + ": its parent \"" + node.parentId + "\" is no node", node.line);
      parent[i] = static_cast<int>(found->second);
    }
    std::vector<int> level(nodes.size(), unknown);
    std::vector<int> walked;
    for (std::size_t first = 0; first < nodes.size(); ++first) {
      walked.clear();
      int at = static_cast<int>(first);
      while (at >= 0 && level[static_cast<std::size_t>(at)] == unknown) {
        level[static_cast<std::size_t>(at)] = onTheWay;
        walked.push_back(at);
        at = parent[static_cast<std::size_t>(at)];
      }
      // Earlier walks have left only known depths behind, so a node still marked belongs to this
      // walk: the chain has come back to itself.
      if (at >= 0 && level[static_cast<std::size_t>(at)] == onTheWay) {
        const NodeRecord& looped = nodes[static_cast<std::size_t>(at)];
        refuse("node " + looped.id + " is nested in itself (through pid)", looped.line);
      }
      // The walk is numbered from its top down. With c in b in a, starting at c walks c, b, a and
      // ends at -1, so a gets 0, b 1 and c 2; a later d in b stops at b's known 1 and gets 2.
      int depth = at < 0 ? -1 : level[static_cast<std::size_t>(at)];
      for (auto node = walked.rbegin(); node != walked.rend(); ++node) {
        level[static_cast<std::size_t>(*node)] = ++depth;
        if (depth >= GraphFileLimits::deepestNesting)
          refuse(GraphFileLimits::nestingRefusal() + " (through pid)",
                 nodes[static_cast<std::size_t>(*node)].line);
      }
    }
  }

  // Null for decoded text.
  QIODevice* device;
  QXmlStreamReader xml;
  const std::string& fileName;
  std::string defaultEdgeType;
  std::vector<NodeRecord> nodes;
  // From a node's id to its index in nodes.
  std::unordered_map<std::string, std::size_t> byId;
  std::vector<EdgeRecord> edges;
  HierarchyDescription description;
};

}  // namespace

HierarchyDescription GexfReader::read(QIODevice* device, const std::string& fileName) {
  // The XML reader tells UTF-32 only by its byte order mark: a file in it is decoded here.
  const auto encoding = TextEncoding::wideEncodingOf(device->peek(4), true);
  if (!encoding || !TextEncoding::isUtf32(*encoding))
    return Reader(device, fileName).read();
  // The text constructor is used because the device is already read to its end.
  return Reader(QStringDecoder(*encoding).decode(device->readAll()), fileName).read();
}

HierarchyDescription GexfReader::read(const QByteArray& content, const std::string& fileName) {
  QBuffer buffer;
  // The data must be set before the buffer is opened. A buffer can be rewound, so an encoding
  // error can be traced to its line.
  buffer.setData(content);
  buffer.open(QIODevice::ReadOnly);
  return read(&buffer, fileName);
}

}  // namespace navigator
