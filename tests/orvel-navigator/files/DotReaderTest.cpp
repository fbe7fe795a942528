/*
 * Reads DOT fixtures and short inline graphs with DotReader and compares the resulting
 * HierarchyDescription with the values expected for labels, looks, nesting, routes, figures and
 * error messages. The gallery and drawing fixtures are each parsed once and shared by the tests
 * that use them, which therefore only read them; the laid-out fixture is parsed again in each test
 * that needs it. A test finds a node by its id or an edge by its ends, then looks at its style
 * directly or takes the primitives of one kind out of its figure. Edges and levels refer to nodes
 * by index into the description's node list.
 */
#include "ReaderTestSupport.h"
#include "files/DotReader.h"

#include <orvel/DrawingTools.h>
#include <orvel/ViewProperties.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using navigator::DotReader;
using navigator::HierarchyDescription;
using readertest::colorText;
using readertest::fixture;
using readertest::look;
using readertest::nodeNamed;

namespace {

// Parsed at the first call, so a reader that throws fails the test that asked, and the next call
// tries again. The references and pointers that tests take into the result stay valid until the
// process ends.
const HierarchyDescription& gallery() {
  static const HierarchyDescription description =
      DotReader::read(fixture("dot-attributes.gv"), "dot-attributes.gv");
  return description;
}

// One row of expectations for a gallery node. Colours are in the form colorText gives: "255,0,0"
// for opaque red, a fourth number when alpha is not 255, "unset" when there is none. The id is
// also the test's name, so it must be unique and hold only letters, digits and underscores.
struct NodeCase {
  const char* id;
  const char* label;
  const char* shape;
  const char* fill;
  const char* border;
};

// GoogleTest finds this through the argument's type. Without it a failing row would be printed as
// the raw bytes of its pointers.
void PrintTo(const NodeCase& row, std::ostream* os) {
  *os << row.id;
}

class DotNodes : public ::testing::TestWithParam<NodeCase> {};

// An id missing from the fixture does not crash here: nodeNamed records a failure and returns an
// empty node, which is then compared like the others.
TEST_P(DotNodes, LabelShapeFillAndBorderAreGraphvizs) {
  const NodeCase& row = GetParam();
  const auto& node = nodeNamed(gallery(), row.id);
  EXPECT_EQ(node.label, row.label);
  // The shape is the description's own name and not DOT's: the table expects a box as "rectangle",
  // a circle as "ellipse" and a pentagon as "hexagon".
  EXPECT_EQ(look(node).shape, row.shape);
  EXPECT_EQ(colorText(node.color), row.fill);
  EXPECT_EQ(colorText(look(node).borderColor), row.border);
}

// The last argument names each instance after its id, which gives for example
// Gallery/DotNodes.LabelShapeFillAndBorderAreGraphvizs/cluster_outer, to be used with a test
// filter.
INSTANTIATE_TEST_SUITE_P(
    Gallery, DotNodes,
    ::testing::Values(
        NodeCase{"escapes", "first\nsecond\nthird", "ellipse", "255,255,255", "0,0,0"},
        NodeCase{"names", "node names of attributes", "ellipse", "255,255,255", "0,0,0"},
        NodeCase{"record", "left\nmid|dle\nright", "rectangle", "255,255,255", "0,0,0"},
        NodeCase{"html", "bold & plain\nnext line", "ellipse", "255,255,255", "0,0,0"},
        // Without style=filled the colour is the border's and the inside stays white.
        NodeCase{"unfilled", "unfilled", "ellipse", "255,255,255", "255,0,0"},
        NodeCase{"filled", "filled", "ellipse", "255,0,0", "255,0,0"},
        NodeCase{"both", "both", "ellipse", "0,255,0", "0,0,255"},
        NodeCase{"grey", "grey", "ellipse", "211,211,211", "0,0,0"},
        NodeCase{"hsv", "hsv", "ellipse", "255,0,0", "0,0,0"},
        NodeCase{"list", "list", "ellipse", "255,255,0", "0,0,0"},
        NodeCase{"box", "box", "rectangle", "255,255,255", "0,0,0"},
        NodeCase{"rounded", "rounded", "roundrectangle", "255,255,255", "0,0,0"},
        NodeCase{"mrecord", "a\nb", "roundrectangle", "255,255,255", "0,0,0"},
        NodeCase{"circle", "circle", "ellipse", "255,255,255", "0,0,0"},
        NodeCase{"diamond", "diamond", "diamond", "255,255,255", "0,0,0"},
        NodeCase{"triangle", "triangle", "triangle", "255,255,255", "0,0,0"},
        NodeCase{"pentagon", "pentagon", "hexagon", "255,255,255", "0,0,0"},
        NodeCase{"skewed", "skewed", "parallelogram", "255,255,255", "0,0,0"},
        NodeCase{"house", "house", "trapezium", "255,255,255", "0,0,0"},
        NodeCase{"note", "note", "note", "255,255,255", "0,0,0"},
        // X11's purple, Graphviz's colour scheme, not SVG's.
        NodeCase{"cluster_outer", "Outer\nbox", "roundrectangle", "255,255,224", "160,32,240"},
        // A cluster inherits the look of the cluster around it, as in Graphviz.
        NodeCase{"cluster_inner", "inner cluster", "roundrectangle", "255,255,224", "160,32,240"}),
    [](const auto& info) { return std::string(info.param.id); });

TEST(DotGallery, PenFontPositionSizeTitleAndNesting) {
  const auto& description = gallery();
  EXPECT_EQ(description.title, "The attribute gallery");
  const auto& both = nodeNamed(description, "both");
  EXPECT_EQ(look(both).borderWidth, 3.0);
  EXPECT_EQ(look(both).borderStyle, orv::LINE_STYLE_DASHED);
  const auto& grey = nodeNamed(description, "grey");
  EXPECT_EQ(look(grey).fontSize, 20.0);
  EXPECT_EQ(colorText(look(grey).labelColor), "0,0,128");
  EXPECT_EQ(look(nodeNamed(description, "hsv")).borderWidth, -1.0);
  const auto& sized = nodeNamed(description, "default");
  // An unset position equals no coordinate, so this also checks that there is one. DOT gives node
  // sizes in inches, at 72 points to the inch, so the 144 by 72 below is 2 by 1 inches.
  EXPECT_EQ(sized.position, orv::Coord(1000, 100));
  EXPECT_EQ(sized.size, orv::Size(144, 72, 1));
  const auto& outer = nodeNamed(description, "cluster_outer");
  // A cluster is a node on its own level, and its nestedLevel is the index of the level that holds
  // its members. Comparing the two indices shows that a node sits directly in that cluster and not
  // in one further in or out.
  EXPECT_EQ(nodeNamed(description, "inside").level, outer.nestedLevel);
  EXPECT_EQ(nodeNamed(description, "deep").level,
            nodeNamed(description, "cluster_inner").nestedLevel);
  // 23 nodes and two clusters; an edge naming a cluster adds no node.
  EXPECT_EQ(description.nodes.size(), 25u);
}

// The ends must be written just as endsOf writes them, ids with " -> " between, because rows are
// found by comparing that text.
struct EdgeCase {
  const char* ends;
  const char* sourceArrow;
  const char* targetArrow;
};

TEST(DotGallery, EdgeEndsArrowsAndClustersAsEnds) {
  const auto& description = gallery();
  const EdgeCase expected[] = {
      {"escapes -> names", "none", "normal"},
      {"names -> record", "emptydiamond", "none"},
      {"record -> html", "dot", "open"},
      {"html -> unfilled", "none", "none"},
      {"unfilled -> filled", "none", "empty"},
      {"filled -> both", "none", "open"},
      {"escapes -> cluster_outer", "none", "normal"},
      {"cluster_inner -> names", "none", "normal"},
      {"html -> cluster_inner", "none", "normal"},
  };
  // The loop below indexes the edges by the table's length, so a shorter list has to stop the test
  // here before it is read past its end.
  ASSERT_EQ(description.edges.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const auto& edge = description.edges[i];
    const std::string ends = readertest::endsOf(description, edge);
    // Graphviz keeps edges by tail; compare as a set of rows.
    const auto row = std::find_if(std::begin(expected), std::end(expected),
                                  [&](const EdgeCase& c) { return ends == c.ends; });
    // This must end the test when no row matches, since the row is dereferenced below.
    ASSERT_NE(row, std::end(expected)) << ends;
    // Only the first edge has a colour; Graphviz draws the others black.
    if (ends != "escapes -> names") {
      EXPECT_EQ(colorText(edge.color), "0,0,0") << ends;
    }
    // Each end has its own arrow: names -> record expects an empty diamond at its source and
    // nothing at its target, so a reader that swapped the ends would fail.
    EXPECT_EQ(look(edge).sourceArrow, row->sourceArrow) << ends;
    EXPECT_EQ(look(edge).targetArrow, row->targetArrow) << ends;
  }
}

// Graphviz draws an edge that names a cluster to a node of that name, placed where the cluster
// is not; the edge ends at the cluster, so that drawing is not its own. Every other edge keeps
// Graphviz's.
TEST(DotGallery, AnEdgeNamingAClusterKeepsNoDrawingOfTheNodeGraphvizMadeOfTheName) {
  const auto& description = gallery();
  for (const auto& edge : description.edges) {
    const std::string ends = readertest::endsOf(description, edge);
    // Matched by its exact ends and not by having a cluster at one of them: escapes ->
    // cluster_outer and cluster_inner -> names also end at clusters, yet must keep their figures.
    const bool namesCluster = ends == "html -> cluster_inner";
    // Comparing with the flag checks both directions: the figure is empty for this one edge and
    // present for the rest.
    EXPECT_EQ(look(edge).figure.isEmpty(), namesCluster) << ends;
    if (namesCluster) {
      EXPECT_TRUE(look(edge).bends.empty()) << ends;
    }
  }
}

TEST(DotGallery, EdgeLabelPenFontAndSplineRoute) {
  const auto& description = gallery();
  // Found by its label because the order of the edges is Graphviz's and not the file's. The lambda
  // accepts edges without a style, for which look gives an empty one.
  const auto labelled = std::find_if(description.edges.begin(), description.edges.end(),
                                     [](const auto& edge) { return !look(edge).label.empty(); });
  ASSERT_NE(labelled, description.edges.end());
  EXPECT_EQ(look(*labelled).label, "from escapes to names");
  EXPECT_EQ(colorText(labelled->color), "0,0,255");
  EXPECT_EQ(look(*labelled).width, 2.0);
  EXPECT_EQ(look(*labelled).lineStyle, orv::LINE_STYLE_DOTTED);
  EXPECT_EQ(look(*labelled).fontSize, 9.0);
  EXPECT_EQ(colorText(look(*labelled).labelColor), "0,255,0");
  EXPECT_TRUE(look(*labelled).spline);
  // Four points make one cubic piece: it starts at (10,0), ends at (88,0), and the two points
  // between are its control points.
  const std::vector<orv::Coord> route{{10, 0}, {40, 10}, {60, 10}, {88, 0}};
  EXPECT_EQ(look(*labelled).bends, route);
}

// The coordinates here are compared with one another and not with fixed numbers, so the test does
// not depend on the exact places the layout gives.
TEST(DotLayout, GraphvizDrawsClustersAndSplinesClippedAtTheCluster) {
  const HierarchyDescription description =
      DotReader::read(fixture("dot-laid-out.gv"), "dot-laid-out.gv");
  const auto& box = nodeNamed(description, "cluster_box");
  ASSERT_TRUE(box.position && box.size);
  EXPECT_EQ(box.label, "box");
  // A cluster without a label shows none; its name is no label.
  EXPECT_EQ(nodeNamed(description, "cluster_untitled").label, "");
  EXPECT_TRUE(nodeNamed(description, "cluster_untitled").labelHidden);
  // Graphviz never writes a point's label.
  EXPECT_EQ(nodeNamed(description, "dot").label, "");
  EXPECT_TRUE(nodeNamed(description, "dot").labelHidden);
  for (const char* inner : {"inner1", "inner2"}) {
    const auto& node = nodeNamed(description, inner);
    ASSERT_TRUE(node.position) << inner;
    EXPECT_EQ(node.level, box.nestedLevel);
    // The members and their cluster share one coordinate system though they are on different
    // levels, so the positions can be subtracted directly. A cluster 100 wide at x 50 takes
    // members strictly between 0 and 100.
    EXPECT_LT(std::abs(node.position->getX() - box.position->getX()), box.size->getW() / 2);
    EXPECT_LT(std::abs(node.position->getY() - box.position->getY()), box.size->getH() / 2);
  }
  for (const auto& edge : description.edges) {
    EXPECT_TRUE(look(edge).spline);
    // This has to stop the test for a short list. With no bends, the unsigned subtraction below
    // would wrap round to a multiple of 3 and pass, and back() would have nothing to return.
    ASSERT_GE(look(edge).bends.size(), 4u);
    // Cubic pieces share their end points, so n pieces have 3n + 1 points: 4, 7 and 10 pass, 5
    // does not.
    EXPECT_EQ((look(edge).bends.size() - 1) % 3, 0u);
    if (description.nodes[static_cast<std::size_t>(edge.target)].id == "cluster_box") {
      // The route stops at the cluster's box as Graphviz draws it (its arrowhead between), not
      // at inner1 inside it.
      EXPECT_NEAR(look(edge).bends.back().getY(), readertest::figureBoxOf(box)[1].getY(), 12.0f);
    }
  }
}

std::string nested(int depth) {
  std::string text = "digraph deep {\n";
  for (int i = 0; i < depth; ++i)
    text += "subgraph cluster_" + std::to_string(i) + " {\n";
  text += "x;\n";
  for (int i = 0; i < depth; ++i)
    text += "}\n";
  // Closes the digraph itself. The braces balance, so the depth is what is left to refuse.
  return text + "}\n";
}

class RefusesBadDot : public ::testing::TestWithParam<readertest::BadFile> {};

// The row's message is a regular expression matched right after "bad.file:", which is why the
// brackets in the Truncated row are escaped. An exception of a type other than GraphFileError is
// not caught there and fails the test.
TEST_P(RefusesBadDot, WithFileLineAndReason) {
  readertest::expectRefusal(DotReader::read, GetParam());
  // A refused file leaves Graphviz's parser able to read the next one.
  EXPECT_EQ(DotReader::read("digraph { a [pos=\"0,0\"] }", "next.gv").nodes.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusesBadDot,
    ::testing::Values<readertest::BadFile>(
        readertest::BadFile{"Truncated", "digraph g {\n a -> b;\n subgraph cluster_x {\n c -> d;\n",
                            "4: not a valid DOT file: syntax error at the end of the file \\(is it "
                            "cut short\\?\\)"},
        readertest::BadFile{"TooDeep", nested(2500), "241: braces nest more than 240 deep"},
        readertest::BadFile{"Empty", "digraph g { }", " the graph is empty"},
        readertest::BadFile{"InfinitePosition",
                            "digraph g {\n a [pos=\"0,0\"];\n b [pos=\"1e308,inf\"];\n}",
                            "3: node b: pos \"1e308,inf\" is not a finite number"},
        readertest::BadFile{"NanPosition", "digraph g {\n a [pos=\"nan,0\"];\n}",
                            "2: node a: pos \"nan,0\" is not a finite number"},
        readertest::BadFile{"HugeWidth", "digraph g {\n a [pos=\"0,0\", width=\"1e300\"];\n}",
                            "2: node a: width \"1e300\" is not a finite number"},
        readertest::BadFile{"UnreadablePosition",
                            "digraph g {\n a [pos=\"0,0\"];\n b [pos=\"left,up\"];\n}",
                            "3: node b: pos \"left,up\" is not a position"},
        readertest::BadFile{"UnreadableWidth", "digraph g {\n a [pos=\"0,0\", width=wide];\n}",
                            "2: node a: width \"wide\" is not a number"},
        readertest::BadFile{"NegativeHeight", "digraph g {\n a [pos=\"0,0\", height=-2];\n}",
                            "2: node a: height \"-2\" is negative"},
        readertest::BadFile{"InfiniteRoute",
                            "digraph g {\n a [pos=\"0,0\"]; b [pos=\"9,9\"];\n"
                            " a -> b [pos=\"0,0 1,1 inf,2 9,9\"];\n}",
                            "3: edge a -> b: pos \"0,0 1,1 inf,2 9,9\" is not a finite number"},
        readertest::BadFile{
            "InfiniteClusterBox",
            "digraph g {\n subgraph cluster_c {\n bb=\"0,0,1e99,4\";\n a [pos=\"0,0\"]; }\n}",
            "3: cluster cluster_c: bb \"0,0,1e99,4\" is not a finite number"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

const HierarchyDescription& drawing() {
  static const HierarchyDescription description =
      DotReader::read(fixture("dot-drawing.gv"), "dot-drawing.gv");
  return description;
}

// Returns a reference into the node, or to one shared empty figure when the node has no style, so
// callers need not test for a style first.
const orv::Figure& figureOf(const HierarchyDescription::Node& node) {
  static const orv::Figure none;
  return node.style ? node.style->figure : none;
}

// The pointers lead into the figure and are valid only as long as it lives. They keep the order of
// its primitives, which the tests rely on when they index the result.
std::vector<const orv::FigurePrimitive*> primitivesOf(const orv::Figure& figure,
                                                      orv::FigurePrimitive::Kind kind) {
  std::vector<const orv::FigurePrimitive*> found;
  if (figure.isEmpty())
    return found;
  for (const auto& primitive : figure.primitives())
    if (primitive.kind == kind)
      found.push_back(&primitive);
  return found;
}

// The texts come in the figure's order, so the tests that compare whole vectors check the order of
// the labels as well as their wording.
std::vector<std::string> textsOf(const orv::Figure& figure) {
  std::vector<std::string> texts;
  for (const auto* text : primitivesOf(figure, orv::FigurePrimitive::Kind::Text))
    texts.push_back(text->text);
  return texts;
}

using Kind = orv::FigurePrimitive::Kind;

}  // namespace

// Graphviz's own drawing, in each node's frame: a record's dividers, an HTML cell's colour, a
// doublecircle's two rings, a gradient.
TEST(DotDrawing, NodesAreDrawnFromGraphvizsOperations) {
  const auto& fields = figureOf(nodeNamed(drawing(), "fields"));
  ASSERT_FALSE(fields.isEmpty());
  EXPECT_EQ(fields.scope(), orv::Figure::Scope::Whole);
  // Three fields side by side need two dividers, one fewer than the fields.
  EXPECT_EQ(primitivesOf(fields, Kind::Polyline).size(), 2u) << fields.toText();
  EXPECT_EQ(textsOf(fields), (std::vector<std::string>{"left", "mid", "right"}));
  // In the node's own frame: the outline is centred on the node.
  const auto* outline = primitivesOf(fields, Kind::Polygon).at(0);
  // Both bounds start far outside the drawing, on the wrong sides, so that the first point
  // replaces them both.
  float left = 1e9f, right = -1e9f;
  for (const orv::Coord& p : outline->points) {
    left = std::min(left, p.getX());
    right = std::max(right, p.getX());
  }
  // An outline centred on the node reaches equally far both ways: one 144 wide runs from -72 to
  // 72. Points in level coordinates would fail here unless the node stood at x 0.
  EXPECT_NEAR(left, -right, 0.5f);
  EXPECT_NEAR(right - left, nodeNamed(drawing(), "fields").size->getW(), 1.0f);

  const auto& table = figureOf(nodeNamed(drawing(), "table"));
  // One matching cell is enough, wherever it comes among the table's polygons, since borders and
  // other cells may be polygons too.
  bool yellowCell = false;
  for (const auto* cell : primitivesOf(table, Kind::Polygon))
    yellowCell = yellowCell || (cell->fill.kind == orv::FigureFill::Kind::Solid &&
                                cell->fill.color == orv::Color(255, 255, 0));
  EXPECT_TRUE(yellowCell) << table.toText();
  EXPECT_EQ(textsOf(table), (std::vector<std::string>{"cell", "other"}));

  const auto rings = primitivesOf(figureOf(nodeNamed(drawing(), "rings")), Kind::Ellipse);
  ASSERT_EQ(rings.size(), 2u);
  // A node without a label shows its name, though the graph sets a label of its own.
  EXPECT_EQ(textsOf(figureOf(nodeNamed(drawing(), "rings"))), (std::vector<std::string>{"rings"}));
  // The second ring has to be the larger one, so the inner ring comes first in the figure. The
  // equal first points checked next make the two concentric.
  EXPECT_LT(rings[0]->points[1].getX(), rings[1]->points[1].getX());
  EXPECT_EQ(rings[0]->points[0], rings[1]->points[0]);

  const auto shaded = primitivesOf(figureOf(nodeNamed(drawing(), "shaded")), Kind::Ellipse);
  ASSERT_EQ(shaded.size(), 1u);
  EXPECT_EQ(shaded[0]->fill.kind, orv::FigureFill::Kind::Linear);
  // Checked before front and back are read. The order of the stops matters: the gradient runs from
  // red to blue.
  ASSERT_EQ(shaded[0]->fill.stops.size(), 2u);
  EXPECT_EQ(shaded[0]->fill.stops.front().color, orv::Color(255, 0, 0));
  EXPECT_EQ(shaded[0]->fill.stops.back().color, orv::Color(0, 0, 255));
}

// A cluster's label where labelloc puts it, inside its box, and no label where the file gives
// none (not its name); the graph's own label is its level's figure.
TEST(DotDrawing, ClusterAndGraphLabelsAreWhereGraphvizPutsThem) {
  const auto& bottom = nodeNamed(drawing(), "cluster_bottom");
  ASSERT_TRUE(bottom.position && bottom.size);
  const auto texts = primitivesOf(figureOf(bottom), Kind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, "below");
  // A node's figure is relative to the node, so its position is added to reach level coordinates:
  // a text at y -30 in a cluster at y 100 has its baseline at 70.
  const float baseline = bottom.position->getY() + texts[0]->points[0].getY();
  // The drawn box is used and not the cluster's position and size, which follow from its content
  // and need not agree with the box Graphviz drew.
  const orv::BoundingBox drawn = readertest::figureBoxOf(bottom);
  // y grows upwards, so the lower half is between the box's first corner and its centre. In a box
  // from 0 to 100 the baseline must lie between 0 and 50.
  EXPECT_LT(baseline, drawn.center().getY()) << "labelloc=b puts the label in the lower half";
  EXPECT_GT(baseline, drawn[0].getY()) << "inside the box";

  const auto& bare = nodeNamed(drawing(), "cluster_bare");
  EXPECT_EQ(bare.label, "");
  EXPECT_TRUE(bare.labelHidden);
  // A cluster without a label still has its box drawn; only the text is left out.
  EXPECT_FALSE(figureOf(bare).isEmpty());
  EXPECT_TRUE(textsOf(figureOf(bare)).empty()) << figureOf(bare).toText();

  // The first level is the outermost one and belongs to no node, so the graph's label has no
  // node's figure to go into.
  EXPECT_EQ(textsOf(drawing().levels.front().figure),
            (std::vector<std::string>{"the graph's title"}));
}

// A cluster's content keeps Graphviz's coordinates and shows at scale 1 (its box is the drawing
// margin around what it holds, inner clusters included), while its figure draws Graphviz's box
// where Graphviz drew it: the file's bb where the file gives every position, though Graphviz
// moves the drawing it makes of them.
TEST(DotDrawing, ClustersShowTheirContentWhereGraphvizPutIt) {
  // drawnBox is set where the test knows the exact coordinates to expect; for the other rows only
  // the relation between box and content is checked.
  struct Case {
    const HierarchyDescription* description;
    const char* cluster;
    std::optional<orv::BoundingBox> drawnBox;
  };
  // Kept in a variable that outlives the loop because the cases hold pointers to their
  // descriptions.
  const HierarchyDescription laidOut =
      DotReader::read(fixture("dot-laid-out.gv"), "dot-laid-out.gv");
  for (const Case& c : {Case{&gallery(), "cluster_outer",
                             orv::BoundingBox(orv::Coord(-50, 150, 0), orv::Coord(250, 400, 0))},
                        Case{&gallery(), "cluster_inner",
                             orv::BoundingBox(orv::Coord(100, 250, 0), orv::Coord(200, 350, 0))},
                        Case{&drawing(), "cluster_bottom", std::nullopt},
                        Case{&laidOut, "cluster_box", std::nullopt}}) {
    SCOPED_TRACE(c.cluster);
    const auto& cluster = nodeNamed(*c.description, c.cluster);
    ASSERT_TRUE(cluster.position && cluster.size);
    // contentBoxOf reads the position and size of every member without checking them, so each
    // member of these clusters must have both.
    const orv::BoundingBox framed =
        orv::withDrawingMargin(readertest::contentBoxOf(*c.description, cluster.nestedLevel));
    EXPECT_NEAR(cluster.position->getX(), framed.center().getX(), 0.01f);
    EXPECT_NEAR(cluster.position->getY(), framed.center().getY(), 0.01f);
    EXPECT_NEAR(cluster.size->getW(), framed.width(), 0.01f);
    EXPECT_NEAR(cluster.size->getH(), framed.height(), 0.01f);
    const orv::BoundingBox drawn = readertest::figureBoxOf(cluster);
    // figureBoxOf gives an empty box for a cluster without outlines, and the corners read below
    // would then mean nothing.
    ASSERT_TRUE(drawn.isValid());
    // Graphviz's box holds the content with a margin of its own and the label.
    EXPECT_TRUE(drawn.contains(readertest::contentBoxOf(*c.description, cluster.nestedLevel)[0]));
    // Both boxes are parallel to the axes, so holding two opposite corners means holding the whole
    // content.
    EXPECT_TRUE(drawn.contains(readertest::contentBoxOf(*c.description, cluster.nestedLevel)[1]));
    if (c.drawnBox)
      for (int corner = 0; corner < 2; ++corner) {
        // The tolerance is half a unit, so a shifted drawing is noticed: cluster_outer must begin
        // at x -50, and a box moved to begin at 0 would fail.
        EXPECT_NEAR(drawn[corner].getX(), (*c.drawnBox)[corner].getX(), 0.5f);
        EXPECT_NEAR(drawn[corner].getY(), (*c.drawnBox)[corner].getY(), 0.5f);
      }
  }
}

// An edge's figure is in the level's coordinates: its line with the file's pen and the
// arrowhead where Graphviz put it, at the head node's border.
TEST(DotDrawing, EdgesCarryTheirLineAndArrowhead) {
  // The edge is found by its source node, whose id is looked up through the index the edge stores.
  const auto edge = std::find_if(drawing().edges.begin(), drawing().edges.end(), [](const auto& e) {
    return drawing().nodes[static_cast<std::size_t>(e.source)].id == "fields";
  });
  ASSERT_NE(edge, drawing().edges.end());
  const orv::Figure& figure = look(*edge).figure;
  const auto lines = primitivesOf(figure, Kind::BSpline);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->pen.style, orv::FigurePen::Style::Dashed);
  EXPECT_EQ(lines[0]->pen.width, 3);
  // The line is a B-spline, so the one polygon in the figure is the arrowhead.
  const auto heads = primitivesOf(figure, Kind::Polygon);
  ASSERT_EQ(heads.size(), 1u);
  const auto& table = nodeNamed(drawing(), "table");
  float top = -1e9f;
  for (const orv::Coord& p : heads[0]->points)
    top = std::max(top, p.getY());
  // The second point of the arrowhead is its tip. It should touch the table's upper border, half a
  // height above the centre: for a table 40 high at y 18, that is y 38, give or take 2. No offset
  // is added, as edge figures are already in level coordinates.
  EXPECT_NEAR(heads[0]->points[1].getY(), table.position->getY() + table.size->getH() / 2, 2.0f);
  EXPECT_GT(top, table.position->getY());
}
