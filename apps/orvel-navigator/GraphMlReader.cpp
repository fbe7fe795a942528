/*
 * Builds a HierarchyDescription from GraphML in one pass of expat, followed by a short step that
 * completes the edges. The C callbacks forward to start and end, which keep a stack of contexts
 * telling what each child element means. Values for an open node or edge gather in a DataValues
 * and are checked, converted and merged with key defaults when its element closes. An exception
 * raised in a callback is kept until expat has returned, then thrown again. After the last byte,
 * finish links edges to nodes declared later and adds the ports to the routes, which needs the
 * positions of all nodes.
 */
#include "GraphMlReader.h"

#include "ColorText.h"
#include "GraphFileError.h"

#include <orvel/ViewProperties.h>

#include <QDebug>
#include <QIODevice>

#include <expat.h>
#include <tsl/robin_map.h>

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

// Deeper nesting than this is refused rather than risking the stack on a hostile file.
constexpr int maximumNestingDepth = 500;
// Coordinates and sizes beyond this are no drawing anyone made: a float holds them only to tens
// of units, and one such node shrinks every other node of the view below a pixel.
constexpr double largestCoordinate = 1e9;
// Used as the upper limit for length(): a larger font size is dropped with a warning.
constexpr double largestFontSize = 1e6;
// How much of a streamed file is handed to the tokeniser at once.
constexpr int chunkBytes = 1 << 18;

// What a <key> declares, recognised by its attr.name.
enum class KeyRole { Other, X, Y, Width, Height, Size, Label, Color, Red, Green, Blue };

// The casts matter: isspace and tolower are undefined for negative values, which the bytes of
// non-ASCII UTF-8 text have where char is signed.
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

// Compares the whole name without regard to case or surrounding white space: " Width " is a width,
// "xpos" is Other. Several names share a role, so of two such <data> in one element the later
// overwrites the earlier.
KeyRole roleOfAttributeName(std::string_view attributeName) {
  static const std::pair<const char*, KeyRole> roles[] = {{"x", KeyRole::X},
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
  const std::string name = lowerTrimmed(attributeName);
  for (const auto& [text, role] : roles)
    if (name == text)
      return role;
  return KeyRole::Other;
}

struct Key {
  std::string id;
  // Other does not mean useless: <data> of such a key is searched for yFiles graphics.
  KeyRole role = KeyRole::Other;
  std::string forWhat;
  // Unset when the key has no <default>; an empty <default> gives an empty string instead.
  std::optional<std::string> defaultValue;
};

// The result views the caller's characters, so it is good only until that text changes.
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
  // from_chars accepts neither leading white space nor a plus sign, so both are removed first: "
  // +1.5 " gives 1.5.
  text = trimmed(text);
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text: "12px" stops at the p and is refused, as is a value out
  // of double's range.
  if (error != std::errc() || end != text.data() + text.size() || text.empty())
    return std::nullopt;
  return value;
}

// The local part of a tag name: the yFiles graphics are matched without their prefix.
std::string_view localName(const XML_Char* name) {
  // "y:Geometry" gives "Geometry"; a name without a colon is returned whole. The view is into
  // expat's memory and must not outlive the callback.
  const char* colon = std::strrchr(name, ':');
  return colon ? std::string_view(colon + 1) : std::string_view(name);
}

// expat passes names and values alternately and ends the list with a null pointer. Names are
// compared with their prefix, if they have one.
const char* attributeOf(const XML_Char** attributes, const char* name) {
  for (const XML_Char** attribute = attributes; *attribute; attribute += 2)
    if (std::strcmp(attribute[0], name) == 0)
      return attribute[1];
  return nullptr;
}

// Only the exact word counts, and a missing attribute is not false, so a flag tested this way is
// on unless switched off.
bool isFalse(const char* text) {
  return text && std::strcmp(text, "false") == 0;
}

// yFiles shape names to the drawing's; the variants of one outline share it.
std::string shapeOfYFilesShape(std::string_view type) {
  static const std::pair<const char*, const char*> shapes[] = {
      {"rectangle", orv::NODE_SHAPE_RECTANGLE},
      {"rectangle3d", orv::NODE_SHAPE_RECTANGLE},
      {"roundrectangle", orv::NODE_SHAPE_ROUND_RECTANGLE},
      {"ellipse", orv::NODE_SHAPE_ELLIPSE},
      {"diamond", orv::NODE_SHAPE_DIAMOND},
      {"triangle", orv::NODE_SHAPE_TRIANGLE},
      {"hexagon", orv::NODE_SHAPE_HEXAGON},
      {"octagon", orv::NODE_SHAPE_OCTAGON},
      {"parallelogram", orv::NODE_SHAPE_PARALLELOGRAM},
      {"parallelogram2", orv::NODE_SHAPE_PARALLELOGRAM},
      {"trapezoid", orv::NODE_SHAPE_TRAPEZIUM},
      {"trapezoid2", orv::NODE_SHAPE_TRAPEZIUM}};
  for (const auto& [name, shape] : shapes)
    if (type == name)
      return shape;
  // Unlisted types give an empty shape rather than a guess.
  return std::string();
}

