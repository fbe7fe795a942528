/*
 * Checks the outlines of node shapes against values worked out by hand, then the bounding box of a
 * graph that uses them. One table gives every shape on the same node, and two tests walk it: the
 * first compares contains, meets and the covered area, the second checks that insideShareToward
 * ends where contains does. Further tests cover unknown names, turned boxes, coordinates that are
 * not usable, and fitting content into a node. The last one goes through graph properties, where
 * shape, size and rotation come together.
 */
#include <orvel/DoubleProperty.h>
#include <orvel/DrawingTools.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/NodeShape.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>
#include <orvel/ViewProperties.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using orv::BoundingBox;
using orv::Coord;
using orv::NodeShape;
using orv::Size;

namespace {

// The share of the node's box that the outline holds, by sampling a fine grid.
double areaShare(const NodeShape& shape, const BoundingBox& box) {
  // 200 x 200 points, each at the centre of its grid cell because of the 0.5, so none falls on the
  // edge of the box. The result is close to the true share, hence the tolerance of 0.01 in the
  // test.
  constexpr int samples = 200;
  int inside = 0;
  for (int i = 0; i < samples; ++i)
    for (int j = 0; j < samples; ++j)
      if (shape.contains(box[0][0] + (i + 0.5f) * box.width() / samples,
                         box[0][1] + (j + 0.5f) * box.height() / samples))
        ++inside;
  return double(inside) / (samples * samples);
}

// A square with sides of 2 * half, flat in z.
BoundingBox around(float x, float y, float half) {
  return BoundingBox(Coord(x - half, y - half, 0), Coord(x + half, y + half, 0));
}

// Every shape on a 4 x 2 node centred on (10, 20): the text that names it, the share of its box
// it covers, a point of its box it leaves out, and a point near its outline it holds.
struct ShapeCase {
  const char* text;
  NodeShape::Kind kind;
  double area;
  // Both lie close to the outline, so a slightly wrong shape fails. The rectangle fills its box,
  // so its outside point is beyond the box: 12.1, with the right edge at 12.
  Coord outside, inside;
};

const ShapeCase shapeCases[] = {
    {orv::NODE_SHAPE_RECTANGLE, NodeShape::Rectangle, 1, Coord(12.1f, 20), Coord(11.95f, 20.95f)},
    // Corners of radius 0.4: 1 - (4 - pi) 0.16 / 8.
    {orv::NODE_SHAPE_ROUND_RECTANGLE, NodeShape::RoundRectangle, 0.9828, Coord(11.95f, 20.95f),
     Coord(11.95f, 20)},
    {orv::NODE_SHAPE_ELLIPSE, NodeShape::Ellipse, 0.7854, Coord(11.7f, 20.8f), Coord(11.4f, 20.7f)},
    {orv::NODE_SHAPE_DIAMOND, NodeShape::Diamond, 0.5, Coord(11.1f, 20.5f), Coord(10.9f, 20.5f)},
    {orv::NODE_SHAPE_TRIANGLE, NodeShape::Triangle, 0.5, Coord(9, 20.6f), Coord(9.4f, 20.2f)},
    {orv::NODE_SHAPE_HEXAGON, NodeShape::Hexagon, 0.75, Coord(8.1f, 20.9f), Coord(9.1f, 20.9f)},
    {orv::NODE_SHAPE_OCTAGON, NodeShape::Octagon, 0.8284, Coord(8.05f, 20.95f),
     Coord(8.05f, 20.3f)},
    {orv::NODE_SHAPE_PARALLELOGRAM, NodeShape::Parallelogram, 0.75, Coord(8.1f, 20.9f),
     Coord(11.9f, 20.9f)},
    {orv::NODE_SHAPE_TRAPEZIUM, NodeShape::Trapezium, 0.75, Coord(11.9f, 20.9f),
     Coord(11.9f, 19.1f)},
    // A fold of 0.5 cuts 0.125 off 8.
    {orv::NODE_SHAPE_NOTE, NodeShape::Note, 0.984375, Coord(11.9f, 20.9f), Coord(8.1f, 20.9f)},
};

TEST(NodeShape, EachShapeHoldsItsTrueOutlineAndCoversItsShareOfTheBox) {
  for (const ShapeCase& c : shapeCases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(NodeShape::kindNamed(c.text), c.kind);
    NodeShape shape(c.kind, Coord(10, 20, 0), Size(4, 2, 1), 0);
    BoundingBox box = shape.boundingBox();
    EXPECT_FLOAT_EQ(box.width(), 4);
    EXPECT_FLOAT_EQ(box.height(), 2);
    EXPECT_NEAR(areaShare(shape, box), c.area, 0.01);
    EXPECT_TRUE(shape.contains(10, 20));
    EXPECT_TRUE(shape.contains(c.inside[0], c.inside[1]));
    EXPECT_FALSE(shape.contains(c.outside[0], c.outside[1]));
    // Boxes meet the outline as points do.
    EXPECT_TRUE(shape.meets(around(c.inside[0], c.inside[1], 0.01f)));
    EXPECT_FALSE(shape.meets(around(c.outside[0], c.outside[1], 0.01f)));
    // This box has one corner at the node's centre and so overlaps every shape. The next one
    // begins at x = 12.5, past the node's right edge at 12.
    EXPECT_TRUE(shape.meets(BoundingBox(Coord(0, 0, 0), Coord(10, 20, 0))));
    EXPECT_FALSE(shape.meets(around(13, 20, 0.5f)));
  }
}

// Where a segment from the centre leaves the outline agrees with contains, in every direction,
// for each shape unturned and turned.
TEST(NodeShape, SegmentsFromTheCentreLeaveWhereContainsEnds) {
  constexpr double pi = 3.14159265358979323846;
  // Longer than the 2.24 from the centre to a corner of the node, so each segment must leave the
  // shape and its share stays below 1. The nearest outline is the triangle's slanted side, 0.707
  // away, which gives 0.141 and explains the lower limit of 0.1.
  constexpr float length = 5;
  for (const ShapeCase& c : shapeCases)
    for (double degrees : {0.0, 30.0}) {
      SCOPED_TRACE(std::string(c.text) + (degrees == 0 ? "" : ", turned"));
      NodeShape shape(c.kind, Coord(10, 20, 0), Size(4, 2, 1), degrees);
      // The inside points belong to the unturned shape. A segment that ends inside never leaves,
      // so its share is exactly 1.
      if (degrees == 0) {
        EXPECT_EQ(shape.insideShareToward(c.inside[0], c.inside[1]), 1);
      }
      for (int direction = 0; direction < 48; ++direction) {
        const float dx = length * float(std::cos(2 * pi * direction / 48));
        const float dy = length * float(std::sin(2 * pi * direction / 48));
        const float share = shape.insideShareToward(10 + dx, 20 + dy);
        ASSERT_GT(share, 0.1f) << direction;
        ASSERT_LT(share, 1) << direction;
        // A step of 0.001 of the length, 0.005 units, to either side of the exit must change the
        // answer of contains.
        EXPECT_TRUE(shape.contains(10 + (share - 1e-3f) * dx, 20 + (share - 1e-3f) * dy))
            << direction;
        EXPECT_FALSE(shape.contains(10 + (share + 1e-3f) * dx, 20 + (share + 1e-3f) * dy))
            << direction;
      }
    }
  // A node without height is left at once, except along its width.
  for (NodeShape::Kind kind : {NodeShape::Rectangle, NodeShape::Ellipse, NodeShape::Hexagon}) {
    NodeShape flat(kind, Coord(0, 0, 0), Size(4, 0, 1), 0);
    // Toward (3, 4) the segment leaves the line at its start. Toward (-5, 0) it runs along the
    // half width of 2, and 2 / 5 = 0.4.
    EXPECT_EQ(flat.insideShareToward(3, 4), 0) << kind;
    EXPECT_FLOAT_EQ(flat.insideShareToward(-5, 0), 0.4f) << kind;
  }
}

TEST(NodeShape, NamesOutsideTheListAreRectangles) {
  // Names must match exactly: a capital letter or a trailing blank is enough to fall back to the
  // rectangle.
  for (const char* text : {"", "Ellipse", "circle", "rectangle2", "ellipse "})
    EXPECT_EQ(NodeShape::kindNamed(text), NodeShape::Rectangle) << '"' << text << '"';
}

TEST(NodeShape, TurnedShapesAreBoundedByTheirTurnedOutline) {
  // A 4 x 2 node turned by 90 or 45 degrees about (0, 0).
  const float eighth = std::sqrt(0.5f);
  // Angles turn anticlockwise. For the rectangle at 45 degrees the corner (2, 1) rises to (2 + 1)
  // * 0.7071 = 2.121; the ellipse has no corners and reaches only 1.581.
  const struct {
    const char* name;
    NodeShape::Kind kind;
    double degrees;
    float minX, minY, maxX, maxY;
  } cases[] = {
      {"rectangle, quarter turn", NodeShape::Rectangle, 90, -1, -2, 1, 2},
      {"rectangle, eighth turn", NodeShape::Rectangle, 45, -3 * eighth, -3 * eighth, 3 * eighth,
       3 * eighth},
      // sqrt((2 cos)² + (1 sin)²) on both axes.
      {"ellipse, eighth turn", NodeShape::Ellipse, 45, -std::sqrt(2.5f), -std::sqrt(2.5f),
       std::sqrt(2.5f), std::sqrt(2.5f)},
      // The apex (0, 1) goes to (-1, 0), the base corners (±2, -1) to (1, ±2).
      {"triangle, quarter turn", NodeShape::Triangle, 90, -1, -2, 1, 2},
      {"triangle, half turn", NodeShape::Triangle, 180, -2, -1, 2, 1},
      // The diamond's corners (±2, 0), (0, ±1) turned by 45 degrees.
      {"diamond, eighth turn", NodeShape::Diamond, 45, -2 * eighth, -2 * eighth, 2 * eighth,
       2 * eighth},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BoundingBox box = NodeShape(c.kind, Coord(0, 0, 0), Size(4, 2, 1), c.degrees).boundingBox();
    EXPECT_NEAR(box[0][0], c.minX, 1e-3);
    EXPECT_NEAR(box[0][1], c.minY, 1e-3);
    EXPECT_NEAR(box[1][0], c.maxX, 1e-3);
    EXPECT_NEAR(box[1][1], c.maxY, 1e-3);
  }
  // A quarter-turned triangle points left, its base upright at x = 1.
  NodeShape turned(NodeShape::Triangle, Coord(0, 0, 0), Size(4, 2, 1), 90);
  // The apex is at x = -1 and the half height at x is x + 1. At 0.9 that is 1.9, which holds 1.8;
  // at 0.5 it is 1.5, which does not; at -0.5 it is 0.5, less than 0.9.
  EXPECT_TRUE(turned.contains(-0.9f, 0));
  EXPECT_TRUE(turned.contains(0.9f, 1.8f));
  EXPECT_FALSE(turned.contains(0.5f, 1.8f));
  EXPECT_FALSE(turned.contains(-0.5f, -0.9f));
}

TEST(NodeShape, NonFiniteAndHugeCoordinatesAreNotFinite) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(NodeShape(NodeShape::Rectangle, Coord(1e6f, -1e6f, 0), Size(1, 1, 1), 0).isFinite());
  // Each pair has one bad value among ordinary ones, so each must be caught by itself. 2e30 and
  // 4e30 still fit in a float but count as too large to work with.
  for (const auto& [position, size] :
       {std::pair{Coord(nan, 0, 0), Size(1, 1, 1)}, std::pair{Coord(0, infinity, 0), Size(1, 1, 1)},
        std::pair{Coord(2e30f, 0, 0), Size(1, 1, 1)}, std::pair{Coord(0, 0, 0), Size(nan, 1, 1)},
        std::pair{Coord(0, 0, 0), Size(1, 4e30f, 1)}})
    EXPECT_FALSE(NodeShape(NodeShape::Ellipse, position, size, 0).isFinite())
        << position << " " << size;
}

