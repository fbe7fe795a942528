#include "files/GraphMlReader.h"

#include "files/ColorText.h"
#include "files/GraphFileError.h"
#include "files/GraphFileLimits.h"
#include "files/TextEncoding.h"
#include "files/YFilesLabel.h"
#include "files/YFilesStyle.h"

#include <orvel/ViewProperties.h>

#include <QDebug>
#include <QIODevice>
#include <QStringDecoder>

#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <tsl/robin_map.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace navigator {

namespace {

// How much of a streamed file is handed to the tokeniser at once.
constexpr int chunkBytes = 1 << 18;

// What a <key> declares, recognised by its attr.name.
// Figure: the viewer's own "viewFigure" key, an element's figure in orv::Figure's text form.
// MadeUpLabel: the viewer's own "viewMadeUpLabel" key, a label shown that is not the file's.
enum class KeyRole {
  Other,
  X,
  Y,
  Width,
  Height,
  Size,
  Label,
  Color,
  Red,
  Green,
  Blue,
  Figure,
  MadeUpLabel
};

std::string lowerTrimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  std::string lower(text);
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

KeyRole roleOfAttributeName(std::string_view attributeName) {
  static const std::pair<const char*, KeyRole> roles[] = {
      {"x", KeyRole::X},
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
      {"b", KeyRole::Blue},
      {"viewfigure", KeyRole::Figure},
      {"viewmadeuplabel", KeyRole::MadeUpLabel}};
  const std::string name = lowerTrimmed(attributeName);
  for (const auto& [text, role] : roles)
    if (name == text)
      return role;
  return KeyRole::Other;
}

struct Key {
  std::string id;
  KeyRole role = KeyRole::Other;
  std::string forWhat;
  std::optional<std::string> defaultValue;
};

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

// A number as XML writes it; nothing when the text is not one (inf and nan are numbers here,
// refused later with their own message).
std::optional<double> parseNumber(std::string_view text) {
  text = trimmed(text);
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty())
    return std::nullopt;
  return value;
}

// Whether tag is name; the length known at compile time keeps the comparison inline.
template <std::size_t size>
bool is(std::string_view tag, const char (&name)[size]) {
  return tag.size() == size - 1 && std::memcmp(tag.data(), name, size - 1) == 0;
}

// An attribute of the element being started: libxml2 gives (local name, prefix, namespace,
// value, value end) for each; the values are not terminated.
using Attributes = const xmlChar**;

std::optional<std::string_view> attributeOf(Attributes attributes, int count, const char* name) {
  for (int i = 0; i < count; ++i, attributes += 5)
    if (std::strcmp(reinterpret_cast<const char*>(attributes[0]), name) == 0)
      return std::string_view(reinterpret_cast<const char*>(attributes[3]),
                              static_cast<std::size_t>(attributes[4] - attributes[3]));
  return std::nullopt;
}

bool isFalse(std::optional<std::string_view> text) {
  return text && *text == "false";
}

// The outline of the yFiles node kinds that carry no y:Shape, from their name and
// configuration.
std::string shapeOfRealizer(std::string_view realizer, std::string_view configuration) {
  if (realizer == "UMLNoteNode")
    return orv::NODE_SHAPE_NOTE;
  if (realizer != "GenericNode" && realizer != "GenericGroupNode")
    return std::string();
  auto has = [&](const char* part) { return configuration.find(part) != std::string_view::npos; };
  if (has("Gateway") || has("decision") || has("relationship"))
    return orv::NODE_SHAPE_DIAMOND;
  if (has("Event") || has("start1") || has("start2") || has("attribute"))
    return orv::NODE_SHAPE_ELLIPSE;
  if (has("Activity") || has("terminator") || has("Bevel") || has("ShinyPlate"))
    return orv::NODE_SHAPE_ROUND_RECTANGLE;
  if (has("entity") || has("process"))
    return orv::NODE_SHAPE_RECTANGLE;
  return std::string();
}

// A value read with the line that holds it, checked once the element is complete.
template <class T>
struct Located {
  T value;
  int line = 0;
};

// The yFiles graphics of a node's or an edge's active realizer.
struct GraphicsValues {
  std::optional<Located<double>> left, top, boxWidth, boxHeight;
  std::optional<std::string> fill;
  bool fillTransparent = false;
  std::optional<std::string> borderColor;
  std::optional<Located<double>> borderWidth;
  bool borderHidden = false;
  std::string borderStyle;
  std::string shape;
  // The outline keeps its proportions, as wide as the box's smaller side and centred in it: the
  // editor draws a process event as a circle in whatever box it has.
  bool squareOutline = false;
  std::string label;
  std::optional<Located<double>> fontSize;
  std::optional<std::string> labelColor;
  bool labelStyleSeen = false;
  // The shown labels with their boxes, as the editor placed them or, for a node's label
  // without one, as it sizes it to its text.
  std::vector<YFilesLabel> labels;
  int line = 0;

  // Of an edge: the ports relative to the end nodes' centres, the bends, absolute.
  double sourcePortX = 0, sourcePortY = 0, targetPortX = 0, targetPortY = 0;
  std::vector<orv::Coord> points;
  bool bezier = false;
  bool routeInvalid = false;
  std::string sourceArrow, targetArrow;
};

// Values gathered for one node or edge from its <data> children. The graphics are held only
// when there are some: most elements of a large file have none, and these records are made
// for every element.
struct DataValues {
  std::optional<Located<double>> x, y, width, height, size, red, green, blue;
  std::optional<std::string> label, madeUpLabel, color;
  int colorLine = 0;
  std::optional<orv::Figure> figure;
  std::optional<GraphicsValues> graphics;
};

// The node or edge a message is about, named only when a message is written.
struct Element {
  const std::string* nodeId;
  int edgeLine;
  std::string text() const {
    return nodeId ? "node '" + *nodeId + "'" : "the edge of line " + std::to_string(edgeLine);
  }
};

// An edge whose ends were not declared yet when it was read.
struct PendingEdge {
  int index;
  std::string source;
  std::string target;
};

