/*
 * Checks what HierarchyBuilder::build makes of a description held in memory, so no file is read.
 * Most cases start from the same small sample of two levels, change one or two details, build it,
 * and compare the text form of one view property on one node or edge with the expected text. The
 * remaining tests build a hierarchy and look at it directly: hidden labels, the edges that stand
 * in for edges between levels, and groups that have to be laid out apart. Building consumes the
 * description, so each change has to be made beforehand.
 */
#include "ElementValue.h"
#include "files/HierarchyBuilder.h"

#include <WarningCatcher.h>
#include <orvel/LayoutProperty.h>
#include <orvel/SizeProperty.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using navigator::Hierarchy;
using navigator::HierarchyBuilder;
using navigator::HierarchyDescription;

namespace {

// a (0, 0) and b (100, 0) on the top level, and the group G at (50, -200), 200 x 100, holding
// c and d: at (20, -200) and (80, -200) its contents lie inside its box (the file's coordinates
// are absolute); at (-500, 500) and (-400, 500) they do not (each level has its own).
// Edges: a->b, c->d, c->b (between levels).
HierarchyDescription sample(bool absolute) {
  // Indices follow the order of the addNode and addEdge calls: a, b, G, c, d are nodes 0 to 4, and
  // a->b, c->d, c->b are edges 0 to 2. The helpers below and several rows use these numbers
  // directly, so a new node or edge belongs at the end.
  HierarchyDescription description;
  auto place = [&](int index, float x, float y) {
    description.nodes[static_cast<std::size_t>(index)].position = orv::Coord(x, y);
    description.nodes[static_cast<std::size_t>(index)].size = orv::Size(10, 10, 1);
  };
  place(description.addNode(0, "a"), 0, 0);
  place(description.addNode(0, "b"), 100, 0);
  const int group = description.addNode(0, "G");
  // Positions are centres: G's box spans x from -50 to 150 and y from -250 to -150, so c at (20,
  // -200) with its size of 10 lies well inside it, while (-500, 500) is far outside.
  description.nodes[static_cast<std::size_t>(group)].position = orv::Coord(50, -200);
  description.nodes[static_cast<std::size_t>(group)].size = orv::Size(200, 100, 1);
  // Nodes are added by level number; 0 is the top level, and this call returns the number of the
  // level inside G.
  const int nested = description.addNestedLevel(group);
  place(description.addNode(nested, "c"), absolute ? 20 : -500, absolute ? -200 : 500);
  place(description.addNode(nested, "d"), absolute ? 80 : -400, absolute ? -200 : 500);
  description.addEdge(0, 1);
  description.addEdge(3, 4);
  description.addEdge(3, 1);
  return description;
}

using Change = std::function<void(HierarchyDescription&)>;

// One row of the table: a change to the sample, and the one property value that must come out of
// it.
struct PropertyCase {
  const char* name;
  // Null leaves the sample as it is, for rows about what is written when nothing is set.
  Change change;
  const char* property;
  // "node:<id>", "edge:<source>-><target>" (the edge drawn between those nodes, a stand-in
  // for an edge between levels) or "root:<source>-><target>" (the edge read, in the root only).
  std::string element;
  // The value's text form.
  std::string expected;
  // Last and defaulted, so only rows about levels with their own coordinates need to give it.
  bool absolute = true;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// failure messages instead of its raw bytes.
void PrintTo(const PropertyCase& row, std::ostream* os) {
  *os << row.name;
}

class WritesViewProperties : public ::testing::TestWithParam<PropertyCase> {};

// The property is read back as text, which lets colours, numbers, shapes and lists of bends share
// one comparison.
TEST_P(WritesViewProperties, FromTheDescription) {
  const PropertyCase& row = GetParam();
  HierarchyDescription description = sample(row.absolute);
  if (row.change)
    row.change(description);
  // The description is moved from here and must not be read afterwards.
  const Hierarchy hierarchy = HierarchyBuilder::build(std::move(description), "sample");
  EXPECT_EQ(valueAt(hierarchy, row.property, row.element), row.expected);
}

HierarchyDescription::Node& nodeA(HierarchyDescription& d) {
  return d.nodes[0];
}

// Rows with a null change never call styled(), which is how the sample stays without any style for
// the "absent" cases.
HierarchyDescription::NodeStyle& styleOfA(HierarchyDescription& d) {
  return d.nodes[0].styled();
}

HierarchyDescription::EdgeStyle& edgeAB(HierarchyDescription& d) {
  return d.edges[0].styled();
}

// The edge c->b, between levels.
HierarchyDescription::EdgeStyle& edgeCB(HierarchyDescription& d) {
  return d.edges[2].styled();
}

// Shared by the rows for a->b and for c->b, so that those on c->b differ only in the edge they
// read and in whether coordinates are absolute.
const std::vector<orv::Coord> twoBends = {orv::Coord(10, 50), orv::Coord(90, 50)};

INSTANTIATE_TEST_SUITE_P(
    HierarchyBuilder, WritesViewProperties,
    ::testing::Values(
        PropertyCase{"NoStyleLeavesPropertiesAbsent", nullptr, orv::VIEW_SHAPE, "node:a", "absent"},
        PropertyCase{"NoBorderColourLeavesItAbsent", nullptr, orv::VIEW_BORDER_COLOR, "node:a",
                     "absent"},
        PropertyCase{"Shape", [](auto& d) { styleOfA(d).shape = orv::NODE_SHAPE_ELLIPSE; },
                     orv::VIEW_SHAPE, "node:a", "ellipse"},
        PropertyCase{"BorderColour",
                     [](auto& d) { styleOfA(d).borderColor = orv::Color(1, 2, 3, 4); },
                     orv::VIEW_BORDER_COLOR, "node:a", "(1,2,3,4)"},
        // The shade the drawing gives a node without a border colour of its own.
        PropertyCase{"OthersBorderIsAShadeOfTheirFill",
                     [](auto& d) {
                       // One node with a border colour is enough for the property to exist, and
                       // then b needs a value too. It gets 60% of its fill in each channel: 200,
                       // 100, 40 become 120, 60, 24, with the alpha left at 255.
                       styleOfA(d).borderColor = orv::Color(1, 2, 3);
                       d.nodes[1].color = orv::Color(200, 100, 40);
                     },
                     orv::VIEW_BORDER_COLOR, "node:b", "(120,60,24,255)"},
        PropertyCase{"BorderWidth", [](auto& d) { styleOfA(d).borderWidth = 2.5; },
                     orv::VIEW_BORDER_WIDTH, "node:a", "2.5"},
        PropertyCase{"NoBorder", [](auto& d) { styleOfA(d).borderWidth = -1; },
                     orv::VIEW_BORDER_WIDTH, "node:a", "-1"},
        PropertyCase{"BorderStyle",
                     [](auto& d) { styleOfA(d).borderStyle = orv::LINE_STYLE_DASHED; },
                     orv::VIEW_BORDER_STYLE, "node:a", "dashed"},
        PropertyCase{"NodeFontSize", [](auto& d) { styleOfA(d).fontSize = 18; },
                     orv::VIEW_FONT_SIZE, "node:a", "18"},
        PropertyCase{"NodeLabelColour",
                     [](auto& d) { styleOfA(d).labelColor = orv::Color(9, 8, 7); },
                     orv::VIEW_LABEL_COLOR, "node:a", "(9,8,7,255)"},
        PropertyCase{"OthersLabelReadsOnTheirFill",
                     [](auto& d) {
                       // Again a alone sets the colour and b is the node read: its pale fill calls
                       // for black text, not a's colour.
                       styleOfA(d).labelColor = orv::Color(9, 8, 7);
                       d.nodes[1].color = orv::Color(250, 250, 200);
                     },
                     orv::VIEW_LABEL_COLOR, "node:b", "(0,0,0,255)"},
        PropertyCase{"MultiLineLabel", [](auto& d) { nodeA(d).label = "one\ntwo"; },
                     orv::VIEW_LABEL, "node:one\ntwo", "one\ntwo"},
        PropertyCase{"EdgeLabel", [](auto& d) { edgeAB(d).label = "go\non"; }, orv::VIEW_LABEL,
                     "edge:a->b", "go\non"},
        PropertyCase{"EdgeArrows",
                     [](auto& d) { edgeAB(d).sourceArrow = orv::ARROW_EMPTY_DIAMOND; },
                     orv::VIEW_SOURCE_ARROW, "edge:a->b", "emptydiamond"},
        PropertyCase{"EdgeTargetArrow", [](auto& d) { edgeAB(d).targetArrow = orv::ARROW_NORMAL; },
                     orv::VIEW_TARGET_ARROW, "edge:a->b", "normal"},
        PropertyCase{"EdgeWidth", [](auto& d) { edgeAB(d).width = 3; }, orv::VIEW_EDGE_WIDTH,
                     "edge:a->b", "3"},
        PropertyCase{"EdgeStyle", [](auto& d) { edgeAB(d).lineStyle = orv::LINE_STYLE_DOTTED; },
                     orv::VIEW_BORDER_STYLE, "edge:a->b", "dotted"},
        PropertyCase{"EdgeFontSizeAndColour",
                     [](auto& d) {
                       // A row reads a single property, here the colour; the font size is read by
                       // the next row.
                       edgeAB(d).fontSize = 7;
                       edgeAB(d).labelColor = orv::Color(0, 0, 255);
                     },
                     orv::VIEW_LABEL_COLOR, "edge:a->b", "(0,0,255,255)"},
        PropertyCase{"EdgeFontSize", [](auto& d) { edgeAB(d).fontSize = 7; }, orv::VIEW_FONT_SIZE,
                     "edge:a->b", "7"},
        PropertyCase{"Bends", [](auto& d) { edgeAB(d).bends = twoBends; }, orv::VIEW_LAYOUT,
                     "edge:a->b", "((10,50,0),(90,50,0))"},
        PropertyCase{"SplineFlag",
                     [](auto& d) {
                       edgeAB(d).bends = {orv::Coord(0, 1), orv::Coord(1, 2), orv::Coord(3, 4),
                                          orv::Coord(5, 6)};
                       edgeAB(d).spline = true;
                     },
                     orv::VIEW_EDGE_SPLINE, "edge:a->b", "true"},
        PropertyCase{"BendsOfALaidOutLevelAreDropped",
                     [](auto& d) {
                       // Without a position for a, the top level is laid out anew and its nodes
                       // move, so bends written for the old places no longer fit and the edge
                       // comes out with none.
                       edgeAB(d).bends = twoBends;
                       nodeA(d).position.reset();
                     },
                     orv::VIEW_LAYOUT, "edge:a->b", "()"},
        PropertyCase{"StandInTakesBendsWhenCoordinatesAreAbsolute",
                     [](auto& d) { edgeCB(d).bends = twoBends; }, orv::VIEW_LAYOUT, "edge:G->b",
                     "((10,50,0),(90,50,0))"},
        PropertyCase{"StandInIsStraightWhenEachLevelHasItsOwnCoordinate"
                     "s",
                     [](auto& d) { edgeCB(d).bends = twoBends; }, orv::VIEW_LAYOUT, "edge:G->b",
                     "()", false},
        PropertyCase{"EdgeBetweenLevelsKeepsItsRoute", [](auto& d) { edgeCB(d).bends = twoBends; },
                     orv::VIEW_LAYOUT, "root:c->b", "((10,50,0),(90,50,0))", false},
        PropertyCase{"StandInTakesTheLabelAndArrows",
                     [](auto& d) {
                       edgeCB(d).label = "leave";
                       edgeCB(d).targetArrow = orv::ARROW_OPEN;
                     },
                     orv::VIEW_TARGET_ARROW, "edge:G->b", "open"}),
    [](const auto& info) { return std::string(info.param.name); });

// Node b is fetched by its place in the top level, because a hidden label leaves no text to find
// it by.
TEST(HierarchyBuilder, HiddenLabelStaysEmptyAndStandInsAreKnown) {
  HierarchyDescription description = sample(true);
  description.nodes[1].labelHidden = true;
  const Hierarchy hierarchy = HierarchyBuilder::build(std::move(description), "sample");
  orv::Graph* top = hierarchy.top();
  EXPECT_EQ(labelOf(hierarchy, top->nodes()[1]), "");
  int standIns = 0;
  for (orv::edge e : hierarchy.root()->edges())
    standIns += hierarchy.isStandIn(e) ? 1 : 0;
  EXPECT_EQ(standIns, 1);
}

}  // namespace

namespace {

// Reads from the root graph, which covers nodes of every level, so groups and their contents are
// looked up alike. Labels must be unique in the hierarchy for the answer to be clear.
orv::Coord positionOf(const Hierarchy& hierarchy, const std::string& label) {
  return hierarchy.root()
      ->getProperty<orv::LayoutProperty>(orv::VIEW_LAYOUT)
      ->getNodeValue(nodeWithLabel(hierarchy, label));
}

orv::Size sizeOf(const Hierarchy& hierarchy, const std::string& label) {
  return hierarchy.root()
      ->getProperty<orv::SizeProperty>(orv::VIEW_SIZE)
      ->getNodeValue(nodeWithLabel(hierarchy, label));
}

}  // namespace

// Two groups without boxes whose contents lie among each other's, as GEXF files have them:
// boxed around their contents they would hide one another, so their level is laid out anew
// (with a warning), and each keeps its contents' drawing.
TEST(HierarchyBuilder, GroupsBoxedOverEachOtherAreLaidOutApart) {
  // The left group's nodes stand at x 0, 100, 200 and y 0, the right group's at x 50, 150, 250 and
  // y 30, so the two rows interleave. Neither group is given a position or size.
  HierarchyDescription description;
  int members[2][3];
  for (int group = 0; group < 2; ++group) {
    const int owner = description.addNode(0, group == 0 ? "left" : "right");
    description.nodes[static_cast<std::size_t>(owner)].label = group == 0 ? "left" : "right";
    const int level = description.addNestedLevel(owner);
    for (int i = 0; i < 3; ++i) {
      const std::string id = (group == 0 ? "l" : "r") + std::to_string(i);
      members[group][i] = description.addNode(level, id);
      // Fetched afresh after each addNode, so the reference never has to outlive a later addition.
      auto& node = description.nodes[static_cast<std::size_t>(members[group][i])];
      node.label = id;
      node.position =
          orv::Coord(static_cast<float>(100 * i + 50 * group), static_cast<float>(30 * group));
      node.size = orv::Size(20, 20, 1);
    }
  }
  // Joins l0 to r2, an edge between the two nested levels.
  description.addEdge(members[0][0], members[1][2]);
  // Has to exist before build runs, since the warning is given during the build.
  WarningCatcher warnings;
  const Hierarchy hierarchy = HierarchyBuilder::build(std::move(description), "groups.gexf");
  // Stops the test on a wrong count, because front() on an empty list is undefined.
  ASSERT_EQ(warnings.messages().size(), 1u);
  EXPECT_NE(warnings.messages().front().find("laid out again"), std::string::npos);
  const orv::Coord left = positionOf(hierarchy, "left");
  const orv::Coord right = positionOf(hierarchy, "right");
  const orv::Size leftSize = sizeOf(hierarchy, "left");
  const orv::Size rightSize = sizeOf(hierarchy, "right");
  // Two boxes are clear of each other along an axis when their centres are at least half the sum
  // of their extents apart: widths of 220 and 180 need 200. The 0.5 allows for rounding in float
  // arithmetic.
  const bool apartInX =
      std::abs(left.getX() - right.getX()) >= (leftSize.getW() + rightSize.getW()) / 2 - 0.5f;
  const bool apartInY =
      std::abs(left.getY() - right.getY()) >= (leftSize.getH() + rightSize.getH()) / 2 - 0.5f;
  // Clearance along one axis is enough; boxes side by side may share the same y.
  EXPECT_TRUE(apartInX || apartInY);
  // Inside, the file's drawing: positions as written.
  EXPECT_EQ(positionOf(hierarchy, "r2"), orv::Coord(250, 30));
  // Taken from the loop above: l1 is 100 * 1 + 50 * 0 = 100 across and 30 * 0 = 0 up, unchanged
  // although its group may have moved.
  EXPECT_EQ(positionOf(hierarchy, "l1"), orv::Coord(100, 0));
}
