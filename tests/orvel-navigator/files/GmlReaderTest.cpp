/*
 * Checks GmlReader on fixtures and on small GML texts written in the tests. Both ways of nesting
 * are covered, a gid that names a group node and a graph list inside a node, along with graphics,
 * label visibility and edge looks. One test builds the same graph as GML and as GraphML and
 * compares what the two readers return, so a change to the shape or arrow names in either reader
 * can fail here. The last suite expects broken texts to be refused with a line and a reason.
 */
#include "ReaderTestSupport.h"
#include "files/GmlReader.h"
#include "files/GraphMlReader.h"

#include <orvel/ViewProperties.h>

#include <gtest/gtest.h>

#include <string>

using navigator::GmlReader;
using navigator::HierarchyDescription;
using readertest::colorText;
using readertest::fixture;
using readertest::look;
using readertest::nodeNamed;

namespace {

// Nodes 0 and 1 are on the top level, 2 and 4 inside group 1, and 3 inside group 4. Nodes are
// looked up by their GML id, written as text.
TEST(GmlGroups, GidGroupsNestInFileOrderWhateverTheDeclarationOrder) {
  const HierarchyDescription description =
      GmlReader::read(fixture("gml-groups.gml"), "gml-groups.gml");
  EXPECT_EQ(description.title, "State machine");
  const auto& working = nodeNamed(description, "1");
  const auto& inner = nodeNamed(description, "4");
  // Level 0 is the top, so a group's own level must be at least 1. Without these two checks a
  // nestedLevel of 0 would let node 2 pass below while still lying on the top level, as 0 equals
  // 0.
  ASSERT_GE(working.nestedLevel, 1);
  ASSERT_GE(inner.nestedLevel, 1);
  EXPECT_EQ(nodeNamed(description, "0").level, 0);
  EXPECT_EQ(working.level, 0);
  EXPECT_EQ(nodeNamed(description, "2").level, working.nestedLevel);
  EXPECT_EQ(inner.level, working.nestedLevel);
  // Node 3 comes before its group 4 in the file.
  EXPECT_EQ(nodeNamed(description, "3").level, inner.nestedLevel);
  readertest::expectOwnersBeforeTheirLevels(description);
}

TEST(GmlGroups, GraphicsLabelsAndEdgeLooks) {
  const HierarchyDescription description =
      GmlReader::read(fixture("gml-groups.gml"), "gml-groups.gml");
  const auto& idle = nodeNamed(description, "0");
  // A bare quote would end a GML string, so the file has to write it as an escape; the label holds
  // the decoded characters.
  EXPECT_EQ(idle.label, "Idle & \"ready\"");
  EXPECT_EQ(idle.line, 8);
  EXPECT_EQ(idle.position, orv::Coord(100, -50));
  EXPECT_EQ(idle.size, orv::Size(80, 30, 1));
  EXPECT_EQ(look(idle).shape, orv::NODE_SHAPE_ROUND_RECTANGLE);
  EXPECT_EQ(colorText(idle.color), "255,204,0");
  EXPECT_EQ(colorText(look(idle).borderColor), "0,0,0");
  EXPECT_EQ(look(idle).borderWidth, 2.0);
  EXPECT_EQ(look(idle).borderStyle, orv::LINE_STYLE_DASHED);
  EXPECT_EQ(look(idle).fontSize, 14.0);
  EXPECT_EQ(colorText(look(idle).labelColor), "51,51,51");
  EXPECT_EQ(look(nodeNamed(description, "3")).shape, orv::NODE_SHAPE_DIAMOND);

  // Fatal on a mismatch, because edges 0 to 2 are indexed below.
  ASSERT_EQ(description.edges.size(), 3u);
  const auto& start = description.edges[0];
  EXPECT_EQ(readertest::endsOf(description, start), "0 -> 2");
  EXPECT_EQ(look(start).label, "go");
  EXPECT_EQ(look(start).fontSize, 9.0);
  EXPECT_EQ(colorText(start.color), "255,0,0");
  EXPECT_EQ(look(start).width, 3.0);
  EXPECT_EQ(look(start).lineStyle, orv::LINE_STYLE_DOTTED);
  EXPECT_EQ(look(start).sourceArrow, orv::ARROW_DIAMOND);
  EXPECT_EQ(look(start).targetArrow, orv::ARROW_EMPTY);
  // The line's first and last points are the ends; the bend between them is the route.
  EXPECT_EQ(look(start).bends, std::vector<orv::Coord>{orv::Coord(100, -120)});
  // Edge 1 has an arrow at its target only, edge 2 at both ends.
  EXPECT_EQ(look(description.edges[1]).sourceArrow, orv::ARROW_NONE);
  EXPECT_EQ(look(description.edges[1]).targetArrow, orv::ARROW_NORMAL);
  EXPECT_EQ(look(description.edges[2]).sourceArrow, orv::ARROW_NORMAL);
  EXPECT_EQ(look(description.edges[2]).targetArrow, orv::ARROW_NORMAL);
}

// "hasFill 0": the node is its outline and its label, drawn over what lies behind it; of two
// label lists, the one with "fontSize 0" or "visible 0" is drawn nowhere.
TEST(GmlLooks, OutlineOnlyNodesAndHiddenLabels) {
  // Node 1 is an unfilled ellipse with a visible label, node 2 has a label list that hides its
  // text, and the edge has two label lists of which only the second is visible. The expected
  // numbers below come straight from this text, so the two must change together.
  const HierarchyDescription description = GmlReader::read(
      "graph [ directed 1\n"
      " node [ id 1 label \"open\" graphics [ x 0 y 0 w 60 h 30 type \"ellipse\" hasFill 0\n"
      "   outline \"#0000FF\" outlineWidth 3 ]\n"
      "   LabelGraphics [ text \"open\" fontSize 11 fontColor \"#FF0000\" ] ]\n"
      " node [ id 2 label \"quiet\" LabelGraphics [ text \"quiet\" visible 0 ] ]\n"
      " edge [ source 1 target 2 LabelGraphics [ text \"unseen\" fontSize 0 ]\n"
      "   LabelGraphics [ text \"seen\" fontSize 10 ] ] ]",
      "looks.gml");
  const auto& open = nodeNamed(description, "1");
  // Stops here if the node has no style, since the next line reads the figure through it.
  ASSERT_TRUE(open.style);
  const orv::Figure& figure = open.style->figure;
  ASSERT_FALSE(figure.isEmpty());
  EXPECT_EQ(figure.scope(), orv::Figure::Scope::Whole);
  // The outline comes first and the text second; the checks below rely on that order. On a
  // mismatch the figure's text form is printed.
  ASSERT_EQ(figure.primitives().size(), 2u) << figure.toText();
  const auto& outline = figure.primitives()[0];
  // The ellipse arrives as a polygon of points, and having no fill is what lets the background
  // show through.
  EXPECT_EQ(outline.kind, orv::FigurePrimitive::Kind::Polygon);
  EXPECT_EQ(outline.fill.kind, orv::FigureFill::Kind::None);
  EXPECT_EQ(outline.pen.color, orv::Color(0, 0, 255));
  EXPECT_EQ(outline.pen.width, 3);
  // Finds the rightmost point of the outline. The node is centred on x 0 and 60 wide, so the
  // points should reach 60 / 2 = 30; the tolerance allows for rounding in the computed points.
  float right = 0;
  for (const orv::Coord& point : outline.points)
    right = std::max(right, point.getX());
  EXPECT_NEAR(right, 30, 0.01);
  const auto& text = figure.primitives()[1];
  EXPECT_EQ(text.text, "open");
  EXPECT_EQ(text.font.size, 11);
  EXPECT_EQ(text.pen.color, orv::Color(255, 0, 0));
  // Opaque, so that the node fades as any other.
  EXPECT_EQ(colorText(open.color), "255,255,255");

  // The node does have the label "quiet", yet "visible 0" empties it and sets labelHidden, so that
  // the id is not shown in its place.
  EXPECT_EQ(nodeNamed(description, "2").label, "");
  EXPECT_TRUE(nodeNamed(description, "2").labelHidden);
  ASSERT_EQ(description.edges.size(), 1u);
  // The first list says "fontSize 0" and is passed over, so both the text and the size come from
  // the second.
  EXPECT_EQ(look(description.edges[0]).label, "seen");
  EXPECT_EQ(look(description.edges[0]).fontSize, 10.0);
}

// A node shows text only where its file gives some: an empty label or a drawing without a label
// shows none, while a bare node of a data file keeps its id.
TEST(GmlLooks, NoLabelIsMadeFromAnIdWhereTheAuthorGaveNone) {
  // An empty label has two meanings, and only hidden tells them apart. The bare node 7 has label
  // "" and hidden false, which leaves its id to be shown. With label "" written in the file, or
  // with graphics but no label, the label is equally empty but hidden is true, and nothing is
  // shown.
  const struct {
    const char* name;
    const char* node;
    std::string label;
    bool hidden;
  } cases[] = {
      {"bare", "node [ id 7 ]", "", false},
      {"empty label", "node [ id 7 label \"\" ]", "", true},
      {"drawn without a label", "node [ id 7 graphics [ x 0 y 0 w 30 h 30 ] ]", "", true},
      {"drawn with its label's text",
       "node [ id 7 graphics [ x 0 y 0 w 30 h 30 ] LabelGraphics [ text \"t\" ] ]", "t", false},
  };
  for (const auto& c : cases) {
    // Adds the row's name to a failure, as the rows share the same checks.
    SCOPED_TRACE(c.name);
    const HierarchyDescription description =
        GmlReader::read(QByteArray("graph [ ") + c.node + " ]", "labels.gml");
    EXPECT_EQ(nodeNamed(description, "7").label, c.label);
    EXPECT_EQ(nodeNamed(description, "7").labelHidden, c.hidden);
  }
}

// yEd writes the same shape and arrow names into both of its formats: each reads them alike.
TEST(GmlGroups, YEdShapeAndArrowNamesReadAsInGraphMl) {
  // Five shapes give nodes 0 to 4, and four arrows give the edges that chain them, the last being
  // 3 to 4. A longer arrow list would need more nodes, and the loop limits and edge counts below
  // are fixed numbers that must follow the arrays.
  const char* const shapes[] = {"rectangle3d", "roundrectangle", "ellipse", "trapezoid2", "note"};
  const char* const arrows[] = {"convex", "white_delta_bar", "white_diamond", "crows_foot_one"};
  std::string gml = "graph [ directed 1\n";
  // The two keys tell the GraphML reader that data "n" holds node graphics and data "e" edge
  // graphics; the data elements written in the loops refer to them by these ids.
  std::string graphMl =
      "<graphml xmlns:y=\"http://www.yworks.com/xml/graphml\">"
      "<key id=\"n\" for=\"node\" yfiles.type=\"nodegraphics\"/>"
      "<key id=\"e\" for=\"edge\" yfiles.type=\"edgegraphics\"/><graph>";
  for (int i = 0; i < 5; ++i) {
    const std::string id = std::to_string(i);
    gml += "node [ id " + id + " graphics [ type \"" + shapes[i] + "\" ] ]\n";
    graphMl += "<node id=\"" + id + "\"><data key=\"n\"><y:ShapeNode><y:Shape type=\"" + shapes[i] +
               "\"/></y:ShapeNode></data></node>";
  }
  for (int i = 0; i < 4; ++i) {
    // Edge i runs from node i to node i + 1.
    const std::string source = std::to_string(i), target = std::to_string(i + 1);
    gml += "edge [ source " + source + " target " + target + " graphics [ targetArrow \"" +
           arrows[i] + "\" ] ]\n";
    graphMl += "<edge source=\"" + source + "\" target=\"" + target +
               "\"><data key=\"e\"><y:PolyLineEdge><y:Arrows source=\"none\" target=\"" +
               arrows[i] + "\"/></y:PolyLineEdge></data></edge>";
  }
  gml += "]\n";
  graphMl += "</graph></graphml>";
  const HierarchyDescription fromGml = GmlReader::read(QByteArray::fromStdString(gml), "a.gml");
  const HierarchyDescription fromGraphMl =
      navigator::GraphMlReader::read(QByteArray::fromStdString(graphMl), "a.graphml");

  for (int i = 0; i < 5; ++i) {
    const std::string id = std::to_string(i);
    // Equality alone would also hold if neither reader knew the name and both left the shape
    // empty.
    EXPECT_FALSE(look(nodeNamed(fromGml, id)).shape.empty()) << shapes[i];
    EXPECT_EQ(look(nodeNamed(fromGml, id)).shape, look(nodeNamed(fromGraphMl, id)).shape)
        << shapes[i];
  }
  ASSERT_EQ(fromGml.edges.size(), 4u);
  ASSERT_EQ(fromGraphMl.edges.size(), 4u);
  // The edges carry no ids, so they are paired by index, which relies on both readers keeping the
  // order of the file.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(look(fromGml.edges[i]).targetArrow, look(fromGraphMl.edges[i]).targetArrow)
        << arrows[i];
}

// Here nodes b and c sit in a graph list written inside node m, with no gid involved; they must
// end up on m's own level just as gid members do.
TEST(GmlNested, GraphListInsideANodeIsItsNestedGraph) {
  const HierarchyDescription description =
      GmlReader::read(fixture("gml-nested.gml"), "gml-nested.gml");
  const auto& module = nodeNamed(description, "m");
  ASSERT_GE(module.nestedLevel, 1);
  EXPECT_EQ(module.label, "Module");
  EXPECT_EQ(nodeNamed(description, "b").level, module.nestedLevel);
  EXPECT_EQ(nodeNamed(description, "c").level, module.nestedLevel);
  EXPECT_FALSE(nodeNamed(description, "a").position);
  ASSERT_EQ(description.edges.size(), 3u);
  for (const auto& edge : description.edges)
    EXPECT_EQ(look(edge).targetArrow, orv::ARROW_NONE) << "undirected";
}

// Opens depth + 1 lists, counting the outer graph, and closes none. With 1100 the text would also
// be refused as unclosed, so getting the depth message proves that the limit is applied while
// lists are being opened, before the end of the text is reached.
std::string nestedLists(int depth) {
  std::string text = "graph [";
  for (int i = 0; i < depth; ++i)
    text += " a [";
  return text;
}

class RefusesBadGml : public ::testing::TestWithParam<readertest::BadFile> {};

TEST_P(RefusesBadGml, WithFileLineAndReason) {
  readertest::expectRefusal(GmlReader::read, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusesBadGml,
    ::testing::Values<readertest::BadFile>(
        readertest::BadFile{"Truncated", "graph [\n node [ id 1\n",
                            "3: the list opened on line 2 is not closed: the file ends first"},
        readertest::BadFile{"UnclosedString", "graph [\n node [ id 1 label \"abc ]\n]\n",
                            "2: the string of \"label\" is not closed"},
        readertest::BadFile{"StrayBracket", "graph [ node [ id 1 ] ]\n]",
                            "2: \"]\" closes no list"},
        readertest::BadFile{"BadValue", "graph [\n node [ id @ ] ]",
                            "2: the value of \"id\" is neither a number, a string nor a list"},
        readertest::BadFile{"NoGraph", "Creator \"me\"\n", " not a GML file"},
        readertest::BadFile{"Empty", "graph [\n]", "1: the graph is empty"},
        readertest::BadFile{"NodeWithoutId", "graph [\n node [ label \"x\" ]\n]",
                            "2: a node has no \"id\""},
        readertest::BadFile{"DuplicateId", "graph [\n node [ id 1 ]\n node [ id 1 ]\n]",
                            "3: the node id \"1\" is used twice"},
        readertest::BadFile{"UnknownEnd", "graph [ node [ id 1 ]\n edge [ source 1 target 9 ] ]",
                            "2: an edge's target \"9\" is no node"},
        readertest::BadFile{"UnknownGroup", "graph [\n node [ id 1 gid 7 ] ]",
                            "2: node 1: its group \"7\" is no node"},
        readertest::BadFile{"CyclicGroups", "graph [\n node [ id 1 gid 2 ]\n node [ id 2 gid 1 ] ]",
                            "2: node 1 is nested in itself"},
        readertest::BadFile{"InfiniteX", "graph [ node [ id 1\n graphics [ x inf y 0 ] ] ]",
                            "2: node 1: \"x\" inf is not a finite number"},
        readertest::BadFile{"HugeY", "graph [ node [ id 1\n graphics [ x 0 y 1e308 ] ] ]",
                            "2: node 1: \"y\" 1e308 is not a finite number"},
        readertest::BadFile{"NanWidth", "graph [ node [ id 1 graphics [\n w nan h 3 ] ] ]",
                            "2: node 1: \"w\" nan is not a finite number"},
        readertest::BadFile{"TooDeep", nestedLists(1100), "1: lists nest more than 248 deep"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
