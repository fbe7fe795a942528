/*
 * Checks the text form of property values at three levels: the type classes' fromString and
 * toString, their stream functions, and the string accessors of whole properties. Tables of
 * TextCase rows go through checkTextForms, which parses each text, compares what is written back
 * and parses that again. The typed test at the end runs one body for each view property and takes
 * its texts from the matching ViewPropertyCase. Figures get an extra test for values that are hard
 * to keep exactly, and for the figure a property holds for a graph.
 */
#include <orvel/BooleanProperty.h>
#include <orvel/ColorProperty.h>
#include <orvel/DoubleProperty.h>
#include <orvel/FigureProperty.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>

#include "RecordingObserver.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// One text, whether its type class parses it and, when it does, the text the value gives back.
struct TextCase {
  // When parses is false, written is not looked at and the rows leave it empty.
  const char* text;
  bool parses;
  const char* written;
};

// Parses each text into a value that holds a sentinel first: a refused text must leave it alone.
template <typename TYPE>
void checkTextForms(const typename TYPE::RealType& sentinel, const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    // The value is set afresh for each row, so a result left by an earlier row cannot hide a
    // failure.
    typename TYPE::RealType value = sentinel;
    // A failed ASSERT leaves only this function: the remaining rows of the table are skipped, but
    // the calling test goes on with its next table.
    ASSERT_EQ(TYPE::fromString(value, c.text), c.parses);
    if (!c.parses) {
      EXPECT_TRUE(value == sentinel);
      continue;
    }
    // The expected text is the normal form, which may differ from the input: " 1e3 " comes back as
    // "1000".
    EXPECT_EQ(TYPE::toString(value), c.written);
    typename TYPE::RealType again = sentinel;
    // Reading the written text back must give an equal value, so writing may not lose digits or
    // fields.
    EXPECT_TRUE(TYPE::fromString(again, TYPE::toString(value)));
    EXPECT_TRUE(again == value);
  }
}

TEST(PropertyValueText, Color) {
  // Exactly four unsigned whole numbers from 0 to 255 are accepted, with blanks and tabs allowed
  // around each. 256 is refused rather than wrapped or clamped, and so are a sign, even a plus, a
  // fraction and anything after the closing bracket.
  checkTextForms<orv::ColorType>(orv::Color(9, 9, 9, 9),
                                 {
                                     {"(255,0,0,128)", true, "(255,0,0,128)"},
                                     {"  ( 1 ,2, 3 ,\t4 )  ", true, "(1,2,3,4)"},
                                     {"(0,0,0,255)", true, "(0,0,0,255)"},
                                     {"(256,0,0,0)", false, ""},
                                     {"(-1,0,0,0)", false, ""},
                                     {"(+1,0,0,0)", false, ""},
                                     {"(1,2,3)", false, ""},
                                     {"(1,2,3,4,5)", false, ""},
                                     {"(1,2,3,4)x", false, ""},
                                     {"(1.5,2,3,4)", false, ""},
                                     {"1,2,3,4", false, ""},
                                     {"", false, ""},
                                 });
}

TEST(PropertyValueText, PointsAndSizes) {
  // Points and sizes accept the same texts, negative numbers included, so both run through this
  // one table. 1e39 is a valid double but lies above the largest float, about 3.4e38, and is
  // refused instead of becoming infinite.
  const std::vector<TextCase> cases = {
      {"(1,2.5,-3)", true, "(1,2.5,-3)"},
      {" ( 0.1 , 1e3 , 0 ) ", true, "(0.1,1000,0)"},
      {"(1,2)", false, ""},
      {"(1,2,3", false, ""},
      {"(1,2,3) 4", false, ""},
      {"(nan,0,0)", false, ""},
      {"(inf,0,0)", false, ""},
      {"(1e39,0,0)", false, ""},
      {"(1,,3)", false, ""},
  };
  checkTextForms<orv::PointType>(orv::Coord(9, 9, 9), cases);
  checkTextForms<orv::SizeType>(orv::Size(9, 9, 9), cases);
}

