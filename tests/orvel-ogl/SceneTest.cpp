/*
 * Checks how a scene keeps its layers and works out the box of what it shows. Expected boxes come
 * either from numbers worked out by hand or from computeBoundingBox() with the drawing margin,
 * read afresh from the graph's properties. The last test keeps one scene alive through a series of
 * changes, asking for the box after each so that a stale one would show.
 */
#include <orvel/DoubleProperty.h>
#include <orvel/DrawingTools.h>
#include <orvel/GlBoundingBoxSceneVisitor.h>
#include <orvel/GlGraphComposite.h>
#include <orvel/GlLayer.h>
#include <orvel/GlNode.h>
#include <orvel/GlScene.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/SizeProperty.h>

#include <gtest/gtest.h>

#include <memory>

using orv::BoundingBox;
using orv::Coord;
using orv::GlScene;
using orv::Graph;
using orv::Size;

namespace {

// Corner 0 is the minimum and corner 1 the maximum. The ASSERT leaves only this helper, before an
// invalid box's corners are read; the calling test runs on.
void expectBox(const BoundingBox& box, const Coord& min, const Coord& max) {
  ASSERT_TRUE(box.isValid());
  for (unsigned int i = 0; i < 3; ++i) {
    EXPECT_NEAR(box[0][i], min[i], 1e-4) << "min " << i;
    EXPECT_NEAR(box[1][i], max[i], 1e-4) << "max " << i;
  }
}

TEST(Scene, AlwaysHasTheMainLayerAndKeepsLayerNamesUnique) {
  GlScene scene;
  ASSERT_NE(scene.getLayer("Main"), nullptr);
  EXPECT_EQ(scene.getGlGraphComposite(), nullptr);
  EXPECT_FALSE(scene.getMainBoundingBox().isValid());
  orv::GlLayer* overlay = scene.createLayer("Overlay");
  // Asking for a name already taken gives back the same layer, so the count stays at two: Main and
  // Overlay.
  EXPECT_EQ(scene.createLayer("Overlay"), overlay);
  EXPECT_EQ(scene.getLayers().size(), 2u);
  EXPECT_EQ(scene.getLayer("Missing"), nullptr);
  // Layers created later take the viewport of the others.
  scene.setViewport(0, 0, 640, 480);
  EXPECT_EQ(scene.createLayer("Late")->getCamera().viewportWidth(), 640);
}

TEST(Scene, VisitorCollectsTheBoxesOfNodesAndEdges) {
  Graph graph;
  auto* layout = graph.getProperty<orv::LayoutProperty>("viewLayout");
  auto* size = graph.getProperty<orv::SizeProperty>("viewSize");
  auto* rotation = graph.getProperty<orv::DoubleProperty>("viewRotation");
  orv::node a = graph.addNode();
  orv::node b = graph.addNode();
  layout->setNodeValue(a, Coord(0, 0, 0));
  size->setNodeValue(a, Size(4, 2, 0));
  layout->setNodeValue(b, Coord(10, 5, 0));
  size->setNodeValue(b, Size(4, 2, 0));
  // Degrees: the quarter turn swaps the half extents 2 and 1, so b, centred on (10, 5), spans x 9
  // to 11 and y 3 to 7.
  rotation->setNodeValue(b, 90);
  graph.addEdge(a, b);

  GlScene scene;
  scene.setGraph(&graph);
  orv::GlGraphInputData* data = scene.getGlGraphComposite()->getInputData();
  // The turned node stands 2 wide and 4 high.
  expectBox(orv::GlNode(b.id).getBoundingBox(data), Coord(9, 3, 0), Coord(11, 7, 0));

  // The drawing spans (-2, -1) to (11, 7); its box comes with the framing margin, 5 % of the
  // box's width and height on each side, 13 / 0.9 by 8 / 0.9 about the centre (4.5, 3).
  orv::GlBoundingBoxSceneVisitor visitor(data);
  scene.getLayer("Main")->acceptVisitor(&visitor);
  // The 5 % is of the enlarged box, hence the division by 0.9: the width 13 becomes 14.44, with
  // 0.72 added on each side, so x runs from -2.72 to 11.72.
  const float halfWidth = 6.5f / 0.9f, halfHeight = 4 / 0.9f;
  expectBox(visitor.getBoundingBox(), Coord(4.5f - halfWidth, 3 - halfHeight, 0),
            Coord(4.5f + halfWidth, 3 + halfHeight, 0));
  BoundingBox drawn =
      orv::withDrawingMargin(orv::computeBoundingBox(&graph, layout, size, rotation));
  expectBox(scene.getMainBoundingBox(), drawn[0], drawn[1]);

  scene.setViewport(0, 0, 130, 80);
  scene.centerScene();
  EXPECT_EQ(scene.getLayer("Main")->getCamera().getCenter(), Coord(4.5f, 3, 0));
}

// A property of the wrong type takes the layout's name before the scene gets the graph. The input
// data then gives a null layout, and both box queries must answer with an invalid box.
TEST(Scene, MistypedViewPropertiesGiveNoBoxes) {
  Graph graph;
  graph.getLocalProperty<orv::DoubleProperty>("viewLayout");
  orv::node n = graph.addNode();
  GlScene scene;
  scene.setGraph(&graph);
  orv::GlGraphInputData* data = scene.getGlGraphComposite()->getInputData();
  EXPECT_EQ(data->getElementLayout(), nullptr);
  EXPECT_FALSE(orv::GlNode(n.id).getBoundingBox(data).isValid());
  EXPECT_FALSE(scene.getMainBoundingBox().isValid());
}

}  // namespace

