#include "SmallDisk.h"
#include "files/DemoHierarchy.h"
#include "files/GraphFileError.h"
#include "files/GraphFileLimits.h"
#include "files/GraphFileLoader.h"
#include "files/GraphMlWriter.h"
#include "files/HierarchyBuilder.h"

#include <orvel/PropertyInterface.h>
#include <orvel/StringProperty.h>
#include <orvel/ViewProperties.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unordered_map>

using navigator::GraphFileError;
using navigator::GraphFileLoader;
using navigator::GraphMlWriter;
using navigator::Hierarchy;

namespace {

// Texts of one drawing said two ways.
std::string normalised(const std::string& property, std::string value) {
  if ((property == orv::VIEW_SOURCE_ARROW || property == orv::VIEW_TARGET_ARROW) &&
      value == orv::ARROW_NONE)
    return "";
  if (property == orv::VIEW_BORDER_STYLE && value == orv::LINE_STYLE_SOLID)
    return "";
  return value;
}

// The whole hierarchy as text, level by level from the outermost, each metanode's level after
// it: every node and edge with every view property's value that is not its default (so that an
// absent property and one holding defaults read the same). Edge ends are named by their place
// in that order.
class Dump {
 public:
  explicit Dump(const Hierarchy& hierarchy) : hierarchy(hierarchy) {
    names = hierarchy.root()->getLocalPropertyNames();
    std::sort(names.begin(), names.end());
    number(0);
    level(0);
  }
  const std::string& text() const { return out; }

 private:
  int nestedLevel(orv::node n) const {
    for (std::size_t i = 1; i < hierarchy.levels().size(); ++i)
      if (hierarchy.levels()[i].metanode == n)
        return static_cast<int>(i);
    return -1;
  }

  void number(int index) {
    for (orv::node n : hierarchy.levels()[static_cast<std::size_t>(index)].graph->nodes()) {
      place.emplace(n.id, static_cast<int>(place.size()));
      if (const int nested = nestedLevel(n); nested >= 0)
        number(nested);
    }
  }

  template <class Element>
  void values(Element element) {
    for (const std::string& name : names) {
      orv::PropertyInterface* property = hierarchy.root()->getProperty(name);
      std::string value, fallback;
      if constexpr (std::is_same_v<Element, orv::node>) {
        value = property->getNodeStringValue(element);
        fallback = property->getNodeDefaultStringValue();
      } else {
        value = property->getEdgeStringValue(element);
        fallback = property->getEdgeDefaultStringValue();
      }
      value = normalised(name, value);
      if (value != normalised(name, fallback))
        out += " " + name + "=" + value;
    }
    out += "\n";
  }

  void level(int index) {
    const orv::Graph* graph = hierarchy.levels()[static_cast<std::size_t>(index)].graph;
    out += "level " + graph->getName() + "\n";
    for (orv::node n : graph->nodes()) {
      out += " node " + std::to_string(place.at(n.id));
      values(n);
    }
    for (orv::edge e : graph->edges())
      edge(*graph, e);
    if (index == 0)
      for (orv::edge e : hierarchy.root()->edges()) {
        bool drawn = false;
        for (const auto& each : hierarchy.levels())
          drawn = drawn || each.graph->contains(e);
        if (!drawn)
          edge(*hierarchy.root(), e);
      }
    for (orv::node n : graph->nodes())
      if (const int nested = nestedLevel(n); nested >= 0)
        level(nested);
  }

  void edge(const orv::Graph& graph, orv::edge e) {
    out += std::string(hierarchy.isStandIn(e) ? " stand-in " : " edge ") +
           std::to_string(place.at(graph.source(e).id)) + "->" +
           std::to_string(place.at(graph.target(e).id));
    values(e);
  }

  const Hierarchy& hierarchy;
  std::vector<std::string> names;
  std::unordered_map<unsigned int, int> place;
  std::string out;
};

QByteArray graphMlOf(const Hierarchy& hierarchy) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  GraphMlWriter::write(hierarchy, &buffer);
  return buffer.data();
}