TEST(PropertyValueText, Bends) {
  // The sentinel holds one point, so parsing "()" has to empty the vector to pass.
  const std::vector<orv::Coord> sentinel = {orv::Coord(9, 9, 9)};
  // The outer brackets are required even around a single point, and commas may stand only between
  // points: a trailing comma or a missing one refuses the whole text.
  checkTextForms<orv::LineType>(sentinel, {
                                              {"()", true, "()"},
                                              {" ( ) ", true, "()"},
                                              {"((1,2,3))", true, "((1,2,3))"},
                                              {"((1,2,3), (4,5,6))", true, "((1,2,3),(4,5,6))"},
                                              {"((1,2,3),)", false, ""},
                                              {"((1,2,3)(4,5,6))", false, ""},
                                              {"(1,2,3)", false, ""},
                                              {"((1,2,3)", false, ""},
                                          });
}

TEST(PropertyValueText, NumbersFlagsAndTexts) {
  // The decimal sign is a point, so "1,5" is refused rather than read as 1 or as 1.5. Text left
  // over after the number, as in "12abc", is refused too.
  checkTextForms<orv::DoubleType>(9.0, {
                                           {"-12.5", true, "-12.5"},
                                           {" 1e3 ", true, "1000"},
                                           {"0.1", true, "0.1"},
                                           {"1,5", false, ""},
                                           {"nan", false, ""},
                                           {"12abc", false, ""},
                                           {"", false, ""},
                                       });
  // With true as the sentinel, the row "false" is the one that shows a value being stored.
  checkTextForms<orv::BooleanType>(true, {
                                             {"false", true, "false"},
                                             {"true", true, "true"},
                                             {"TRUE", false, ""},
                                             {"1", false, ""},
                                         });
  // A string is its own text form: blanks and brackets are kept, and the empty text is a value
  // here, while for numbers and colours it is refused.
  checkTextForms<orv::StringType>("sentinel", {
                                                  {"", true, ""},
                                                  {" any (text) ", true, " any (text) "},
                                              });
}

TEST(PropertyValueText, Figures) {
  // This text is expected back character for character, so it must already be in normal form, down
  // to the single blanks between its parts.
  const char* const polygon =
      "whole;polygon pen (0,0,0,255) 1.5 dashed fill solid (255,0,0,128) points 3 (0,0,0) "
      "(10,0,0) (0,0.1,0)";
  // Inside the quotes a backslash stands before each quote and each backslash that belongs to the
  // text.
  const char* const text =
      "labels;text pen (1,2,3,4) 0 solid align left width 42.25 font 14 b-u-m \"Courier\" "
      "\"a \\\"quoted\\\" line\\\\\" points 1 (1,2,0)";
  // An empty figure is written as the empty text, so "whole" with no primitive after it comes back
  // as "". The refused rows each break one thing: an unknown scope or pen style, fewer points than
  // announced, a colour component of 256, a bad font flag or an unclosed quote. The sentinel is an
  // empty figure, so primitives read before an error must not remain in the value.
  checkTextForms<orv::FigureType>(
      orv::Figure(),
      {
          {"", true, ""},
          {polygon, true, polygon},
          {text, true, text},
          {"whole;ellipse pen (0,0,0,255) 1 solid fill radial (1,1,0) 0 (1,1,0) 5 2 0 (0,0,0,255) "
           "1 "
           "(255,255,255,255) points 2 (1,1,0) (5,3,0)",
           true,
           "whole;ellipse pen (0,0,0,255) 1 solid fill radial (1,1,0) 0 (1,1,0) 5 2 0 (0,0,0,255) "
           "1 "
           "(255,255,255,255) points 2 (1,1,0) (5,3,0)"},
          {"whole", true, ""},
          {"sideways;polyline pen (0,0,0,255) 1 solid fill none points 0", false, ""},
          {"whole;polyline pen (0,0,0,255) 1 wavy fill none points 0", false, ""},
          {"whole;polyline pen (0,0,0,255) 1 solid fill none points 2 (0,0,0)", false, ""},
          {"whole;polyline pen (0,0,0,255) 1 solid fill none points 99999999999 (0,0,0)", false,
           ""},
          {"whole;polyline pen (0,0,0,256) 1 solid fill none points 0", false, ""},
          {"labels;text pen (0,0,0,255) 1 solid align left width 0 font 9 x---- \"\" \"\" points 0",
           false, ""},
          {"labels;text pen (0,0,0,255) 1 solid align left width 0 font 9 ----- \"\" \"open", false,
           ""},
      });
}

