#include "files/GmlReader.h"

#include "files/ColorText.h"
#include "files/GraphFileError.h"
#include "files/GraphFileLimits.h"
#include "files/TextEncoding.h"
#include "files/YFilesLabel.h"
#include "files/YFilesStyle.h"

#include <orvel/Figure.h>
#include <orvel/NodeShape.h>
#include <orvel/ViewProperties.h>

#include <QString>
#include <QStringList>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <unordered_map>

namespace navigator {

namespace {

// Lists nested deeper than this are refused, so that the reader's recursion stays short: graphs
// nested as deep as they may be take two lists a level (node, graph) and, in the innermost, a
// few more for graphics and the points of a line.
constexpr int deepestLists = 2 * GraphFileLimits::deepestNesting + 8;

// One key and its value; a list's value is its entries.
struct Entry {
  std::string key;
  enum class Kind { Number, String, List } kind = Kind::Number;
  std::string text;
  double number = 0;
  std::vector<Entry> entries;
  int line = 0;

  const Entry* find(const char* name) const {
    for (const Entry& entry : entries)
      if (entry.key == name)
        return &entry;
    return nullptr;
  }
};

class Parser {
 public:
  Parser(const QByteArray& content, const std::string& fileName)
      : data(content.constData()), size(content.size()), fileName(fileName) {}

  Entry parseFile() {
    Entry file;
    file.kind = Entry::Kind::List;
    file.line = 1;
    parseEntries(file, 0);
    return file;
  }

 private:
  [[noreturn]] void fail(const std::string& reason) const {
    throw GraphFileError(fileName, line, reason);
  }

  void skipBlanks() {
    while (position < size) {
      const char c = data[position];
      if (c == '\n') {
        ++line;
        ++position;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++position;
      } else if (c == '#') {
        while (position < size && data[position] != '\n')
          ++position;
      } else {
        break;
      }
    }
  }

  // Entries until "]" (inside a list) or the end (at the top).
  void parseEntries(Entry& list, int depth) {
    if (depth > deepestLists)
      fail("lists nest more than " + std::to_string(deepestLists) + " deep (graphs may nest " +
           std::to_string(GraphFileLimits::deepestNesting) + " deep, which takes fewer)");
    while (true) {
      skipBlanks();
      if (position >= size) {
        if (depth > 0)
          fail("the list opened on line " + std::to_string(list.line) +
               " is not closed: the file ends first (is it cut short?)");
        return;
      }
      if (data[position] == ']') {
        if (depth == 0)
          fail("\"]\" closes no list");
        ++position;
        return;
      }
      list.entries.push_back(parseEntry(depth));
    }
  }

  Entry parseEntry(int depth) {
    Entry entry;
    entry.line = line;
    const qsizetype start = position;
    while (position < size &&
           (std::isalnum(static_cast<unsigned char>(data[position])) || data[position] == '_'))
      ++position;
    if (position == start || std::isdigit(static_cast<unsigned char>(data[start])))
      fail(std::string("a key (a word) was expected, found \"") + data[start] + "\"");
    entry.key.assign(data + start, static_cast<std::size_t>(position - start));
    skipBlanks();
    if (position >= size)
      fail("the key \"" + entry.key + "\" has no value: the file ends first (is it cut short?)");
    const char c = data[position];
    if (c == '[') {
      ++position;
      entry.kind = Entry::Kind::List;
      parseEntries(entry, depth + 1);
    } else if (c == '"') {
      entry.kind = Entry::Kind::String;
      const int opened = line;
      const qsizetype first = ++position;
      while (position < size && data[position] != '"') {
        line += data[position] == '\n';
        ++position;
      }
      if (position >= size) {
        line = opened;
        fail("the string of \"" + entry.key + "\" is not closed");
      }
      entry.text = decodeEntities(std::string(data + first, data + position));
      ++position;
    } else {
      const qsizetype first = position;
      while (position < size && !std::isspace(static_cast<unsigned char>(data[position])) &&
             data[position] != ']' && data[position] != '[')
        ++position;
      entry.text.assign(data + first, static_cast<std::size_t>(position - first));
      bool valid = false;
      entry.number = QString::fromStdString(entry.text).toDouble(&valid);
      if (!valid)
        fail("the value of \"" + entry.key + "\" is neither a number, a string nor a list: \"" +
             entry.text + "\"");
    }
    return entry;
  }

