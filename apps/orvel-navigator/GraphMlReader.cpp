#include "GraphMlReader.h"

#include "ColorText.h"
#include "GraphFileError.h"

#include <QHash>
#include <QXmlStreamReader>

#include <tsl/robin_map.h>

#include <optional>
#include <string>
#include <string_view>

namespace navigator {

namespace {

// Deeper nesting than this is refused rather than risking the stack on a hostile file.
constexpr int maximumNestingDepth = 500;

// What a <key> declares, recognised by its attr.name.
enum class KeyRole { Other, X, Y, Width, Height, Size, Label, Color, Red, Green, Blue };

KeyRole roleOfAttributeName(const QString& attributeName) {
  static const QHash<QString, KeyRole> roles = {{"x", KeyRole::X},
                                                {"y", KeyRole::Y},
                                                {"width", KeyRole::Width},
                                                {"w", KeyRole::Width},
                                                {"height", KeyRole::Height},
                                                {"h", KeyRole::Height},
                                                {"size", KeyRole::Size},
                                                {"label", KeyRole::Label},
                                                {"name", KeyRole::Label},
                                                {"color", KeyRole::Color},
                                                {"colour", KeyRole::Color},
                                                {"fill", KeyRole::Color},
                                                {"fillcolor", KeyRole::Color},
                                                {"r", KeyRole::Red},
                                                {"g", KeyRole::Green},
                                                {"b", KeyRole::Blue}};
  return roles.value(attributeName.trimmed().toLower(), KeyRole::Other);
}

struct Key {
  KeyRole role = KeyRole::Other;
  QString forWhat;
  std::optional<QString> defaultValue;
};

// Values gathered for one node or edge from its <data> children.
struct DataValues {
  std::optional<double> x, y, width, height, size, red, green, blue;
  std::optional<QString> label, color;
  // From the yFiles graphics of the active realizer.
  std::optional<orv::Coord> topLeft;
  std::optional<orv::Size> boxSize;
  std::optional<QString> fill;
  bool fillTransparent = false;
  std::optional<QString> graphicsLabel;
};

QString firstNonEmptyLine(const QString& text) {
  for (const QString& line : text.split('\n')) {
    const QString trimmed = line.trimmed();
    if (!trimmed.isEmpty())
      return trimmed;
  }
  return QString();
}

// An edge whose ends were not declared yet when it was read.
struct PendingEdge {
  int index;
  QString source;
  QString target;
};

std::u16string_view viewOf(QStringView text) {
  return std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                             static_cast<std::size_t>(text.size()));
}

// Hashing and comparing node ids by their characters, so that an id read from an attribute is
// looked up without copying it.
struct IdHash {
  using is_transparent = void;
  std::size_t operator()(std::u16string_view id) const {
    return std::hash<std::u16string_view>()(id);
  }
};

struct IdEqual {
  using is_transparent = void;
  bool operator()(std::u16string_view a, std::u16string_view b) const { return a == b; }
};

class Parser {
 public:
  Parser(const QByteArray& content, const std::string& fileName)
      : xml(content), fileName(fileName) {}
  Parser(QIODevice* device, const std::string& fileName) : xml(device), fileName(fileName) {}

  HierarchyDescription parse() {
    if (!xml.readNextStartElement())
      failOnXml("no XML element found");
    if (xml.name() != QLatin1String("graphml"))
      fail(line(), "not a GraphML file: the root element is <" +
                       xml.name().toString().toStdString() + ">, not <graphml>");
    bool sawGraph = false;
    while (xml.readNextStartElement()) {
      if (xml.name() == QLatin1String("key")) {
        readKey();
      } else if (xml.name() == QLatin1String("graph")) {
        sawGraph = true;
        collectDefaults();
        readGraph(0, 1);
      } else {
        xml.skipCurrentElement();
      }
    }
    failOnXml("");
    if (!sawGraph)
      fail(0, "the GraphML file has no <graph>");
    if (description.nodes.empty())
      fail(0, "the graph is empty: it has no nodes");
    resolveEdges();
    return std::move(description);
  }

 private:
  int line() const { return static_cast<int>(xml.lineNumber()); }

  [[noreturn]] void fail(int atLine, const std::string& reason) {
    throw GraphFileError(fileName, atLine, reason);
  }

  // Throws when the XML stream failed; reasonIfFine is used when it did not but the caller
  // cannot go on.
  void failOnXml(const std::string& reasonIfFine) {
    if (xml.hasError())
      fail(line(), "malformed XML: " + xml.errorString().toStdString());
    if (!reasonIfFine.empty())
      fail(line(), reasonIfFine);
  }

