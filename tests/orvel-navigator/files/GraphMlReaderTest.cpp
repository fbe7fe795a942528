/*
 * Builds small GraphML texts in memory, loads them through GraphFileLoader::load and checks what
 * the resulting Hierarchy, the caught warnings or the thrown GraphFileError say. String helpers
 * wrap a fragment in a file, a node or an edge, so that a table row needs to spell out just the
 * part it is about. Two parameterised tests run such rows: one reads a single view property as
 * text, the other expects a refusal or exactly one warning. The remaining tests cover XML entities
 * and the figures drawn for labels, where positions are worked out from the geometry in the
 * helpers. Elements are mostly found again by their label text, not by their id in the file, so
 * changing a helper's label or geometry changes what many rows expect.
 */
#include "ElementValue.h"
#include "files/GraphFileError.h"
#include "files/GraphFileLoader.h"
#include "files/YFilesLabel.h"

#include <WarningCatcher.h>

#include <orvel/FigureProperty.h>

#include <gtest/gtest.h>

#include <string>

using navigator::GraphFileError;
using navigator::GraphFileLoader;
using navigator::Hierarchy;

namespace {

// A yFiles file around body, the contents of its outermost graph; d6 holds node graphics, d10
// edge graphics, dl a plain label.
std::string yFilesFile(const std::string& body) {
  return "<?xml version=\"1.0\"?>\n"
         "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\" "
         "xmlns:y=\"http://www.yworks.com/xml/graphml\">\n"
         "<key for=\"node\" id=\"d6\" yfiles.type=\"nodegraphics\"/>\n"
         "<key for=\"edge\" id=\"d10\" yfiles.type=\"edgegraphics\"/>\n"
         "<key for=\"all\" id=\"dl\" attr.name=\"label\" attr.type=\"string\"/>\n"
         "<graph edgedefault=\"directed\">\n" +
         body + "\n</graph>\n</graphml>\n";
}

// A node with its realizer: kind is the element (ShapeNode, UMLNoteNode, ...), inner its
// children after a 20 x 10 geometry at the origin (centre (10, -5) in the drawing).
std::string yFilesNode(const std::string& id, const std::string& kind, const std::string& inner,
                       const std::string& kindAttributes = "") {
  // kindAttributes is joined directly to the element's name, so it must begin with a space, as in
  // " configuration=...". The geometry is fixed here because the expected sizes, centres and label
  // positions further down are computed from it.
  return "<node id=\"" + id + "\"><data key=\"d6\"><y:" + kind + kindAttributes +
         "><y:Geometry x=\"0\" y=\"0\" width=\"20\" height=\"10\"/>" + inner + "</y:" + kind +
         "></data></node>\n";
}

// The label comes before inner. kind is the last parameter here but the second one in yFilesNode;
// as both are strings, swapped arguments would still compile.
std::string labelled(const std::string& id, const std::string& text, const std::string& inner = "",
                     const std::string& kind = "ShapeNode") {
  // text is put between the tags without escaping, so a line break in it reaches the reader as it
  // is.
  return yFilesNode(id, kind, "<y:NodeLabel>" + text + "</y:NodeLabel>" + inner);
}

// Two nodes a (label "a") and b (label "b", 100 to the right), joined by an edge with graphics.
std::string yFilesEdge(const std::string& graphics, const std::string& kind = "PolyLineEdge") {
  // Node a is centred on (10, -5) and node b on (110, -5) once y points up; expected routes and
  // edge label positions start from these two points. The edge has no id, and the tests name it by
  // the labels of its ends, as in "edge:a->b". graphics goes inside the edge's element and may
  // hold a path, arrows, a line style or labels.
  return labelled("a", "a") +
         "<node id=\"b\"><data key=\"d6\"><y:ShapeNode><y:Geometry x=\"100\" y=\"0\" "
         "width=\"20\" height=\"10\"/><y:NodeLabel>b</y:NodeLabel></y:ShapeNode></data></node>"
         "<edge source=\"a\" target=\"b\"><data key=\"d10\"><y:" +
         kind + ">" + graphics + "</y:" + kind + "></data></edge>";
}

// One row: a graph body to load and the one property value to find afterwards. Several rows may
// share a body and look at different properties of it.
struct ReadCase {
  // Also becomes the end of the test's name, where GoogleTest accepts just letters, digits and
  // underscores and wants no name twice.
  const char* name;
  std::string body;
  const char* property;
  // "node:" followed by the node's whole label, line breaks included, or "edge:" followed by the
  // labels of its ends. A node without text is therefore "node:" alone.
  std::string element;
  // The value in its text form: a colour is "(r,g,b,a)", a size "(w,h,d)" and a route a list of
  // points in brackets.
  std::string expected;
};

// GoogleTest finds this function through the namespace of ReadCase and uses it to print a
// parameter, so a failure shows the short name and not the members with a whole XML body.
void PrintTo(const ReadCase& row, std::ostream* os) {
  *os << row.name;
}

class ReadsYFilesGraphics : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadsYFilesGraphics, IntoViewProperties) {
  const ReadCase& row = GetParam();
  // Has to exist before the load, since the warnings of interest are raised while the file is
  // read.
  WarningCatcher warnings;
  const Hierarchy hierarchy =
      GraphFileLoader::load(QByteArray::fromStdString(yFilesFile(row.body)), "case.graphml");
  EXPECT_EQ(valueAt(hierarchy, row.property, row.element), row.expected);
  // A row passes only if the reading was silent as well as right. front() is evaluated just when
  // the check fails, that is when there is a message, so an empty list is no problem here.
  EXPECT_TRUE(warnings.messages().empty()) << warnings.messages().front();
}