  // GML strings write '"', '&' and non-ASCII characters as HTML entities.
  static std::string decodeEntities(const std::string& text) {
    if (text.find('&') == std::string::npos)
      return text;
    static const std::unordered_map<std::string, std::string> named = {
        {"quot", "\""}, {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"apos", "'"}, {"nbsp", " "}};
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const std::size_t end = text[i] == '&' ? text.find(';', i) : std::string::npos;
      if (end == std::string::npos || end - i > 10) {
        result += text[i];
        continue;
      }
      const std::string name = text.substr(i + 1, end - i - 1);
      if (!name.empty() && name[0] == '#') {
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        const long code = std::strtol(name.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10);
        if (code > 0 && code < 0x110000) {
          const char32_t character = static_cast<char32_t>(code);
          result += QString::fromUcs4(&character, 1).toStdString();
        }
      } else if (const auto found = named.find(name); found != named.end()) {
        result += found->second;
      } else {
        result += text.substr(i, end - i + 1);
        i = end;
        continue;
      }
      i = end;
    }
    return result;
  }

  const char* data;
  qsizetype size;
  qsizetype position = 0;
  int line = 1;
  const std::string& fileName;
};

class Builder {
 public:
  Builder(const std::string& fileName) : fileName(fileName) {}

  HierarchyDescription build(const Entry& file) {
    const Entry* graph = file.find("graph");
    if (!graph || graph->kind != Entry::Kind::List)
      throw GraphFileError(fileName, 0, "not a GML file: it has no \"graph [ ... ]\" list");
    directed = number(*graph, "directed", "graph").value_or(0) != 0;
    if (const Entry* label = graph->find("label"))
      description.title = label->text;
    collect(*graph, nullptr);
    if (nodes.empty())
      throw GraphFileError(fileName, graph->line, "the graph is empty: it has no nodes");
    placeGroups();
    // Nodes go to the description level by level, so that each owner comes before its level.
    addMembers(nullptr, 0);
    for (const auto& [edge, line] : edges)
      addEdge(*edge, line);
    return std::move(description);
  }

 private:
  struct NodeEntry {
    const Entry* entry;
    std::string id;
    // The node whose graph list holds this one, or the group of its gid; nullptr at the top.
    NodeEntry* parent = nullptr;
    std::string groupId;
    bool group = false;
    int index = -1;
    // How many groups hold it; see placeInLevels.
    int level = -1;
  };

  [[noreturn]] void refuse(int line, const std::string& reason) const {
    throw GraphFileError(fileName, line, reason);
  }

  std::optional<double> number(const Entry& list, const char* key,
                               const std::string& element) const {
    const Entry* entry = list.find(key);
    if (!entry)
      return std::nullopt;
    if (entry->kind != Entry::Kind::Number)
      refuse(entry->line, element + ": \"" + key + "\" must be a number");
    if (!GraphFileLimits::isUsableCoordinate(entry->number))
      refuse(entry->line,
             element + ": \"" + key + "\" " + entry->text + " is not a finite number within ±1e9");
    return entry->number;
  }

  // A length (a size, a width, a font size): one the drawing cannot use (zero where zero means
  // nothing, or too small) is left out with a warning, and the default stands.
  std::optional<double> length(const Entry& list, const char* key, const std::string& element,
                               GraphFileLimits::Length kind) const {
    const std::optional<double> value = number(list, key, element);
    if (!value)
      return std::nullopt;
    if (*value < 0)
      refuse(list.find(key)->line,
             element + ": \"" + key + "\" " + list.find(key)->text + " is negative");
    if (GraphFileLimits::isUsable(kind, *value))
      return value;
    GraphFileError::warn(fileName, list.find(key)->line,
                         element + ": \"" + key + "\" " + list.find(key)->text +
                             " is not a usable length; the default is used");
    return std::nullopt;
  }

  std::string text(const Entry& list, const char* key) const {
    const Entry* entry = list.find(key);
    return entry ? entry->text : std::string();
  }

  std::string idOf(const Entry& entry, const char* key) const {
    const Entry* id = entry.find(key);
    return id && id->kind != Entry::Kind::List ? id->text : std::string();
  }