  void readKey() {
    const QXmlStreamAttributes attributes = xml.attributes();
    Key key;
    key.role = roleOfAttributeName(attributes.value(QLatin1StringView("attr.name")).toString());
    key.forWhat = attributes.value(QLatin1StringView("for")).toString();
    const QString id = attributes.value(QLatin1StringView("id")).toString();
    while (xml.readNextStartElement()) {
      if (xml.name() == QLatin1String("default"))
        key.defaultValue = xml.readElementText(QXmlStreamReader::IncludeChildElements);
      else
        xml.skipCurrentElement();
    }
    keys.emplace_back(id, key);
  }

  const Key* findKey(QStringView id) const {
    for (const auto& [keyId, key] : keys)
      if (keyId == id)
        return &key;
    return nullptr;
  }

  void collectDefaults() {
    nodeDefaults.clear();
    edgeDefaults.clear();
    for (const auto& [keyId, key] : keys) {
      if (!key.defaultValue || key.role == KeyRole::Other)
        continue;
      const bool forAll = key.forWhat == QLatin1String("all");
      if (forAll || key.forWhat == QLatin1String("node"))
        nodeDefaults.push_back(key);
      if (forAll || key.forWhat == QLatin1String("edge"))
        edgeDefaults.push_back(key);
    }
  }

  void readGraph(int level, int depth) {
    if (depth > maximumNestingDepth)
      fail(line(), "graphs are nested more than " + std::to_string(maximumNestingDepth) + " deep");
    while (xml.readNextStartElement()) {
      if (xml.name() == QLatin1String("node"))
        readNode(level, depth);
      else if (xml.name() == QLatin1String("edge"))
        readEdge();
      else
        xml.skipCurrentElement();
    }
  }

  void readNode(int level, int depth) {
    const int nodeLine = line();
    const int index = static_cast<int>(description.nodes.size());
    {
      // Scoped: the reader would copy its attributes on the next element while this is held.
      const QXmlStreamAttributes attributes = xml.attributes();
      const QStringView id = attributes.value(QLatin1StringView("id"));
      if (id.isEmpty())
        fail(nodeLine, "a <node> has no id");
      const auto [entry, isNew] = nodeIndexById.emplace(std::u16string(viewOf(id)), index);
      if (!isNew) {
        const auto& first = description.nodes[static_cast<size_t>(entry->second)];
        if (isOpenAncestor(entry->second))
          fail(nodeLine, "node '" + id.toUtf8().toStdString() + "' is nested inside itself (line " +
                             std::to_string(first.line) + ")");
        fail(nodeLine, "duplicate node id '" + id.toUtf8().toStdString() +
                           "' (first declared in line " + std::to_string(first.line) + ")");
      }
      description.addNode(level, id.toUtf8().toStdString(), nodeLine);
    }
    openNodes.push_back(index);
    DataValues values;
    while (xml.readNextStartElement()) {
      if (xml.name() == QLatin1String("data")) {
        readData(values, "node");
      } else if (xml.name() == QLatin1String("graph")) {
        int nested = description.nodes[static_cast<size_t>(index)].nestedLevel;
        if (nested < 0)
          nested = description.addNestedLevel(index);
        readGraph(nested, depth + 1);
      } else {
        xml.skipCurrentElement();
      }
    }
    openNodes.pop_back();
    applyDefaults(values, nodeDefaults);
    applyNodeValues(description.nodes[static_cast<size_t>(index)], values);
  }

  bool isOpenAncestor(int index) const {
    for (int open : openNodes)
      if (open == index)
        return true;
    return false;
  }

  void readEdge() {
    const QXmlStreamAttributes attributes = xml.attributes();
    const int edgeLine = line();
    const QStringView sourceId = attributes.value(QLatin1StringView("source"));
    const QStringView targetId = attributes.value(QLatin1StringView("target"));
    const int source = knownNode(sourceId);
    const int target = knownNode(targetId);
    const int index = description.addEdge(source, target, edgeLine);
    if (source < 0 || target < 0)
      pendingEdges.push_back({index, sourceId.toString(), targetId.toString()});
    DataValues values;
    while (xml.readNextStartElement()) {
      if (xml.name() == QLatin1String("data"))
        readData(values, "edge");
      else
        xml.skipCurrentElement();
    }
    applyDefaults(values, edgeDefaults);
    auto& edge = description.edges[static_cast<size_t>(index)];
    if (values.color)
      edge.color = parseColor(*values.color);
    if (!edge.color && values.fill)
      edge.color = parseColor(*values.fill);
  }