struct IdHash {
  std::size_t operator()(std::string_view id) const { return std::hash<std::string_view>()(id); }
};

// What the element being read is; decides what its children mean.
enum class Context {
  Document,
  GraphMl,
  Key,
  KeyDefault,
  Graph,
  GraphTitle,
  GraphFigure,
  Node,
  Edge,
  Data,
  Graphics
};

class Parser {
 public:
  explicit Parser(const std::string& fileName) : fileName(fileName) {
    // The library's defaults keep the document and its entity declarations; the elements and
    // their text come here, and so do its complaints.
    xmlSAXVersion(&handler, 2);
    handler.startElementNs = &Parser::onStart;
    handler.endElementNs = &Parser::onEnd;
    handler.characters = &Parser::onText;
    handler.cdataBlock = &Parser::onText;
    handler.ignorableWhitespace = &Parser::onText;
    // Entities the file declares come as their text (within the library's limits on
    // expansion); nothing external is fetched.
    handler.reference = &Parser::onReference;
    handler.serror = &Parser::onError;
    handler.warning = nullptr;
    handler.error = nullptr;
  }
  ~Parser() {
    if (context) {
      xmlFreeDoc(context->myDoc);
      xmlFreeParserCtxt(context);
    }
  }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  HierarchyDescription parse(const QByteArray& content) {
    const char* data = content.constData();
    qsizetype left = content.size();
    do {
      const int piece = static_cast<int>(std::min<qsizetype>(left, chunkBytes));
      feed(data, piece, piece == left);
      data += piece;
      left -= piece;
    } while (left > 0);
    return finish();
  }

  HierarchyDescription parse(QIODevice* device) {
    std::vector<char> buffer(chunkBytes);
    while (true) {
      const qint64 count = device->read(buffer.data(), chunkBytes);
      if (count < 0)
        fail(line(), "the file cannot be read: " + device->errorString().toStdString());
      feed(buffer.data(), static_cast<int>(count), count == 0);
      if (count == 0)
        break;
    }
    return finish();
  }

 private:
  int line() const { return context ? xmlSAX2GetLineNumber(context) : 0; }