// The fill has two colours and the border a third, so a row that reads the wrong one gets a
// visibly different value: the fill must give (255,0,0,255) from color, not the green of color2,
// and the border (0,0,255,255).
const std::string ellipseWithBorder =
    labelled("n", "n",
             "<y:Fill color=\"#FF0000\" color2=\"#00FF00\" transparent=\"false\"/>"
             "<y:BorderStyle color=\"#0000FF\" type=\"dashed\" width=\"2.5\"/>"
             "<y:Shape type=\"ellipse\"/>");

// The two realizers differ in label, size and shape, so each value tells which one was read.
// active counts from zero: 1 picks the second, 50 x 20 with font size 15, whose two labels are
// joined by a line break into "closed\nits notes". The first would give "open" and 500 x 500.
const std::string group =
    "<node id=\"g\" yfiles.foldertype=\"folder\"><data key=\"d6\"><y:ProxyAutoBoundsNode>"
    "<y:Realizers active=\"1\"><y:GroupNode><y:Geometry x=\"0\" y=\"0\" width=\"500\" "
    "height=\"500\"/><y:NodeLabel>open</y:NodeLabel><y:Shape type=\"rectangle\"/></y:GroupNode>"
    "<y:GroupNode><y:Geometry x=\"0\" y=\"0\" width=\"50\" height=\"20\"/>"
    "<y:NodeLabel fontSize=\"15\">closed</y:NodeLabel><y:NodeLabel>its notes</y:NodeLabel>"
    "<y:Shape type=\"roundrectangle\"/></y:GroupNode></y:Realizers></y:ProxyAutoBoundsNode>"
    "</data><graph>" +
    labelled("inner", "inner") + "</graph></node>";

