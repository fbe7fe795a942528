/*
 * Feeds GEXF text to GexfReader and checks the flat HierarchyDescription that comes back. Two
 * tests read the same fixture, one for how nodes nest in levels, the other for labels, geometry,
 * colours and edge looks. A parameterised suite then sends broken documents through the same
 * readGexf wrapper and holds each refusal against an expected line and reason. Most of those
 * documents are built by gexf(), so its fixed header decides the line numbers in the table.
 */
#include "ReaderTestSupport.h"
#include "files/GexfReader.h"

#include <orvel/ViewProperties.h>

#include <gtest/gtest.h>

using navigator::GexfReader;
using navigator::HierarchyDescription;
using readertest::colorText;
using readertest::fixture;
using readertest::look;
using readertest::nodeNamed;

namespace {

// The fixture tests call it directly, and expectRefusal receives it as the reader to try on each
// bad document.
HierarchyDescription readGexf(const QByteArray& content, const std::string& name) {
  return GexfReader::read(content, name);
}

// The expected tree has n0 and g1 at the top, n1, g2 and g3 inside g1, n2 inside g2 and n3 inside
// g3. A node lies in a group when its level equals the group's nestedLevel, so only the top level
// is compared with a fixed number.
TEST(GexfHierarchy, NestedNodesAndParentIdsInAnyOrder) {
  const HierarchyDescription description =
      readGexf(fixture("gexf-hierarchy.gexf"), "gexf-hierarchy.gexf");
  // Groups count as nodes too: g1 to g3 and n0 to n3 make seven.
  ASSERT_EQ(description.nodes.size(), 7u);
  const auto& group = nodeNamed(description, "g1");
  const auto& subgroup = nodeNamed(description, "g2");
  const auto& late = nodeNamed(description, "g3");
  EXPECT_EQ(nodeNamed(description, "n0").level, 0);
  EXPECT_EQ(group.level, 0);
  EXPECT_EQ(nodeNamed(description, "n1").level, group.nestedLevel);
  EXPECT_EQ(subgroup.level, group.nestedLevel);
  EXPECT_EQ(late.level, group.nestedLevel);
  EXPECT_EQ(nodeNamed(description, "n2").level, subgroup.nestedLevel);
  EXPECT_EQ(nodeNamed(description, "n3").level, late.nestedLevel);
  readertest::expectOwnersBeforeTheirLevels(description);
}

TEST(GexfHierarchy, VizPositionColourSizeShapeAndEdgeLooks) {
  const HierarchyDescription description =
      readGexf(fixture("gexf-hierarchy.gexf"), "gexf-hierarchy.gexf");
  const auto& hub = nodeNamed(description, "n0");
  EXPECT_EQ(hub.label, "Hub");
  EXPECT_EQ(hub.line, 5);
  EXPECT_EQ(hub.position, orv::Coord(10.5f, -20));
  // GEXF gives a node one size value, which serves as both width and height; the depth is 1.
  EXPECT_EQ(hub.size, orv::Size(30, 30, 1));
  // The fourth number is the alpha; an opaque colour, such as that of g1 below, prints only three.
  EXPECT_EQ(colorText(hub.color), "255,0,0,128");
  EXPECT_EQ(look(hub).shape, orv::NODE_SHAPE_RECTANGLE);
  EXPECT_EQ(colorText(nodeNamed(description, "g1").color), "0,255,0");
  EXPECT_EQ(look(nodeNamed(description, "n2")).shape, orv::NODE_SHAPE_TRIANGLE);
  // A missing position stays unset instead of turning into 0,0, which would be a real place.
  EXPECT_FALSE(nodeNamed(description, "n3").position);

  // Fatal on a mismatch, because the checks below index edges 0 to 2.
  ASSERT_EQ(description.edges.size(), 3u);
  const auto& first = description.edges[0];
  EXPECT_EQ(readertest::endsOf(description, first), "n0 -> n1");
  EXPECT_EQ(look(first).label, "to inside");
  EXPECT_EQ(colorText(first.color), "0,0,255");
  EXPECT_EQ(look(first).width, 4.0);
  EXPECT_EQ(look(first).lineStyle, orv::LINE_STYLE_DASHED);
  EXPECT_EQ(look(first).targetArrow, orv::ARROW_NORMAL);
  EXPECT_EQ(look(first).sourceArrow, orv::ARROW_NONE);
  EXPECT_EQ(look(description.edges[1]).targetArrow, orv::ARROW_NONE) << "undirected";
  EXPECT_EQ(look(description.edges[2]).sourceArrow, orv::ARROW_NORMAL) << "mutual";
}

std::string gexf(const std::string& body) {
  return "<?xml version=\"1.0\"?>\n<gexf xmlns:viz=\"http://gexf.net/1.3/viz\">\n<graph>\n" + body +
         "\n</graph>\n</gexf>\n";
}

class RefusesBadGexf : public ::testing::TestWithParam<readertest::BadFile> {};

TEST_P(RefusesBadGexf, WithFileLineAndReason) {
  readertest::expectRefusal(readGexf, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusesBadGexf,
    ::testing::Values<readertest::BadFile>(
        readertest::BadFile{"Truncated",
                            "<?xml version=\"1.0\"?>\n<gexf><graph><nodes>\n<node id=\"a\"/>\n",
                            "4: malformed XML: Premature end of document"},
        readertest::BadFile{"OtherRoot", "<?xml version=\"1.0\"?>\n<graphml/>",
                            "2: the root element is <graphml>, not <gexf>"},
        readertest::BadFile{"Empty", gexf("<nodes/>"), " the graph is empty"},
        readertest::BadFile{"NodeWithoutId", gexf("<nodes>\n<node label=\"x\"/></nodes>"),
                            "5: a node has no \"id\""},
        readertest::BadFile{"DuplicateId",
                            gexf("<nodes>\n<node id=\"a\"/>\n<node id=\"a\"/></nodes>"),
                            "6: the node id \"a\" is used twice"},
        readertest::BadFile{"UnknownParent", gexf("<nodes>\n<node id=\"a\" pid=\"z\"/></nodes>"),
                            "5: node a: its parent \"z\" is no node"},
        // Found by fuzzing: the parent of a parent, declared later, is unknown.
        readertest::BadFile{"UnknownGrandparent",
                            gexf("<nodes>\n<node id=\"a\" pid=\"b\"/>\n<node id=\"b\" pid=\"z\"/>"
                                 "</nodes>"),
                            "6: node b: its parent \"z\" is no node"},
        readertest::BadFile{"CyclicParents",
                            gexf("<nodes>\n<node id=\"a\" pid=\"b\"/>\n<node id=\"b\" pid=\"a\"/>"
                                 "</nodes>"),
                            "5: node a is nested in itself"},
        readertest::BadFile{"UnknownEnd",
                            gexf("<nodes><node id=\"a\"/></nodes>\n<edges>\n"
                                 "<edge source=\"a\" target=\"q\"/></edges>"),
                            "6: an edge's target \"q\" is no node"},
        readertest::BadFile{"InfinitePosition",
                            gexf("<nodes>\n<node id=\"a\"><viz:position x=\"inf\" y=\"0\"/>"
                                 "</node></nodes>"),
                            "5: node a: x=\"inf\" is not a finite number"},
        readertest::BadFile{"HugeSize",
                            gexf("<nodes>\n<node id=\"a\"><viz:size value=\"1e308\"/>"
                                 "</node></nodes>"),
                            "5: node a: value=\"1e308\" is not a finite number"},
        readertest::BadFile{"NanColour",
                            gexf("<nodes>\n<node id=\"a\"><viz:color r=\"nan\" g=\"0\" b=\"0\"/>"
                                 "</node></nodes>"),
                            "5: node a: r=\"nan\" is not a finite number"},
        readertest::BadFile{"AlphaOutOfRange",
                            gexf("<nodes>\n<node id=\"a\"><viz:color r=\"1\" g=\"0\" b=\"0\" "
                                 "a=\"2\"/></node></nodes>"),
                            "5: node a: a colour channel out of range"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