  void feed(const char* data, int size, bool last) {
    if (!context) {
      // The library's own handlers take the context as their argument, so ours find this
      // parser through it.
      context = xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, fileName.c_str());
      if (!context)
        fail(0, "out of memory for the XML reader");
      context->_private = this;
      // The library tells UTF-16 from the file's first bytes but fails on UTF-32, which is
      // turned into UTF-8 on the way in, its declaration then ignored. No fetching of anything
      // the file points to.
      const auto encoding = TextEncoding::wideEncodingOf(QByteArray(data, size), true);
      if (encoding && TextEncoding::isUtf32(*encoding))
        fromUtf32.emplace(*encoding);
      xmlCtxtUseOptions(context, XML_PARSE_NONET | (fromUtf32 ? XML_PARSE_IGNORE_ENC : 0));
    }
    QByteArray decoded;
    if (fromUtf32) {
      decoded = QString(fromUtf32->decode(QByteArrayView(data, size))).toUtf8();
      data = decoded.constData();
      size = static_cast<int>(decoded.size());
    }
    // The library writes some complaints (about encodings) straight to standard error unless
    // its thread's generic handler takes them; the first error is reported through onError.
    xmlSetGenericErrorFunc(nullptr, &Parser::ignoreGenericError);
    const int failed = xmlParseChunk(context, data, size, last ? 1 : 0);
    xmlSetGenericErrorFunc(nullptr, nullptr);
    if (pendingError)
      std::rethrow_exception(pendingError);
    if (failed || (last && !context->wellFormed))
      fail(xmlError.line > 0 ? xmlError.line : line(),
           "malformed XML: " +
               (xmlError.message.empty() ? "the document is not well-formed" : xmlError.message));
  }

  [[noreturn]] void fail(int atLine, const std::string& reason) {
    throw GraphFileError(fileName, atLine, reason);
  }

  void warn(int atLine, const std::string& reason) {
    qWarning().noquote() << QString::fromStdString(GraphFileError(fileName, atLine, reason).what());
  }

  HierarchyDescription finish() {
    if (!sawGraph)
      fail(0, "the GraphML file has no <graph>");
    if (description.nodes.empty())
      fail(0, "the graph is empty: it has no nodes");
    resolveEdges();
    return std::move(description);
  }

  // An error raised inside a callback is kept and the parser stopped: exceptions must not
  // cross its C frames.
  template <class Handler>
  void guarded(Handler&& work) {
    if (pendingError)
      return;
    try {
      work();
    } catch (...) {
      pendingError = std::current_exception();
      xmlStopParser(context);
    }
  }

  static void ignoreGenericError(void*, const char*, ...) {}

  static Parser* of(void* context) {
    return static_cast<Parser*>(static_cast<xmlParserCtxtPtr>(context)->_private);
  }
  static void onStart(void* self, const xmlChar* name, const xmlChar*, const xmlChar*, int,
                      const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
    Parser* parser = of(self);
    parser->startAttributes = attributes;
    parser->startAttributeCount = attributeCount;
    parser->guarded([&] { parser->start(reinterpret_cast<const char*>(name)); });
  }
  static void onEnd(void* self, const xmlChar*, const xmlChar*, const xmlChar*) {
    Parser* parser = of(self);
    parser->guarded([&] { parser->end(); });
  }
  static void onText(void* self, const xmlChar* text, int length) {
    Parser* parser = of(self);
    if (parser->textDepth == parser->depth)
      parser->text.append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
  }
  static void onReference(void* self, const xmlChar* name) {
    Parser* parser = of(self);
    const xmlEntityPtr entity = xmlGetDocEntity(parser->context->myDoc, name);
    if (entity && entity->etype != XML_INTERNAL_GENERAL_ENTITY &&
        entity->etype != XML_INTERNAL_PREDEFINED_ENTITY)
      parser->warn(parser->line(), "the external entity '&" +
                                       std::string(reinterpret_cast<const char*>(name)) +
                                       ";' is not read; its text is left out");
  }
  // The first error is the one to report; the library may add more while it recovers.
  static void onError(void* self, xmlErrorPtr error) {
    Parser* parser = of(self);
    if (!error)
      return;
    std::string message = error->message ? error->message : "";
    while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back())))
      message.pop_back();
    if (error->level == XML_ERR_WARNING) {
      parser->warn(error->line, message);
      return;
    }
    // The library's words for text in another encoding than the file names: one line, with
    // what to do about it.
    const std::string notUtf8 = "Input is not proper UTF-8, indicate encoding !";
    if (message.rfind(notUtf8, 0) == 0) {
      std::string bytes = message.substr(notUtf8.size());
      while (!bytes.empty() && std::isspace(static_cast<unsigned char>(bytes.front())))
        bytes.erase(0, 1);
      if (bytes.rfind("Bytes: ", 0) == 0)
        bytes = "bytes " + bytes.substr(7);
      message = "the text is not valid UTF-8" + (bytes.empty() ? "" : " (" + bytes + ")") +
                "; a file in another encoding must name it in its XML declaration";
    }
    if (parser->xmlError.message.empty())
      parser->xmlError = {error->line, message};
  }

  void push(Context context) {
    contexts.push_back(context);
    ++depth;
  }

  // Collects the text directly inside the element just opened.
  void collectText() {
    text.clear();
    textDepth = depth;
  }

  void start(const char* name) {
    if (ignoredDepth > 0) {
      ++ignoredDepth;
      ++depth;
      return;
    }
    const std::string_view tag(name);
    switch (contexts.empty() ? Context::Document : contexts.back()) {
      case Context::Document:
        if (!is(tag, "graphml"))
          fail(line(), "not a GraphML file: the root element is <" + std::string(name) +
                           ">, not <graphml>");
        return push(Context::GraphMl);
      case Context::GraphMl:
        if (is(tag, "key"))
          return startKey();
        if (is(tag, "graph")) {
          sawGraph = true;
          collectDefaults();
          return startGraph(0);
        }
        break;
      case Context::Key:
        if (is(tag, "default")) {
          push(Context::KeyDefault);
          return collectText();
        }
        break;
      case Context::Graph:
        if (is(tag, "node"))
          return startNode();
        if (is(tag, "edge"))
          return startEdge();
        // The outermost graph's label is the title of the whole file.
        if (is(tag, "data")) {
          const Key* key = findKey(attribute("key"));
          // The outermost graph's label titles the file; a nested one names its level.
          if (key && (key->role == KeyRole::Label || key->role == KeyRole::MadeUpLabel)) {
            graphNameMadeUp = key->role == KeyRole::MadeUpLabel;
            push(Context::GraphTitle);
            return collectText();
          }
          if (key && key->role == KeyRole::Figure) {
            dataLine = line();
            push(Context::GraphFigure);
            return collectText();
          }
        }
        break;
      case Context::Node:
        if (is(tag, "data"))
          return startData();
        if (is(tag, "graph")) {
          OpenElement& node = openElements.back();
          int nested = description.nodes[static_cast<std::size_t>(node.index)].nestedLevel;
          if (nested < 0)
            nested = description.addNestedLevel(node.index);
          return startGraph(nested);
        }
        break;
      case Context::Edge:
        if (is(tag, "data"))
          return startData();
        break;
      case Context::Data:
        if (dataRole == KeyRole::Other) {
          push(Context::Graphics);
          graphicsDepth = 0;
          return startGraphics(tag);
        }
        break;
      case Context::Graphics:
        push(Context::Graphics);
        return startGraphics(tag);
      case Context::KeyDefault:
      case Context::GraphTitle:
      case Context::GraphFigure:
        break;
    }
    // Anything else is skipped with all it holds.
    ignoredDepth = 1;
    ++depth;
  }

  void end() {
    if (ignoredDepth > 0) {
      --ignoredDepth;
      --depth;
      return;
    }
    const Context context = contexts.back();
    switch (context) {
      case Context::KeyDefault:
        keys.back().defaultValue = std::string(trimmed(text));
        break;
      case Context::GraphTitle:
        if (graphLevels.size() == 1) {
          description.title = std::string(trimmed(text));
          description.titleMadeUp = graphNameMadeUp;
        } else {
          auto& level = description.levels[static_cast<std::size_t>(graphLevels.back())];
          level.name = std::string(trimmed(text));
          level.nameMadeUp = graphNameMadeUp;
        }
        break;
      case Context::GraphFigure: {
        const std::optional<orv::Figure> figure = readFigure(trimmed(text), "the graph");
        if (figure)
          description.levels[static_cast<std::size_t>(graphLevels.back())].figure = *figure;
        break;
      }
      case Context::Graph:
        graphLevels.pop_back();
        break;
      case Context::Node:
        endNode();
        break;
      case Context::Edge:
        endEdge();
        break;
      case Context::Data:
        endData();
        break;
      case Context::Graphics:
        endGraphics();
        break;
      case Context::Document:
      case Context::GraphMl:
      case Context::Key:
        break;
    }
    if (textDepth == depth)
      textDepth = -1;
    contexts.pop_back();
    --depth;
  }

  void startKey() {
    Key key;
    key.id = attribute("id").value_or("");
    const auto name = attribute("attr.name");
    key.role = name ? roleOfAttributeName(*name) : KeyRole::Other;
    key.forWhat = attribute("for").value_or("");
    viewersOwnFile = viewersOwnFile || key.role == KeyRole::Figure;
    keys.push_back(std::move(key));
    push(Context::Key);
  }

  const Key* findKey(std::optional<std::string_view> id) const {
    if (!id)
      return nullptr;
    for (const Key& key : keys)
      if (key.id == *id)
        return &key;
    return nullptr;
  }

  void collectDefaults() {
    nodeDefaults.clear();
    edgeDefaults.clear();
    for (const Key& key : keys) {
      if (!key.defaultValue || key.role == KeyRole::Other)
        continue;
      const bool forAll = key.forWhat == "all";
      if (forAll || key.forWhat == "node")
        nodeDefaults.push_back(&key);
      if (forAll || key.forWhat == "edge")
        edgeDefaults.push_back(&key);
    }
  }

  void startGraph(int level) {
    // Refused with its own message, before the XML library's limit of nested elements.
    if (static_cast<int>(graphLevels.size()) >= GraphFileLimits::deepestNesting)
      fail(line(), GraphFileLimits::nestingRefusal());
    graphLevels.push_back(level);
    push(Context::Graph);
  }

  void startNode() {
    const int nodeLine = line();
    const std::string_view id = attribute("id").value_or("");
    if (id.empty())
      fail(nodeLine, "a <node> has no id");
    const auto found = nodeIndexById.find(id);
    if (found != nodeIndexById.end()) {
      const auto& first = description.nodes[static_cast<std::size_t>(found->second)];
      if (isOpenAncestor(found->second))
        fail(nodeLine, "node '" + std::string(id) + "' is nested inside itself (line " +
                           std::to_string(first.line) + ")");
      fail(nodeLine, "duplicate node id '" + std::string(id) + "' (first declared in line " +
                         std::to_string(first.line) + ")");
    }
    const int index = description.addNode(graphLevels.back(), std::string(id), nodeLine);
    // The deque keeps its records in place, so the table can view the id kept there.
    nodeIndexById.emplace(std::string_view(description.nodes[static_cast<std::size_t>(index)].id),
                          index);
    openElements.emplace_back().index = index;
    push(Context::Node);
  }

  bool isOpenAncestor(int index) const {
    for (const OpenElement& open : openElements)
      if (open.index == index)
        return true;
    return false;
  }

  void startEdge() {
    const int edgeLine = line();
    const std::string_view sourceId = attribute("source").value_or("");
    const std::string_view targetId = attribute("target").value_or("");
    const int source = knownNode(sourceId);
    const int target = knownNode(targetId);
    const int index = description.addEdge(source, target, edgeLine);
    if (source < 0 || target < 0)
      pendingEdges.push_back({index, std::string(sourceId), std::string(targetId)});
    openEdge.index = index;
    openEdge.values = DataValues();
    push(Context::Edge);
  }

  int knownNode(std::string_view id) const {
    const auto found = nodeIndexById.find(id);
    return found == nodeIndexById.end() ? -1 : found->second;
  }

  DataValues& currentValues() {
    for (auto context = contexts.rbegin(); context != contexts.rend(); ++context) {
      if (*context == Context::Edge)
        return openEdge.values;
      if (*context == Context::Node)
        return openElements.back().values;
    }
    return openEdge.values;
  }

  bool ownerIsNode() const {
    for (auto context = contexts.rbegin(); context != contexts.rend(); ++context) {
      if (*context == Context::Edge)
        return false;
      if (*context == Context::Node)
        return true;
    }
    return false;
  }

  void startData() {
    const Key* key = findKey(attribute("key"));
    dataRole = key ? key->role : KeyRole::Other;
    dataLine = line();
    push(Context::Data);
    if (dataRole != KeyRole::Other)
      collectText();
    realizersDepth = -1;
    realizerDepth = -1;
    pathDepth = -1;
    labelDepth = -1;
  }

  void endData() {
    if (dataRole == KeyRole::Other)
      return;
    DataValues& values = currentValues();
    const std::string_view value = trimmed(text);
    auto setNumber = [&](std::optional<Located<double>>& field, const char* what) {
      const std::optional<double> number = parseNumber(value);
      if (number)
        field = Located<double>{*number, dataLine};
      else
        warn(dataLine,
             what + std::string(" '") + std::string(value) + "' is not a number; it is left out");
    };
    switch (dataRole) {
      case KeyRole::X:
        return setNumber(values.x, "x");
      case KeyRole::Y:
        return setNumber(values.y, "y");
      case KeyRole::Width:
        return setNumber(values.width, "width");
      case KeyRole::Height:
        return setNumber(values.height, "height");
      case KeyRole::Size:
        return setNumber(values.size, "size");
      case KeyRole::Red:
        return setNumber(values.red, "red");
      case KeyRole::Green:
        return setNumber(values.green, "green");
      case KeyRole::Blue:
        return setNumber(values.blue, "blue");
      case KeyRole::Label:
        values.label = std::string(value);
        return;
      case KeyRole::MadeUpLabel:
        values.madeUpLabel = std::string(value);
        return;
      case KeyRole::Color:
        values.color = std::string(value);
        values.colorLine = dataLine;
        return;
      case KeyRole::Figure:
        values.figure = readFigure(value, ownerIsNode() ? "a node" : "an edge");
        return;
      case KeyRole::Other:
        return;
    }
  }

  std::optional<orv::Figure> readFigure(std::string_view text, const char* owner) {
    orv::Figure figure;
    if (orv::Figure::fromText(std::string(text), figure))
      return figure;
    warn(dataLine, std::string("the figure of ") + owner +
                       " is not in the viewer's figure form; it is drawn from its graphics");
    return std::nullopt;
  }

  // The yFiles graphics inside a <data>. A group node has several realizers (open and closed);
  // only the one named by Realizers' "active" attribute counts.
  void startGraphics(std::string_view tag) {
    ++graphicsDepth;
    if (is(tag, "Realizers")) {
      realizersDepth = graphicsDepth;
      const std::optional<double> active = parseNumber(attribute("active").value_or("0"));
      // Only a count of realizers can name one; anything else names the first.
      activeRealizer = active && *active >= 0 && *active < 1e6 ? static_cast<int>(*active) : 0;
      realizerIndex = -1;
      return;
    }
    const bool realizerSlot = realizersDepth >= 0 ? graphicsDepth == realizersDepth + 1
                                                  : graphicsDepth == 1 && realizerDepth < 0;
    if (realizerSlot) {
      if (realizersDepth >= 0 && ++realizerIndex != activeRealizer)
        return;
      if (is(tag, "ProxyAutoBoundsNode"))
        return;
      return startRealizer(tag);
    }
    if (realizerDepth < 0)
      return;
    if (graphicsDepth == pathDepth + 1 && is(tag, "Point"))
      return readPoint();
    if (graphicsDepth != realizerDepth + 1)
      return;
    if (ownerIsNode())
      readNodeGraphics(tag);
    else
      readEdgeGraphics(tag);
  }

  void endGraphics() {
    if (graphicsDepth == labelDepth) {
      endLabel();
      labelDepth = -1;
    }
    if (graphicsDepth == pathDepth)
      pathDepth = -1;
    if (graphicsDepth == realizerDepth)
      realizerDepth = -1;
    if (graphicsDepth == realizersDepth)
      realizersDepth = -1;
    --graphicsDepth;
  }

  // An attribute of the element being started.
  std::optional<std::string_view> attribute(const char* name) const {
    return attributeOf(startAttributes, startAttributeCount, name);
  }

  std::optional<Located<double>> numberAttribute(const char* name) {
    const std::optional<std::string_view> value = attribute(name);
    if (!value)
      return std::nullopt;
    const std::optional<double> number = parseNumber(*value);
    if (!number) {
      warn(line(),
           std::string(name) + " '" + std::string(*value) + "' is not a number; it is left out");
      return std::nullopt;
    }
    return Located<double>{*number, line()};
  }

  void startRealizer(std::string_view tag) {
    realizerDepth = graphicsDepth;
    GraphicsValues& values = currentValues().graphics.emplace();
    values.line = line();
    values.shape = shapeOfRealizer(tag, attribute("configuration").value_or(""));
    values.squareOutline =
        is(tag, "GenericNode") &&
        attribute("configuration").value_or("").find("bpmn.Event") != std::string_view::npos;
    values.bezier = is(tag, "BezierEdge");
  }

  void readNodeGraphics(std::string_view tag) {
    GraphicsValues& values = *currentValues().graphics;
    if (is(tag, "Geometry")) {
      values.left = numberAttribute("x");
      values.top = numberAttribute("y");
      values.boxWidth = numberAttribute("width");
      values.boxHeight = numberAttribute("height");
    } else if (is(tag, "Fill")) {
      if (const auto color = attribute("color"))
        values.fill = std::string(*color);
      values.fillTransparent = attribute("transparent") == std::string_view("true");
    } else if (is(tag, "BorderStyle")) {
      if (const auto color = attribute("color"))
        values.borderColor = std::string(*color);
      values.borderHidden = isFalse(attribute("hasColor"));
      values.borderWidth = numberAttribute("width");
      values.borderStyle = YFilesStyle::lineStyle(attribute("type").value_or(""));
    } else if (is(tag, "Shape")) {
      values.shape = YFilesStyle::nodeShape(attribute("type").value_or(""));
    } else if (is(tag, "NodeLabel")) {
      startLabel(true);
    }
  }

  void readEdgeGraphics(std::string_view tag) {
    GraphicsValues& values = *currentValues().graphics;
    if (is(tag, "Path")) {
      pathDepth = graphicsDepth;
      auto port = [&](const char* name) {
        const auto value = numberAttribute(name);
        if (value && !std::isfinite(value->value))
          values.routeInvalid = true;
        return value && std::isfinite(value->value) ? value->value : 0.0;
      };
      values.sourcePortX = port("sx");
      values.sourcePortY = port("sy");
      values.targetPortX = port("tx");
      values.targetPortY = port("ty");
    } else if (is(tag, "LineStyle")) {
      if (const auto color = attribute("color"))
        values.fill = std::string(*color);
      values.borderWidth = numberAttribute("width");
      values.borderStyle = YFilesStyle::lineStyle(attribute("type").value_or(""));
    } else if (is(tag, "Arrows")) {
      if (const auto source = attribute("source"))
        values.sourceArrow = YFilesStyle::arrow(*source);
      if (const auto target = attribute("target"))
        values.targetArrow = YFilesStyle::arrow(*target);
    } else if (is(tag, "EdgeLabel")) {
      startLabel(false);
    }
  }

  void readPoint() {
    GraphicsValues& values = *currentValues().graphics;
    const auto x = numberAttribute("x");
    const auto y = numberAttribute("y");
    if (!x || !y || !GraphFileLimits::isUsableCoordinate(x->value) ||
        !GraphFileLimits::isUsableCoordinate(y->value)) {
      values.routeInvalid = true;
      return;
    }
    // The editor's y axis points down the screen; the drawing's points up.
    values.points.push_back(upwards(x->value, y->value));
  }

  void startLabel(bool ofNode) {
    labelDepth = graphicsDepth;
    labelShown = !isFalse(attribute("hasText")) && !isFalse(attribute("visible"));
    labelFontSize = numberAttribute("fontSize");
    const auto color = attribute("textColor");
    labelColor = color ? std::optional<std::string>(*color) : std::nullopt;
    labelPreserved = attribute("space") == std::string_view("preserve");
    readLabelBox(ofNode);
    collectText();
  }

  // The box and look of the label being started. A node's label without a box of its own (a
  // hand-written file's) is sized to its text when it ends, as the editor sizes it; an edge's,
  // or one in a file the viewer wrote, gets no place of its own, nor a figure.
  void readLabelBox(bool ofNode) {
    labelBox.reset();
    const auto x = numberAttribute("x");
    const auto y = numberAttribute("y");
    const auto width = numberAttribute("width");
    const auto height = numberAttribute("height");
    const bool boxed = x && y && width && height && GraphFileLimits::isUsableCoordinate(x->value) &&
                       GraphFileLimits::isUsableCoordinate(y->value) && width->value >= 0 &&
                       height->value >= 0 && GraphFileLimits::isUsableCoordinate(width->value) &&
                       GraphFileLimits::isUsableCoordinate(height->value);
    labelBoxGiven = boxed;
    // A large file the viewer wrote has a boxless label on every node: none is measured.
    if (!boxed && (!ofNode || viewersOwnFile))
      return;
    YFilesLabel& label = labelBox.emplace();
    if (boxed) {
      label.x = x->value;
      label.y = y->value;
      label.width = width->value;
      label.height = height->value;
    }
    const double size = labelFontSize && labelFontSize->value > 0 &&
                                labelFontSize->value <= GraphFileLimits::largestFontSize
                            ? labelFontSize->value
                            : 12;
    label.setFont(std::string(attribute("fontFamily").value_or("Dialog")), size,
                  std::string(attribute("fontStyle").value_or("plain")),
                  attribute("underlinedText") == std::string_view("true"));
    const auto colorOf = [&](const char* name) -> std::optional<orv::Color> {
      const auto text = attribute(name);
      return text
                 ? parseColor(QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size())))
                 : std::nullopt;
    };
    label.textColor = colorOf("textColor").value_or(orv::Color(0, 0, 0));
    if (!isFalse(attribute("hasBackgroundColor")))
      label.background = colorOf("backgroundColor");
    if (!isFalse(attribute("hasLineColor")))
      label.lineColor = colorOf("lineColor");
    label.alignment = YFilesLabel::alignmentOf(std::string(attribute("alignment").value_or("")));
  }

  // Every shown label of the realizer counts, one after the other: a group's title and its
  // description, an entity's name and its attributes. The first shown one gives the font; a
  // realizer without one takes it from its first label.
  void endLabel() {
    // Text the file says is exact stays so, but for a label of white space alone; text that
    // was indented with the markup loses the indentation.
    const std::string_view label = labelPreserved && !trimmed(text).empty() ? text : trimmed(text);
    GraphicsValues& values = *currentValues().graphics;
    const bool shown = labelShown && !label.empty();
    if ((shown && values.label.empty()) || !values.labelStyleSeen) {
      values.fontSize = labelFontSize;
      values.labelColor = labelColor;
      values.labelStyleSeen = true;
    }
    if (!shown)
      return;
    if (labelBox) {
      labelBox->text = std::string(label);
      if (!labelBoxGiven)
        labelBox->sizeToText();
      values.labels.push_back(std::move(*labelBox));
      labelBox.reset();
    }
    if (!values.label.empty())
      values.label += '\n';
    values.label += label;
  }

  // The node's labels as the editor draws them. A label's box is measured from the node's
  // top-left corner, and one without a box is centred on the node, whole, running over it
  // where it is longer, as the editor draws it. A group's label without a box is its title,
  // drawn as titles are.
  orv::Figure labelFigure(GraphicsValues& graphics, const HierarchyDescription::Node& node,
                          const std::optional<double>& boxWidth,
                          const std::optional<double>& boxHeight) const {
    const bool nodeBox = boxWidth && boxHeight;
    const bool group = node.nestedLevel >= 0;
    const double width = boxWidth.value_or(0), height = boxHeight.value_or(0);
    std::vector<YFilesLabel> drawn;
    for (YFilesLabel& label : graphics.labels) {
      if (label.sizedToText) {
        if (group)
          continue;
        label.x = (width - label.width) / 2;
        label.y = (height - label.height) / 2;
      } else if (!nodeBox) {
        continue;
      }
      drawn.push_back(std::move(label));
    }
    return YFilesLabel::figure(
        drawn, orv::Coord(static_cast<float>(-width / 2), static_cast<float>(height / 2)));
  }

  // A point of the editor, whose y axis points down the screen, in the drawing's (y up); 0 stays
  // 0, not -0.
  static orv::Coord upwards(double x, double y) {
    return orv::Coord(static_cast<float>(x), static_cast<float>(-y) + 0.0f);
  }

  void applyDefaults(DataValues& values, const std::vector<const Key*>& defaults) {
    for (const Key* key : defaults) {
      const std::string_view value = *key->defaultValue;
      const std::optional<double> number = parseNumber(value);
      auto fill = [&](std::optional<Located<double>>& field) {
        if (!field && number)
          field = Located<double>{*number, 0};
      };
      switch (key->role) {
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
            values.label = std::string(value);
          break;
        case KeyRole::Color:
          if (!values.color)
            values.color = std::string(value);
          break;
        case KeyRole::Figure:
        case KeyRole::MadeUpLabel:
        case KeyRole::Other:
          break;
      }
    }
  }

  // A coordinate that is not finite or beyond any drawing: refused, there is no default for
  // where the author put the node.
  double coordinate(const Located<double>& value, const Element& element, const char* what) {
    if (!GraphFileLimits::isUsableCoordinate(value.value))
      fail(value.line,
           element.text() + ": " + what + " " + numberText(value.value) +
               (std::isfinite(value.value) ? " is beyond any drawing" : " is not a finite number"));
    return value.value;
  }

  static std::string numberText(double value) {
    if (std::isnan(value))
      return "nan";
    if (std::isinf(value))
      return value > 0 ? "inf" : "-inf";
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
  }

  // A length with a default (a size, a width): a bad one is left out with a warning.
  std::optional<double> length(const std::optional<Located<double>>& value, const Element& element,
                               const char* what, GraphFileLimits::Length kind) {
    if (!value)
      return std::nullopt;
    const double number = value->value;
    if (GraphFileLimits::isUsable(kind, number))
      return number;
    warn(value->line, element.text() + ": " + what + " " + numberText(number) +
                          " is not a usable length; the default is used");
    return std::nullopt;
  }

  std::optional<orv::Color> color(const std::optional<std::string>& text, int atLine,
                                  const Element& element, const char* what) {
    if (!text || text->empty())
      return std::nullopt;
    const std::optional<orv::Color> parsed = parseColor(QString::fromStdString(*text));
    if (!parsed)
      warn(atLine,
           element.text() + ": " + what + " '" + *text + "' is not a colour; the default is used");
    return parsed;
  }

  void endNode() {
    DataValues& values = openElements.back().values;
    applyDefaults(values, nodeDefaults);
    HierarchyDescription::Node& node =
        description.nodes[static_cast<std::size_t>(openElements.back().index)];
    GraphicsValues* graphics = values.graphics ? &*values.graphics : nullptr;
    const Element element{&node.id, 0};
    const int atLine = graphics ? graphics->line : node.line;

    const std::optional<double> width =
        length(values.width, element, "width", GraphFileLimits::Length::Size);
    const std::optional<double> height =
        length(values.height, element, "height", GraphFileLimits::Length::Size);
    const std::optional<double> side =
        length(values.size, element, "size", GraphFileLimits::Length::Size);
    std::optional<double> boxWidth, boxHeight;
    if (graphics) {
      boxWidth = length(graphics->boxWidth, element, "width", GraphFileLimits::Length::Size);
      boxHeight = length(graphics->boxHeight, element, "height", GraphFileLimits::Length::Size);
    }
    if (width && height)
      node.size = orv::Size(static_cast<float>(*width), static_cast<float>(*height), 1);
    else if (side)
      node.size = orv::Size(static_cast<float>(*side), static_cast<float>(*side), 1);
    else if (boxWidth && boxHeight && graphics->squareOutline)
      node.size = orv::Size(static_cast<float>(std::min(*boxWidth, *boxHeight)),
                            static_cast<float>(std::min(*boxWidth, *boxHeight)), 1);
    else if (boxWidth && boxHeight)
      node.size = orv::Size(static_cast<float>(*boxWidth), static_cast<float>(*boxHeight), 1);

    if (values.x && values.y) {
      node.position = orv::Coord(static_cast<float>(coordinate(*values.x, element, "x")),
                                 static_cast<float>(coordinate(*values.y, element, "y")));
    } else if (graphics && graphics->left && graphics->top) {
      // The editor gives the top-left corner with its y axis down the screen; the drawing
      // takes the centre with its y axis up. In double, and from the size as the drawing holds
      // it (a float), so that a corner written from a centre gives that centre back; the centre
      // is what must lie within the drawing.
      const auto half = [](const std::optional<double>& side) {
        return static_cast<double>(static_cast<float>(side.value_or(0))) / 2;
      };
      const Located<double> x{graphics->left->value + half(boxWidth), graphics->left->line};
      const Located<double> y{graphics->top->value + half(boxHeight), graphics->top->line};
      node.position = upwards(coordinate(x, element, "x"), coordinate(y, element, "y"));
    }

    node.color = color(values.color, values.colorLine, element, "colour");
    if (!node.color && values.red && values.green && values.blue)
      node.color =
          orv::Color(clampComponent(values.red->value), clampComponent(values.green->value),
                     clampComponent(values.blue->value));
    if (!node.color && graphics && (graphics->fill || graphics->fillTransparent)) {
      node.color = color(graphics->fill, atLine, element, "fill");
      if (graphics->fillTransparent)
        node.color =
            orv::Color(node.color ? node.color->getR() : 255, node.color ? node.color->getG() : 255,
                       node.color ? node.color->getB() : 255, 0);
    }
    if (values.label)
      node.label = *values.label;
    else if (graphics)
      node.label = std::move(graphics->label);
    // Shown as before, made up again, where the file gives no label of its own.
    node.labelMadeUp = node.label.empty() && values.madeUpLabel && !values.madeUpLabel->empty();
    if (node.labelMadeUp)
      node.label = *values.madeUpLabel;
    // A realizer without a shown label is a node its author left without text.
    node.labelHidden = !values.label && graphics && node.label.empty();
    if (values.figure)
      node.styled().figure = std::move(*values.figure);
    else if (graphics)
      node.styled().figure = labelFigure(*graphics, node, boxWidth, boxHeight);

    if (graphics) {
      auto& style = node.styled();
      style.shape = std::move(graphics->shape);
      style.borderColor = color(graphics->borderColor, atLine, element, "border colour");
      style.borderWidth = length(graphics->borderWidth, element, "border width",
                                 GraphFileLimits::Length::LineWidth);
      if (graphics->borderHidden)
        style.borderWidth = -1;
      style.borderStyle = std::move(graphics->borderStyle);
      style.fontSize =
          length(graphics->fontSize, element, "font size", GraphFileLimits::Length::FontSize);
      style.labelColor = color(graphics->labelColor, atLine, element, "text colour");
    }
    openElements.pop_back();
  }

  void endEdge() {
    DataValues& values = openEdge.values;
    applyDefaults(values, edgeDefaults);
    auto& edge = description.edges[static_cast<std::size_t>(openEdge.index)];
    GraphicsValues* graphics = values.graphics ? &*values.graphics : nullptr;
    const Element element{nullptr, edge.line};
    const int atLine = graphics ? graphics->line : edge.line;
    edge.color = color(values.color, values.colorLine, element, "colour");
    if (!edge.color && graphics)
      edge.color = color(graphics->fill, atLine, element, "line colour");
    if (values.figure)
      edge.styled().figure = std::move(*values.figure);
    else if (graphics && !graphics->labels.empty())
      edgeLabels.push_back({openEdge.index, std::move(graphics->labels)});
    if (!values.label && !graphics)
      return;
    auto& style = edge.styled();
    if (values.label)
      style.label = *values.label;
    else
      style.label = std::move(graphics->label);
    if (!graphics)
      return;
    style.width =
        length(graphics->borderWidth, element, "line width", GraphFileLimits::Length::LineWidth);
    style.lineStyle = std::move(graphics->borderStyle);
    style.sourceArrow = std::move(graphics->sourceArrow);
    style.targetArrow = std::move(graphics->targetArrow);
    style.fontSize =
        length(graphics->fontSize, element, "font size", GraphFileLimits::Length::FontSize);
    style.labelColor = color(graphics->labelColor, atLine, element, "text colour");
    if (graphics->routeInvalid) {
      warn(atLine, element.text() +
                       ": its route has a point that is not a finite coordinate; it is "
                       "drawn straight");
    } else {
      const bool sourcePort = graphics->sourcePortX != 0 || graphics->sourcePortY != 0;
      const bool targetPort = graphics->targetPortX != 0 || graphics->targetPortY != 0;
      const bool bezier = graphics->bezier && graphics->points.size() % 3 == 2;
      if (sourcePort || targetPort || bezier || !graphics->points.empty())
        route(style, *graphics, sourcePort || bezier, targetPort || bezier, bezier);
    }
  }

  // The route with the ports, which are relative to the end nodes' centres; ends declared
  // after the edge are found later.
  void route(HierarchyDescription::EdgeStyle& style, const GraphicsValues& values, bool withSource,
             bool withTarget, bool bezier) {
    style.bends = values.points;
    style.spline = bezier;
    if (withSource || withTarget)
      portRoutes.push_back({openEdge.index, withSource, withTarget, values.sourcePortX,
                            -values.sourcePortY, values.targetPortX, -values.targetPortY});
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
      auto& edge = description.edges[static_cast<std::size_t>(pending.index)];
      edge.source = endIndex(pending.source, "source", edge.line);
      edge.target = endIndex(pending.target, "target", edge.line);
    }
    // Where each edge with a source port leaves its source.
    tsl::robin_map<int, orv::Coord> sourcePoints;
    for (const PortRoute& ports : portRoutes) {
      auto& edge = description.edges[static_cast<std::size_t>(ports.edge)];
      auto& style = edge.styled();
      const auto& source = description.nodes[static_cast<std::size_t>(edge.source)];
      const auto& target = description.nodes[static_cast<std::size_t>(edge.target)];
      // Ports of an end without a position have nothing to be relative to.
      if (ports.withSource && source.position) {
        const orv::Coord point = offset(*source.position, ports.sourceX, ports.sourceY);
        style.bends.insert(style.bends.begin(), point);
        sourcePoints[ports.edge] = point;
      }
      if (ports.withTarget && target.position)
        style.bends.push_back(offset(*target.position, ports.targetX, ports.targetY));
      if (style.spline && (style.bends.size() < 4 || style.bends.size() % 3 != 1))
        style.spline = false;
    }
    // An edge label's box is measured from the point where the edge leaves its source: its
    // source port, or the source's centre.
    for (EdgeLabels& labels : edgeLabels) {
      auto& edge = description.edges[static_cast<std::size_t>(labels.edge)];
      const auto& source = description.nodes[static_cast<std::size_t>(edge.source)];
      if (const auto port = sourcePoints.find(labels.edge); port != sourcePoints.end())
        edge.styled().figure = YFilesLabel::figure(labels.labels, port->second);
      else if (source.position)
        edge.styled().figure = YFilesLabel::figure(labels.labels, *source.position);
    }
  }

  static orv::Coord offset(const orv::Coord& centre, double x, double y) {
    return orv::Coord(static_cast<float>(centre.getX() + x), static_cast<float>(centre.getY() + y));
  }

  int endIndex(const std::string& id, const char* end, int edgeLine) {
    if (id.empty())
      fail(edgeLine, std::string("an <edge> has no ") + end);
    const int found = knownNode(id);
    if (found < 0)
      fail(edgeLine, std::string("the edge's ") + end + " '" + id + "' is not a node of the file");
    return found;
  }

  struct OpenElement {
    int index = -1;
    DataValues values;
  };
  // An edge's ports, offsets from its ends' centres (y up), added to its route at the end.
  struct PortRoute {
    int edge;
    bool withSource, withTarget;
    double sourceX, sourceY, targetX, targetY;
  };

  std::string fileName;
  xmlSAXHandler handler{};
  xmlParserCtxtPtr context = nullptr;
  // Set for a file in UTF-32.
  std::optional<QStringDecoder> fromUtf32;
  // The first error the XML library reported.
  struct {
    int line = 0;
    std::string message;
  } xmlError;
  // The attributes of the element being started, valid during its callback.
  const xmlChar** startAttributes = nullptr;
  int startAttributeCount = 0;
  std::exception_ptr pendingError;
  HierarchyDescription description;
  bool sawGraph = false;

  std::vector<Context> contexts;
  int depth = 0;
  // Inside an element whose contents do not matter: how deep.
  int ignoredDepth = 0;
  std::string text;
  // The depth whose text is collected, -1 for none.
  int textDepth = -1;

  // A deque: the defaults point into it.
  std::deque<Key> keys;
  std::vector<const Key*> nodeDefaults;
  std::vector<const Key*> edgeDefaults;
  std::vector<int> graphLevels;
  // The nodes being read, outermost first; the edge being read.
  std::vector<OpenElement> openElements;
  OpenElement openEdge;

  KeyRole dataRole = KeyRole::Other;
  int dataLine = 0;
  // Depths inside the graphics of a <data>, counted from it; -1 for none.
  int graphicsDepth = 0;
  int realizersDepth = -1;
  int activeRealizer = 0;
  int realizerIndex = -1;
  int realizerDepth = -1;
  int pathDepth = -1;
  int labelDepth = -1;
  // The graph name being read is the viewer's made-up one, not the file's.
  bool graphNameMadeUp = false;
  bool labelShown = true;
  bool labelPreserved = false;
  std::optional<YFilesLabel> labelBox;
  bool labelBoxGiven = false;
  // The file declares the viewer's own figure key: the viewer wrote it, and a node it wrote
  // without a figure is drawn by the viewer's own rules, as it was when it was written.
  bool viewersOwnFile = false;
  struct EdgeLabels {
    int edge;
    std::vector<YFilesLabel> labels;
  };
  std::vector<EdgeLabels> edgeLabels;
  std::optional<Located<double>> labelFontSize;
  std::optional<std::string> labelColor;

  // Open addressing with stored hashes: every edge end is looked up here. The ids it views are
  // those of the node records.
  tsl::robin_map<std::string_view, int, IdHash, std::equal_to<std::string_view>,
                 std::allocator<std::pair<std::string_view, int>>, true>
      nodeIndexById;
  std::vector<PendingEdge> pendingEdges;
  std::vector<PortRoute> portRoutes;
};

}  // namespace

HierarchyDescription GraphMlReader::read(const QByteArray& content, const std::string& fileName) {
  return Parser(fileName).parse(content);
}

HierarchyDescription GraphMlReader::read(QIODevice* device, const std::string& fileName) {
  return Parser(fileName).parse(device);
}

}  // namespace navigator