// Positions follow from the helpers' geometry with y turned over. In the row with ports, the
// source end is a's centre (10, -5) plus sx 10, giving (20, -5); the bend (50, 40) becomes (50,
// -40); the target end is b's centre (110, -5) with ty 5 downwards, giving (110, -10). Ports at
// the centre and no bends leave the route empty. The process event takes the shorter side of its
// 20 x 10 box, so it is 10 x 10 around the same centre. Label text loses white space at both ends
// but keeps its inner indentation.
INSTANTIATE_TEST_SUITE_P(
    GraphMl, ReadsYFilesGraphics,
    ::testing::Values(
        ReadCase{"Shape", ellipseWithBorder, orv::VIEW_SHAPE, "node:n", "ellipse"},
        ReadCase{"ShapeVariant", labelled("n", "n", "<y:Shape type=\"trapezoid2\"/>"),
                 orv::VIEW_SHAPE, "node:n", "trapezium"},
        ReadCase{"GradientFillIsItsFirstColour", ellipseWithBorder, orv::VIEW_COLOR, "node:n",
                 "(255,0,0,255)"},
        ReadCase{"TransparentFill",
                 labelled("n", "n", "<y:Fill color=\"#FF0000\" transparent=\"true\"/>"),
                 orv::VIEW_COLOR, "node:n", "(255,0,0,0)"},
        ReadCase{"BorderColour", ellipseWithBorder, orv::VIEW_BORDER_COLOR, "node:n",
                 "(0,0,255,255)"},
        ReadCase{"BorderWidth", ellipseWithBorder, orv::VIEW_BORDER_WIDTH, "node:n", "2.5"},
        ReadCase{"BorderType", ellipseWithBorder, orv::VIEW_BORDER_STYLE, "node:n", "dashed"},
        ReadCase{
            "BorderWithoutColourIsNone",
            labelled("n", "n", "<y:BorderStyle hasColor=\"false\" type=\"line\" width=\"1\"/>"),
            orv::VIEW_BORDER_WIDTH, "node:n", "-1"},
        ReadCase{"MultiLineLabel",
                 yFilesNode("n", "ShapeNode",
                            "<y:NodeLabel fontSize=\"18\" textColor=\"#336699\">\n  first\n"
                            "  second &amp; more\n</y:NodeLabel>"),
                 orv::VIEW_LABEL, "node:first\n  second & more", "first\n  second & more"},
        ReadCase{"LabelFontSize",
                 yFilesNode("n", "ShapeNode", "<y:NodeLabel fontSize=\"18\">n</y:NodeLabel>"),
                 orv::VIEW_FONT_SIZE, "node:n", "18"},
        ReadCase{"LabelColour",
                 yFilesNode("n", "ShapeNode", "<y:NodeLabel textColor=\"#336699\">n</y:NodeLabel>"),
                 orv::VIEW_LABEL_COLOR, "node:n", "(51,102,153,255)"},
        ReadCase{"SecondLabelFollowsTheFirst",
                 yFilesNode("n", "GenericNode",
                            "<y:NodeLabel>name</y:NodeLabel><y:NodeLabel hasText=\"false\"/>"
                            "<y:NodeLabel>entry/ go</y:NodeLabel>",
                            " configuration=\"com.yworks.entityRelationship.big_entity\""),
                 orv::VIEW_LABEL, "node:name\nentry/ go", "name\nentry/ go"},
        ReadCase{"HasTextFalseMakesNoLabelFromTheId",
                 labelled("hidden", "", "") + labelled("shown", "shown"), orv::VIEW_LABEL,
                 "node:", ""},
        ReadCase{"NoteNodeAndItsText", labelled("n", "Remember\nthis", "", "UMLNoteNode"),
                 orv::VIEW_SHAPE, "node:Remember\nthis", "note"},
        ReadCase{"GenericNodeConfiguration",
                 yFilesNode("n", "GenericNode", "<y:NodeLabel>n</y:NodeLabel>",
                            " configuration=\"com.yworks.bpmn.Gateway.withShadow\""),
                 orv::VIEW_SHAPE, "node:n", "diamond"},
        ReadCase{"ProcessEventIsACircleInItsBox",
                 yFilesNode("n", "GenericNode", "",
                            " configuration=\"com.yworks.bpmn.Event.withShadow\""),
                 orv::VIEW_SIZE, "node:", "(10,10,1)"},
        ReadCase{"ProcessEventStaysCentred",
                 yFilesNode("n", "GenericNode", "",
                            " configuration=\"com.yworks.bpmn.Event.withShadow\""),
                 orv::VIEW_LAYOUT, "node:", "(10,-5,0)"},
        ReadCase{"ClosedFolderShowsItsActiveRealizer", group, orv::VIEW_SHAPE,
                 "node:closed\nits notes", "roundrectangle"},
        ReadCase{"ClosedFolderLabelFontSize", group, orv::VIEW_FONT_SIZE, "node:closed\nits notes",
                 "15"},
        ReadCase{"ClosedFolderBox", group, orv::VIEW_SIZE, "node:closed\nits notes", "(50,20,1)"},
        // A number no count of realizers reaches names the first.
        ReadCase{
            "ActiveRealizerBeyondAnyCount",
            QString::fromStdString(group).replace("active=\"1\"", "active=\"6e108\"").toStdString(),
            orv::VIEW_SIZE, "node:open", "(500,500,1)"},
        ReadCase{"RouteWithPortsAndBendsYUp",
                 yFilesEdge("<y:Path sx=\"10\" sy=\"0\" tx=\"0\" ty=\"5\"><y:Point x=\"50\" "
                            "y=\"40\"/><y:Point x=\"110\" y=\"40\"/></y:Path>"),
                 orv::VIEW_LAYOUT, "edge:a->b", "((20,-5,0),(50,-40,0),(110,-40,0),(110,-10,0))"},
        ReadCase{"StraightWithoutPorts",
                 yFilesEdge("<y:Path sx=\"0\" sy=\"0\" tx=\"0\" ty=\"0\"/>"), orv::VIEW_LAYOUT,
                 "edge:a->b", "()"},
        ReadCase{"BezierControlPoints",
                 yFilesEdge("<y:Path><y:Point x=\"40\" y=\"50\"/><y:Point x=\"80\" y=\"50\"/>"
                            "</y:Path>",
                            "BezierEdge"),
                 orv::VIEW_EDGE_SPLINE, "edge:a->b", "true"},
        ReadCase{"SourceArrow",
                 yFilesEdge("<y:Arrows source=\"white_diamond\" target=\"standard\"/>"),
                 orv::VIEW_SOURCE_ARROW, "edge:a->b", "emptydiamond"},
        ReadCase{"TargetArrow", yFilesEdge("<y:Arrows source=\"none\" target=\"standard\"/>"),
                 orv::VIEW_TARGET_ARROW, "edge:a->b", "normal"},
        ReadCase{"LineColour",
                 yFilesEdge("<y:LineStyle color=\"#00FF00\" type=\"dotted\" width=\"3\"/>"),
                 orv::VIEW_COLOR, "edge:a->b", "(0,255,0,255)"},
        ReadCase{"LineWidth",
                 yFilesEdge("<y:LineStyle color=\"#00FF00\" type=\"dotted\" width=\"3\"/>"),
                 orv::VIEW_EDGE_WIDTH, "edge:a->b", "3"},
        ReadCase{"LineType", yFilesEdge("<y:LineStyle color=\"#00FF00\" type=\"dashed_dotted\"/>"),
                 orv::VIEW_BORDER_STYLE, "edge:a->b", "dashed"},
        ReadCase{"EdgeLabel",
                 yFilesEdge(
                     "<y:EdgeLabel fontSize=\"9\">EVENT/\n  act();<y:PreferredPlacementDescriptor/>"
                     "</y:EdgeLabel>"),
                 orv::VIEW_LABEL, "edge:a->b", "EVENT/\n  act();"},
        ReadCase{"EdgeLabelFontSize", yFilesEdge("<y:EdgeLabel fontSize=\"9\">go</y:EdgeLabel>"),
                 orv::VIEW_FONT_SIZE, "edge:a->b", "9"},
        ReadCase{"PlainEdgeLabel",
                 labelled("a", "a") + labelled("b", "b") +
                     "<edge source=\"a\" target=\"b\"><data key=\"dl\">plain</data></edge>",
                 orv::VIEW_LABEL, "edge:a->b", "plain"}),
    [](const auto& info) { return std::string(info.param.name); });

