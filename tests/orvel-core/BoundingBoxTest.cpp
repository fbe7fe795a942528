/*
 * Checks the growth and queries of a BoundingBox, then the boxes computed for one turned node and
 * for the nodes of a graph. Results go through expectBox, which compares corner 0 as the minimum
 * and corner 1 as the maximum. Rotations are in degrees about the z axis, so x and y extents mix
 * while z keeps its own.
 */
#include <orvel/BooleanProperty.h>
#include <orvel/BoundingBox.h>
#include <orvel/DoubleProperty.h>
#include <orvel/DrawingTools.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/SizeProperty.h>

#include <gtest/gtest.h>

using orv::BoundingBox;
using orv::Coord;
using orv::Size;

namespace {

// The ASSERT leaves only this helper, so an invalid box skips the corner comparisons while the
// calling test goes on. The tolerance absorbs float rounding from the rotations.
void expectBox(const BoundingBox& box, const Coord& min, const Coord& max) {
  ASSERT_TRUE(box.isValid());
  for (unsigned int i = 0; i < 3; ++i) {
    EXPECT_NEAR(box[0][i], min[i], 1e-5) << "min " << i;
    EXPECT_NEAR(box[1][i], max[i], 1e-5) << "max " << i;
  }
}

TEST(BoundingBox, GrowsFromEmptyByPointsAndValidBoxesOnly) {
  BoundingBox box;
  EXPECT_FALSE(box.isValid());
  EXPECT_FALSE(box.contains(Coord(0, 0, 0)));
  box.expand(BoundingBox());
  EXPECT_FALSE(box.isValid());

  box.expand(Coord(1, 2, 3));
  expectBox(box, Coord(1, 2, 3), Coord(1, 2, 3));
  box.expand(Coord(-1, 4, 3));
  // The two points give x -1..1, y 2..4, z 3..3; this box lowers min y and z to 0 and raises max z
  // to 5.
  box.expand(BoundingBox(Coord(0, 0, 0), Coord(0.5f, 1, 5)));
  expectBox(box, Coord(-1, 0, 0), Coord(1, 4, 5));
  EXPECT_EQ(box.center(), Coord(0, 2, 2.5f));
  EXPECT_TRUE(box.contains(Coord(1, 4, 5)));
  EXPECT_FALSE(box.contains(Coord(1.01f, 4, 5)));
  // The boxes share just the corner (1, 4, 5), so touching counts as intersecting.
  EXPECT_TRUE(box.intersect(BoundingBox(Coord(1, 4, 5), Coord(9, 9, 9))));
  EXPECT_FALSE(box.intersect(BoundingBox(Coord(2, 0, 0), Coord(9, 9, 9))));
}

struct NodeBoxCase {
  const char* name;
  double rotation;
  Coord halfExtent;
};

TEST(NodeBoundingBox, TurnedBoxIsTheHullOfTheTurnedRectangle) {
  const float diagonal = 1.5f * std::sqrt(2.f);  // (2 + 1) / 2 * sqrt 2, for 45 degrees
  // Half of (2, 1, 3) is (1, 0.5, 1.5). A quarter turn swaps x and y; at 45 degrees both become (1
  // + 0.5) * 0.7071, about 1.06.
  for (const NodeBoxCase& c :
       {NodeBoxCase{"unturned", 0, Coord(1, 0.5f, 1.5f)},
        NodeBoxCase{"quarter turn", 90, Coord(0.5f, 1, 1.5f)},
        NodeBoxCase{"backwards quarter turn", -90, Coord(0.5f, 1, 1.5f)},
        NodeBoxCase{"half turn", 180, Coord(1, 0.5f, 1.5f)},
        NodeBoxCase{"eighth turn", 45, Coord(diagonal / 2, diagonal / 2, 1.5f)}}) {
    SCOPED_TRACE(c.name);
    const Coord position(10, -4, 1);
    expectBox(orv::nodeBoundingBox(position, Size(2, 1, 3), c.rotation), position - c.halfExtent,
              position + c.halfExtent);
  }
}

TEST(ComputeBoundingBox, CoversTheGraphsOwnOrSelectedNodesWithTheirRotation) {
  orv::Graph root;
  const orv::node wide = root.addNode();
  const orv::node square = root.addNode();
  orv::Graph* onlyWide = root.addSubGraph();
  onlyWide->addNode(wide);
  auto* layout = root.getProperty<orv::LayoutProperty>("viewLayout");
  auto* size = root.getProperty<orv::SizeProperty>("viewSize");
  auto* rotation = root.getProperty<orv::DoubleProperty>("viewRotation");
  auto* selection = root.getProperty<orv::BooleanProperty>("viewSelection");
  layout->setNodeValue(square, Coord(10, 0, 0));
  size->setNodeValue(wide, Size(2, 1, 1));
  size->setNodeValue(square, Size(2, 2, 0));
  rotation->setNodeValue(wide, 90);
  rotation->setNodeValue(square, 45);
  selection->setNodeValue(square, true);
  const float reach = std::sqrt(2.f);

  // Node wide sits at the origin with half extents (0.5, 1, 0.5) after its quarter turn. The
  // square reaches sqrt 2 around x = 10, so it sets max x and both y limits.
  expectBox(orv::computeBoundingBox(&root, layout, size, rotation), Coord(-0.5f, -reach, -0.5f),
            Coord(10 + reach, reach, 0.5f));
  expectBox(orv::computeBoundingBox(&root, layout, size, rotation, selection),
            Coord(10 - reach, -reach, 0), Coord(10 + reach, reach, 0));
  expectBox(orv::computeBoundingBox(onlyWide, layout, size, rotation), Coord(-0.5f, -1, -0.5f),
            Coord(0.5f, 1, 0.5f));
  // A subgraph without nodes yields an invalid box, not a point at the origin.
  EXPECT_FALSE(orv::computeBoundingBox(root.addSubGraph(), layout, size, rotation).isValid());
}

}  // namespace