  void collect(const Entry& graph, NodeEntry* owner) {
    for (const Entry& entry : graph.entries) {
      if (entry.kind != Entry::Kind::List)
        continue;
      if (entry.key == "node") {
        NodeEntry record;
        record.entry = &entry;
        record.id = idOf(entry, "id");
        if (record.id.empty())
          refuse(entry.line, "a node has no \"id\"");
        record.parent = owner;
        record.groupId = idOf(entry, "gid");
        record.group = number(entry, "isGroup", "node " + record.id).value_or(0) != 0;
        nodes.push_back(std::make_unique<NodeEntry>(record));
        NodeEntry* stored = nodes.back().get();
        if (!byId.emplace(record.id, stored).second)
          refuse(entry.line, "the node id \"" + record.id + "\" is used twice");
        if (const Entry* nested = entry.find("graph");
            nested && nested->kind == Entry::Kind::List) {
          stored->group = true;
          collect(*nested, stored);
        }
      } else if (entry.key == "edge") {
        edges.emplace_back(&entry, entry.line);
      }
    }
  }

  // A gid names the group a node belongs to; groups must exist and must not hold themselves.
  void placeGroups() {
    for (const auto& node : nodes) {
      if (node->groupId.empty())
        continue;
      const auto group = byId.find(node->groupId);
      if (group == byId.end())
        refuse(node->entry->line,
               "node " + node->id + ": its group \"" + node->groupId + "\" is no node");
      group->second->group = true;
      node->parent = group->second;
    }
    placeInLevels();
    for (const auto& node : nodes)
      children[node->parent].push_back(node.get());
  }

  // Each node's level, from its chain of groups: a walk up stops at the first group whose level
  // is known, so that every node is passed once however long the chains, and a walk that meets
  // itself is a cycle.
  void placeInLevels() {
    constexpr int onTheWay = -2;
    std::vector<NodeEntry*> walked;
    for (const auto& first : nodes) {
      walked.clear();
      NodeEntry* at = first.get();
      while (at && at->level == -1) {
        at->level = onTheWay;
        walked.push_back(at);
        at = at->parent;
      }
      if (at && at->level == onTheWay)
        refuse(at->entry->line, "node " + at->id + " is nested in itself (through gid)");
      int depth = at ? at->level : -1;
      for (auto node = walked.rbegin(); node != walked.rend(); ++node) {
        (*node)->level = ++depth;
        // A group holds a level of its own, empty or not.
        if (depth + ((*node)->group ? 1 : 0) >= GraphFileLimits::deepestNesting)
          refuse((*node)->entry->line, GraphFileLimits::nestingRefusal());
      }
    }
  }

  void addMembers(const NodeEntry* owner, int level) {
    const auto found = children.find(owner);
    if (found == children.end())
      return;
    for (NodeEntry* node : found->second) {
      node->index = description.addNode(level, node->id, node->entry->line);
      readNode(*node);
      if (node->group)
        addMembers(node, description.addNestedLevel(node->index));
    }
  }

  // The first label an element shows: of several LabelGraphics, those with "visible 0" or
  // "fontSize 0" are drawn by no editor. Null when it shows none although it has some.
  const Entry* shownLabel(const Entry& element, const std::string& name, bool& hidden) const {
    hidden = false;
    bool any = false;
    for (const Entry& label : element.entries) {
      if (label.key != "LabelGraphics" || label.kind != Entry::Kind::List)
        continue;
      any = true;
      const auto size = number(label, "fontSize", name);
      if (number(label, "visible", name).value_or(1) != 0 && size.value_or(1) != 0)
        return &label;
    }
    hidden = any;
    return nullptr;
  }