TEST(NodeShape, ContentTakesTheLargestBoxOfItsProportionsCentredInTheNode) {
  const BoundingBox node(Coord(0, 0, 0), Coord(100, 50, 0));
  const struct {
    const char* name;
    BoundingBox content;
    bool shown;
    double scale;
    float minX, minY, maxX, maxY;
  } cases[] = {
      {"wide content fills the width", BoundingBox(Coord(0, 0, 0), Coord(40, 10, 0)), true, 2.5, 0,
       12.5f, 100, 37.5f},
      {"tall content fills the height", BoundingBox(Coord(-5, -5, 0), Coord(5, 45, 0)), true, 1, 45,
       0, 55, 50},
      {"flat content is a line across", BoundingBox(Coord(3, 7, 0), Coord(23, 7, 0)), true, 5, 0,
       25, 100, 25},
      {"a point shows nothing", BoundingBox(Coord(3, 7, 0), Coord(3, 7, 0)), false, 0, 0, 0, 0, 0},
      {"no content shows nothing", BoundingBox(), false, 0, 0, 0, 0, 0},
  };
  // The scale is the smaller of the two ratios of node to content. For the wide content, 100 / 40
  // = 2.5 and 50 / 10 = 5, so 2.5 is used; the height becomes 25 and is centred from 12.5 to 37.5.
  // Flat content has no height ratio, so its width alone decides: 100 / 20 = 5.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double scale = 0, offsetX = 0, offsetY = 0;
    ASSERT_EQ(NodeShape::placeContent(node, c.content, scale, offsetX, offsetY), c.shown);
    if (!c.shown)
      continue;
    EXPECT_DOUBLE_EQ(scale, c.scale);
    // A content point p is placed at offset + scale * p, so the content's own origin does not
    // matter.
    EXPECT_NEAR(offsetX + scale * c.content[0][0], c.minX, 1e-4);
    EXPECT_NEAR(offsetY + scale * c.content[0][1], c.minY, 1e-4);
    EXPECT_NEAR(offsetX + scale * c.content[1][0], c.maxX, 1e-4);
    EXPECT_NEAR(offsetY + scale * c.content[1][1], c.maxY, 1e-4);
  }
  double scale = 0, offsetX = 0, offsetY = 0;
  // A node without width has no room, even for content that fitted before.
  EXPECT_FALSE(NodeShape::placeContent(BoundingBox(Coord(0, 0, 0), Coord(0, 50, 0)),
                                       cases[0].content, scale, offsetX, offsetY));
}