// Every sample: what is read, written and read again is the same hierarchy, drawn the same.
std::vector<std::string> samples() {
  std::vector<std::string> files;
  const char* data = std::getenv("ORVEL_TEST_DATA");
  std::vector<QString> folders = {QString(data ? data : "data"),
                                  QString(data ? data : "data") + "/realworld",
                                  QString(ORVEL_FIXTURES_DIR)};
  // The shared collection of real files, where this machine has it.
  for (const char* shared :
       {"/work/shared/testdata/realworld", "/work/shared/testdata/realworld/graphviz"})
    if (QDir(shared).exists())
      folders.push_back(shared);
  for (const QString& folder : folders)
    for (const QString& name :
         QDir(folder).entryList({"*.graphml", "*.dot", "*.gv", "*.gml", "*.gexf"}, QDir::Files))
      files.push_back((folder + "/" + name).toStdString());
  return files;
}

TEST(GraphMlWriter, EverySampleReadsBackUnchanged) {
  const std::vector<std::string> files = samples();
  ASSERT_GE(files.size(), 9u);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const Hierarchy original = GraphFileLoader::load(file);
    const QByteArray written = graphMlOf(original);
    const Hierarchy again = GraphFileLoader::load(
        written, QFileInfo(QString::fromStdString(file)).fileName().toStdString());
    EXPECT_EQ(Dump(again).text(), Dump(original).text());
  }
}

// Every sample: the file written from what was read, read and written again, is the same bytes
// (coordinates, sizes and names all come back exactly).
TEST(GraphMlWriter, AnExportOfAnExportIsTheSameFile) {
  for (const std::string& file : samples()) {
    SCOPED_TRACE(file);
    const QByteArray exported = graphMlOf(GraphFileLoader::load(file));
    EXPECT_EQ(graphMlOf(GraphFileLoader::load(exported, "exported.graphml")).toStdString(),
              exported.toStdString());
  }
}