// The outline of the yFiles node kinds that carry no y:Shape, from their name and
// configuration.
std::string shapeOfRealizer(std::string_view realizer, std::string_view configuration) {
  if (realizer == "UMLNoteNode")
    return orv::NODE_SHAPE_NOTE;
  if (realizer != "GenericNode" && realizer != "GenericGroupNode")
    return std::string();
  // The parts may stand anywhere in the configuration, and the order of the tests below decides
  // when several occur: one holding both "Gateway" and "Event" becomes a diamond.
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

// An explicit "none" yields ARROW_NONE, which stays distinct from the empty string an edge keeps
// when the file names no arrow for that end.
std::string arrowOfYFilesArrow(std::string_view type) {
  static const std::pair<const char*, const char*> arrows[] = {
      {"none", orv::ARROW_NONE},
      {"standard", orv::ARROW_NORMAL},
      {"delta", orv::ARROW_NORMAL},
      {"short", orv::ARROW_NORMAL},
      {"white_delta", orv::ARROW_EMPTY},
      {"white_delta_bar", orv::ARROW_EMPTY},
      {"plain", orv::ARROW_OPEN},
      {"concave", orv::ARROW_OPEN},
      {"convex", orv::ARROW_OPEN},
      {"diamond", orv::ARROW_DIAMOND},
      {"white_diamond", orv::ARROW_EMPTY_DIAMOND},
      {"circle", orv::ARROW_DOT},
      {"white_circle", orv::ARROW_EMPTY_DOT},
      {"transparent_circle", orv::ARROW_EMPTY_DOT}};
  for (const auto& [name, arrow] : arrows)
    if (type == name)
      return arrow;
  // Some other head (crow's feet, bars): the end is marked, the plainest mark says so.
  return orv::ARROW_NORMAL;
}

std::string lineStyleOfYFilesType(std::string_view type) {
  // Dashes are tested first, so "dashed_dotted" comes out as dashed. A type with neither word,
  // such as "line", gives an empty style.
  if (type.find("dash") != std::string_view::npos)
    return orv::LINE_STYLE_DASHED;
  if (type.find("dot") != std::string_view::npos)
    return orv::LINE_STYLE_DOTTED;
  return std::string();
}

// A value read with the line that holds it, checked once the element is complete.
template <class T>
struct Located {
  T value;
  // Stays 0 for values taken from a key's default.
  int line = 0;
};

// Values gathered for one node or edge from its <data> children and its yFiles graphics.
struct DataValues {
  // Being optional keeps "not given" apart from zero; applyDefaults depends on this to leave the
  // element's own values alone.
  std::optional<Located<double>> x, y, width, height, size, red, green, blue;
  std::optional<std::string> label, color;
  int colorLine = 0;

  // The graphics of the active realizer.
  std::optional<Located<double>> left, top, boxWidth, boxHeight;
  // For a node this is the Fill colour, for an edge the LineStyle colour. borderWidth and
  // borderStyle serve edges in the same way, as the width and style of the line.
  std::optional<std::string> fill;
  bool fillTransparent = false;
  std::optional<std::string> borderColor;
  std::optional<Located<double>> borderWidth;
  bool borderHidden = false;
  std::string borderStyle;
  std::string shape;
  bool sawRealizer = false;
  std::string graphicsLabel;
  std::optional<Located<double>> fontSize;
  std::optional<std::string> labelColor;
  // Set by the first label, shown or hidden, so that a later hidden one does not replace the font.
  bool labelStyleSeen = false;
  // Stays 0 until a realizer starts; messages then fall back to the line of the element itself.
  int graphicsLine = 0;

  // Edge graphics: the ports relative to the end nodes' centres, the bends, absolute.
  double sourcePortX = 0, sourcePortY = 0, targetPortX = 0, targetPortY = 0;
  std::vector<orv::Coord> points;
  bool bezier = false;
  // One bad bend or port sets this, and endEdge then drops the route as a whole.
  bool routeInvalid = false;
  std::string sourceArrow, targetArrow;
};

// An edge whose ends were not declared yet when it was read.
struct PendingEdge {
  // The edge already stands at this index with -1 for an unknown end, so the edges keep the file's
  // order even though these are completed last.
  int index;
  std::string source;
  std::string target;
};

struct IdHash {
  // Hashes the characters, not the pointer, so an id in expat's attribute text finds the same id
  // stored in a node record.
  std::size_t operator()(std::string_view id) const { return std::hash<std::string_view>()(id); }
};

// What the element being read is; decides what its children mean.
enum class Context {
  // Stands for an empty stack and is not itself pushed.
  Document,
  GraphMl,
  Key,
  KeyDefault,
  Graph,
  GraphTitle,
  Node,
  Edge,
  Data,
  Graphics
};

class Parser {
 public:
  explicit Parser(const std::string& fileName)
      : fileName(fileName), parser(XML_ParserCreate(nullptr)) {
    if (!parser)
      throw GraphFileError(fileName, 0, "out of memory for the XML reader");
    // expat hands this pointer back to the static callbacks, so the object must stay at one
    // address while parsing.
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &Parser::onStart, &Parser::onEnd);
    XML_SetCharacterDataHandler(parser, &Parser::onText);
  }
  ~Parser() { XML_ParserFree(parser); }
  // A copy would free the same expat parser a second time, and the callbacks would still reach the
  // first object.
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  HierarchyDescription parse(const QByteArray& content) {
    feed(content.constData(), static_cast<int>(content.size()), true);
    return finish();
  }

  HierarchyDescription parse(QIODevice* device) {
    while (true) {
      // The device reads straight into expat's own buffer, which saves a copy. The final read of
      // zero bytes is passed on too, flagged as last, because only then does expat report a
      // document that breaks off in the middle.
      void* buffer = XML_GetBuffer(parser, chunkBytes);
      if (!buffer)
        fail(0, "out of memory for the XML reader");
      const qint64 count = device->read(static_cast<char*>(buffer), chunkBytes);
      if (count < 0)
        fail(line(), "the file cannot be read: " + device->errorString().toStdString());
      // A status other than OK means either malformed XML or a stop requested by guarded;
      // failOnXml tells the two apart.
      if (XML_ParseBuffer(parser, static_cast<int>(count), count == 0) != XML_STATUS_OK)
        failOnXml();
      if (count == 0)
        break;
    }
    return finish();
  }

 private:
  int line() const { return static_cast<int>(XML_GetCurrentLineNumber(parser)); }

  // Thrown inside a callback, this is caught by guarded and comes out again through failOnXml.
  [[noreturn]] void fail(int atLine, const std::string& reason) {
    throw GraphFileError(fileName, atLine, reason);
  }

  // The GraphFileError is built only for its text and is not thrown, so warnings and errors read
  // alike.
  void warn(int atLine, const std::string& reason) {
    qWarning().noquote() << QString::fromStdString(GraphFileError(fileName, atLine, reason).what());
  }

  void feed(const char* data, int size, bool last) {
    if (XML_Parse(parser, data, size, last) != XML_STATUS_OK)
      failOnXml();
  }

  // An error raised inside a callback is kept and the tokeniser stopped: exceptions must not
  // cross its C frames.
  [[noreturn]] void failOnXml() {
    // The kept exception goes first, because expat's own code would say merely that parsing was
    // aborted.
    if (pendingError)
      std::rethrow_exception(pendingError);
    fail(line(), std::string("malformed XML: ") + XML_ErrorString(XML_GetErrorCode(parser)));
  }

  // Reached only after expat has accepted the document to its end. The emptiness checks come
  // before resolveEdges, so a file without nodes is reported as empty and not as having dangling
  // edges.
  HierarchyDescription finish() {
    if (!sawGraph)
      fail(0, "the GraphML file has no <graph>");
    if (description.nodes.empty())
      fail(0, "the graph is empty: it has no nodes");
    resolveEdges();
    return std::move(description);
  }

  template <class Handler>
  void guarded(Handler&& handler) {
    // expat may still deliver a few callbacks after being stopped. They are ignored, since the
    // stacks may be half updated and the first error is the one to report.
    if (pendingError)
      return;
    try {
      handler();
    } catch (...) {
      pendingError = std::current_exception();
      // XML_FALSE makes the stop final, so the running parse call returns an error instead of a
      // suspended state.
      XML_StopParser(parser, XML_FALSE);
    }
  }

  static void XMLCALL onStart(void* self, const XML_Char* name, const XML_Char** attributes) {
    auto* parser = static_cast<Parser*>(self);
    parser->guarded([&] { parser->start(name, attributes); });
  }
  static void XMLCALL onEnd(void* self, const XML_Char*) {
    auto* parser = static_cast<Parser*>(self);
    parser->guarded([&] { parser->end(); });
  }
  static void XMLCALL onText(void* self, const XML_Char* text, int length) {
    auto* parser = static_cast<Parser*>(self);
    // expat may split one stretch of text into several calls, hence the append. Text in a child
    // element lies one level deeper and is passed over: with textDepth 4, characters arriving at
    // depth 5 are not collected.
    if (parser->textDepth == parser->depth)
      parser->text.append(text, static_cast<std::size_t>(length));
  }

  void push(Context context) {
    contexts.push_back(context);
    ++depth;
  }

  // Collects the text directly inside the element just opened.
  void collectText() {
    // Must follow push, because textDepth takes the depth of the element just opened. There is one
    // buffer, so starting a collection discards the previous text.
    text.clear();
    textDepth = depth;
  }

  void start(const XML_Char* name, const XML_Char** attributes) {
    // Within a skipped element only the counters move and contexts stays as it was; end undoes
    // this step for step.
    if (ignoredDepth > 0) {
      ++ignoredDepth;
      ++depth;
      return;
    }
    const std::string_view tag = localName(name);
    switch (contexts.empty() ? Context::Document : contexts.back()) {
      case Context::Document:
        if (tag != "graphml")
          fail(line(), "not a GraphML file: the root element is <" + std::string(name) +
                           ">, not <graphml>");
        return push(Context::GraphMl);
      case Context::GraphMl:
        if (tag == "key")
          return startKey(attributes);
        if (tag == "graph") {
          // Several graphs below the root all fill level 0. The defaults are gathered afresh for
          // each, so keys standing between two graphs apply from the next one on.
          sawGraph = true;
          collectDefaults();
          return startGraph(0, attributes);
        }
        break;
      case Context::Key:
        if (tag == "default") {
          push(Context::KeyDefault);
          return collectText();
        }
        break;
      case Context::Graph:
        if (tag == "node")
          return startNode(attributes);
        if (tag == "edge")
          return startEdge(attributes);
        // The outermost graph's label is the title of the whole file.
        if (tag == "data" && graphLevels.size() == 1) {
          const Key* key = findKey(attributeOf(attributes, "key"));
          if (key && key->role == KeyRole::Label) {
            push(Context::GraphTitle);
            return collectText();
          }
        }
        break;
      case Context::Node:
        if (tag == "data")
          return startData(attributes);
        if (tag == "graph") {
          OpenElement& node = openElements.back();
          // A negative level means that the node has no nested graph yet. A second <graph> in the
          // same node adds to the level of the first.
          int nested = description.nodes[static_cast<std::size_t>(node.index)].nestedLevel;
          if (nested < 0)
            nested = description.addNestedLevel(node.index);
          return startGraph(nested, attributes);
        }
        break;
      case Context::Edge:
        if (tag == "data")
          return startData(attributes);
        break;
      case Context::Data:
        // Data with a known role is plain text and its child elements are skipped; any other is
        // looked through for graphics. The depth starts at 0, so its direct children are at
        // graphicsDepth 1.
        if (dataRole == KeyRole::Other) {
          push(Context::Graphics);
          graphicsDepth = 0;
          return startGraphics(tag, attributes);
        }
        break;
      case Context::Graphics:
        push(Context::Graphics);
        return startGraphics(tag, attributes);
      case Context::KeyDefault:
      case Context::GraphTitle:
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
    // The handlers below run before the pop, because currentValues and ownerIsNode search the
    // stack while the element is still on it.
    const Context context = contexts.back();
    switch (context) {
      case Context::KeyDefault:
        // The last key is the one being read, as a <default> is recognised only directly inside an
        // open <key>.
        keys.back().defaultValue = std::string(trimmed(text));
        break;
      case Context::GraphTitle:
        description.title = std::string(trimmed(text));
        break;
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
    // Ends the collection with its element, so text that follows in the parent is not appended.
    if (textDepth == depth)
      textDepth = -1;
    contexts.pop_back();
    --depth;
  }

  void startKey(const XML_Char** attributes) {
    Key key;
    const char* id = attributeOf(attributes, "id");
    const char* name = attributeOf(attributes, "attr.name");
    const char* forWhat = attributeOf(attributes, "for");
    key.id = id ? id : "";
    key.role = name ? roleOfAttributeName(name) : KeyRole::Other;
    key.forWhat = forWhat ? forWhat : "";
    keys.push_back(std::move(key));
    push(Context::Key);
  }

  const Key* findKey(const char* id) const {
    if (!id)
      return nullptr;
    // If two keys share an id, the first one declared is used.
    for (const Key& key : keys)
      if (key.id == id)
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

  void startGraph(int level, const XML_Char**) {
    // With 500 graphs open, the next one is refused.
    if (static_cast<int>(graphLevels.size()) >= maximumNestingDepth)
      fail(line(), "graphs are nested more than " + std::to_string(maximumNestingDepth) + " deep");
    graphLevels.push_back(level);
    push(Context::Graph);
  }

  void startNode(const XML_Char** attributes) {
    const int nodeLine = line();
    const char* idText = attributeOf(attributes, "id");
    if (!idText || !*idText)
      fail(nodeLine, "a <node> has no id");
    const std::string_view id(idText);
    const auto found = nodeIndexById.find(id);
    if (found != nodeIndexById.end()) {
      const auto& first = description.nodes[static_cast<std::size_t>(found->second)];
      // An id that belongs to a node still open is reported as nesting in itself, which tells more
      // than the plain duplicate message. Both cases end the reading.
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
    // Pushed before the children arrive, so that their data finds this record at the back, and
    // taken off again by endNode.
    openElements.push_back({index, DataValues()});
    push(Context::Node);
  }

  bool isOpenAncestor(int index) const {
    for (const OpenElement& open : openElements)
      if (open.index == index)
        return true;
    return false;
  }

  void startEdge(const XML_Char** attributes) {
    const int edgeLine = line();
    const char* sourceId = attributeOf(attributes, "source");
    const char* targetId = attributeOf(attributes, "target");
    const int source = knownNode(sourceId);
    const int target = knownNode(targetId);
    const int index = description.addEdge(source, target, edgeLine);
    // Both names are stored even if one end is known, as resolveEdges looks up both again. A
    // missing attribute becomes an empty string, which endIndex reports as an absent end.
    if (source < 0 || target < 0)
      pendingEdges.push_back({index, sourceId ? sourceId : "", targetId ? targetId : ""});
    // A single record is enough: inside an edge only <data> is followed, so edges do not nest.
    // Assigning a new DataValues clears what the previous edge left.
    openEdge = {index, DataValues()};
    push(Context::Edge);
  }

  int knownNode(const char* id) const {
    if (!id)
      return -1;
    const auto found = nodeIndexById.find(std::string_view(id));
    return found == nodeIndexById.end() ? -1 : found->second;
  }

  // Searches from the top of the stack because Data and Graphics contexts lie above the owner. The
  // innermost node or edge gets the values, so data in a nested node does not reach its parent.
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

  void startData(const XML_Char** attributes) {
    const Key* key = findKey(attributeOf(attributes, "key"));
    // A missing or undeclared key counts as Other, so graphics under it are still found.
    dataRole = key ? key->role : KeyRole::Other;
    dataLine = line();
    push(Context::Data);
    if (dataRole != KeyRole::Other)
      collectText();
    // Clears the marks of an earlier <data>, so that its depths cannot match elements of this one.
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
    // A text that is not a number leaves the field as it was, so a key default can still fill it
    // when the element closes.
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
      case KeyRole::Color:
        values.color = std::string(value);
        values.colorLine = dataLine;
        return;
      case KeyRole::Other:
        return;
    }
  }

  // The yFiles graphics inside a <data>. A group node has several realizers (open and closed);
  // only the one named by Realizers' "active" attribute counts.
  void startGraphics(std::string_view tag, const XML_Char** attributes) {
    ++graphicsDepth;
    if (tag == "Realizers") {
      realizersDepth = graphicsDepth;
      const std::optional<double> active = parseNumber(attributeOr(attributes, "active", "0"));
      activeRealizer = active ? static_cast<int>(*active) : 0;
      // Starts one below zero because the index is raised before it is compared: the first child
      // becomes 0, which is also the active one when the attribute is missing.
      realizerIndex = -1;
      return;
    }
    // With Realizers at depth 2, each element at depth 3 is a realizer. Without it, only a direct
    // child of <data> can be one.
    const bool realizerSlot = realizersDepth >= 0 ? graphicsDepth == realizersDepth + 1
                                                  : graphicsDepth == 1 && realizerDepth < 0;
    if (realizerSlot) {
      // The index advances for inactive realizers too. Returning here leaves realizerDepth at -1,
      // which makes the check below pass over everything inside them.
      if (realizersDepth >= 0 && ++realizerIndex != activeRealizer)
        return;
      // This element merely wraps the Realizers, so it must not be taken for a realizer itself.
      if (tag == "ProxyAutoBoundsNode")
        return;
      return startRealizer(tag, attributes);
    }
    if (realizerDepth < 0)
      return;
    // With no open path, pathDepth + 1 is 0, which cannot match, as graphicsDepth is at least 1
    // here.
    if (graphicsDepth == pathDepth + 1 && tag == "Point")
      return readPoint(attributes);
    // Only direct children of the realizer are read; elements nested deeper, such as those inside
    // a label, are left alone.
    if (graphicsDepth != realizerDepth + 1)
      return;
    if (ownerIsNode())
      readNodeGraphics(tag, attributes);
    else
      readEdgeGraphics(tag, attributes);
  }

  void endGraphics() {
    // Each mark is compared with the depth of the closing element, so the depth may be lowered
    // only after all four checks.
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

  static const char* attributeOr(const XML_Char** attributes, const char* name,
                                 const char* fallback) {
    const char* value = attributeOf(attributes, name);
    return value ? value : fallback;
  }

  // A missing attribute passes silently, one that is not a number gives a warning; both return
  // nothing.
  std::optional<Located<double>> numberAttribute(const XML_Char** attributes, const char* name) {
    const char* value = attributeOf(attributes, name);
    if (!value)
      return std::nullopt;
    const std::optional<double> number = parseNumber(value);
    if (!number) {
      warn(line(), std::string(name) + " '" + value + "' is not a number; it is left out");
      return std::nullopt;
    }
    return Located<double>{*number, line()};
  }

  void startRealizer(std::string_view tag, const XML_Char** attributes) {
    realizerDepth = graphicsDepth;
    DataValues& values = currentValues();
    values.sawRealizer = true;
    values.graphicsLine = line();
    // A first choice from the element's name and configuration; a Shape child read later replaces
    // it, even with an empty shape.
    values.shape = shapeOfRealizer(tag, attributeOr(attributes, "configuration", ""));
    values.bezier = tag == "BezierEdge";
  }

  void readNodeGraphics(std::string_view tag, const XML_Char** attributes) {
    DataValues& values = currentValues();
    if (tag == "Geometry") {
      // These describe the upper left corner and the box as the editor states them; endNode turns
      // them into a centre.
      values.left = numberAttribute(attributes, "x");
      values.top = numberAttribute(attributes, "y");
      values.boxWidth = numberAttribute(attributes, "width");
      values.boxHeight = numberAttribute(attributes, "height");
    } else if (tag == "Fill") {
      if (const char* color = attributeOf(attributes, "color"))
        values.fill = color;
      values.fillTransparent = std::strcmp(attributeOr(attributes, "transparent", ""), "true") == 0;
    } else if (tag == "BorderStyle") {
      if (const char* color = attributeOf(attributes, "color"))
        values.borderColor = color;
      // Kept apart from the width, so that endNode can let it override whatever width the file
      // gives.
      values.borderHidden = isFalse(attributeOf(attributes, "hasColor"));
      values.borderWidth = numberAttribute(attributes, "width");
      values.borderStyle = lineStyleOfYFilesType(attributeOr(attributes, "type", ""));
    } else if (tag == "Shape") {
      values.shape = shapeOfYFilesShape(attributeOr(attributes, "type", ""));
    } else if (tag == "NodeLabel") {
      startLabel(attributes);
    }
  }

  void readEdgeGraphics(std::string_view tag, const XML_Char** attributes) {
    DataValues& values = currentValues();
    if (tag == "Path") {
      // Marks where the path lies, so that startGraphics accepts the Point elements directly below
      // it.
      pathDepth = graphicsDepth;
      // A port that is missing or not a number counts as 0, the centre of its node. One that is
      // inf or nan also counts as 0 but spoils the route.
      auto port = [&](const char* name) {
        const auto value = numberAttribute(attributes, name);
        if (value && !std::isfinite(value->value))
          values.routeInvalid = true;
        return value && std::isfinite(value->value) ? value->value : 0.0;
      };
      values.sourcePortX = port("sx");
      values.sourcePortY = port("sy");
      values.targetPortX = port("tx");
      values.targetPortY = port("ty");
    } else if (tag == "LineStyle") {
      if (const char* color = attributeOf(attributes, "color"))
        values.fill = color;
      values.borderWidth = numberAttribute(attributes, "width");
      values.borderStyle = lineStyleOfYFilesType(attributeOr(attributes, "type", ""));
    } else if (tag == "Arrows") {
      // An absent attribute leaves the arrow empty, which says something different from "none".
      if (const char* source = attributeOf(attributes, "source"))
        values.sourceArrow = arrowOfYFilesArrow(source);
      if (const char* target = attributeOf(attributes, "target"))
        values.targetArrow = arrowOfYFilesArrow(target);
    } else if (tag == "EdgeLabel") {
      startLabel(attributes);
    }
  }

  void readPoint(const XML_Char** attributes) {
    DataValues& values = currentValues();
    const auto x = numberAttribute(attributes, "x");
    const auto y = numberAttribute(attributes, "y");
    // Leaving out just the bad bend would alter the course of the line, so the whole route is
    // marked instead.
    if (!x || !y || !isSaneCoordinate(x->value) || !isSaneCoordinate(y->value)) {
      values.routeInvalid = true;
      return;
    }
    // The editor's y axis points down the screen; the drawing's points up.
    values.points.push_back(upwards(x->value, y->value));
  }

  void startLabel(const XML_Char** attributes) {
    labelDepth = graphicsDepth;
    // The label's settings wait in members until endLabel, because its text arrives only after
    // this tag. Hidden labels are read as well, since the first may supply the font.
    labelShown = !isFalse(attributeOf(attributes, "hasText")) &&
                 !isFalse(attributeOf(attributes, "visible"));
    labelFontSize = numberAttribute(attributes, "fontSize");
    const char* color = attributeOf(attributes, "textColor");
    labelColor = color ? std::optional<std::string>(color) : std::nullopt;
    // expat was created without namespace handling, so the attribute arrives with its prefix as
    // written.
    const char* space = attributeOf(attributes, "xml:space");
    labelPreserved = space && std::strcmp(space, "preserve") == 0;
    collectText();
  }

  // Every shown label of the realizer counts, one after the other: a group's title and its
  // description, an entity's name and its attributes. The first shown one gives the font; a
  // realizer without one takes it from its first label.
  void endLabel() {
    // Text the file says is exact stays so, but for a label of white space alone; text that
    // was indented with the markup loses the indentation.
    const std::string_view label = labelPreserved && !trimmed(text).empty() ? text : trimmed(text);
    DataValues& values = currentValues();
    const bool shown = labelShown && !label.empty();
    // A hidden first label sets the font for the time being and the first shown one replaces it:
    // hidden at 12, shown at 14, shown at 10 gives 14.
    if ((shown && values.graphicsLabel.empty()) || !values.labelStyleSeen) {
      values.fontSize = labelFontSize;
      values.labelColor = labelColor;
      values.labelStyleSeen = true;
    }
    if (!shown)
      return;
    if (!values.graphicsLabel.empty())
      values.graphicsLabel += '\n';
    values.graphicsLabel += label;
  }

  // A point of the editor, whose y axis points down the screen, in the drawing's (y up); 0 stays
  // 0, not -0.
  static orv::Coord upwards(double x, double y) {
    return orv::Coord(static_cast<float>(x), static_cast<float>(-y) + 0.0f);
  }

  static bool isSaneCoordinate(double value) {
    return std::isfinite(value) && std::abs(value) <= largestCoordinate;
  }

  // Called when the element closes, so its own data is already in and wins over any default. If
  // two keys of one role have defaults, the first declared is used.
  void applyDefaults(DataValues& values, const std::vector<const Key*>& defaults) {
    for (const Key* key : defaults) {
      const std::string_view value = *key->defaultValue;
      // Parsed for every role, but only numeric fields use it; a numeric key whose default is no
      // number fills nothing and gives no warning.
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
        case KeyRole::Other:
          break;
      }
    }
  }

  // "node 'a'" or "edge a->b", for messages about one element.
  std::string nodeName(const HierarchyDescription::Node& node) const {
    return "node '" + node.id + "'";
  }

  // A coordinate that is not finite or beyond any drawing: refused, there is no default for
  // where the author put the node.
  double coordinate(const Located<double>& value, const std::string& element, const char* what) {
    if (!isSaneCoordinate(value.value))
      fail(value.line,
           element + ": " + what + " " + numberText(value.value) +
               (std::isfinite(value.value) ? " is beyond any drawing" : " is not a finite number"));
    return value.value;
  }

  static std::string numberText(double value) {
    // nan and inf are spelled out here so that they do not depend on the C library's printf. Other
    // values get six significant digits: 2500000000 is shown as 2.5e+09.
    if (std::isnan(value))
      return "nan";
    if (std::isinf(value))
      return value > 0 ? "inf" : "-inf";
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
  }

  // A length with a default (a size, a width): a bad one is left out with a warning.
  std::optional<double> length(const std::optional<Located<double>>& value,
                               const std::string& element, const char* what, double largest,
                               bool zeroAllowed) {
    if (!value)
      return std::nullopt;
    const double number = value->value;
    // A border or line may be 0 wide, a node or font may not, hence zeroAllowed. A value exactly
    // at the largest is still accepted.
    if (std::isfinite(number) && number <= largest && (number > 0 || (zeroAllowed && number == 0)))
      return number;
    warn(value->line, element + ": " + what + " " + numberText(number) +
                          " is not a usable length; the default is used");
    return std::nullopt;
  }

  std::optional<orv::Color> color(const std::optional<std::string>& text, int atLine,
                                  const std::string& element, const char* what) {
    // An empty text counts as no colour given and causes no warning, unlike one that cannot be
    // parsed.
    if (!text || text->empty())
      return std::nullopt;
    const std::optional<orv::Color> parsed = parseColor(QString::fromStdString(*text));
    if (!parsed)
      warn(atLine, element + ": " + what + " '" + *text + "' is not a colour; the default is used");
    return parsed;
  }

  void endNode() {
    OpenElement open = std::move(openElements.back());
    openElements.pop_back();
    DataValues& values = open.values;
    // Merged before the checks below, so defaults go through the same limits as values written in
    // the node.
    applyDefaults(values, nodeDefaults);
    HierarchyDescription::Node& node = description.nodes[static_cast<std::size_t>(open.index)];
    const std::string element = nodeName(node);
    const int atLine = values.graphicsLine ? values.graphicsLine : node.line;

    std::optional<double> width = length(values.width, element, "width", largestCoordinate, false);
    std::optional<double> height =
        length(values.height, element, "height", largestCoordinate, false);
    const std::optional<double> side =
        length(values.size, element, "size", largestCoordinate, false);
    const std::optional<double> boxWidth =
        length(values.boxWidth, element, "width", largestCoordinate, false);
    const std::optional<double> boxHeight =
        length(values.boxHeight, element, "height", largestCoordinate, false);
    // A complete pair of width and height data comes first, then size as a square, then the box of
    // the graphics. With a width of 40 alone and a size of 30, the node becomes 30 by 30.
    if (width && height)
      node.size = orv::Size(static_cast<float>(*width), static_cast<float>(*height), 1);
    else if (side)
      node.size = orv::Size(static_cast<float>(*side), static_cast<float>(*side), 1);
    else if (boxWidth && boxHeight)
      node.size = orv::Size(static_cast<float>(*boxWidth), static_cast<float>(*boxHeight), 1);

    // Both coordinates are needed from one source; a lone x falls through to the corner of the
    // graphics.
    if (values.x && values.y) {
      node.position = orv::Coord(static_cast<float>(coordinate(*values.x, element, "x")),
                                 static_cast<float>(coordinate(*values.y, element, "y")));
    } else if (values.left && values.top) {
      // The editor gives the top-left corner with its y axis down the screen; the drawing
      // takes the centre with its y axis up. In double, so that a corner written from a centre
      // gives that centre back.
      const double left = coordinate(*values.left, element, "x");
      const double top = coordinate(*values.top, element, "y");
      // A corner at (10, 20) with a 30 by 40 box gives (25, 40) in the editor's axes and (25, -40)
      // in the drawing. Without a usable box size the corner itself serves as the centre.
      node.position = upwards(left + boxWidth.value_or(0) / 2, top + boxHeight.value_or(0) / 2);
    }

    node.color = color(values.color, values.colorLine, element, "colour");
    // The three components count only together, and only if no colour text could be used.
    if (!node.color && values.red && values.green && values.blue)
      node.color =
          orv::Color(clampComponent(values.red->value), clampComponent(values.green->value),
                     clampComponent(values.blue->value));
    // A transparent fill keeps its red, green and blue, or white if it has none, and gets alpha 0.
    // The node therefore has a colour, just an invisible one.
    if (!node.color && (values.fill || values.fillTransparent)) {
      node.color = color(values.fill, atLine, element, "fill");
      if (values.fillTransparent)
        node.color =
            orv::Color(node.color ? node.color->getR() : 255, node.color ? node.color->getG() : 255,
                       node.color ? node.color->getB() : 255, 0);
    }
    // A label from <data> wins even when it is empty, and it also keeps labelHidden false.
    if (values.label)
      node.label = *values.label;
    else
      node.label = std::move(values.graphicsLabel);
    // A realizer without a shown label is a node its author left without text.
    node.labelHidden = !values.label && values.sawRealizer && node.label.empty();

    // styled() is reached only for nodes that had graphics; the others carry just position, size,
    // colour and label.
    if (!values.sawRealizer)
      return;
    auto& style = node.styled();
    style.shape = std::move(values.shape);
    style.borderColor = color(values.borderColor, atLine, element, "border colour");
    style.borderWidth =
        length(values.borderWidth, element, "border width", largestCoordinate, true);
    // -1 stands for a hidden border. length() does not let a negative width through, so the value
    // cannot come from the file, and setting it last overrides any width given.
    if (values.borderHidden)
      style.borderWidth = -1;
    style.borderStyle = std::move(values.borderStyle);
    style.fontSize = length(values.fontSize, element, "font size", largestFontSize, false);
    style.labelColor = color(values.labelColor, atLine, element, "text colour");
  }

  void endEdge() {
    DataValues& values = openEdge.values;
    applyDefaults(values, edgeDefaults);
    auto& edge = description.edges[static_cast<std::size_t>(openEdge.index)];
    // Messages identify an edge by its line, as its id is not read.
    const std::string element = "the edge of line " + std::to_string(edge.line);
    const int atLine = values.graphicsLine ? values.graphicsLine : edge.line;
    edge.color = color(values.color, values.colorLine, element, "colour");
    if (!edge.color)
      edge.color = color(values.fill, atLine, element, "line colour");
    // An edge with neither a label nor graphics ends here with only its colour; a label from
    // <data> alone is enough to get a style.
    if (!values.label && !values.sawRealizer)
      return;
    auto& style = edge.styled();
    if (values.label)
      style.label = *values.label;
    else
      style.label = std::move(values.graphicsLabel);
    style.width = length(values.borderWidth, element, "line width", largestCoordinate, true);
    style.lineStyle = std::move(values.borderStyle);
    style.sourceArrow = std::move(values.sourceArrow);
    style.targetArrow = std::move(values.targetArrow);
    style.fontSize = length(values.fontSize, element, "font size", largestFontSize, false);
    style.labelColor = color(values.labelColor, atLine, element, "text colour");
    if (values.routeInvalid) {
      warn(atLine, element +
                       ": its route has a point that is not a finite coordinate; it is "
                       "drawn straight");
    } else {
      // A port at (0, 0) is the centre of the node, so it would add no useful bend.
      const bool sourcePort = values.sourcePortX != 0 || values.sourcePortY != 0;
      const bool targetPort = values.targetPortX != 0 || values.targetPortY != 0;
      // A chain of cubic curves has 3n + 1 points including both ends, so the file must supply 3n
      // - 1: 2 points make one curve, 5 make two. Both ends must then be added even when their
      // ports are zero.
      const bool bezier = values.bezier && values.points.size() % 3 == 2;
      if (sourcePort || targetPort || bezier || !values.points.empty())
        route(style, values, sourcePort || bezier, targetPort || bezier, bezier);
    }
  }

  // The route with the ports, which are relative to the end nodes' centres; ends declared
  // after the edge are found later.
  void route(HierarchyDescription::EdgeStyle& style, const DataValues& values, bool withSource,
             bool withTarget, bool bezier) {
    style.bends = values.points;
    style.spline = bezier;
    // Only noted here, because an end may not be known yet. The y offsets change sign to fit the
    // drawing's upward axis.
    if (withSource || withTarget)
      portRoutes.push_back({openEdge.index, withSource, withTarget, values.sourcePortX,
                            -values.sourcePortY, values.targetPortX, -values.targetPortY});
  }

  static unsigned char clampComponent(double value) {
    // Written as a negation so that nan, which fails every comparison, also becomes 0. Fractions
    // are cut off: 127.9 gives 127.
    if (!(value > 0))
      return 0;
    if (value > 255)
      return 255;
    return static_cast<unsigned char>(value);
  }

  void resolveEdges() {
    // Must come before the ports are handled, as that loop uses source and target to index the
    // nodes and they may be -1 until now.
    for (const PendingEdge& pending : pendingEdges) {
      auto& edge = description.edges[static_cast<std::size_t>(pending.index)];
      edge.source = endIndex(pending.source, "source", edge.line);
      edge.target = endIndex(pending.target, "target", edge.line);
    }
    for (const PortRoute& ports : portRoutes) {
      auto& edge = description.edges[static_cast<std::size_t>(ports.edge)];
      auto& style = edge.styled();
      // Positions are final here, since every node element has closed.
      const auto& source = description.nodes[static_cast<std::size_t>(edge.source)];
      const auto& target = description.nodes[static_cast<std::size_t>(edge.target)];
      // Ports of an end without a position have nothing to be relative to.
      if (ports.withSource && source.position)
        style.bends.insert(style.bends.begin(),
                           offset(*source.position, ports.sourceX, ports.sourceY));
      if (ports.withTarget && target.position)
        style.bends.push_back(offset(*target.position, ports.targetX, ports.targetY));
      // An end without a position adds no point, so 2 control points may end up as 3 in all. That
      // is no longer a valid chain of curves, and the points are kept as ordinary bends.
      if (style.spline && (style.bends.size() < 4 || style.bends.size() % 3 != 1))
        style.spline = false;
    }
  }

  static orv::Coord offset(const orv::Coord& centre, double x, double y) {
    return orv::Coord(static_cast<float>(centre.getX() + x), static_cast<float>(centre.getY() + y));
  }

  int endIndex(const std::string& id, const char* end, int edgeLine) {
    // An empty id covers a missing attribute as well as an empty one; a name that matches no node
    // gets the message below. Either ends the reading.
    if (id.empty())
      fail(edgeLine, std::string("an <edge> has no ") + end);
    const int found = knownNode(id.c_str());
    if (found < 0)
      fail(edgeLine, std::string("the edge's ") + end + " '" + id + "' is not a node of the file");
    return found;
  }

  struct OpenElement {
    // Points into description.nodes for an open node and into description.edges for openEdge.
    int index;
    DataValues values;
  };
  // An edge's ports, offsets from its ends' centres (y up), added to its route at the end.
  struct PortRoute {
    int edge;
    bool withSource, withTarget;
    double sourceX, sourceY, targetX, targetY;
  };

  std::string fileName;
  XML_Parser parser;
  // The first exception raised in a callback; once it is set, later callbacks do nothing.
  std::exception_ptr pendingError;
  HierarchyDescription description;
  bool sawGraph = false;

  std::vector<Context> contexts;
  // Counts every open element, skipped ones included, so it equals contexts.size() plus
  // ignoredDepth.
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
  // The level each open <graph> fills, outermost first; a new node goes to the one at the back.
  std::vector<int> graphLevels;
  // The nodes being read, outermost first; the edge being read.
  std::vector<OpenElement> openElements;
  OpenElement openEdge{-1, DataValues()};

  KeyRole dataRole = KeyRole::Other;
  int dataLine = 0;
  // Depths inside the graphics of a <data>, counted from it; -1 for none.
  int graphicsDepth = 0;
  int realizersDepth = -1;
  int activeRealizer = 0;
  // Counts the children of Realizers met so far, to be compared with activeRealizer.
  int realizerIndex = -1;
  int realizerDepth = -1;
  int pathDepth = -1;
  int labelDepth = -1;
  // This and the next three members describe the label being read: startLabel sets them all,
  // endLabel uses them.
  bool labelShown = true;
  bool labelPreserved = false;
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

// Each call gets a Parser of its own, so no keys, ids or errors carry over from one file to the
// next.
HierarchyDescription GraphMlReader::read(const QByteArray& content, const std::string& fileName) {
  return Parser(fileName).parse(content);
}

// Reads from the device's current position to its end, so the device must already be open for
// reading.
HierarchyDescription GraphMlReader::read(QIODevice* device, const std::string& fileName) {
  return Parser(fileName).parse(device);
}

}  // namespace navigator