// The box is kept between calls: each change it depends on must still be seen, and a graph
// deleted must not leave a box behind for the next one.
TEST(Scene, MainBoundingBoxFollowsEveryChangeOfTheNodesDrawn) {
  // Held by pointer so that the graph can be destroyed while the scene lives on.
  auto graph = std::make_unique<Graph>();
  auto* layout = graph->getProperty<orv::LayoutProperty>("viewLayout");
  auto* size = graph->getProperty<orv::SizeProperty>("viewSize");
  graph->getProperty<orv::DoubleProperty>("viewRotation");
  orv::node a = graph->addNode();
  orv::node b = graph->addNode();
  layout->setNodeValue(a, Coord(0, 0, 0));
  layout->setNodeValue(b, Coord(10, 0, 0));
  size->setAllNodeValue(Size(2, 2, 1));
  GlScene scene;
  scene.setGraph(graph.get());
  // Captures by reference and looks the rotation up at each call, since the graph, the layout, the
  // size and the rotation property are all replaced during the test.
  auto drawn = [&] {
    return orv::withDrawingMargin(orv::computeBoundingBox(
        graph.get(), layout, size, graph->getProperty<orv::DoubleProperty>("viewRotation")));
  };
  auto expectDrawn = [&](const char* after) {
    SCOPED_TRACE(after);
    const BoundingBox expected = drawn();
    expectBox(scene.getMainBoundingBox(), expected[0], expected[1]);
  };
  expectDrawn("first asked");
  layout->setNodeValue(b, Coord(20, 4, 0));
  expectDrawn("a node moved");
  size->setNodeValue(a, Size(8, 8, 1));
  expectDrawn("a node grown");
  // Node b is a 2 x 2 square at (20, 4): turned by 45 degrees its half extent grows from 1 to
  // about 1.41, which moves the right and upper sides of the whole box.
  graph->getProperty<orv::DoubleProperty>("viewRotation")->setNodeValue(b, 45);
  expectDrawn("a node turned");
  layout->setNodeValue(graph->addNode(), Coord(-30, -30, 0));
  expectDrawn("a node added");
  // A rotation property of its own replaces the one read so far.
  graph->delLocalProperty("viewRotation");
  // 30 degrees on every node gives another box than the deleted property did, so a value still
  // held from that one would show.
  graph->getLocalProperty<orv::DoubleProperty>("viewRotation")->setAllNodeValue(30);
  expectDrawn("the rotation property replaced");

  // The scene lets go of the graph before it is destroyed.
  scene.setGraph(nullptr);
  graph.reset();
  EXPECT_FALSE(scene.getMainBoundingBox().isValid());
  graph = std::make_unique<Graph>();
  // Both pointers belonged to the destroyed graph and must be fetched again before drawn() uses
  // them.
  layout = graph->getProperty<orv::LayoutProperty>("viewLayout");
  size = graph->getProperty<orv::SizeProperty>("viewSize");
  layout->setNodeValue(graph->addNode(), Coord(5, 5, 0));
  // The new graph may land at the old one's address, so a box remembered by address alone could
  // pass for current.
  scene.setGraph(graph.get());
  expectDrawn("a new graph shown");
}