TEST(GraphMlWriter, DemoAndEveryViewPropertyReadBackUnchanged) {
  const Hierarchy demo = navigator::HierarchyBuilder::build(navigator::makeDemoHierarchy(), "demo");
  EXPECT_EQ(Dump(GraphFileLoader::load(graphMlOf(demo), "demo")).text(), Dump(demo).text());

  // One node and edge of every kind the description can say; a group in its own coordinates.
  navigator::HierarchyDescription description;
  const char* shapes[] = {orv::NODE_SHAPE_RECTANGLE, orv::NODE_SHAPE_ROUND_RECTANGLE,
                          orv::NODE_SHAPE_ELLIPSE,   orv::NODE_SHAPE_DIAMOND,
                          orv::NODE_SHAPE_TRIANGLE,  orv::NODE_SHAPE_HEXAGON,
                          orv::NODE_SHAPE_OCTAGON,   orv::NODE_SHAPE_PARALLELOGRAM,
                          orv::NODE_SHAPE_TRAPEZIUM, orv::NODE_SHAPE_NOTE};
  const char* arrows[] = {
      orv::ARROW_NORMAL,        orv::ARROW_EMPTY, orv::ARROW_OPEN,      orv::ARROW_DIAMOND,
      orv::ARROW_EMPTY_DIAMOND, orv::ARROW_DOT,   orv::ARROW_EMPTY_DOT, ""};
  int index = 0;
  for (const char* shape : shapes) {
    const int n = description.addNode(0, "n" + std::to_string(index));
    auto& node = description.nodes[static_cast<std::size_t>(n)];
    node.position = orv::Coord(100.125f * index, -33.3f * index);
    node.size = orv::Size(20.5f + index, 10, 1);
    node.color = orv::Color(10 * index, 200, 30, index == 2 ? 0 : 255);
    node.label = index == 3 ? "" : "line one\n  line two " + std::to_string(index);
    node.labelHidden = index == 3;
    auto& style = node.styled();
    style.shape = shape;
    if (index % 2)
      style.borderColor = orv::Color(1, 2, 3);
    style.borderWidth = index == 4 ? -1 : 0.5 * index;
    style.borderStyle = index % 3 == 0 ? orv::LINE_STYLE_DASHED : orv::LINE_STYLE_DOTTED;
    style.fontSize = 8 + index;
    if (index % 2 == 0)
      style.labelColor = orv::Color(200, 0, 0);
    ++index;
  }
  const int group = description.addNode(0, "group");
  description.nodes[static_cast<std::size_t>(group)].position = orv::Coord(500, 500);
  description.nodes[static_cast<std::size_t>(group)].size = orv::Size(80, 60, 1);
  const int nested = description.addNestedLevel(group);
  for (int i = 0; i < 2; ++i) {
    const int n = description.addNode(nested, "inner" + std::to_string(i));
    description.nodes[static_cast<std::size_t>(n)].position = orv::Coord(-1000.f + 50 * i, 7);
  }
  for (int i = 0; i < 8; ++i) {
    const int e = description.addEdge(i, i + 1);
    auto& style = description.edges[static_cast<std::size_t>(e)].styled();
    style.label = i == 5 ? "" : "edge\nlabel " + std::to_string(i);
    style.sourceArrow = arrows[i];
    style.targetArrow = arrows[7 - i];
    style.width = 0.25 * i;
    style.lineStyle = i % 2 ? orv::LINE_STYLE_DASHED : "";
    style.fontSize = 5 + i;
    style.labelColor = orv::Color(0, 0, 10 * i);
    style.bends = {orv::Coord(1.5f * i, 2), orv::Coord(3, -4.75f * (i + 1))};
    if (i == 6) {
      // p0, c1, c2, p1, c1, c2, p2
      style.bends = {orv::Coord(1, 1),  orv::Coord(2, 5),  orv::Coord(3, 5), orv::Coord(4, 1),
                     orv::Coord(5, -3), orv::Coord(6, -3), orv::Coord(7, 1)};
      style.spline = true;
    }
  }
  // Between levels: declared once, drawn by a stand-in.
  const int between = description.addEdge(group + 1, 0);
  description.edges[static_cast<std::size_t>(between)].styled().bends = {orv::Coord(-20, -20)};
  description.addEdge(group + 1, group + 2);
  const Hierarchy everything = navigator::HierarchyBuilder::build(std::move(description), "all");
  const std::string dump = Dump(everything).text();
  EXPECT_NE(dump.find("viewEdgeSpline=true"), std::string::npos) << dump;
  EXPECT_NE(dump.find("stand-in"), std::string::npos) << dump;
  EXPECT_EQ(Dump(GraphFileLoader::load(graphMlOf(everything), "all")).text(), dump);
  const QByteArray exported = graphMlOf(everything);
  EXPECT_EQ(graphMlOf(GraphFileLoader::load(exported, "all")).toStdString(),
            exported.toStdString());
}

// Text is written so that it reads back: a carriage return stays one, what XML cannot hold
// becomes U+FFFD, white space alone is no text; and the file written from that is the same.
TEST(GraphMlWriter, WritesTextSoThatItReadsBack) {
  const std::pair<std::string, std::string> labels[] = {
      {"two\r\nlines", "two\r\nlines"},
      {"bell\a and start of heading\x01", "bell\uFFFD and start of heading\uFFFD"},
      {"   ", ""},
      {"\t tabbed \n", "\t tabbed \n"}};
  navigator::HierarchyDescription description;
  for (const auto& [label, expected] : labels) {
    const int n = description.addNode(0, "n" + std::to_string(description.nodes.size()));
    description.nodes[static_cast<std::size_t>(n)].position = orv::Coord(10.0f * n, 0);
    description.nodes[static_cast<std::size_t>(n)].label = label;
    description.nodes[static_cast<std::size_t>(n)].labelHidden = true;
  }
  const QByteArray written =
      graphMlOf(navigator::HierarchyBuilder::build(std::move(description), "text"));
  const Hierarchy again = GraphFileLoader::load(written, "text");
  const auto* read = again.root()->getProperty<orv::StringProperty>(orv::VIEW_LABEL);
  std::size_t i = 0;
  for (orv::node n : again.top()->nodes())
    EXPECT_EQ(read->getNodeValue(n), labels[i++].second);
  EXPECT_EQ(graphMlOf(again).toStdString(), written.toStdString());
}