// One row: a body with one bad value, the message it must cause and whether that message comes as
// an error or as a warning.
struct BadValueCase {
  const char* name;
  std::string body;
  // The message, after "bad.graphml:".
  std::string expected;
  // Whether the file is refused; otherwise it opens and warns with the message.
  bool refused;
};

// Keeps the XML body out of failure output, as the overload for ReadCase does.
void PrintTo(const BadValueCase& row, std::ostream* os) {
  *os << row.name;
}

class BadValues : public ::testing::TestWithParam<BadValueCase> {};

// The message is compared whole in both branches, so the line number, the element's name and the
// way the number is printed are all part of what is checked.
TEST_P(BadValues, AreRefusedOrReplacedWithAWarning) {
  const BadValueCase& row = GetParam();
  const QByteArray content = QByteArray::fromStdString(
      "<?xml version=\"1.0\"?>\n<graphml xmlns:y=\"http://www.yworks.com/xml/graphml\">\n"
      "<key id=\"x\" for=\"node\" attr.name=\"x\"/><key id=\"y\" for=\"node\" attr.name=\"y\"/>"
      "<key id=\"w\" for=\"node\" attr.name=\"width\"/><key id=\"h\" for=\"node\" "
      "attr.name=\"height\"/><key id=\"c\" for=\"node\" attr.name=\"color\"/>"
      "<key for=\"node\" id=\"d6\" yfiles.type=\"nodegraphics\"/>"
      "<key for=\"edge\" id=\"d10\" yfiles.type=\"edgegraphics\"/>\n<graph>\n"
      "<node id=\"ok\"><data key=\"x\">0</data><data key=\"y\">0</data></node>\n" +
      row.body + "\n</graph></graphml>\n");
  WarningCatcher warnings;
  // A refused file yields no hierarchy, so this branch checks the exception alone and does not
  // look at the warnings.
  if (row.refused) {
    try {
      GraphFileLoader::load(content, "bad.graphml");
      // Reached when load returns normally. FAIL leaves the test function at once, so the checks
      // for opened files below do not run as well.
      FAIL() << "no error";
    } catch (const GraphFileError& error) {
      EXPECT_EQ(std::string(error.what()), "bad.graphml:" + row.expected);
    }
    return;
  }
  const Hierarchy hierarchy = GraphFileLoader::load(content, "bad.graphml");
  // Nothing is lost: both nodes are there, and the warning says what was replaced.
  EXPECT_EQ(hierarchy.top()->numberOfNodes(), 2u);
  // Asserted, not just expected, because the next line takes the first message and must not do so
  // on an empty list. Exactly one also means that a bad value is not reported twice.
  ASSERT_EQ(warnings.messages().size(), 1u);
  EXPECT_EQ(warnings.messages().front(), "bad.graphml:" + row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    GraphMl, BadValues,
    ::testing::Values(
        BadValueCase{"NanCoordinate",
                     "<node id=\"a\"><data key=\"x\">nan</data><data key=\"y\">0</data></node>",
                     "6: node 'a': x nan is not a finite number", true},
        BadValueCase{"InfiniteCoordinate",
                     "<node id=\"a\"><data key=\"x\">0</data>\n<data key=\"y\">-inf</data></node>",
                     "7: node 'a': y -inf is not a finite number", true},
        BadValueCase{"AbsurdGeometry",
                     "<node id=\"a\"><data key=\"d6\"><y:ShapeNode>\n<y:Geometry x=\"1e308\" "
                     "y=\"0\" width=\"10\" height=\"10\"/></y:ShapeNode></data></node>",
                     "7: node 'a': x 1e+308 is beyond any drawing", true},
        BadValueCase{"InfiniteWidth",
                     "<node id=\"a\"><data key=\"x\">5</data><data key=\"y\">0</data>"
                     "<data key=\"w\">inf</data><data key=\"h\">3</data></node>",
                     "6: node 'a': width inf is not a usable length; the default is used", false},
        BadValueCase{"NegativeGeometryHeight",
                     "<node id=\"a\"><data key=\"d6\"><y:ShapeNode><y:Geometry x=\"9\" y=\"0\" "
                     "width=\"10\" height=\"-4\"/></y:ShapeNode></data></node>",
                     "6: node 'a': height -4 is not a usable length; the default is used", false},
        BadValueCase{"UnknownColour",
                     "<node id=\"a\"><data key=\"x\">5</data><data key=\"y\">0</data>"
                     "<data key=\"c\">bluish</data></node>",
                     "6: node 'a': colour 'bluish' is not a colour; the default is used", false},
        BadValueCase{"NanBend",
                     "<node id=\"a\"><data key=\"x\">5</data><data key=\"y\">0</data></node>"
                     "<edge source=\"a\" target=\"ok\"><data key=\"d10\"><y:PolyLineEdge><y:Path>"
                     "<y:Point x=\"nan\" y=\"1\"/></y:Path></y:PolyLineEdge></data></edge>",
                     "6: the edge of line 6: its route has a point that is not a finite "
                     "coordinate; it is drawn straight",
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A file may declare entities: its own are expanded within limits, an external one is never
// fetched, and saying so is not left to chance.
TEST(GraphMlEntities, ExternalOnesAreNotReadAndLoopsAreRefused) {
  // declarations go into the DOCTYPE and label into the node's data, both unescaped so that entity
  // references reach the parser. The node's line is the fourth of the file: XML declaration,
  // DOCTYPE, key, then graph and node.
  auto fileWith = [](const std::string& declarations, const std::string& label) {
    return QByteArray::fromStdString(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE graphml [" + declarations +
        "]>\n<graphml><key id=\"l\" for=\"node\" attr.name=\"label\"/>\n<graph><node id=\"a\">"
        "<data key=\"l\">" +
        label + "</data></node></graph></graphml>\n");
  };
  // One catcher serves all the loads of this test, so its messages add up. The first load must
  // leave none for the count of one after the second to hold; keep this order when adding a load.
  WarningCatcher warnings;
  // A declared entity and a predefined one are expanded in the same text: "&e; &amp; more" becomes
  // "hello & more".
  const Hierarchy own =
      GraphFileLoader::load(fileWith("<!ENTITY e \"hello\">", "&e; &amp; more"), "own.graphml");
  EXPECT_EQ(valueAt(own, orv::VIEW_LABEL, "node:hello & more"), "hello & more");
  EXPECT_TRUE(warnings.messages().empty());

  // The hierarchy is dropped because this part is about the message. The reference sits between
  // brackets, so the label has text besides the entity.
  GraphFileLoader::load(fileWith("<!ENTITY x SYSTEM \"file:///etc/hostname\">", "[&x;]"),
                        "external.graphml");
  ASSERT_EQ(warnings.messages().size(), 1u);
  EXPECT_EQ(warnings.messages().front(),
            "external.graphml:4: the external entity '&x;' is not read; its text is left out");

  // Each entity from a1 to a9 consists of ten references to the one before it. a1 stands for 10
  // times "lol", a2 for 100 times, and a9 for 10^9 times, which is 3,000,000,000 characters from a
  // file of well under a kilobyte. The load has to stop on this instead of expanding it.
  std::string laughs = "<!ENTITY a0 \"lol\">";
  for (int i = 1; i < 10; ++i) {
    laughs += "<!ENTITY a" + std::to_string(i) + " \"";
    // Ten references to the previous entity; the outer loop starts at 1 so that a0 exists for the
    // first of them.
    for (int j = 0; j < 10; ++j)
      laughs += "&a" + std::to_string(i - 1) + ";";
    laughs += "\">";
  }
  try {
    GraphFileLoader::load(fileWith(laughs, "&a9;"), "laughs.graphml");
    FAIL() << "no error";
  } catch (const GraphFileError& error) {
    // rfind with position 0 can match only at the start, so a result of 0 means the message begins
    // with the file's name. Just this prefix and "malformed XML: " are checked, which leaves the
    // rest of the wording open.
    EXPECT_EQ(std::string(error.what()).rfind("laughs.graphml:", 0), 0u) << error.what();
    EXPECT_NE(std::string(error.what()).find("malformed XML: "), std::string::npos);
  }
}

}  // namespace

namespace {

// Takes the figure property from the hierarchy's root, so a node inside a group, such as Sensor
// below, is looked up in the same way as one of the outermost level.
orv::Figure figureOf(const Hierarchy& hierarchy, orv::node n) {
  return hierarchy.root()->getProperty<orv::FigureProperty>(orv::VIEW_FIGURE)->getNodeValue(n);
}

}  // namespace

// A label set in the editor's own box: left-aligned lines of a fixed-pitch font, starting at
// the box's left edge, one under the other, all inside the box even where the box is wider
// than the node; its background drawn behind.
TEST(YFilesLabels, AreSetInTheFilesBoxWithItsFontAndAlignment) {
  // The box is wider than the 20 x 10 node and starts 5 to its left, so text placed by the node
  // instead of the box would miss the expected x. The second line is indented by two spaces, to
  // show that leading white space within the text is kept.
  const std::string label =
      "<y:NodeLabel alignment=\"left\" fontFamily=\"Monospaced\" fontSize=\"12\" "
      "fontStyle=\"bold\" textColor=\"#336699\" backgroundColor=\"#FFFF00\" "
      "hasLineColor=\"false\" x=\"-5\" y=\"12\" width=\"90\" height=\"46\" "
      "modelName=\"free\" xml:space=\"preserve\">entry/\n  count = 0;\nexit/</y:NodeLabel>";
  const Hierarchy hierarchy = GraphFileLoader::load(
      QByteArray::fromStdString(yFilesFile(yFilesNode("s", "ShapeNode", label))), "case.graphml");
  // Found by the complete label, so a lost indentation or line break already fails here, before
  // the figure is looked at.
  const orv::node state = nodeWithLabel(hierarchy, "entry/\n  count = 0;\nexit/");
  ASSERT_TRUE(state.isValid());
  const orv::Figure figure = figureOf(hierarchy, state);
  ASSERT_FALSE(figure.isEmpty());
  EXPECT_EQ(figure.scope(), orv::Figure::Scope::Labels);
  // The pointers are used after the loop, so figure has to stay alive and unchanged until the end
  // of the test.
  std::vector<const orv::FigurePrimitive*> lines;
  const orv::FigurePrimitive* background = nullptr;
  for (const auto& primitive : figure.primitives()) {
    if (primitive.kind == orv::FigurePrimitive::Kind::Text)
      lines.push_back(&primitive);
    else if (primitive.kind == orv::FigurePrimitive::Kind::Polygon)
      background = &primitive;
  }
  // Must hold before the indexed accesses below: one text primitive per line of the label, however
  // many other primitives there are.
  ASSERT_EQ(lines.size(), 3u);
  // The node is 20 x 10 with its top-left corner at the frame's (-10, 5): the box spans x from
  // -15 to 75 and y from -7 down to -53.
  for (const auto* line : lines) {
    EXPECT_EQ(line->align, orv::FigurePrimitive::Align::Left);
    EXPECT_TRUE(line->font.monospace);
    EXPECT_TRUE(line->font.bold);
    EXPECT_EQ(line->font.size, 12);
    // 0x33, 0x66 and 0x99 are the three pairs of #336699. Text takes its colour from the pen,
    // whereas the background's colour is in its fill.
    EXPECT_EQ(line->pen.color, orv::Color(0x33, 0x66, 0x99));
    // The box's left edge is at -10 - 5 = -15, and the text starts 2 to the right of it.
    EXPECT_NEAR(line->points[0].getX(), -13, 0.01);
    EXPECT_LT(line->points[0].getY(), -7);
    EXPECT_GT(line->points[0].getY(), -53);
  }
  EXPECT_EQ(lines[1]->text, "  count = 0;");
  // y points up in the figure, so an earlier line has the greater y. These two checks also fix
  // that the primitives come in the order of the text.
  EXPECT_GT(lines[0]->points[0].getY(), lines[1]->points[0].getY());
  EXPECT_GT(lines[1]->points[0].getY(), lines[2]->points[0].getY());
  // Stays null if the figure has no polygon, hence the assertion before it is used.
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->fill.color, orv::Color(255, 255, 0));
  // The label says hasLineColor="false", so its background is filled but has no outline.
  EXPECT_EQ(background->pen.style, orv::FigurePen::Style::Invisible);
}

// A label without a box of its own is set as the editor sets it: its text's size is its box,
// centred on the node however much longer than the node it is, its lines aligned in that box,
// in the label's font and colour. A group's is its title, drawn as titles are, without a figure.
TEST(YFilesLabels, WithoutABoxAreCentredOnTheirNodeWhole) {
  // Leaves out x, y, width and height, which is what makes the label one without a box. The group
  // at the end of the test uses it too, so that its title and the node inside it have the same
  // label style.
  const auto labelIn = [](const std::string& alignment, const std::string& text) {
    return "<y:NodeLabel alignment=\"" + alignment +
           "\" fontFamily=\"Dialog\" fontSize=\"12\" fontStyle=\"bold\" "
           "textColor=\"#336699\">" +
           text + "</y:NodeLabel>";
  };
  // The centred text is a single line and the other two have a short second line. Aligning lines
  // of unequal length tells left from right, and "entry / wait" with its 12 characters sets the
  // width in both.
  const struct {
    const char* alignment;
    const char* text;
  } cases[] = {{"center", "parallelogram and more"},
               {"left", "entry / wait\nexit"},
               {"right", "entry / wait\nexit"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alignment);
    const Hierarchy hierarchy = GraphFileLoader::load(
        QByteArray::fromStdString(
            yFilesFile(yFilesNode("s", "ShapeNode", labelIn(c.alignment, c.text)))),
        "case.graphml");
    const orv::node state = nodeWithLabel(hierarchy, c.text);
    ASSERT_TRUE(state.isValid());
    const orv::Figure figure = figureOf(hierarchy, state);
    ASSERT_FALSE(figure.isEmpty());
    EXPECT_EQ(figure.scope(), orv::Figure::Scope::Labels);
    std::vector<orv::FigurePrimitive> lines = figure.primitives();
    // Counts every primitive, not just the texts, so a background or frame that the label did not
    // ask for would fail here too.
    ASSERT_EQ(lines.size(), std::string(c.text).find('\n') == std::string::npos ? 1u : 2u);
    for (const auto& line : lines) {
      EXPECT_EQ(line.kind, orv::FigurePrimitive::Kind::Text);
      // The expected value comes from YFilesLabel's own mapping of the attribute, so this checks
      // that the figure agrees with that mapping for each of the three words.
      EXPECT_EQ(line.align, navigator::YFilesLabel::alignmentOf(c.alignment));
      EXPECT_TRUE(line.font.bold);
      EXPECT_EQ(line.font.size, 12);
      EXPECT_EQ(line.pen.color, orv::Color(0x33, 0x66, 0x99));
      EXPECT_EQ(line.points[0].getX(), lines.front().points[0].getX()) << "lines aligned";
    }
    // The lines' middle on the node's centre (their baselines' middle the font's ascent less
    // half a line below it), one line under the other.
    const float x = lines.front().points[0].getX();
    // With a single line front and back are the same primitive, and the middle is simply its
    // baseline.
    const float middle = (lines.front().points[0].getY() + lines.back().points[0].getY()) / 2;
    // At size 12 this is -(0.93 - 0.585) * 12 = -4.14, a little below the centre because the
    // points are baselines; a middle within 1 of that is accepted.
    EXPECT_NEAR(middle, -(0.93 - 1.17 / 2) * 12, 1);
    if (lines.size() == 2) {
      // One line height at size 12: 1.17 * 12 = 14.04, positive because the first line is the
      // upper one.
      EXPECT_NEAR(lines[0].points[0].getY() - lines[1].points[0].getY(), 1.17 * 12, 0.5);
    }
    // Centred text stands on the centre; left-aligned starts, and right-aligned ends, about half
    // its widest line (12 characters, 60 to 80 px in all) from it, beyond the 20 px node.
    if (std::string(c.alignment) == "center")
      EXPECT_NEAR(x, 0, 0.01);
    else if (std::string(c.alignment) == "left")
      EXPECT_TRUE(x > -42 && x < -28) << x;
    else
      EXPECT_TRUE(x > 28 && x < 42) << x;
  }

  // active="0" picks the group's one realizer. The group and the node inside it have labels of the
  // same form, so the difference checked below comes from one being a group and the other a plain
  // node.
  const Hierarchy groups = GraphFileLoader::load(
      QByteArray::fromStdString(yFilesFile(
          "<node id=\"g\"><data key=\"d6\"><y:ProxyAutoBoundsNode><y:Realizers active=\"0\">"
          "<y:GroupNode><y:Geometry x=\"0\" y=\"0\" width=\"200\" height=\"100\"/>" +
          labelIn("center", "Controller") +
          "</y:GroupNode></y:Realizers></y:ProxyAutoBoundsNode></data>"
          "<graph id=\"g:\">" +
          yFilesNode("inside", "ShapeNode", labelIn("center", "Sensor")) + "</graph></node>")),
      "group.graphml");
  // Makes sure the title was found at all, since an empty figure would prove nothing for a node
  // that is not there.
  ASSERT_TRUE(nodeWithLabel(groups, "Controller").isValid());
  EXPECT_TRUE(figureOf(groups, nodeWithLabel(groups, "Controller")).isEmpty());
  EXPECT_FALSE(figureOf(groups, nodeWithLabel(groups, "Sensor")).isEmpty());
}

// An edge label's box is measured from where the edge leaves its source (its source port, or
// the source's centre), in the level's coordinates; a hidden label is drawn nowhere.
TEST(YFilesLabels, EdgeLabelsStandWhereTheFilePutsThem) {
  // The first label is visible, the second is not but has a text and a box like the first. The
  // single primitive demanded below shows that the hidden one adds nothing.
  const std::string labels =
      "<y:EdgeLabel x=\"40\" y=\"-20\" width=\"30\" height=\"18\" fontSize=\"12\" "
      "modelName=\"free\">go</y:EdgeLabel><y:EdgeLabel visible=\"false\" x=\"0\" y=\"0\" "
      "width=\"30\" height=\"18\">hidden</y:EdgeLabel>";
  // Without a path the box is measured from a's centre (10, -5). With sx 8 and sy 4 it is measured
  // from (18, -9): x is added, and y is subtracted because the file counts it downwards.
  const struct {
    const char* name;
    std::string path;
    float x, y;  // the point the box is measured from
  } cases[] = {{"from the source's centre", "", 10, -5},
               {"from its source port", "<y:Path sx=\"8\" sy=\"4\" tx=\"0\" ty=\"0\"/>", 18, -9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Hierarchy hierarchy = GraphFileLoader::load(
        QByteArray::fromStdString(yFilesFile(yFilesEdge(c.path + labels))), "case.graphml");
    const orv::edge e = edgeWithEnds(hierarchy, "a", "b", true);
    ASSERT_TRUE(e.isValid());
    const orv::Figure figure =
        hierarchy.root()->getProperty<orv::FigureProperty>(orv::VIEW_FIGURE)->getEdgeValue(e);
    // Asserted so that the primitives can be taken from the front further down.
    ASSERT_FALSE(figure.isEmpty());
    EXPECT_EQ(figure.scope(), orv::Figure::Scope::Labels);
    ASSERT_EQ(figure.primitives().size(), 1u) << figure.toText();
    const auto& text = figure.primitives().front();
    EXPECT_EQ(text.text, "go");
    // The box's centre 40 + 15 right of the point and 20 - 9 above it.
    EXPECT_NEAR(text.points[0].getX(), c.x + 55, 0.01);
    // In the file the box begins at y -20, which is 20 above the point, and is 18 high, so it ends
    // 2 above it. Without a path the baseline must thus lie between -3 and 15, from the port
    // between -7 and 11.
    EXPECT_LT(text.points[0].getY(), c.y + 20);
    EXPECT_GT(text.points[0].getY(), c.y + 2);
  }
}
