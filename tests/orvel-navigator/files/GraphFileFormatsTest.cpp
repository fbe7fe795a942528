#include "ReaderTestSupport.h"
#include "files/GraphFileFormats.h"
#include "files/GraphFileLoader.h"

#include <gtest/gtest.h>

using navigator::GraphFileFormats;
using navigator::GraphFileLoader;

namespace {

struct SniffCase {
  const char* name;
  std::string beginning;
  // Empty when no format should take it.
  std::string format;
};

void PrintTo(const SniffCase& row, std::ostream* os) {
  *os << row.name;
}

class RecognisesFormat : public ::testing::TestWithParam<SniffCase> {};

TEST_P(RecognisesFormat, ByContentAlone) {
  const SniffCase& row = GetParam();
  const GraphFileFormats::Format* format =
      GraphFileFormats::recognise(QByteArray::fromStdString(row.beginning));
  EXPECT_EQ(format ? format->name : std::string(), row.format);
}

INSTANTIATE_TEST_SUITE_P(
    Beginnings, RecognisesFormat,
    ::testing::Values(
        SniffCase{"GraphMl", "<?xml version=\"1.0\"?>\n<graphml>", "GraphML"},
        SniffCase{"OtherXmlGoesToGraphMl", "<html>", "GraphML"},
        SniffCase{"Gexf", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<gexf version=\"1.3\">", "GEXF"},
        SniffCase{"Dot", "// comment\ndigraph g {", "DOT"},
        SniffCase{"StrictDot", "strict graph {", "DOT"},
        SniffCase{"DotWithBracketedDefaults", "graph g { node [shape=box]", "DOT"},
        SniffCase{"Gml", "graph [\n node [ id 1 ]", "GML"},
        SniffCase{"GmlAfterCreator", "# from an editor\nCreator \"yFiles\"\nVersion 2.2\ngraph\n[",
                  "GML"},
        SniffCase{"Text", "hello world", ""},
        SniffCase{"Binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GraphFileFormats, OpenDialogOffersEveryFormatsExtensions) {
  const QString filter = GraphFileFormats::openDialogFilter();
  for (const auto& format : GraphFileFormats::all())
    for (const std::string& extension : format.extensions)
      EXPECT_TRUE(filter.contains(QString::fromStdString("*." + extension))) << extension;
  EXPECT_TRUE(filter.startsWith("Graphs (")) << filter.toStdString();
  EXPECT_TRUE(filter.endsWith(";;All files (*)")) << filter.toStdString();
}

TEST(GraphFileFormats, LoaderOpensEachFormatIntoLevels) {
  struct Row {
    const char* fixture;
    std::size_t levels;
    const char* title;
  };
  for (const Row& row :
       {Row{"gml-groups.gml", 3, "State machine"}, Row{"gml-nested.gml", 2, "gml-nested.gml"},
        Row{"gexf-hierarchy.gexf", 4, "gexf-hierarchy.gexf"},
        Row{"dot-attributes.gv", 3, "The attribute gallery"}}) {
    const auto hierarchy = GraphFileLoader::load(std::string(ORVEL_FIXTURES_DIR "/") + row.fixture);
    EXPECT_EQ(hierarchy.levels().size(), row.levels) << row.fixture;
    EXPECT_EQ(hierarchy.top()->getName(), row.title) << row.fixture;
  }
}

}  // namespace