  int knownNode(QStringView id) const {
    const auto found = nodeIndexById.find(viewOf(id));
    return found == nodeIndexById.end() ? -1 : found->second;
  }

  // Reads one <data> element; the yFiles graphics are nested elements, the others plain text.
  void readData(DataValues& values, const char* owner) {
    const Key* key = findKey(xml.attributes().value(QLatin1StringView("key")));
    const KeyRole role = key ? key->role : KeyRole::Other;
    if (role == KeyRole::Other) {
      readGraphics(values, std::string(owner) == "node");
      return;
    }
    const QStringView text = readText();
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    auto setNumber = [&](std::optional<double>& field) {
      if (isNumber)
        field = number;
    };
    switch (role) {
      case KeyRole::X:
        setNumber(values.x);
        break;
      case KeyRole::Y:
        setNumber(values.y);
        break;
      case KeyRole::Width:
        setNumber(values.width);
        break;
      case KeyRole::Height:
        setNumber(values.height);
        break;
      case KeyRole::Size:
        setNumber(values.size);
        break;
      case KeyRole::Red:
        setNumber(values.red);
        break;
      case KeyRole::Green:
        setNumber(values.green);
        break;
      case KeyRole::Blue:
        setNumber(values.blue);
        break;
      case KeyRole::Label:
        values.label = text.toString();
        break;
      case KeyRole::Color:
        values.color = text.toString();
        break;
      case KeyRole::Other:
        break;
    }
  }

  // The text of the current element, trimmed, up to its end; readElementText would allocate a
  // string for every value, this reuses one buffer.
  QStringView readText() {
    textBuffer.clear();
    int depth = 0;
    while (!xml.atEnd()) {
      const QXmlStreamReader::TokenType token = xml.readNext();
      if (token == QXmlStreamReader::Characters) {
        textBuffer.append(xml.text());
      } else if (token == QXmlStreamReader::StartElement) {
        ++depth;
      } else if (token == QXmlStreamReader::EndElement) {
        if (depth == 0)
          break;
        --depth;
      }
    }
    return QStringView(textBuffer).trimmed();
  }