TEST(PropertyValueText, AFigureKeepsEveryFieldAndAGraphKeepsItsOwn) {
  orv::FigurePrimitive spline;
  spline.kind = orv::FigurePrimitive::Kind::BSpline;
  // Values such as 0.1f and 5.000001f come back equal only if enough digits are written.
  spline.points = {{0.1f, 0.2f}, {1, 2}, {3, 4}, {5.000001f, 6}};
  spline.pen.style = orv::FigurePen::Style::Dotted;
  spline.fill.kind = orv::FigureFill::Kind::Linear;
  spline.fill.from = {0, 0};
  // A very small and a very large float in one point test the range of the number format as well
  // as its precision.
  spline.fill.to = {1e-7f, 3e8f};
  spline.fill.stops = {{0, orv::Color(1, 2, 3)}, {0.3f, orv::Color(4, 5, 6, 7)}};
  orv::FigurePrimitive line;
  line.kind = orv::FigurePrimitive::Kind::Text;
  line.points = {{-2.5f, 7}};
  // A line break, quotes, a backslash and a letter outside ASCII all have to survive the quoted
  // form.
  line.text = "multi\nline \"label\" \\ é";
  line.align = orv::FigurePrimitive::Align::Right;
  // One third has no finite decimal form, so the written digits must be enough to find the same
  // binary value again.
  line.textWidth = 1.0 / 3;
  line.font.family = "Times-Roman";
  line.font.size = 13.999999;
  line.font.italic = true;
  line.font.strikeOut = true;
  const orv::Figure figure({spline, line}, orv::Figure::Scope::Whole);
  orv::Figure readBack;
  ASSERT_TRUE(orv::Figure::fromText(figure.toText(), readBack));
  EXPECT_TRUE(readBack == figure);
  // These two fields are also compared on their own, so a failure names the field, and the check
  // does not rest on the figure's operator== alone.
  EXPECT_EQ(readBack.primitives().at(1).text, line.text);
  EXPECT_EQ(readBack.primitives().at(0).fill.to.getY(), 3e8f);

  orv::Graph root;
  orv::Graph* level = root.addSubGraph("level");
  orv::FigureProperty* figures = root.getLocalProperty<orv::FigureProperty>("viewFigure");
  RecordingObserver observer;
  figures->addObserver(&observer);
  // The figure is stored for the subgraph alone; the root graph's own value stays empty.
  figures->setGraphValue(level, figure);
  EXPECT_TRUE(figures->getGraphValue(level) == figure);
  EXPECT_TRUE(figures->getGraphValue(&root).isEmpty());
  figures->setGraphValue(level, orv::Figure());
  EXPECT_TRUE(figures->getGraphValue(level).isEmpty());
  // Setting the figure and replacing it with an empty one must each send this same event, carrying
  // the subgraph's id. Since the whole sequence is compared, any additional event would fail the
  // test.
  const orv::Event set(*figures, orv::Event::MODIFICATION, orv::Event::AFTER_SET_GRAPH_VALUE,
                       level->getId());
  EXPECT_EQ(observer.received, (std::vector<orv::Event>{set, set}));
  // The observer was declared after the graph and is destroyed first, so it is detached while both
  // still exist.
  figures->removeObserver(&observer);
}

TEST(PropertyValueText, StreamsUseTheTextForm) {
  std::stringstream stream;
  orv::ColorType::write(stream, orv::Color(1, 2, 3, 4));
  // The line break is added by hand because the written value is followed by none. Each read then
  // takes one value and leaves the next for the following call.
  stream << "\n(5,6,7,8)\nbad\n";
  orv::Color value;
  EXPECT_TRUE(orv::ColorType::read(stream, value));
  EXPECT_EQ(value, orv::Color(1, 2, 3, 4));
  EXPECT_TRUE(orv::ColorType::read(stream, value));
  EXPECT_EQ(value, orv::Color(5, 6, 7, 8));
  EXPECT_FALSE(orv::ColorType::read(stream, value));
  // The refused text "bad" leaves the value from the previous read in place.
  EXPECT_EQ(value, orv::Color(5, 6, 7, 8));
}

