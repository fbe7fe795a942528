/*
 * Exercises the loading of graph files, given as bytes or as a path, into a Hierarchy, from the
 * parsed structure and geometry to the wording of errors. The structure tests flatten the loaded
 * levels into one line of text and compare it with an expected outline. The geometry tests find a
 * node by its label and read its position, size or colour from the properties kept on the root
 * graph. The refusal tests expect a GraphFileError whose text starts with the file's name and,
 * where there is one, the line. The last tests load two larger files from a data folder and build
 * the demo hierarchy without a file.
 */
#include "files/DemoHierarchy.h"
#include "files/GraphFileError.h"
#include "files/GraphFileLoader.h"
#include "files/HierarchyBuilder.h"

#include <orvel/ColorProperty.h>
#include <orvel/LayoutProperty.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

using navigator::GraphFileError;
using navigator::GraphFileLoader;
using navigator::Hierarchy;

namespace {

// Labels are read from the root's property, so this works for a node of whichever level, and
// callers pass the root along with the level.
std::string labelOf(orv::Graph* root, orv::node n) {
  return root->getProperty<orv::StringProperty>("viewLabel")->getNodeValue(n);
}

// A level as text: its nodes by label, each metanode followed by its meta-graph in brackets,
// then its edges: "[a M[b c | b->c] | a->M]".
std::string outline(orv::Graph* root, orv::Graph* level) {
  std::string text = "[";
  // Empty until the first node is written, so that "[a b]" gets no blank after the bracket and an
  // empty level comes out as "[]".
  std::string separator;
  for (orv::node n : level->nodes()) {
    text += separator + labelOf(root, n);
    separator = " ";
    // The recursion keeps the same root, since the labels are looked up there, and only changes
    // the level.
    if (level->hasMetaGraph(n))
      text += outline(root, level->getMetaGraph(n));
  }
  // A level without edges gets no bar: "[x x2]". Nodes and edges appear in the order the level
  // lists them, so the expected outlines also pin down that order.
  if (!level->edges().empty()) {
    text += " |";
    for (orv::edge e : level->edges())
      text += " " + labelOf(root, level->source(e)) + "->" + labelOf(root, level->target(e));
  }
  return text + "]";
}

// The node whose label, or its first line, is label.
orv::node nodeLabelled(const Hierarchy& hierarchy, const std::string& label) {
  // The rfind from position 0 is a prefix test: "shape" finds a node labelled "shape\nsecond", but
  // not one labelled "shapes". The first match wins, so tests need distinct labels.
  for (orv::node n : hierarchy.root()->nodes())
    if (const std::string text = labelOf(hierarchy.root(), n);
        text == label || text.rfind(label + "\n", 0) == 0)
      return n;
  // This marks the test as failed without stopping it; the caller goes on with a default node, so
  // the checks after it may fail as well.
  ADD_FAILURE() << "no node labelled " << label;
  return orv::node();
}

// The label is searched over the whole root, so nodes inside groups are found as easily as those
// of the top level.
orv::Coord positionOf(const Hierarchy& hierarchy, const std::string& label) {
  return hierarchy.root()
      ->getProperty<orv::LayoutProperty>("viewLayout")
      ->getNodeValue(nodeLabelled(hierarchy, label));
}

orv::Size sizeOf(const Hierarchy& hierarchy, const std::string& label) {
  return hierarchy.root()
      ->getProperty<orv::SizeProperty>("viewSize")
      ->getNodeValue(nodeLabelled(hierarchy, label));
}

// Laid-out levels have their nodes apart from each other.
bool nodesApart(const Hierarchy& hierarchy, orv::Graph* level) {
  // Only exactly equal centres count as a clash: two boxes that overlap with different centres
  // pass. A level of no nodes or one node is always apart.
  std::set<std::pair<float, float>> seen;
  for (orv::node n : level->nodes()) {
    const orv::Coord p =
        hierarchy.root()->getProperty<orv::LayoutProperty>("viewLayout")->getNodeValue(n);
    if (!seen.emplace(p.getX(), p.getY()).second)
      return false;
  }
  return true;
}

std::string graphMl(const std::string& body) {
  return "<?xml version=\"1.0\"?>\n<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\">\n" +
         body + "\n</graphml>\n";
}

// Declares the ids kx and ky that the data elements of the tests refer to. It holds no newline, so
// putting it before a body leaves the line numbers as they are.
const std::string positionKeys =
    "<key id=\"kx\" for=\"node\" attr.name=\"x\" attr.type=\"double\"/>"
    "<key id=\"ky\" for=\"node\" attr.name=\"y\" attr.type=\"double\"/>";

struct StructureCase {
  const char* name;
  std::string content;
  // The top level in the notation of outline(), with the nested levels in brackets.
  std::string expectedOutline;
};

// GoogleTest finds this overload through the namespace of the type and then shows the row's name
// in a failure, not a dump of its members.
void PrintTo(const StructureCase& row, std::ostream* os) {
  *os << row.name;
}

class ReadsStructure : public ::testing::TestWithParam<StructureCase> {};

TEST_P(ReadsStructure, BuildsLevelsMetanodesAndDrawnEdges) {
  const StructureCase& row = GetParam();
  // The second argument stands in for a file name, as the content comes from memory.
  const Hierarchy hierarchy = GraphFileLoader::load(QByteArray::fromStdString(row.content), "case");
  EXPECT_EQ(outline(hierarchy.root(), hierarchy.top()), row.expectedOutline);
  for (const auto& level : hierarchy.levels()) {
    // Levels are not nested in one another as graphs: each is a direct subgraph of the root, and
    // the nesting is expressed by the metanodes alone.
    EXPECT_EQ(level.graph->getSuperGraph(), hierarchy.root());
    EXPECT_TRUE(nodesApart(hierarchy, level.graph)) << level.graph->getName();
  }
}

// An edge is drawn on the innermost level that holds both ends, each end replaced by the group
// around it there. In the deep case x lies in B and y in C, both inside A, so x->y becomes B->C on
// A's level; x2->y gives the same pair and is drawn once, while x->t becomes A->t at the top. An
// edge from a node to its own group has no such pair and is not drawn. The row names become test
// names, so they must be unique and without blanks.
INSTANTIATE_TEST_SUITE_P(
    GraphMlAndDot, ReadsStructure,
    ::testing::Values(
        StructureCase{"GraphMlFlat",
                      graphMl("<graph edgedefault=\"directed\"><node id=\"a\"/><node id=\"b\"/>"
                              "<edge source=\"a\" target=\"b\"/></graph>"),
                      "[a b | a->b]"},
        StructureCase{"GraphMlEdgeIntoGroupDeclaredOutside",
                      graphMl("<graph><node id=\"a\"/><node id=\"M\"><graph><node id=\"b\"/>"
                              "<node id=\"c\"/></graph></node><edge source=\"a\" target=\"b\"/>"
                              "<edge source=\"b\" target=\"c\"/></graph>"),
                      "[a M[b c | b->c] | a->M]"},
        StructureCase{"GraphMlDeepEdgeDrawnOnInnermostCommonLevel",
                      graphMl("<graph><node id=\"A\"><graph><node id=\"B\"><graph><node id=\"x\"/>"
                              "<node id=\"x2\"/></graph></node><node id=\"C\"><graph>"
                              "<node id=\"y\"/></graph></node></graph></node><node id=\"t\"/>"
                              "<edge source=\"x\" target=\"y\"/><edge source=\"x2\" target=\"y\"/>"
                              "<edge source=\"x\" target=\"t\"/></graph>"),
                      "[A[B[x x2] C[y] | B->C] t | A->t]"},
        StructureCase{"GraphMlEdgeToOwnGroupIsNotDrawn",
                      graphMl("<graph><node id=\"G\"><graph><node id=\"x\"/><node id=\"y\"/>"
                              "</graph></node><edge source=\"x\" target=\"G\"/>"
                              "<edge source=\"x\" target=\"y\"/></graph>"),
                      "[G[x y | x->y]]"},
        StructureCase{"GraphMlGroupAsEdgeEndAndEmptyNestedGraph",
                      graphMl("<graph><node id=\"G\"><graph/></node><node id=\"c\"/>"
                              "<edge source=\"c\" target=\"G\"/></graph>"),
                      "[G[] c | c->G]"},
        StructureCase{"DotClusters",
                      "digraph g { a; subgraph cluster_m { label=\"m\"; b; c; b -> c; }\n"
                      "  a -> b; }",
                      "[m[b c | b->c] a | a->m]"},
        StructureCase{"DotNestedClustersAndPlainSubgraph",
                      "graph g { subgraph cluster_out { label=out; subgraph cluster_in {"
                      " label=in; x; y; } subgraph plain { z; } }\n w -- x; x -- y; z -- y; }",
                      "[out[in[x y | x->y] z | z->in] w | w->out]"},
        StructureCase{"DotNodeInTwoClustersGoesToTheFirst",
                      "digraph { subgraph cluster_a { label=a; n [pos=\"0,0\"]; }\n"
                      "  subgraph cluster_b { label=b; n; m [pos=\"100,0\"]; } }",
                      "[a[n] b[m]]"}),
    [](const auto& info) { return std::string(info.param.name); });

// Node a sets every value, while b has only a position, which shows the fallbacks: its label is
// its id, its colour the default of the key, and its size merely has to be positive.
TEST(ReadsGeometry, KeepsGivenPositionsSizesColoursAndLabels) {
  const std::string content =
      graphMl(positionKeys +
              "<key id=\"kw\" for=\"node\" attr.name=\"width\"/><key id=\"kh\" for=\"node\" "
              "attr.name=\"height\"/><key id=\"kl\" for=\"node\" attr.name=\"label\"/>"
              "<key id=\"kc\" for=\"node\" attr.name=\"color\"><default>#102030</default></key>"
              "<graph><node id=\"a\"><data key=\"kx\">1.5</data><data key=\"ky\">-2</data>"
              "<data key=\"kw\">4</data><data key=\"kh\">3</data><data key=\"kl\">Alpha</data>"
              "<data key=\"kc\">#ff000080</data></node>"
              "<node id=\"b\"><data key=\"kx\">10</data><data key=\"ky\">0</data></node></graph>");
  const Hierarchy hierarchy = GraphFileLoader::load(QByteArray::fromStdString(content), "g");
  // Plain x and y data are taken as the centre with the sign of y kept, unlike the editor geometry
  // in the next test.
  EXPECT_EQ(positionOf(hierarchy, "Alpha"), orv::Coord(1.5f, -2.f));
  EXPECT_EQ(sizeOf(hierarchy, "Alpha"), orv::Size(4, 3, 1));
  EXPECT_EQ(positionOf(hierarchy, "b"), orv::Coord(10, 0));
  auto* colors = hierarchy.root()->getProperty<orv::ColorProperty>("viewColor");
  // The alpha digits come last: #ff000080 is red with alpha 0x80 = 128. The six digits of #102030
  // give 16, 32, 48 and full opacity.
  EXPECT_EQ(colors->getNodeValue(nodeLabelled(hierarchy, "Alpha")), orv::Color(255, 0, 0, 128));
  EXPECT_EQ(colors->getNodeValue(nodeLabelled(hierarchy, "b")), orv::Color(16, 32, 48, 255));
  EXPECT_GT(sizeOf(hierarchy, "b").getW(), 0);
}

TEST(ReadsGeometry, EditorGeometryIsTopLeftWithYDownAndUsesTheActiveRealizer) {
  const std::string content = graphMl(
      "<key id=\"d6\" for=\"node\" yfiles.type=\"nodegraphics\"/>"
      "<graph xmlns:y=\"http://www.yworks.com/xml/graphml\"><node id=\"s\"><data key=\"d6\">"
      "<y:ShapeNode><y:Geometry x=\"10\" y=\"20\" width=\"30\" height=\"40\"/>"
      "<y:Fill color=\"#00FF00\" transparent=\"false\"/><y:NodeLabel>  \n shape\nsecond"
      "</y:NodeLabel></y:ShapeNode></data></node>"
      "<node id=\"f\"><data key=\"d6\"><y:ProxyAutoBoundsNode><y:Realizers active=\"1\">"
      "<y:GroupNode><y:Geometry x=\"0\" y=\"0\" width=\"500\" height=\"500\"/>"
      "<y:NodeLabel>open</y:NodeLabel></y:GroupNode>"
      "<y:GroupNode><y:Geometry x=\"100\" y=\"100\" width=\"50\" height=\"20\"/>"
      "<y:NodeLabel>closed</y:NodeLabel></y:GroupNode></y:Realizers></y:ProxyAutoBoundsNode>"
      "</data><graph/></node></graph>");
  const Hierarchy hierarchy = GraphFileLoader::load(QByteArray::fromStdString(content), "g");
  // The centre is the corner plus half the size, with y negated: 10 + 30/2 = 25 and -(20 + 40/2) =
  // -40. Finding the node as "shape" also shows that the blank line and the space before the
  // label's text are dropped.
  EXPECT_EQ(positionOf(hierarchy, "shape"), orv::Coord(25, -40));
  EXPECT_EQ(sizeOf(hierarchy, "shape"), orv::Size(30, 40, 1));
  // The active index counts from zero, so 1 picks the second realizer: 100 + 50/2 = 125 and -(100
  // + 20/2) = -110. Reading the first one instead would give the label "open" and a 500 x 500 box.
  EXPECT_EQ(positionOf(hierarchy, "closed"), orv::Coord(125, -110));
  EXPECT_EQ(sizeOf(hierarchy, "closed"), orv::Size(50, 20, 1));
}

TEST(ReadsGeometry, GroupWithoutGeometryIsBoxedAroundItsPositionedContents) {
  const std::string content = graphMl(
      positionKeys +
      "<graph><node id=\"a\"><data key=\"kx\">0</data><data key=\"ky\">0</data></node>"
      "<node id=\"G\"><graph><node id=\"p\"><data key=\"kx\">100</data><data key=\"ky\">0</data>"
      "</node><node id=\"q\"><data key=\"kx\">200</data><data key=\"ky\">50</data></node>"
      "</graph></node></graph>");
  const Hierarchy hierarchy = GraphFileLoader::load(QByteArray::fromStdString(content), "g");
  // The group has no position of its own, yet this must not cause a new layout that moves the
  // nodes which have one.
  EXPECT_EQ(positionOf(hierarchy, "p"), orv::Coord(100, 0));
  const orv::Coord centre = positionOf(hierarchy, "G");
  // The contents span x from 100 to 200 and y from 0 to 50, so the middle is (150, 25). The box
  // must be larger than 100 x 50, because that is only the distance between the centres of p and
  // q, without their own extent.
  EXPECT_NEAR(centre.getX(), 150, 1e-3);
  EXPECT_NEAR(centre.getY(), 25, 1e-3);
  EXPECT_GT(sizeOf(hierarchy, "G").getW(), 100);
  EXPECT_GT(sizeOf(hierarchy, "G").getH(), 50);
}

TEST(ReadsGeometry, DotPositionsAreKeptWhenEveryNodeHasOne) {
  const Hierarchy hierarchy = GraphFileLoader::load(
      QByteArray("digraph { a [pos=\"10,20!\", width=1, height=2]; b [pos=\"300,20\"]; a -> b }"),
      "g.dot");
  // The exclamation mark after a DOT position is accepted and ignored. Positions are in points and
  // kept as they are, while width and height are in inches, at 72 points each: 1 x 2 becomes 72 x
  // 144.
  EXPECT_EQ(positionOf(hierarchy, "a"), orv::Coord(10, 20));
  EXPECT_EQ(sizeOf(hierarchy, "a"), orv::Size(72, 144, 1));
  EXPECT_EQ(positionOf(hierarchy, "b"), orv::Coord(300, 20));
}

TEST(ReadsGeometry, LaidOutMetanodeBoxHasTheProportionsOfItsContents) {
  std::string nodes;
  for (int i = 0; i < 8; ++i)
    nodes += "<node id=\"w" + std::to_string(i) + "\"/>";
  const std::string content = graphMl("<graph><node id=\"a\"/><node id=\"Wide\"><graph>" + nodes +
                                      "</graph></node></graph>");
  const Hierarchy hierarchy = GraphFileLoader::load(QByteArray::fromStdString(content), "g");
  // Eight unconnected nodes are laid out in a row, so their box is much wider than high.
  EXPECT_GT(sizeOf(hierarchy, "Wide").getW(), 2 * sizeOf(hierarchy, "Wide").getH());
}

struct BadCase {
  const char* name;
  // A regular expression, so literal parentheses need escaping. It begins with a space when the
  // message has no line, and with the line number otherwise.
  std::string content;
  // What the message must contain after "<file>:" (a line, when there is one, then the reason).
  std::string expectedPattern;
};

void PrintTo(const BadCase& row, std::ostream* os) {
  *os << row.name;
}

class RefusesBadFile : public ::testing::TestWithParam<BadCase> {};

TEST_P(RefusesBadFile, WithAMessageNamingFileAndLine) {
  const BadCase& row = GetParam();
  try {
    GraphFileLoader::load(QByteArray::fromStdString(row.content), "bad.file");
    // Reached only when the load succeeds. FAIL records the failure and returns, so the handler
    // below does not see it.
    FAIL() << "no error";
  } catch (const GraphFileError& error) {
    const QString message = QString::fromUtf8(error.what());
    // Only the start is anchored, so a pattern may stop before the end of the message.
    EXPECT_TRUE(QRegularExpression("^bad\\.file:" + QString::fromStdString(row.expectedPattern))
                    .match(message)
                    .hasMatch())
        << message.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    GraphMlAndDot, RefusesBadFile,
    ::testing::Values(
        BadCase{"EmptyFile", "  \n", " the file is empty"},
        BadCase{"NeitherFormat", "hello world\n", " is not a graph file of a known format"},
        BadCase{"Binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10),
                " is not a graph file of a known format"},
        BadCase{"OtherXml", "<?xml version=\"1.0\"?>\n<html><body/></html>",
                "2: not a GraphML file: the root element is <html>"},
        BadCase{"MalformedXml", graphMl("<graph>\n<node id=\"a\">\n</graph>"),
                "5: malformed XML: .+"},
        BadCase{"DanglingEdgeEnd",
                graphMl("<graph>\n<node id=\"a\"/>\n<edge source=\"a\" target=\"zz\"/></graph>"),
                "5: the edge's target 'zz' is not a node of the file"},
        BadCase{"EdgeWithoutSource",
                graphMl("<graph><node id=\"a\"/>\n<edge target=\"a\"/></graph>"),
                "4: an <edge> has no source"},
        BadCase{"DuplicateId", graphMl("<graph>\n<node id=\"a\"/>\n<node id=\"a\"/></graph>"),
                "5: duplicate node id 'a' \\(first declared in line 4\\)"},
        BadCase{"NestingLoop",
                graphMl("<graph>\n<node id=\"a\"><graph>\n<node id=\"a\"/></graph></node></graph>"),
                "5: node 'a' is nested inside itself \\(line 4\\)"},
        BadCase{"EmptyGraphMl", graphMl("<graph/>"), " the graph is empty: it has no nodes"},
        BadCase{"NoGraphElement", graphMl("<key id=\"k\"/>"), " the GraphML file has no <graph>"},
        BadCase{"EmptyDot", "digraph {}", " the graph is empty: it has no nodes"},
        BadCase{"DotSyntaxError", "digraph {\n a -> ;\n}",
                "2: not a valid DOT file: syntax error near ';'"}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameterised rows above are registered under the prefix GraphMlAndDot/, so this plain test
// can share the suite name without mixing fixtures.
TEST(RefusesBadFile, MissingFolderAndOversizedFilesNameThePath) {
  QTemporaryDir folder;
  const std::string missing = folder.filePath("missing.graphml").toStdString();
  // The lambda turns the outcome into text, where an empty string means that nothing was thrown,
  // so one comparison covers both a missing error and a wrong message.
  EXPECT_STREQ(
      [&] {
        try {
          GraphFileLoader::load(missing);
        } catch (const GraphFileError& error) {
          return std::string(error.what());
        }
        return std::string();
      }()
          .c_str(),
      (missing + ": no such file").c_str());
  EXPECT_THROW(GraphFileLoader::load(folder.path().toStdString()), GraphFileError);

  // A sparse file: large on disk without writing its bytes.
  QFile huge(folder.filePath("huge.graphml"));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  // One byte over the limit. The resize is asserted, since a file left short would test something
  // else.
  ASSERT_TRUE(huge.resize(GraphFileLoader::maximumFileSize + 1));
  huge.close();
  try {
    GraphFileLoader::load(huge.fileName().toStdString());
    FAIL() << "no error";
  } catch (const GraphFileError& error) {
    // The message starts with the full path in the temporary folder, so only its end is searched
    // for.
    EXPECT_NE(std::string(error.what()).find("huge.graphml: the file is too large"),
              std::string::npos)
        << error.what();
  }
}

// A 10 MB file opens; the same file cut short fails at its last line instead of hanging.
TEST(RefusesBadFile, TenMegabyteFileOpensAndItsTruncationNamesTheLastLine) {
  std::string body = "<graph>\n";
  int count = 0;
  while (body.size() < 10u * 1024 * 1024) {
    // The positions form a grid 1000 wide, so no two nodes coincide: node 12345 lies at (345, 12).
    // With every node placed, the test measures reading rather than layout.
    body += "<node id=\"n" + std::to_string(count) + "\"><data key=\"kx\">" +
            std::to_string(count % 1000) + "</data><data key=\"ky\">" +
            std::to_string(count / 1000) + "</data></node>\n";
    // Each node but the first is joined to the one before it, which gives count - 1 edges.
    if (count > 0)
      body += "<edge source=\"n" + std::to_string(count - 1) + "\" target=\"n" +
              std::to_string(count) + "\"/>\n";
    ++count;
  }
  const std::string complete = graphMl(positionKeys + body + "</graph>");
  const Hierarchy hierarchy = GraphFileLoader::load(QByteArray::fromStdString(complete), "big");
  EXPECT_EQ(hierarchy.top()->numberOfNodes(), static_cast<unsigned int>(count));
  EXPECT_EQ(hierarchy.top()->numberOfEdges(), static_cast<unsigned int>(count - 1));

  // The closing graph tag is missing here, but that makes no difference: the cut at half the size
  // falls long before the end, so the text is a true prefix of the complete file.
  const std::string truncated = graphMl(positionKeys + body).substr(0, complete.size() / 2);
  // Lines count from 1, so the text after the last newline is on the line numbered newlines + 1.
  const int lastLine = static_cast<int>(std::count(truncated.begin(), truncated.end(), '\n')) + 1;
  try {
    GraphFileLoader::load(QByteArray::fromStdString(truncated), "big");
    FAIL() << "no error";
  } catch (const GraphFileError& error) {
    EXPECT_EQ(error.line(), lastLine) << error.what();
  }
}

std::string dataPath(const std::string& relative) {
  // Without the variable the folder is taken relative to the working directory. The null check is
  // needed because a std::string must not be built from a null pointer.
  const char* folder = std::getenv("ORVEL_TEST_DATA");
  return std::string(folder ? folder : "data") + "/" + relative;
}

TEST(ReadsRealWorldFiles, StatechartWithEdgesOfNestedNodesDeclaredAtTheTop) {
  const Hierarchy hierarchy =
      GraphFileLoader::load(dataPath("realworld/yed-statechart-character.graphml"));
  // 17 nodes and 27 file edges; six levels: the top and five groups nested three deep.
  EXPECT_EQ(hierarchy.levels().size(), 6u);
  unsigned int nodesInLevels = 0;
  for (const auto& level : hierarchy.levels())
    nodesInLevels += level.graph->numberOfNodes();
  // The sum over the levels equals the root's count, so no node is counted on two levels.
  EXPECT_EQ(nodesInLevels, 17u);
  EXPECT_EQ(hierarchy.root()->numberOfNodes(), 17u);
  // Only a lower bound, as the root may hold edges drawn between groups besides the 27 of the
  // file.
  EXPECT_GE(hierarchy.root()->numberOfEdges(), 27u);
  EXPECT_EQ(hierarchy.top()->numberOfNodes(), 3u);
  // The path starts with the top level, which is named after the file without its folder.
  EXPECT_EQ(hierarchy.pathTo(hierarchy.levels().back().graph).front(),
            "yed-statechart-character.graphml");
  // The open realizer of the outermost group: its whole box.
  const orv::Size group = sizeOf(hierarchy, "character");
  EXPECT_NEAR(group.getW(), 2367.596, 0.01);
  EXPECT_NEAR(group.getH(), 1961.066, 0.01);
  // The innermost group "whitish"'s self-contained edges are drawn on its own level, and the
  // edges leaving it on the level where its group and the other end meet.
  const orv::node whitish = nodeLabelled(hierarchy, "whitish");
  bool drawnSomewhere = false;
  for (const auto& level : hierarchy.levels())
    if (level.graph->contains(whitish))
      drawnSomewhere = !level.graph->incidentEdges(whitish).empty();
  EXPECT_TRUE(drawnSomewhere);
  for (const auto& level : hierarchy.levels())
    for (orv::edge e : level.graph->edges()) {
      EXPECT_TRUE(level.graph->contains(level.graph->source(e)));
      EXPECT_TRUE(level.graph->contains(level.graph->target(e)));
    }
}

TEST(ReadsRealWorldFiles, NodeKindsWithClosedFoldersAndEmptyGroups) {
  const Hierarchy hierarchy = GraphFileLoader::load(dataPath("realworld/yed-node-kinds.graphml"));
  int metanodes = 0;
  for (orv::node n : hierarchy.top()->nodes())
    if (hierarchy.top()->hasMetaGraph(n)) {
      ++metanodes;
      // A group without contents still becomes a metanode, with an empty graph behind it.
      EXPECT_EQ(hierarchy.top()->getMetaGraph(n)->numberOfNodes(), 0u);
    }
  EXPECT_EQ(metanodes, 6);
  EXPECT_EQ(hierarchy.top()->numberOfNodes(), 44u);
  // Folder n37 is closed: its second realizer, 50 x 50 at (239, 241).
  const orv::node folder = hierarchy.top()->nodes()[37];
  // The index works because the top level keeps the file's node order. The centre is 239 + 50/2 =
  // 264 and -(241 + 50/2) = -266.
  EXPECT_EQ(hierarchy.root()->getProperty<orv::LayoutProperty>("viewLayout")->getNodeValue(folder),
            orv::Coord(264, -266));
}

TEST(BuildsDemo, FourLevelsOfLabelledColouredNodes) {
  const Hierarchy hierarchy =
      navigator::HierarchyBuilder::build(navigator::makeDemoHierarchy(), "demo");
  EXPECT_GE(hierarchy.root()->numberOfNodes(), 300u);
  std::size_t deepest = 0;
  // A path includes both the top and the level itself, so its size is the depth, with the top
  // counting as 1.
  for (const auto& level : hierarchy.levels())
    deepest = std::max(deepest, hierarchy.pathTo(level.graph).size());
  EXPECT_EQ(deepest, 4u);
  std::set<orv::Color> colors;
  auto* colorProperty = hierarchy.root()->getProperty<orv::ColorProperty>("viewColor");
  for (orv::node n : hierarchy.top()->nodes())
    colors.insert(colorProperty->getNodeValue(n));
  EXPECT_GE(colors.size(), 6u);
  for (orv::node n : hierarchy.root()->nodes())
    EXPECT_FALSE(labelOf(hierarchy.root(), n).empty());
  // A tree over n nodes has n - 1 edges, so the top level must have more connections than a plain
  // tree.
  EXPECT_GT(hierarchy.top()->numberOfEdges(), hierarchy.top()->numberOfNodes() - 1);
}

}  // namespace