// The texts an editor shows for a written file: every node label and graph label, however
// it is declared.
std::vector<std::string> labelsWritten(const QByteArray& graphMl) {
  QXmlStreamReader xml(graphMl);
  std::unordered_map<std::string, std::string> keyNames;
  std::vector<std::string> texts;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement)
      continue;
    const auto attributes = xml.attributes();
    if (xml.name() == QLatin1String("key"))
      keyNames[attributes.value("id").toString().toStdString()] =
          attributes.value("attr.name").toString().toStdString();
    const bool dataLabel = xml.name() == QLatin1String("data") &&
                           keyNames[attributes.value("key").toString().toStdString()] == "label";
    if (dataLabel || xml.name() == QLatin1String("NodeLabel")) {
      const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
      if (!text.trimmed().isEmpty())
        texts.push_back(text.toStdString());
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  std::sort(texts.begin(), texts.end());
  return texts;
}

// A node without a label is shown with its id, in every format that allows one; an export
// shows it so again, but writes no label for it (an editor shows such a node as its file does,
// without text), and one of that export is the same file. The file's own labels are written, a
// DOT node's name among them (DOT's own default label); a level named after its file or its
// metanode's id gets no label either.
TEST(GraphMlWriter, WritesNoLabelTheFileDidNotHave) {
  struct Case {
    const char* name;
    const char* content;
    std::vector<std::string> shown;
    std::vector<std::string> written = {"Alpha"};
  };
  const Case cases[] = {
      {"plain.graphml",
       R"(<graphml><key id="l" for="node" attr.name="label" attr.type="string"/>
          <key id="x" for="node" attr.name="x" attr.type="double"/>
          <key id="y" for="node" attr.name="y" attr.type="double"/>
          <graph id="G" edgedefault="directed">
           <node id="alpha"><data key="l">Alpha</data><data key="x">0</data><data key="y">0</data></node>
           <node id="beta"><data key="x">90</data><data key="y">0</data></node>
           <node id="box"><data key="x">200</data><data key="y">0</data>
            <graph id="box:" edgedefault="directed">
             <node id="gamma"><data key="x">0</data><data key="y">40</data></node>
            </graph></node>
           <edge source="alpha" target="beta"/>
          </graph></graphml>)",
       {"Alpha", "beta", "box", "gamma"}},
      {"plain.gexf",
       R"(<gexf xmlns="http://gexf.net/1.3" xmlns:viz="http://gexf.net/1.3/viz" version="1.3">
          <graph defaultedgetype="directed"><nodes>
           <node id="alpha" label="Alpha"><viz:position x="0" y="0"/></node>
           <node id="beta"><viz:position x="90" y="0"/></node>
          </nodes><edges><edge id="0" source="alpha" target="beta"/></edges></graph></gexf>)",
       {"Alpha", "beta"}},
      {"plain.gml",
       "graph [ node [ id 1 label \"Alpha\" ] node [ id 2 ] edge [ source 1 target 2 ] ]",
       {"2", "Alpha"}},
      {"plain.gv",
       "digraph { subgraph cluster_c0 { Alpha; b } }",
       {"", "Alpha", "b"},
       {"Alpha", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Hierarchy original = GraphFileLoader::load(QByteArray(c.content), c.name);
    const auto* labels = original.root()->getProperty<orv::StringProperty>(orv::VIEW_LABEL);
    std::vector<std::string> shown;
    for (orv::node n : original.root()->nodes())
      shown.push_back(labels->getNodeValue(n));
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, c.shown);

    const QByteArray exported = graphMlOf(original);
    EXPECT_EQ(labelsWritten(exported), c.written) << exported.toStdString();
    EXPECT_EQ(Dump(GraphFileLoader::load(exported, c.name)).text(), Dump(original).text());
    EXPECT_EQ(graphMlOf(GraphFileLoader::load(exported, "exported.graphml")).toStdString(),
              exported.toStdString());
  }
}