// The view properties share one contract: a type name, a prototype clone registered in the
// target graph with the same defaults, and string access through their text form.
template <typename PROPERTY>
struct ViewPropertyCase;
// The primary template is only declared, so a property type without its own specialisation fails
// to compile instead of running with no texts.
template <>
struct ViewPropertyCase<orv::ColorProperty> {
  static constexpr const char* typeName = "color";
  static constexpr const char* nodeText = "(1,2,3,4)";
  static constexpr const char* edgeText = "(5,6,7,8)";
};
template <>
struct ViewPropertyCase<orv::FigureProperty> {
  static constexpr const char* typeName = "figure";
  // Both figure texts are compared with what the property returns, so they have to be in the exact
  // form that toText writes.
  static constexpr const char* nodeText =
      "whole;polyline pen (0,0,0,255) 1 solid fill none points 2 (0,0,0) (1,1,0)";
  static constexpr const char* edgeText =
      "labels;text pen (0,0,0,255) 1 solid align center width 0 font 10 ----- \"\" \"e\" points "
      "1 (0,0,0)";
};
template <>
struct ViewPropertyCase<orv::LayoutProperty> {
  static constexpr const char* typeName = "layout";
  // A layout holds different kinds of value for its elements: one point for a node and a list of
  // bends for an edge.
  static constexpr const char* nodeText = "(1,2,3)";
  static constexpr const char* edgeText = "((1,1,0),(2,2,0))";
};
template <>
struct ViewPropertyCase<orv::SizeProperty> {
  static constexpr const char* typeName = "size";
  static constexpr const char* nodeText = "(2,3,4)";
  static constexpr const char* edgeText = "(0.5,0.5,1)";
};
template <>
struct ViewPropertyCase<orv::DoubleProperty> {
  static constexpr const char* typeName = "double";
  static constexpr const char* nodeText = "45";
  static constexpr const char* edgeText = "-0.25";
};
template <>
struct ViewPropertyCase<orv::StringProperty> {
  static constexpr const char* typeName = "string";
  static constexpr const char* nodeText = "a label";
  // Brackets have no meaning in a string property, so this text must come back unchanged.
  static constexpr const char* edgeText = "(not parsed)";
};
template <>
struct ViewPropertyCase<orv::BooleanProperty> {
  static constexpr const char* typeName = "bool";
  static constexpr const char* nodeText = "true";
  static constexpr const char* edgeText = "true";
};

// The fixture is empty and serves only to carry the type parameter. A further property needs an
// entry in the type list below and a ViewPropertyCase specialisation.
template <typename PROPERTY>
class ViewProperty : public testing::Test {};
using ViewProperties =
    testing::Types<orv::ColorProperty, orv::LayoutProperty, orv::SizeProperty, orv::DoubleProperty,
                   orv::StringProperty, orv::BooleanProperty, orv::FigureProperty>;
TYPED_TEST_SUITE(ViewProperty, ViewProperties);

TYPED_TEST(ViewProperty, ClonesItsPrototypeAndReadsItsTextForm) {
  using Case = ViewPropertyCase<TypeParam>;
  orv::Graph root;
  orv::Graph* other = root.addSubGraph("other");
  const orv::node n = root.addNode();
  // The second node is created in the call itself, as it is needed only as the other end of the
  // edge.
  const orv::edge e = root.addEdge(n, root.addNode());
  TypeParam* property = root.getLocalProperty<TypeParam>("view");
  ASSERT_NE(property, nullptr);
  EXPECT_EQ(property->getTypename(), Case::typeName);

  // ASSERT is used for the setters because the comparisons below mean nothing if a text was
  // refused.
  ASSERT_TRUE(property->setNodeStringValue(n, Case::nodeText));
  ASSERT_TRUE(property->setEdgeStringValue(e, Case::edgeText));
  EXPECT_EQ(property->getNodeStringValue(n), Case::nodeText);
  EXPECT_EQ(property->getEdgeStringValue(e), Case::edgeText);
  // This also changes the edge default, which the clone has to take over. Without it the check of
  // the clone's edge default would have only the type's initial value to compare.
  ASSERT_TRUE(property->setAllEdgeStringValue(Case::edgeText));

  // The clone is registered in the target graph, where getProperty finds it, so the test does not
  // delete it.
  orv::PropertyInterface* clone = property->clonePrototype(other, "copy");
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(other->getProperty("copy"), clone);
  EXPECT_NE(dynamic_cast<TypeParam*>(clone), nullptr);
  EXPECT_EQ(clone->getGraph(), other);
  EXPECT_EQ(clone->getNodeDefaultStringValue(), property->getNodeDefaultStringValue());
  EXPECT_EQ(clone->getEdgeDefaultStringValue(), Case::edgeText);
  // Without a target graph there is nowhere to register a clone, and the result is null.
  EXPECT_EQ(property->clonePrototype(nullptr, "copy"), nullptr);
}

}  // namespace
