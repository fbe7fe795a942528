#include "files/GraphMlWriter.h"

#include "files/FileReplacement.h"
#include "files/GraphFileError.h"
#include "files/GraphFileLimits.h"

#include <orvel/BooleanProperty.h>
#include <orvel/ColorProperty.h>
#include <orvel/DoubleProperty.h>
#include <orvel/FigureProperty.h>
#include <orvel/LayoutProperty.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>
#include <orvel/ViewProperties.h>

#include <QFileDevice>
#include <QXmlStreamWriter>

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace navigator {

namespace {

const char* const nodeGraphicsKey = "d0";
const char* const edgeGraphicsKey = "d1";
const char* const graphLabelKey = "d2";
// The viewer's own keys, for what the editor's graphics cannot say: an element's figure in the
// text form of orv::Figure, under the name of its view property.
const char* const nodeFigureKey = "d3";
const char* const edgeFigureKey = "d4";
const char* const graphFigureKey = "d5";
// Labels the viewer made up, kept for what it shows but not as the file's labels.
const char* const nodeMadeUpLabelKey = "d6";
const char* const graphMadeUpLabelKey = "d7";

QString colorText(const orv::Color& color) {
  QString text = QStringLiteral("#%1%2%3")
                     .arg(color.getR(), 2, 16, QLatin1Char('0'))
                     .arg(color.getG(), 2, 16, QLatin1Char('0'))
                     .arg(color.getB(), 2, 16, QLatin1Char('0'))
                     .toUpper();
  if (color.getA() != 255)
    text += QStringLiteral("%1").arg(color.getA(), 2, 16, QLatin1Char('0')).toUpper();
  return text;
}

// Enough digits that a float read back is the same float; a double computed from floats (a
// corner from a centre) keeps all of its own.
QString floatText(float value) {
  return QString::number(static_cast<double>(value), 'g', 9);
}

QString doubleText(double value) {
  return QString::number(value, 'g', 17);
}

// A node's top-left corner in the editor's coordinates (y down the screen), and back: in
// double, so that the corner gives the centre back but where the centre is far smaller than the
// size.
double cornerX(const orv::Coord& centre, const orv::Size& size) {
  return static_cast<double>(centre.getX()) - size.getW() / 2.0;
}
double cornerY(const orv::Coord& centre, const orv::Size& size) {
  return -static_cast<double>(centre.getY()) - size.getH() / 2.0;
}

// A spline's end as an offset from its node's centre, y down the screen.
double offsetX(const orv::Coord& end, const orv::Coord& centre) {
  return static_cast<double>(end.getX()) - centre.getX();
}
double offsetY(const orv::Coord& end, const orv::Coord& centre) {
  return -(static_cast<double>(end.getY()) - centre.getY());
}

// Text as XML 1.0 can hold it: the characters it cannot (controls but tab and line ends,
// U+FFFE, U+FFFF, halves of surrogate pairs) become U+FFFD, or the file would not read back.
// A text of white space alone is no text: it is read back as none.
QString xmlText(const std::string& text) {
  QString result = QString::fromStdString(text);
  if (result.trimmed().isEmpty())
    return QString();
  for (qsizetype i = 0; i < result.size(); ++i) {
    const char16_t c = result[i].unicode();
    const bool pair = QChar::isHighSurrogate(c) && i + 1 < result.size() &&
                      QChar::isLowSurrogate(result[i + 1].unicode());
    if (pair)
      ++i;
    else if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF ||
             QChar::isSurrogate(c))
      result[i] = QChar::ReplacementCharacter;
  }
  return result;
}

QString yFilesShape(std::string_view shape) {
  static const std::pair<const char*, const char*> shapes[] = {
      {orv::NODE_SHAPE_RECTANGLE, "rectangle"}, {orv::NODE_SHAPE_ROUND_RECTANGLE, "roundrectangle"},
      {orv::NODE_SHAPE_ELLIPSE, "ellipse"},     {orv::NODE_SHAPE_DIAMOND, "diamond"},
      {orv::NODE_SHAPE_TRIANGLE, "triangle"},   {orv::NODE_SHAPE_HEXAGON, "hexagon"},
      {orv::NODE_SHAPE_OCTAGON, "octagon"},     {orv::NODE_SHAPE_PARALLELOGRAM, "parallelogram"},
      {orv::NODE_SHAPE_TRAPEZIUM, "trapezoid"}};
  for (const auto& [ours, theirs] : shapes)
    if (shape == ours)
      return theirs;
  return QString();
}

QString yFilesArrow(std::string_view arrow) {
  static const std::pair<const char*, const char*> arrows[] = {
      {orv::ARROW_NORMAL, "standard"},
      {orv::ARROW_EMPTY, "white_delta"},
      {orv::ARROW_OPEN, "plain"},
      {orv::ARROW_DIAMOND, "diamond"},
      {orv::ARROW_EMPTY_DIAMOND, "white_diamond"},
      {orv::ARROW_DOT, "circle"},
      {orv::ARROW_EMPTY_DOT, "transparent_circle"}};
  for (const auto& [ours, theirs] : arrows)
    if (arrow == ours)
      return theirs;
  return QStringLiteral("none");
}

QString yFilesLineType(std::string_view style) {
  if (style == orv::LINE_STYLE_DASHED)
    return QStringLiteral("dashed");
  if (style == orv::LINE_STYLE_DOTTED)
    return QStringLiteral("dotted");
  return QStringLiteral("line");
}

// The view properties the file holds, null when the hierarchy has none of that name.
struct Properties {
  explicit Properties(orv::Graph* root)
      : layout(find<orv::LayoutProperty>(root, orv::VIEW_LAYOUT)),
        sizes(find<orv::SizeProperty>(root, orv::VIEW_SIZE)),
        colors(find<orv::ColorProperty>(root, orv::VIEW_COLOR)),
        labels(find<orv::StringProperty>(root, orv::VIEW_LABEL)),
        shapes(find<orv::StringProperty>(root, orv::VIEW_SHAPE)),
        borderColors(find<orv::ColorProperty>(root, orv::VIEW_BORDER_COLOR)),
        borderWidths(find<orv::DoubleProperty>(root, orv::VIEW_BORDER_WIDTH)),
        lineStyles(find<orv::StringProperty>(root, orv::VIEW_BORDER_STYLE)),
        edgeWidths(find<orv::DoubleProperty>(root, orv::VIEW_EDGE_WIDTH)),
        splines(find<orv::BooleanProperty>(root, orv::VIEW_EDGE_SPLINE)),
        sourceArrows(find<orv::StringProperty>(root, orv::VIEW_SOURCE_ARROW)),
        targetArrows(find<orv::StringProperty>(root, orv::VIEW_TARGET_ARROW)),
        fontSizes(find<orv::DoubleProperty>(root, orv::VIEW_FONT_SIZE)),
        labelColors(find<orv::ColorProperty>(root, orv::VIEW_LABEL_COLOR)),
        figures(find<orv::FigureProperty>(root, orv::VIEW_FIGURE)),
        madeUpLabels(find<orv::BooleanProperty>(root, MADE_UP_LABEL)) {}

  template <class Property>
  static Property* find(orv::Graph* root, const char* name) {
    return root->hasProperty(name) ? dynamic_cast<Property*>(root->getProperty(name)) : nullptr;
  }

  orv::LayoutProperty* layout;
  orv::SizeProperty* sizes;
  orv::ColorProperty* colors;
  orv::StringProperty* labels;
  orv::StringProperty* shapes;
  orv::ColorProperty* borderColors;
  orv::DoubleProperty* borderWidths;
  orv::StringProperty* lineStyles;
  orv::DoubleProperty* edgeWidths;
  orv::BooleanProperty* splines;
  orv::StringProperty* sourceArrows;
  orv::StringProperty* targetArrows;
  orv::DoubleProperty* fontSizes;
  orv::ColorProperty* labelColors;
  orv::FigureProperty* figures;
  orv::BooleanProperty* madeUpLabels;
};

class Writer {
 public:
  // name names the output in messages. Throws GraphFileError when the hierarchy nests deeper
  // than any reader reads.
  Writer(const Hierarchy& hierarchy, QIODevice* device, const std::string& name)
      : hierarchy(hierarchy), root(hierarchy.root()), properties(root), xml(device) {
    const auto& levels = hierarchy.levels();
    std::vector<int> depth(levels.size(), -1);
    for (std::size_t level = 0; level < levels.size(); ++level) {
      if (levels[level].metanode.isValid())
        nestedLevelOf.emplace(levels[level].metanode.id, static_cast<int>(level));
      for (orv::edge e : levels[level].graph->edges()) {
        if (e.id >= inSomeLevel.size())
          inSomeLevel.resize(e.id + 1, false);
        inSomeLevel[e.id] = true;
      }
      if (levelDepth(static_cast<int>(level), depth) >= GraphFileLimits::deepestNesting)
        throw GraphFileError(name, 0,
                             GraphFileLimits::nestingRefusal() + ": no reader would read it back");
    }
    numberNodes();
  }

  void write() {
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement("graphml");
    xml.writeDefaultNamespace("http://graphml.graphdrawing.org/xmlns");
    xml.writeNamespace("http://www.yworks.com/xml/graphml", "y");
    xml.writeNamespace("http://www.w3.org/2001/XMLSchema-instance", "xsi");
    xml.writeAttribute("xsi:schemaLocation",
                       "http://graphml.graphdrawing.org/xmlns "
                       "http://www.yworks.com/xml/schema/graphml/1.1/ygraphml.xsd");
    writeKey(nodeGraphicsKey, "node", "nodegraphics");
    writeKey(edgeGraphicsKey, "edge", "edgegraphics");
    xml.writeEmptyElement("key");
    xml.writeAttribute("attr.name", "label");
    xml.writeAttribute("attr.type", "string");
    xml.writeAttribute("for", "graph");
    xml.writeAttribute("id", graphLabelKey);
    // Declared even where nothing has a figure: they say the viewer wrote the file, so that a
    // reading draws an element without one by the viewer's own rules, as it was drawn here, and
    // not as the editor would draw its label.
    writeFigureKey(nodeFigureKey, "node");
    writeFigureKey(edgeFigureKey, "edge");
    writeFigureKey(graphFigureKey, "graph");
    if (properties.madeUpLabels)
      writeStringKey(nodeMadeUpLabelKey, MADE_UP_LABEL, "node");
    if (std::any_of(hierarchy.levels().begin(), hierarchy.levels().end(),
                    [&](const Hierarchy::Level& level) { return madeUpLevelName(level); }))
      writeStringKey(graphMadeUpLabelKey, MADE_UP_LABEL, "graph");
    writeLevels();
    xml.writeEndElement();
    xml.writeEndDocument();
  }

 private:
  // A reader turns a carriage return in text into a line feed: it is written as a reference.
  void writeText(const QString& text) {
    qsizetype from = 0;
    for (qsizetype at = text.indexOf('\r'); at >= 0; at = text.indexOf('\r', from)) {
      xml.writeCharacters(text.mid(from, at - from));
      xml.writeEntityReference(QStringLiteral("#13"));
      from = at + 1;
    }
    xml.writeCharacters(text.mid(from));
  }

  void writeKey(const char* id, const char* forWhat, const char* type) {
    xml.writeEmptyElement("key");
    xml.writeAttribute("for", forWhat);
    xml.writeAttribute("id", id);
    xml.writeAttribute("yfiles.type", type);
  }

  void writeFigureKey(const char* id, const char* forWhat) {
    writeStringKey(id, orv::VIEW_FIGURE, forWhat);
  }

  void writeStringKey(const char* id, const char* name, const char* forWhat) {
    xml.writeEmptyElement("key");
    xml.writeAttribute("attr.name", name);
    xml.writeAttribute("attr.type", "string");
    xml.writeAttribute("for", forWhat);
    xml.writeAttribute("id", id);
  }

  void writeData(const char* key, const QString& text) {
    xml.writeStartElement("data");
    xml.writeAttribute("key", key);
    writeText(text);
    xml.writeEndElement();
  }

  bool madeUpLabel(orv::node n) const {
    return properties.madeUpLabels && properties.madeUpLabels->getNodeValue(n);
  }

  // The label the file gets for n: none for one the viewer made up.
  std::string fileLabel(orv::node n) const {
    return properties.labels && !madeUpLabel(n) ? properties.labels->getNodeValue(n)
                                                : std::string();
  }

  // The name a reading gives a level its file does not name: its metanode's label's first
  // line, or the metanode's id when it shows none (as HierarchyBuilder names levels).
  QString nameReadFor(const Hierarchy::Level& level) const {
    const QString label =
        properties.labels ? xmlText(properties.labels->getNodeValue(level.metanode)) : QString();
    return label.isEmpty() ? idOf(level.metanode) : label.section('\n', 0, 0);
  }

  // A made-up level name that a reading would not make up again from what is written: the
  // outermost level's (the name of the file first read), a nested level named after the id its
  // metanode had there.
  bool madeUpLevelName(const Hierarchy::Level& level) const {
    return level.nameMadeUp && (!level.metanode.isValid() ||
                                xmlText(level.graph->getName()).trimmed() != nameReadFor(level));
  }

  void writeFigure(const char* key, const orv::Figure& figure) {
    if (!figure.isEmpty())
      writeData(key, xmlText(figure.toText()));
  }

  // Nodes are named by their place in the file, so that a file written from one read back
  // names them the same, whatever order the reading made them in.
  QString idOf(orv::node n) const { return QStringLiteral("n%1").arg(documentNumber[n.id]); }

  // The levels above level, computed once each and without recursion; a chain of parents
  // longer than the levels is a cycle, which nests without end.
  int levelDepth(int level, std::vector<int>& depth) const {
    std::vector<int> chain;
    int known = level;
    while (known >= 0 && depth[static_cast<std::size_t>(known)] < 0) {
      if (chain.size() > depth.size())
        return std::numeric_limits<int>::max();
      chain.push_back(known);
      known = hierarchy.levels()[static_cast<std::size_t>(known)].parent;
    }
    int below = known < 0 ? -1 : depth[static_cast<std::size_t>(known)];
    for (auto at = chain.rbegin(); at != chain.rend(); ++at)
      depth[static_cast<std::size_t>(*at)] = ++below;
    return depth[static_cast<std::size_t>(level)];
  }

  // Each node's place in the order write() puts them in: a level's nodes in order, each
  // metanode's level inside it.
  void numberNodes() {
    unsigned int next = 0;
    forEachNodeInFileOrder([&](orv::node n) {
      if (n.id >= documentNumber.size())
        documentNumber.resize(n.id + 1, 0);
      documentNumber[n.id] = next++;
    });
  }

  template <class Visit>
  void forEachNodeInFileOrder(Visit visit) const {
    std::vector<std::pair<int, std::size_t>> open{{0, 0}};
    while (!open.empty()) {
      const auto [level, next] = open.back();
      const std::vector<orv::node>& members = membersOf(level);
      if (next == members.size()) {
        open.pop_back();
        continue;
      }
      ++open.back().second;
      visit(members[next]);
      if (const auto nested = nestedLevelOf.find(members[next].id); nested != nestedLevelOf.end())
        open.emplace_back(nested->second, 0);
    }
  }

  const std::vector<orv::node>& membersOf(int level) const {
    if (members.empty()) {
      members.resize(hierarchy.levels().size());
      for (std::size_t i = 0; i < members.size(); ++i)
        for (orv::node n : hierarchy.levels()[i].graph->nodes())
          members[i].push_back(n);
    }
    return members[static_cast<std::size_t>(level)];
  }

  // Every level as a <graph>, a metanode's inside its <node>; without recursion, however deep.
  void writeLevels() {
    std::vector<std::pair<int, std::size_t>> open;
    startLevel(0, open);
    while (!open.empty()) {
      const auto [level, next] = open.back();
      const std::vector<orv::node>& nodes = membersOf(level);
      if (next < nodes.size()) {
        ++open.back().second;
        const orv::node n = nodes[next];
        writeNodeGraphics(n);
        if (const auto nested = nestedLevelOf.find(n.id); nested != nestedLevelOf.end())
          startLevel(nested->second, open);
        else
          xml.writeEndElement();
        continue;
      }
      endLevel(level);
      open.pop_back();
      // The metanode around the level just ended.
      if (!open.empty())
        xml.writeEndElement();
    }
  }

  void startLevel(int index, std::vector<std::pair<int, std::size_t>>& open) {
    const Hierarchy::Level& level = hierarchy.levels()[static_cast<std::size_t>(index)];
    xml.writeStartElement("graph");
    xml.writeAttribute("edgedefault", "directed");
    xml.writeAttribute("id", index == 0 ? QStringLiteral("G") : idOf(level.metanode) + ":");
    // The outermost level's name is the file's title; a nested one's names the level, which
    // its metanode's label need not (a group without a label). A name the viewer made up is no
    // title: it is kept apart, and only where a reading would not make it up again.
    const QString name = xmlText(level.graph->getName()).trimmed();
    if (!level.nameMadeUp)
      writeData(graphLabelKey, name);
    else if (madeUpLevelName(level))
      writeData(graphMadeUpLabelKey, name);
    if (properties.figures)
      writeFigure(graphFigureKey, properties.figures->getGraphValue(level.graph));
    open.emplace_back(index, 0);
  }

  void endLevel(int index) {
    const Hierarchy::Level& level = hierarchy.levels()[static_cast<std::size_t>(index)];
    for (orv::edge e : level.graph->edges())
      if (!hierarchy.isStandIn(e))
        writeEdge(e);
    // Edges between levels belong to no level; the outermost graph declares them.
    if (index == 0)
      for (orv::edge e : root->edges())
        if (!hierarchy.isStandIn(e) && (e.id >= inSomeLevel.size() || !inSomeLevel[e.id]))
          writeEdge(e);
    xml.writeEndElement();
  }

  // A <node> with its graphics, left open for the level it may hold.
  void writeNodeGraphics(orv::node n) {
    const bool isGroup = nestedLevelOf.count(n.id) != 0;
    xml.writeStartElement("node");
    xml.writeAttribute("id", idOf(n));
    if (isGroup)
      xml.writeAttribute("yfiles.foldertype", "group");
    xml.writeStartElement("data");
    xml.writeAttribute("key", nodeGraphicsKey);
    const std::string shape = properties.shapes ? properties.shapes->getNodeValue(n) : "";
    if (isGroup) {
      // Groups are written open, with their contents' geometry as it is.
      xml.writeStartElement("y:ProxyAutoBoundsNode");
      xml.writeStartElement("y:Realizers");
      xml.writeAttribute("active", "0");
      writeRealizer(n, "y:GroupNode", shape, false);
      writeRealizer(n, "y:GroupNode", shape, true);
      xml.writeEndElement();
      xml.writeEndElement();
    } else {
      writeRealizer(n, shape == orv::NODE_SHAPE_NOTE ? "y:UMLNoteNode" : "y:ShapeNode", shape,
                    false);
    }
    xml.writeEndElement();
    if (properties.figures)
      writeFigure(nodeFigureKey, properties.figures->getNodeValue(n));
    if (madeUpLabel(n) && properties.labels) {
      const QString shown = xmlText(properties.labels->getNodeValue(n));
      if (!shown.isEmpty())
        writeData(nodeMadeUpLabelKey, shown);
    }
  }

  void writeRealizer(orv::node n, const char* kind, const std::string& shape, bool closed) {
    xml.writeStartElement(kind);
    const orv::Coord centre = properties.layout ? properties.layout->getNodeValue(n) : orv::Coord();
    const orv::Size size =
        properties.sizes ? properties.sizes->getNodeValue(n) : orv::Size(1, 1, 1);
    // The editor takes the top-left corner with its y axis down the screen.
    xml.writeEmptyElement("y:Geometry");
    xml.writeAttribute("height", floatText(size.getH()));
    xml.writeAttribute("width", floatText(size.getW()));
    xml.writeAttribute("x", doubleText(cornerX(centre, size)));
    xml.writeAttribute("y", doubleText(cornerY(centre, size)));

    const orv::Color fill = properties.colors ? properties.colors->getNodeValue(n) : orv::Color();
    xml.writeEmptyElement("y:Fill");
    xml.writeAttribute("color", colorText(fill));
    xml.writeAttribute("transparent", fill.getA() == 0 ? "true" : "false");

    xml.writeEmptyElement("y:BorderStyle");
    if (properties.borderColors)
      xml.writeAttribute("color", colorText(properties.borderColors->getNodeValue(n)));
    const double borderWidth =
        properties.borderWidths ? properties.borderWidths->getNodeValue(n) : 1;
    if (borderWidth < 0)
      xml.writeAttribute("hasColor", "false");
    xml.writeAttribute("type",
                       yFilesLineType(properties.lineStyles ? properties.lineStyles->getNodeValue(n)
                                                            : std::string()));
    if (properties.borderWidths && borderWidth >= 0)
      xml.writeAttribute("width", doubleText(borderWidth));

    writeLabel("y:NodeLabel", fileLabel(n),
               properties.fontSizes ? properties.fontSizes->getNodeValue(n) : 0,
               properties.labelColors ? std::optional(properties.labelColors->getNodeValue(n))
                                      : std::nullopt);
    const QString yShape = yFilesShape(shape);
    if (!yShape.isEmpty()) {
      xml.writeEmptyElement("y:Shape");
      xml.writeAttribute("type", yShape);
    }
    if (std::string_view(kind) == "y:GroupNode") {
      xml.writeEmptyElement("y:State");
      xml.writeAttribute("closed", closed ? "true" : "false");
    }
    xml.writeEndElement();
  }

  void writeLabel(const char* kind, const std::string& text, double fontSize,
                  const std::optional<orv::Color>& color) {
    xml.writeStartElement(kind);
    if (fontSize > 0)
      xml.writeAttribute("fontSize", doubleText(fontSize));
    if (color)
      xml.writeAttribute("textColor", colorText(*color));
    const QString shown = xmlText(text);
    if (shown.isEmpty())
      xml.writeAttribute("hasText", "false");
    xml.writeAttribute("xml:space", "preserve");
    writeText(shown);
    xml.writeEndElement();
  }

  void writeEdge(orv::edge e) {
    const orv::node source = root->source(e);
    const orv::node target = root->target(e);
    xml.writeStartElement("edge");
    xml.writeAttribute("source", idOf(source));
    xml.writeAttribute("target", idOf(target));
    xml.writeStartElement("data");
    xml.writeAttribute("key", edgeGraphicsKey);
    const std::vector<orv::Coord> route =
        properties.layout ? properties.layout->getEdgeValue(e) : std::vector<orv::Coord>();
    const bool bezier = properties.splines && properties.splines->getEdgeValue(e) &&
                        route.size() >= 4 && route.size() % 3 == 1;
    xml.writeStartElement(bezier ? "y:BezierEdge" : "y:PolyLineEdge");
    writePath(source, target, route, bezier);

    xml.writeEmptyElement("y:LineStyle");
    if (properties.colors)
      xml.writeAttribute("color", colorText(properties.colors->getEdgeValue(e)));
    xml.writeAttribute("type",
                       yFilesLineType(properties.lineStyles ? properties.lineStyles->getEdgeValue(e)
                                                            : std::string()));
    if (properties.edgeWidths)
      xml.writeAttribute("width", doubleText(properties.edgeWidths->getEdgeValue(e)));

    xml.writeEmptyElement("y:Arrows");
    xml.writeAttribute(
        "source", yFilesArrow(properties.sourceArrows ? properties.sourceArrows->getEdgeValue(e)
                                                      : std::string()));
    xml.writeAttribute(
        "target", yFilesArrow(properties.targetArrows ? properties.targetArrows->getEdgeValue(e)
                                                      : std::string()));
    const std::string label = properties.labels ? properties.labels->getEdgeValue(e) : "";
    const double fontSize = properties.fontSizes ? properties.fontSizes->getEdgeValue(e) : 0;
    if (!xmlText(label).isEmpty() || fontSize > 0 || properties.labelColors)
      writeLabel("y:EdgeLabel", label, fontSize,
                 properties.labelColors ? std::optional(properties.labelColors->getEdgeValue(e))
                                        : std::nullopt);
    xml.writeEndElement();
    xml.writeEndElement();
    if (properties.figures)
      writeFigure(edgeFigureKey, properties.figures->getEdgeValue(e));
    xml.writeEndElement();
  }

  // A Bezier route's ends are the ports, offsets from the end nodes' centres; a polyline's
  // points are all bends.
  void writePath(orv::node source, orv::node target, const std::vector<orv::Coord>& route,
                 bool bezier) {
    xml.writeStartElement("y:Path");
    std::size_t first = 0;
    std::size_t last = route.size();
    if (bezier) {
      const orv::Coord from = properties.layout->getNodeValue(source);
      const orv::Coord to = properties.layout->getNodeValue(target);
      xml.writeAttribute("sx", doubleText(offsetX(route.front(), from)));
      xml.writeAttribute("sy", doubleText(offsetY(route.front(), from)));
      xml.writeAttribute("tx", doubleText(offsetX(route.back(), to)));
      xml.writeAttribute("ty", doubleText(offsetY(route.back(), to)));
      first = 1;
      last = route.size() - 1;
    } else {
      for (const char* port : {"sx", "sy", "tx", "ty"})
        xml.writeAttribute(port, "0");
    }
    for (std::size_t i = first; i < last; ++i) {
      xml.writeEmptyElement("y:Point");
      xml.writeAttribute("x", floatText(route[i].getX()));
      xml.writeAttribute("y", floatText(-route[i].getY()));
    }
    xml.writeEndElement();
  }

  const Hierarchy& hierarchy;
  orv::Graph* root;
  Properties properties;
  QXmlStreamWriter xml;
  // The level nested in each metanode, by node id.
  std::unordered_map<unsigned int, int> nestedLevelOf;
  // By node id: its place in the file.
  std::vector<unsigned int> documentNumber;
  // Each level's nodes in order, gathered on first use.
  mutable std::vector<std::vector<orv::node>> members;
  // By edge id: drawn on a level, so declared there.
  std::vector<bool> inSomeLevel;
};

}  // namespace