  // Walks the yFiles graphics inside a <data>. A group node has several realizers (open and
  // closed); only the one named by Realizers' "active" attribute counts.
  void readGraphics(DataValues& values, bool ofNode) {
    int realizerDepth = -1;
    int activeRealizer = 0;
    int realizerIndex = -1;
    int depth = 0;
    while (!xml.atEnd()) {
      const QXmlStreamReader::TokenType token = xml.readNext();
      if (token == QXmlStreamReader::EndElement) {
        if (depth == 0)
          return;
        if (depth == realizerDepth)
          realizerDepth = -1;
        --depth;
        continue;
      }
      if (token != QXmlStreamReader::StartElement)
        continue;
      ++depth;
      const QStringView name = xml.name();
      const QXmlStreamAttributes attributes = xml.attributes();
      if (name == QLatin1String("Realizers")) {
        realizerDepth = depth;
        activeRealizer = attributes.value(QLatin1StringView("active")).toInt();
        realizerIndex = -1;
        continue;
      }
      if (realizerDepth >= 0 && depth == realizerDepth + 1)
        ++realizerIndex;
      const bool inactive = realizerDepth >= 0 && realizerIndex != activeRealizer;
      if (inactive || !ofNode) {
        if (!inactive && name == QLatin1String("LineStyle") &&
            attributes.hasAttribute(QLatin1StringView("color")))
          values.fill = attributes.value(QLatin1StringView("color")).toString();
        continue;
      }
      if (name == QLatin1String("Geometry")) {
        values.topLeft = orv::Coord(attributes.value(QLatin1StringView("x")).toFloat(),
                                    attributes.value(QLatin1StringView("y")).toFloat());
        values.boxSize = orv::Size(attributes.value(QLatin1StringView("width")).toFloat(),
                                   attributes.value(QLatin1StringView("height")).toFloat(), 1);
      } else if (name == QLatin1String("Fill")) {
        if (attributes.hasAttribute(QLatin1StringView("color")))
          values.fill = attributes.value(QLatin1StringView("color")).toString();
        values.fillTransparent =
            attributes.value(QLatin1StringView("transparent")) == QLatin1String("true");
      } else if (name == QLatin1String("NodeLabel") && !values.graphicsLabel) {
        const QString text =
            firstNonEmptyLine(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        --depth;
        if (!text.isEmpty())
          values.graphicsLabel = text;
      }
    }
  }

  // Keys with a <default> apply to the elements that carry no data for them.
  static void applyDefaults(DataValues& values, const std::vector<Key>& defaults) {
    for (const Key& key : defaults) {
      const QString text = key.defaultValue->trimmed();
      bool isNumber = false;
      const double number = text.toDouble(&isNumber);
      auto fill = [&](std::optional<double>& field) {
        if (!field && isNumber)
          field = number;
      };
      switch (key.role) {
        case KeyRole::X:
          fill(values.x);
          break;
        case KeyRole::Y:
          fill(values.y);
          break;
        case KeyRole::Width:
          fill(values.width);
          break;
        case KeyRole::Height:
          fill(values.height);
          break;
        case KeyRole::Size:
          fill(values.size);
          break;
        case KeyRole::Red:
          fill(values.red);
          break;
        case KeyRole::Green:
          fill(values.green);
          break;
        case KeyRole::Blue:
          fill(values.blue);
          break;
        case KeyRole::Label:
          if (!values.label)
            values.label = text;
          break;
        case KeyRole::Color:
          if (!values.color)
            values.color = text;
          break;
        case KeyRole::Other:
          break;
      }
    }
  }

  static void applyNodeValues(HierarchyDescription::Node& node, const DataValues& values) {
    if (values.x && values.y) {
      node.position = orv::Coord(static_cast<float>(*values.x), static_cast<float>(*values.y));
    } else if (values.topLeft && values.boxSize) {
      // The editor's y axis points down the screen; the drawing's points up.
      node.position = orv::Coord(values.topLeft->getX() + values.boxSize->getW() / 2,
                                 -(values.topLeft->getY() + values.boxSize->getH() / 2));
    }
    if (values.width && values.height)
      node.size =
          orv::Size(static_cast<float>(*values.width), static_cast<float>(*values.height), 1);
    else if (values.size)
      node.size = orv::Size(static_cast<float>(*values.size), static_cast<float>(*values.size), 1);
    else if (values.boxSize)
      node.size = *values.boxSize;
    if (node.size && (!(node.size->getW() > 0) || !(node.size->getH() > 0)))
      node.size.reset();

    if (values.color)
      node.color = parseColor(*values.color);
    if (!node.color && values.red && values.green && values.blue)
      node.color = orv::Color(clampComponent(*values.red), clampComponent(*values.green),
                              clampComponent(*values.blue));
    if (!node.color && values.fill) {
      node.color = parseColor(*values.fill);
      // A see-through fill keeps a faint box, so the node can still be seen and clicked.
      if (node.color && values.fillTransparent)
        node.color->setA(48);
    }
    if (values.label)
      node.label = values.label->toStdString();
    else if (values.graphicsLabel)
      node.label = values.graphicsLabel->toStdString();
  }

  static unsigned char clampComponent(double value) {
    if (!(value > 0))
      return 0;
    if (value > 255)
      return 255;
    return static_cast<unsigned char>(value);
  }

  void resolveEdges() {
    for (const PendingEdge& pending : pendingEdges) {
      auto& edge = description.edges[static_cast<size_t>(pending.index)];
      edge.source = endIndex(pending.source, "source", edge.line);
      edge.target = endIndex(pending.target, "target", edge.line);
    }
  }

  int endIndex(const QString& id, const char* end, int edgeLine) {
    if (id.isEmpty())
      fail(edgeLine, std::string("an <edge> has no ") + end);
    const int found = knownNode(id);
    if (found < 0)
      fail(edgeLine, std::string("the edge's ") + end + " '" + id.toStdString() +
                         "' is not a node of the file");
    return found;
  }

  QXmlStreamReader xml;
  std::string fileName;
  HierarchyDescription description;
  std::vector<std::pair<QString, Key>> keys;
  std::vector<Key> nodeDefaults;
  std::vector<Key> edgeDefaults;
  // Open addressing with stored hashes: every edge end is looked up here. The ids are kept in
  // the table, short ones inside its slots, so a look-up touches the slot alone.
  tsl::robin_map<std::u16string, int, IdHash, IdEqual,
                 std::allocator<std::pair<std::u16string, int>>, true>
      nodeIndexById;
  std::vector<int> openNodes;
  std::vector<PendingEdge> pendingEdges;
  QString textBuffer;
};

}  // namespace

HierarchyDescription GraphMlReader::read(const QByteArray& content, const std::string& fileName) {
  return Parser(content, fileName).parse();
}

HierarchyDescription GraphMlReader::read(QIODevice* device, const std::string& fileName) {
  return Parser(device, fileName).parse();
}

}  // namespace navigator