TEST(ComputeBoundingBox, FollowsEachNodesShapeAndSkipsWhatCannotBeDrawn) {
  orv::Graph graph("shapes");
  auto* layout = graph.getProperty<orv::LayoutProperty>(orv::VIEW_LAYOUT);
  auto* size = graph.getProperty<orv::SizeProperty>(orv::VIEW_SIZE);
  auto* rotation = graph.getProperty<orv::DoubleProperty>(orv::VIEW_ROTATION);
  orv::node n = graph.addNode();
  layout->setNodeValue(n, Coord(0, 0, 0));
  size->setNodeValue(n, Size(4, 2, 0));
  rotation->setNodeValue(n, 45);
  // Half the width of the 4 x 2 node turned by 45 degrees, about 2.121 as a rectangle and 1.581 as
  // an ellipse, so the measured width tells which shape was used.
  const float rectangle = 3 * std::sqrt(0.5f), ellipse = std::sqrt(2.5f);
  EXPECT_NEAR(orv::computeBoundingBox(&graph, layout, size, rotation).width(), 2 * rectangle, 1e-3);
  // A property that is no text is ignored; a text one gives the shape.
  graph.getLocalProperty<orv::DoubleProperty>(orv::VIEW_SHAPE);
  EXPECT_NEAR(orv::computeBoundingBox(&graph, layout, size, rotation).width(), 2 * rectangle, 1e-3);
  // Frees the name, so that the next line can put a text property under it.
  graph.delLocalProperty(orv::VIEW_SHAPE);
  graph.getProperty<orv::StringProperty>(orv::VIEW_SHAPE)->setNodeValue(n, orv::NODE_SHAPE_ELLIPSE);
  EXPECT_NEAR(orv::computeBoundingBox(&graph, layout, size, rotation).width(), 2 * ellipse, 1e-3);

  orv::node far = graph.addNode();
  // Neither coordinate can be drawn. If this node were counted, the width or the centre checked
  // below would change.
  layout->setNodeValue(far, Coord(std::numeric_limits<float>::quiet_NaN(), 1e35f, 0));
  BoundingBox box = orv::computeBoundingBox(&graph, layout, size, rotation);
  EXPECT_NEAR(box.width(), 2 * ellipse, 1e-3);
  EXPECT_NEAR(box.center()[1], 0, 1e-4);
}

}  // namespace