// What graph editors need to see the drawing: the GraphML and yFiles namespaces on the right
// elements, every value under a key declared for it.
TEST(GraphMlWriter, WritesYFilesGraphicsUnderTheirNamespaceAndKeys) {
  const Hierarchy hierarchy = GraphFileLoader::load(
      std::string(std::getenv("ORVEL_TEST_DATA") ? std::getenv("ORVEL_TEST_DATA") : "data") +
      "/city-transport.graphml");
  QXmlStreamReader xml(graphMlOf(hierarchy));
  const QString graphMl = "http://graphml.graphdrawing.org/xmlns";
  const QString yFiles = "http://www.yworks.com/xml/graphml";
  std::unordered_map<std::string, std::string> keyTypes;
  int nodes = 0, shapeNodes = 0, groups = 0, edges = 0, polyLines = 0;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement)
      continue;
    const QString name = xml.name().toString();
    if (xml.namespaceUri() == graphMl) {
      if (name == "key")
        keyTypes[xml.attributes().value("id").toString().toStdString()] =
            (xml.attributes().value("yfiles.type").toString() +
             xml.attributes().value("attr.name").toString())
                .toStdString();
      if (name == "data") {
        EXPECT_FALSE(keyTypes[xml.attributes().value("key").toString().toStdString()].empty());
      }
      nodes += name == "node";
      edges += name == "edge";
    } else if (xml.namespaceUri() == yFiles) {
      shapeNodes += name == "ShapeNode";
      groups += name == "ProxyAutoBoundsNode";
      polyLines += name == "PolyLineEdge";
    } else {
      ADD_FAILURE() << "element <" << name.toStdString() << "> in no known namespace";
    }
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(nodes, static_cast<int>(hierarchy.root()->numberOfNodes()));
  EXPECT_EQ(shapeNodes + groups, nodes);
  EXPECT_EQ(groups, static_cast<int>(hierarchy.levels().size()) - 1);
  EXPECT_EQ(polyLines, edges);
}

TEST(GraphMlWriter, AFailedWriteIsAnErrorAndLeavesNoFile) {
  const Hierarchy hierarchy =
      navigator::HierarchyBuilder::build(navigator::makeDemoHierarchy(), "demo");
  QTemporaryDir folder;
  const std::string missingFolder = folder.filePath("no/such/folder/out.graphml").toStdString();
  try {
    GraphMlWriter::write(hierarchy, missingFolder);
    FAIL() << "no error";
  } catch (const GraphFileError& error) {
    EXPECT_EQ(std::string(error.what()).rfind(missingFolder + ": cannot be written: ", 0), 0u)
        << error.what();
  }
  EXPECT_THROW(GraphMlWriter::write(hierarchy, folder.path().toStdString()), GraphFileError);
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

  // A successful write replaces the file as a whole, keeps its permissions and, through a
  // link, the link.
  const QString path = folder.filePath("out.graphml");
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  ASSERT_TRUE(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  ASSERT_TRUE(QFile::link(path, folder.filePath("link.graphml")));
  GraphMlWriter::write(hierarchy, folder.filePath("link.graphml").toStdString());
  EXPECT_EQ(Dump(GraphFileLoader::load(path.toStdString())).text(),
            Dump(GraphFileLoader::load(graphMlOf(hierarchy), "out.graphml")).text());
  EXPECT_EQ(QFile::permissions(path) & 0x7777, QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ReadGroup | QFile::ReadUser |
                                                   QFile::WriteUser);
  EXPECT_TRUE(QFileInfo(folder.filePath("link.graphml")).isSymLink());
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
            QStringList({"link.graphml", "out.graphml"}));
}

