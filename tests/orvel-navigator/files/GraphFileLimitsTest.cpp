#include "files/DotReader.h"
#include "files/GexfReader.h"
#include "files/GmlReader.h"
#include "files/GraphFileError.h"
#include "files/GraphFileLimits.h"
#include "files/GraphMlReader.h"

#include <WarningCatcher.h>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

using navigator::GraphFileLimits;
using navigator::HierarchyDescription;

namespace {

using Reader = std::function<HierarchyDescription(const QByteArray&, const std::string&)>;

std::string repeated(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i)
    result += text;
  return result;
}

// Each file holds graphs one inside another, the outermost included, with a node in the
// innermost; the chains of parent ids may end in a cycle back to their first node.
std::string graphMlNested(int graphs) {
  std::string open;
  for (int i = 1; i < graphs; ++i)
    open += "<node id=\"n" + std::to_string(i) + "\"><graph>";
  return "<?xml version=\"1.0\"?><graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\">"
         "<graph>" +
         open + "<node id=\"leaf\"/>" + repeated("</graph></node>", graphs - 1) +
         "</graph></graphml>";
}

std::string gexf(const std::string& nodes) {
  return "<?xml version=\"1.0\"?><gexf xmlns=\"http://gexf.net/1.3\"><graph><nodes>" + nodes +
         "</nodes></graph></gexf>";
}

std::string gexfNested(int graphs) {
  std::string open;
  for (int i = 1; i < graphs; ++i)
    open += "<node id=\"n" + std::to_string(i) + "\"><nodes>";
  return gexf(open + "<node id=\"leaf\"/>" + repeated("</nodes></node>", graphs - 1));
}

std::string gexfParentChain(int graphs, bool cycle) {
  std::string nodes =
      cycle ? "<node id=\"n0\" pid=\"n" + std::to_string(graphs - 1) + "\"/>" : "<node id=\"n0\"/>";
  for (int i = 1; i < graphs; ++i)
    nodes += "<node id=\"n" + std::to_string(i) + "\" pid=\"n" + std::to_string(i - 1) + "\"/>";
  return gexf(nodes);
}

std::string gmlNested(int graphs) {
  std::string text = "graph [\n";
  for (int i = 1; i < graphs; ++i)
    text += "node [ id " + std::to_string(i) + " graph [\n";
  return text + "node [ id 0 ]\n" + repeated("] ]\n", graphs - 1) + "]\n";
}

std::string gmlGroupChain(int graphs, bool cycle) {
  std::string text = "graph [\nnode [ id 0" +
                     (cycle ? " gid " + std::to_string(graphs - 1) : std::string()) + " ]\n";
  for (int i = 1; i < graphs; ++i)
    text += "node [ id " + std::to_string(i) + " gid " + std::to_string(i - 1) + " ]\n";
  return text + "]\n";
}

// With positions, so that nothing is laid out.
std::string dotClusters(int graphs) {
  std::string text = "digraph deep {\n";
  for (int i = 1; i < graphs; ++i)
    text += "subgraph cluster_" + std::to_string(i) + " {\n";
  return text + "leaf [pos=\"0,0\"];\n" + repeated("}\n", graphs - 1) + "}\n";
}

struct NestingCase {
  const char* name;
  Reader read;
  std::string content;
  // The levels read, or 0 when the file is refused with the message.
  std::size_t levels;
  const char* message;
};

void PrintTo(const NestingCase& row, std::ostream* os) {
  *os << row.name;
}

const Reader graphMl = [](const QByteArray& content, const std::string& name) {
  return navigator::GraphMlReader::read(content, name);
};
const Reader gexfReader = [](const QByteArray& content, const std::string& name) {
  return navigator::GexfReader::read(content, name);
};
const Reader gml = navigator::GmlReader::read;
const Reader dot = navigator::DotReader::read;

constexpr int limit = GraphFileLimits::deepestNesting;
const char* const tooDeep = "graphs are nested more than 120 deep";

class NestingLimit : public ::testing::TestWithParam<NestingCase> {};