  void readNode(const NodeEntry& node) {
    auto& record = description.nodes[static_cast<std::size_t>(node.index)];
    const std::string element = "node " + node.id;
    record.label = text(*node.entry, "label");
    bool labelHidden = false;
    const Entry* label = shownLabel(*node.entry, element, labelHidden);
    if (label) {
      if (label->find("text"))
        record.label = text(*label, "text");
      record.styled().fontSize =
          length(*label, "fontSize", element, GraphFileLimits::Length::FontSize);
      record.styled().labelColor = parseColor(QString::fromStdString(text(*label, "fontColor")));
    }
    const Entry* graphics = node.entry->find("graphics");
    // A node whose author gave it an empty label, or drew it without one, shows no text: no
    // label is made from its id. A bare node of a data file keeps its id as its label.
    if (labelHidden || (record.label.empty() && (node.entry->find("label") || graphics))) {
      record.label.clear();
      record.labelHidden = true;
    }
    // A label the editor drew is drawn as it drew it, whole; a group's is its title.
    if (label && !node.group && !record.label.empty())
      record.styled().figure = labelFigure(record, label);
    if (!graphics)
      return;
    const auto x = number(*graphics, "x", element);
    const auto y = number(*graphics, "y", element);
    if (x && y)
      record.position = orv::Coord(static_cast<float>(*x), static_cast<float>(-*y));
    const auto w = length(*graphics, "w", element, GraphFileLimits::Length::Size);
    const auto h = length(*graphics, "h", element, GraphFileLimits::Length::Size);
    if (w && h)
      record.size = orv::Size(static_cast<float>(*w), static_cast<float>(*h), 1);
    record.styled().shape = YFilesStyle::nodeShape(text(*graphics, "type"));
    record.color = parseColor(QString::fromStdString(text(*graphics, "fill")));
    record.styled().borderColor = parseColor(QString::fromStdString(text(*graphics, "outline")));
    record.styled().borderWidth =
        length(*graphics, "outlineWidth", element, GraphFileLimits::Length::LineWidth);
    if (!record.styled().borderWidth)
      record.styled().borderWidth =
          length(*graphics, "width", element, GraphFileLimits::Length::LineWidth);
    if (number(*graphics, "hasOutline", element).value_or(1) == 0)
      record.styled().borderWidth = -1.0;
    record.styled().borderStyle = YFilesStyle::lineStyle(text(*graphics, "outlineStyle"));
    if (number(*graphics, "hasFill", element).value_or(1) == 0)
      drawOutlineOnly(record);
  }

  // A node's label as the editor draws it, in the font of its LabelGraphics (if any): the file
  // gives it no box, so its text's own size is its box, centred on the node, and the text
  // overflows the node rather than being cut.
  orv::Figure labelFigure(HierarchyDescription::Node& record, const Entry* label) const {
    const auto& style = record.styled();
    YFilesLabel drawn;
    drawn.text = record.label;
    const std::string family = label ? text(*label, "fontName") : std::string();
    drawn.setFont(family.empty() ? "Dialog" : family, style.fontSize.value_or(12),
                  label ? text(*label, "fontStyle") : std::string(), false);
    drawn.textColor = style.labelColor.value_or(orv::Color(0, 0, 0));
    drawn.sizeToText();
    drawn.x = -drawn.width / 2;
    drawn.y = -drawn.height / 2;
    return YFilesLabel::figure({drawn}, orv::Coord());
  }

  // A node without a fill shows what lies behind it through its outline, and keeps its label:
  // its figure is the outline and the text, drawn over whatever is beneath. Its colour stays
  // opaque, so that it fades as any node does.
  void drawOutlineOnly(HierarchyDescription::Node& record) {
    auto& style = record.styled();
    std::vector<orv::FigurePrimitive> primitives;
    const orv::Size size = record.size.value_or(orv::Size(30, 30, 1));
    const orv::NodeShape shape(orv::NodeShape::kindNamed(style.shape), orv::Coord(), size, 0);
    orv::FigurePrimitive outline;
    outline.kind = orv::FigurePrimitive::Kind::Polygon;
    shape.localOutline(outline.points);
    outline.pen.color = style.borderColor.value_or(orv::Color(0, 0, 0));
    outline.pen.width = style.borderWidth.value_or(1);
    if (outline.pen.width < 0)
      outline.pen.style = orv::FigurePen::Style::Invisible;
    else if (style.borderStyle == orv::LINE_STYLE_DASHED)
      outline.pen.style = orv::FigurePen::Style::Dashed;
    else if (style.borderStyle == orv::LINE_STYLE_DOTTED)
      outline.pen.style = orv::FigurePen::Style::Dotted;
    primitives.push_back(std::move(outline));
    // The label, made before from its LabelGraphics or now, goes over the outline.
    const orv::Figure label = style.figure.isEmpty() && !record.label.empty()
                                  ? labelFigure(record, nullptr)
                                  : style.figure;
    if (!label.isEmpty())
      primitives.insert(primitives.end(), label.primitives().begin(), label.primitives().end());
    style.figure = orv::Figure(std::move(primitives), orv::Figure::Scope::Whole);
    record.color = orv::Color(255, 255, 255);
  }