// As GraphMlReader reads them: the centre from the corner and half the size as a float, a
// spline's end from the centre and the offset.
orv::Coord GraphMlWriter::savedCentre(const orv::Coord& centre, const orv::Size& size) {
  return orv::Coord(static_cast<float>(cornerX(centre, size) + size.getW() / 2.0),
                    static_cast<float>(-(cornerY(centre, size) + size.getH() / 2.0)) + 0.0f,
                    centre.getZ());
}

orv::Coord GraphMlWriter::savedEnd(const orv::Coord& end, const orv::Coord& nodeCentre) {
  return orv::Coord(static_cast<float>(nodeCentre.getX() + offsetX(end, nodeCentre)),
                    static_cast<float>(nodeCentre.getY() - offsetY(end, nodeCentre)), end.getZ());
}

void GraphMlWriter::write(const Hierarchy& hierarchy, QIODevice* device) {
  const auto* file = qobject_cast<QFileDevice*>(device);
  Writer(hierarchy, device, file ? file->fileName().toStdString() : "the GraphML written").write();
}

void GraphMlWriter::write(const Hierarchy& hierarchy, const std::string& path) {
  FileReplacement file(path);
  // Before the file is begun: a hierarchy that cannot be written leaves nothing behind.
  Writer writer(hierarchy, &file, path);
  if (!file.begin())
    throw GraphFileError(path, 0, "cannot be written: " + file.failure());
  writer.write();
  if (!file.commit())
    throw GraphFileError(path, 0, "cannot be written: " + file.failure());
}

}  // namespace navigator