// Every reader reads graphs as deep as the limit and refuses one level more, and a hostile file
// many times deeper, or a chain of parents that loops, is answered at once.
TEST_P(NestingLimit, IsReadOrRefusedWithinASecond) {
  const NestingCase& row = GetParam();
  const auto started = std::chrono::steady_clock::now();
  try {
    const HierarchyDescription description =
        row.read(QByteArray::fromStdString(row.content), "deep.file");
    EXPECT_EQ(description.levels.size(), row.levels);
  } catch (const navigator::GraphFileError& error) {
    EXPECT_EQ(row.levels, 0u) << error.what();
    EXPECT_TRUE(QRegularExpression(row.message).match(error.what()).hasMatch()) << error.what();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

INSTANTIATE_TEST_SUITE_P(
    Readers, NestingLimit,
    ::testing::Values(
        NestingCase{"GraphMlAtTheLimit", graphMl, graphMlNested(limit), limit, ""},
        NestingCase{"GraphMlBeyond", graphMl, graphMlNested(limit + 1), 0, tooDeep},
        NestingCase{"GraphMl20000", graphMl, graphMlNested(20000), 0, tooDeep},
        NestingCase{"GexfNestedAtTheLimit", gexfReader, gexfNested(limit), limit, ""},
        NestingCase{"GexfNestedBeyond", gexfReader, gexfNested(limit + 1), 0, tooDeep},
        NestingCase{"GexfNested20000", gexfReader, gexfNested(20000), 0, tooDeep},
        NestingCase{"GexfParentsAtTheLimit", gexfReader, gexfParentChain(limit, false), limit, ""},
        NestingCase{"GexfParentsBeyond", gexfReader, gexfParentChain(limit + 1, false), 0, tooDeep},
        NestingCase{"GexfParents20000", gexfReader, gexfParentChain(20000, false), 0, tooDeep},
        NestingCase{"GexfParentCycleOf20000", gexfReader, gexfParentChain(20000, true), 0,
                    "node n0 is nested in itself"},
        NestingCase{"GmlNestedAtTheLimit", gml, gmlNested(limit), limit, ""},
        NestingCase{"GmlNestedBeyond", gml, gmlNested(limit + 1), 0, tooDeep},
        NestingCase{"GmlNested20000", gml, gmlNested(20000), 0, "lists nest more than 248 deep"},
        NestingCase{"GmlGroupsAtTheLimit", gml, gmlGroupChain(limit, false), limit, ""},
        NestingCase{"GmlGroupsBeyond", gml, gmlGroupChain(limit + 1, false), 0, tooDeep},
        NestingCase{"GmlGroups20000", gml, gmlGroupChain(20000, false), 0, tooDeep},
        NestingCase{"GmlGroupCycleOf20000", gml, gmlGroupChain(20000, true), 0,
                    "node 0 is nested in itself"},
        NestingCase{"DotClustersAtTheLimit", dot, dotClusters(limit), limit, ""},
        NestingCase{"DotClustersBeyond", dot, dotClusters(limit + 1), 0,
                    "^deep.file:121: graphs are nested more than 120 deep"},
        NestingCase{"DotClusters20000", dot, dotClusters(20000), 0,
                    "^deep.file:241: braces nest more than 240 deep"}),
    [](const auto& info) { return std::string(info.param.name); });

// One node of each format with a size; the DOT one with a position, so that nothing is laid out.
std::string graphMlSized(const std::string& width, const std::string& height) {
  return "<?xml version=\"1.0\"?><graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\">"
         "<key id=\"w\" for=\"node\" attr.name=\"width\"/><key id=\"h\" for=\"node\" "
         "attr.name=\"height\"/><graph><node id=\"a\"><data key=\"w\">" +
         width + "</data><data key=\"h\">" + height + "</data></node></graph></graphml>";
}

std::string gexfSized(const std::string& radius) {
  return "<?xml version=\"1.0\"?><gexf xmlns=\"http://gexf.net/1.3\" "
         "xmlns:viz=\"http://gexf.net/1.3/viz\"><graph><nodes><node id=\"a\"><viz:size value=\"" +
         radius + "\"/></node></nodes></graph></gexf>";
}

std::string gmlSized(const std::string& width, const std::string& height) {
  return "graph [ node [ id 1 graphics [ w " + width + " h " + height + " ] ] ]";
}

std::string dotSized(const std::string& width, const std::string& height) {
  return "digraph { a [pos=\"0,0\", width=\"" + width + "\", height=\"" + height + "\"] }";
}

struct LengthCase {
  const char* name;
  Reader read;
  std::string content;
  // The size read; none when the reading left it out.
  std::optional<orv::Size> size;
  std::size_t warnings;
};

void PrintTo(const LengthCase& row, std::ostream* os) {
  *os << row.name;
}

class SizeLimit : public ::testing::TestWithParam<LengthCase> {};

// A size of zero or too small for the drawing's arithmetic is left out with a warning in every
// format (DOT's zero means "the least Graphviz draws", no warning), and the smallest usable one
// is kept: so a size that is read is one the writer writes and every reader reads back.
TEST_P(SizeLimit, IsKeptOrLeftOutWithAWarning) {
  const LengthCase& row = GetParam();
  WarningCatcher warnings;
  const HierarchyDescription description =
      row.read(QByteArray::fromStdString(row.content), "sized.file");
  ASSERT_EQ(description.nodes.size(), 1u);
  EXPECT_EQ(description.nodes[0].size, row.size);
  EXPECT_EQ(warnings.messages().size(), row.warnings);
  for (const std::string& warning : warnings.messages())
    EXPECT_TRUE(QRegularExpression("^sized.file:1: node .*is not a usable length; the default is "
                                   "used$")
                    .match(QString::fromStdString(warning))
                    .hasMatch())
        << warning;
}

// 2^-20, the smallest usable size; the shortest text of its float, below it as a double but
// the same float; and a size of the float below.
const std::string smallest = "9.5367431640625e-07";
const std::string smallestAsWritten = "9.53674316e-07";
const std::string belowSmallest = "9.536742e-07";
const orv::Size smallestSize(float(GraphFileLimits::smallestLength),
                             float(GraphFileLimits::smallestLength), 1);

INSTANTIATE_TEST_SUITE_P(
    Readers, SizeLimit,
    ::testing::Values(
        LengthCase{"GraphMlZero", graphMl, graphMlSized("0", "0"), std::nullopt, 2},
        LengthCase{"GraphMlTiny", graphMl, graphMlSized("1e-300", "2"), std::nullopt, 1},
        LengthCase{"GraphMlBelowSmallest", graphMl, graphMlSized(belowSmallest, "2"), std::nullopt,
                   1},
        LengthCase{"GraphMlSmallest", graphMl, graphMlSized(smallest, smallest), smallestSize, 0},
        LengthCase{"GraphMlSmallestAsWritten", graphMl,
                   graphMlSized(smallestAsWritten, smallestAsWritten), smallestSize, 0},
        LengthCase{"GexfZero", gexfReader, gexfSized("0"), std::nullopt, 1},
        LengthCase{"GexfTiny", gexfReader, gexfSized("1e-300"), std::nullopt, 1},
        LengthCase{"GexfSmallest", gexfReader, gexfSized("4.76837158203125e-07"), smallestSize, 0},
        LengthCase{"GmlZero", gml, gmlSized("0", "0"), std::nullopt, 2},
        LengthCase{"GmlTiny", gml, gmlSized("3", "1e-300"), std::nullopt, 1},
        LengthCase{"GmlSmallest", gml, gmlSized(smallest, smallest), smallestSize, 0},
        LengthCase{"DotZeroIsTheLeast", dot, dotSized("0", "1"), std::nullopt, 0},
        // Graphviz's default width.
        LengthCase{"DotTiny", dot, dotSized("1e-300", "1"), orv::Size(54, 72, 1), 1},
        LengthCase{"DotSmallest", dot, dotSized("1.3245476616753472e-08", "1.3245476616753472e-08"),
                   smallestSize, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