// graphs levels, one inside another, each with a node at the origin besides the next level's.
Hierarchy nestedLevels(int graphs) {
  navigator::HierarchyDescription description;
  int level = 0;
  for (int i = 0; i < graphs; ++i) {
    const int node = description.addNode(level, "node " + std::to_string(i));
    description.nodes[static_cast<std::size_t>(node)].position = orv::Coord(0, 0);
    if (i + 1 < graphs)
      level = description.addNestedLevel(description.addNode(level, "group " + std::to_string(i)));
  }
  return navigator::HierarchyBuilder::build(std::move(description), "nested");
}

// As deep as the readers read is written and read back; deeper is refused before anything is
// written.
TEST(GraphMlWriter, WritesGraphsNestedAsDeepAsTheReadersReadAndNoDeeper) {
  constexpr int limit = navigator::GraphFileLimits::deepestNesting;
  const Hierarchy deepest = nestedLevels(limit);
  ASSERT_EQ(deepest.levels().size(), static_cast<std::size_t>(limit));
  const QByteArray exported = graphMlOf(deepest);
  const Hierarchy again = GraphFileLoader::load(exported, "nested");
  EXPECT_EQ(Dump(again).text(), Dump(deepest).text());
  EXPECT_EQ(graphMlOf(again).toStdString(), exported.toStdString());

  QTemporaryDir folder;
  const std::string path = folder.filePath("deeper.graphml").toStdString();
  try {
    GraphMlWriter::write(nestedLevels(limit + 1), path);
    FAIL() << "a hierarchy no reader reads was written";
  } catch (const GraphFileError& error) {
    EXPECT_EQ(std::string(error.what()),
              path + ": graphs are nested more than 120 deep: no reader would read it back");
  }
  EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden));
}

// A drawing of count nodes in a row, each with a label: its file is count times a few hundred
// bytes.
Hierarchy rowOfNodes(int count) {
  navigator::HierarchyDescription description;
  for (int i = 0; i < count; ++i) {
    const int n = description.addNode(0, "node " + std::to_string(i));
    description.nodes[static_cast<std::size_t>(n)].position = orv::Coord(30.0f * i, 0);
    if (i > 0)
      description.addEdge(n - 1, n);
  }
  return navigator::HierarchyBuilder::build(std::move(description), "row");
}

QByteArray contentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

struct FullDiskCase {
  const char* name;
  // Room left on the disk: this part of the new file's size, and these bytes.
  double partOfNewFile;
  qint64 bytes;
};

void PrintTo(const FullDiskCase& row, std::ostream* os) {
  *os << row.name;
}

class SavingOnAFullDisk : public ::testing::TestWithParam<FullDiskCase> {};

// Whatever part of the new file fits, the save fails with the system's reason and the old file
// stays byte for byte, with nothing left beside it.
TEST_P(SavingOnAFullDisk, FailsWithTheReasonAndKeepsTheOldFile) {
  SmallDisk disk(512);
  if (!disk.mounted())
    GTEST_SKIP() << disk.whyNot();
  const QString path = disk.filePath("saved.graphml");
  GraphMlWriter::write(rowOfNodes(20), path.toStdString());
  const QByteArray old = contentOf(path);
  const Hierarchy larger = rowOfNodes(400);
  const qint64 newSize = graphMlOf(larger).size();
  ASSERT_GT(newSize, 64 * 1024);
  disk.leaveFree(static_cast<qint64>(GetParam().partOfNewFile * static_cast<double>(newSize)) +
                 GetParam().bytes);
  try {
    GraphMlWriter::write(larger, path.toStdString());
    FAIL() << "the save succeeded on a full disk";
  } catch (const GraphFileError& error) {
    EXPECT_EQ(std::string(error.what()),
              path.toStdString() + ": cannot be written: No space left on device");
  }
  EXPECT_EQ(contentOf(path), old);
  EXPECT_EQ(
      QDir(disk.filePath(".")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
      QStringList({"filler", "saved.graphml"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, SavingOnAFullDisk,
                         ::testing::Values(FullDiskCase{"NoRoomAtAll", 0, 0},
                                           FullDiskCase{"RoomForAPage", 0, 4096},
                                           FullDiskCase{"RoomForHalf", 0.5, 0},
                                           FullDiskCase{"RoomForAllButAPage", 1, -4096}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