  void addEdge(const Entry& entry, int line) {
    const std::string sourceId = idOf(entry, "source");
    const std::string targetId = idOf(entry, "target");
    const auto source = byId.find(sourceId);
    const auto target = byId.find(targetId);
    if (source == byId.end())
      refuse(line, "an edge's source \"" + sourceId + "\" is no node");
    if (target == byId.end())
      refuse(line, "an edge's target \"" + targetId + "\" is no node");
    const int index = description.addEdge(source->second->index, target->second->index, line);
    auto& edge = description.edges[static_cast<std::size_t>(index)];
    auto& record = edge.styled();
    const std::string element = "edge " + sourceId + " -> " + targetId;
    record.label = text(entry, "label");
    bool labelHidden = false;
    if (const Entry* label = shownLabel(entry, element, labelHidden)) {
      if (label->find("text"))
        record.label = text(*label, "text");
      record.fontSize = length(*label, "fontSize", element, GraphFileLimits::Length::FontSize);
      record.labelColor = parseColor(QString::fromStdString(text(*label, "fontColor")));
    }
    if (labelHidden)
      record.label.clear();
    record.targetArrow = directed ? orv::ARROW_NORMAL : orv::ARROW_NONE;
    record.sourceArrow = orv::ARROW_NONE;
    const Entry* graphics = entry.find("graphics");
    if (!graphics)
      return;
    edge.color = parseColor(QString::fromStdString(text(*graphics, "fill")));
    record.width = length(*graphics, "width", element, GraphFileLimits::Length::LineWidth);
    record.lineStyle = YFilesStyle::lineStyle(text(*graphics, "style"));
    // Editors name each end's arrow; older files say which ends have one.
    const std::string ends = text(*graphics, "arrow");
    if (!ends.empty()) {
      record.targetArrow = ends == "last" || ends == "both" ? orv::ARROW_NORMAL : orv::ARROW_NONE;
      record.sourceArrow = ends == "first" || ends == "both" ? orv::ARROW_NORMAL : orv::ARROW_NONE;
    }
    if (graphics->find("targetArrow"))
      record.targetArrow = YFilesStyle::arrow(text(*graphics, "targetArrow"));
    if (graphics->find("sourceArrow"))
      record.sourceArrow = YFilesStyle::arrow(text(*graphics, "sourceArrow"));
    // The line's points run from the source's port to the target's; the route lies between.
    const Entry* points = graphics->find("Line");
    if (!points)
      return;
    std::vector<orv::Coord> route;
    for (const Entry& point : points->entries) {
      if (point.key != "point" || point.kind != Entry::Kind::List)
        continue;
      const auto x = number(point, "x", element);
      const auto y = number(point, "y", element);
      if (!x || !y)
        refuse(point.line, element + ": a point of its line lacks x or y");
      route.emplace_back(static_cast<float>(*x), static_cast<float>(-*y));
    }
    if (route.size() > 2)
      record.bends.assign(route.begin() + 1, route.end() - 1);
  }

  const std::string& fileName;
  HierarchyDescription description;
  bool directed = false;
  std::vector<std::unique_ptr<NodeEntry>> nodes;
  std::unordered_map<std::string, NodeEntry*> byId;
  std::unordered_map<const NodeEntry*, std::vector<NodeEntry*>> children;
  std::vector<std::pair<const Entry*, int>> edges;
};

}  // namespace

HierarchyDescription GmlReader::read(const QByteArray& content, const std::string& fileName) {
  // Text that is not UTF-8 is in GML's own character set.
  const QByteArray text = TextEncoding::utf8OrLatin1(TextEncoding::toUtf8(content), fileName);
  const Entry file = Parser(text, fileName).parseFile();
  return Builder(fileName).build(file);
}

}  // namespace navigator
