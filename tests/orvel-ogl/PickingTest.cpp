#include "DrawnGraph.h"

#include <orvel/BooleanProperty.h>
#include <orvel/Observable.h>
#include <orvel/SelectedEntity.h>
#include <orvel/ViewProperties.h>

#include <QColor>
#include <QPoint>
#include <QPointF>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using orv::Color;
using orv::Coord;
using orv::SelectedEntity;
using orv::Size;

namespace {

// World (x, y) is widget pixel (x, 200 - y). Nodes a and b are joined by a horizontal edge at
// y = 50 on screen; c and, on top of it, d overlap around (100, 150).
class Picking : public DrawnGraph {
 protected:
  void SetUp() override {
    DrawnGraph::SetUp();
    a = addNode(shown, Coord(50, 150), Size(20, 20), Color(255, 0, 0));
    b = addNode(shown, Coord(150, 150), Size(20, 20), Color(255, 0, 0));
    ab = addEdge(shown, a, b, Color(0, 0, 0));
    c = addNode(shown, Coord(100, 50), Size(30, 30), Color(0, 255, 0));
    d = addNode(shown, Coord(100, 50), Size(20, 20), Color(0, 0, 255));
  }

  SelectedEntity pickAt(int x, int y) {
    SelectedEntity entity;
    widget->pickNodesEdges(x, y, entity);
    return entity;
  }

  orv::node a, b, c, d;
  orv::edge ab;
};

SelectedEntity nodeEntity(orv::Graph* graph, orv::node n) {
  return SelectedEntity(graph, n.id, SelectedEntity::NODE_SELECTED);
}

SelectedEntity edgeEntity(orv::Graph* graph, orv::edge e) {
  return SelectedEntity(graph, e.id, SelectedEntity::EDGE_SELECTED);
}

TEST_F(Picking, PointFindsTheTopmostNodeThenEdges) {
  struct Case {
    std::string name;
    int x, y;
    SelectedEntity expected;
  };
  const SelectedEntity nothing;
  for (const Case& k :
       {Case{"node centre", 50, 50, nodeEntity(shown, a)},
        Case{"node's last pixel", 59, 59, nodeEntity(shown, a)},
        Case{"beside the node", 50, 61, nothing},
        Case{"on the edge", 100, 50, edgeEntity(shown, ab)},
        Case{"2 pixels off the edge", 100, 52, edgeEntity(shown, ab)},
        Case{"6 pixels off the edge", 100, 56, nothing}, Case{"empty space", 20, 180, nothing},
        Case{"overlap: the node on top", 100, 150, nodeEntity(shown, d)},
        Case{"only the node below", 113, 150, nodeEntity(shown, c)}}) {
    SCOPED_TRACE(k.name);
    SelectedEntity entity;
    bool found = widget->pickNodesEdges(k.x, k.y, entity);
    EXPECT_EQ(found, k.expected.getEntityType() != SelectedEntity::UNKNOW_SELECTED);
    EXPECT_EQ(entity, k.expected);
  }
}

// Pointer positions come as doubles and may be anything; picking takes whole pixels, so only a
// finite position within any screen has one (the sanitizer build stops at a conversion that
// overflows).
TEST(PixelAt, RoundsPositionsWithinAnyScreenAndRefusesTheRest) {
  const double infinity = std::numeric_limits<double>::infinity();
  const double notANumber = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    QPointF position;
    std::optional<QPoint> pixel;
  } cases[] = {
      {"inside", QPointF(10.4, 20.6), QPoint(10, 21)},
      {"negative", QPointF(-0.6, -3.2), QPoint(-1, -3)},
      {"farthest pixel", QPointF(16777215, -16777215), QPoint(16777215, -16777215)},
      {"beyond any screen", QPointF(16777216, 0), std::nullopt},
      {"beyond int", QPointF(0, -2147483649.0), std::nullopt},
      {"beyond float", QPointF(1e300, 1e300), std::nullopt},
      {"infinite", QPointF(infinity, 0), std::nullopt},
      {"minus infinity", QPointF(0, -infinity), std::nullopt},
      {"not a number", QPointF(notANumber, 5), std::nullopt},
  };
  for (const auto& row : cases)
    EXPECT_EQ(orv::GlMainWidget::pixelAt(row.position), row.pixel) << row.name;
}

TEST_F(Picking, LeavesOutNodesOrEdgesWhenAskedOrNotDrawn) {
  SelectedEntity entity;
  EXPECT_FALSE(widget->pickNodesEdges(50, 50, entity, nullptr, false, false));
  EXPECT_TRUE(widget->pickNodesEdges(57, 50, entity, nullptr, false, true));
  EXPECT_EQ(entity, edgeEntity(shown, ab));
  EXPECT_FALSE(widget->pickNodesEdges(100, 50, entity, nullptr, true, false));

  orv::GlGraphRenderingParameters parameters = composite()->getRenderingParameters();
  parameters.setDisplayNodes(false);
  composite()->setRenderingParameters(parameters);
  EXPECT_EQ(pickAt(57, 50), edgeEntity(shown, ab));
  parameters.setDisplayNodes(true);
  parameters.setDisplayEdges(false);
  composite()->setRenderingParameters(parameters);
  std::vector<SelectedEntity> nodes, edges;
  EXPECT_TRUE(widget->pickNodesEdges(58, 49, 3, 3, nodes, edges));
  EXPECT_EQ(nodes, std::vector<SelectedEntity>{nodeEntity(shown, a)});
  EXPECT_TRUE(edges.empty());
}

TEST_F(Picking, SquareFindsEverythingItMeetsTopmostFirst) {
  struct Case {
    std::string name;
    int x, y, width, height;
    std::vector<SelectedEntity> nodes, edges;
  };
  for (const Case& k : {
           Case{"overlap", 99, 149, 3, 3, {nodeEntity(shown, d), nodeEntity(shown, c)}, {}},
           Case{"edge", 99, 49, 3, 3, {}, {edgeEntity(shown, ab)}},
           Case{"node and edge", 58, 49, 3, 3, {nodeEntity(shown, a)}, {edgeEntity(shown, ab)}},
           Case{"empty", 10, 10, 3, 3, {}, {}},
           Case{"everything",
                0,
                0,
                200,
                200,
                {nodeEntity(shown, d), nodeEntity(shown, c), nodeEntity(shown, b),
                 nodeEntity(shown, a)},
                {edgeEntity(shown, ab)}},
           Case{"no area", 99, 149, 0, 3, {}, {}},
       }) {
    SCOPED_TRACE(k.name);
    std::vector<SelectedEntity> nodes, edges;
    bool found = widget->pickNodesEdges(k.x, k.y, k.width, k.height, nodes, edges);
    EXPECT_EQ(found, !k.nodes.empty() || !k.edges.empty());
    EXPECT_EQ(nodes, k.nodes);
    EXPECT_EQ(edges, k.edges);
  }
}

TEST_F(Picking, FollowsTheCameraThroughZoomAndPan) {
  mainCamera().zoomAtScreenPoint(2, Coord(30, 30));
  mainCamera().panByScreenDelta(15, -10);
  Coord screen = mainCamera().worldToScreen(Coord(50, 150));
  EXPECT_EQ(pickAt(int(screen[0]), int(screen[1])), nodeEntity(shown, a));
  // Twice as large now: 15 world units from the centre is 30 pixels, outside.
  EXPECT_EQ(pickAt(int(screen[0]) + 25, int(screen[1])), edgeEntity(shown, ab));
  EXPECT_EQ(pickAt(int(screen[0]), int(screen[1]) + 25).getEntityType(),
            SelectedEntity::UNKNOW_SELECTED);
}

TEST_F(Picking, FollowsLayoutAndSizeChanges) {
  EXPECT_EQ(pickAt(50, 50), nodeEntity(shown, a));
  layout->setNodeValue(a, Coord(20, 20));
  EXPECT_EQ(pickAt(50, 50).getEntityType(), SelectedEntity::UNKNOW_SELECTED);
  EXPECT_EQ(pickAt(20, 180), nodeEntity(shown, a));
  // The edge follows its end: now the diagonal from (20, 20) to (150, 150).
  EXPECT_EQ(pickAt(85, 115), edgeEntity(shown, ab));
  EXPECT_EQ(pickAt(100, 50).getEntityType(), SelectedEntity::UNKNOW_SELECTED);
  size->setNodeValue(a, Size(80, 80));
  EXPECT_EQ(pickAt(55, 145), nodeEntity(shown, a));
  // A node 60 x 10 turned by 45 degrees: picked along its long axis, not in the corners of
  // its bounding box.
  rotation->setNodeValue(b, 45);
  size->setNodeValue(b, Size(60, 10));
  EXPECT_EQ(pickAt(165, 35), nodeEntity(shown, b));
  EXPECT_EQ(pickAt(165, 65).getEntityType(), SelectedEntity::UNKNOW_SELECTED);
  std::vector<SelectedEntity> nodes, edges;
  widget->pickNodesEdges(164, 64, 3, 3, nodes, edges);
  EXPECT_TRUE(nodes.empty());
  // Held notifications reach the index at their release.
  orv::Observable::holdObservers();
  layout->setNodeValue(b, Coord(150, 20));
  orv::Observable::unholdObservers();
  EXPECT_EQ(pickAt(150, 180), nodeEntity(shown, b));
  // All the nodes at once: every one now lies at the origin, d on top.
  layout->setAllNodeValue(Coord(0, 0));
  EXPECT_EQ(pickAt(1, 198), nodeEntity(shown, d));
  EXPECT_EQ(pickAt(150, 180).getEntityType(), SelectedEntity::UNKNOW_SELECTED);
}

TEST_F(Picking, FollowsNewElementsAndTheGraphShown) {
  orv::node e = addNode(shown, Coord(180, 180), Size(10, 10), Color(0, 0, 0));
  EXPECT_EQ(pickAt(180, 20), nodeEntity(shown, e));
  shown->delNode(e);
  EXPECT_EQ(pickAt(180, 20).getEntityType(), SelectedEntity::UNKNOW_SELECTED);

  orv::Graph* other = root->addSubGraph("other");
  other->addNode(c);
  // Switching graphs, even while observers are held, shows the new graph at once.
  orv::Observable::holdObservers();
  widget->getScene()->setGraph(other, &metaNodeRenderer);
  EXPECT_EQ(pickAt(100, 150), nodeEntity(other, c));
  EXPECT_EQ(pickAt(50, 50).getEntityType(), SelectedEntity::UNKNOW_SELECTED);
  orv::Observable::unholdObservers();
}

// Picking agrees with the pixels drawn: over a turned node of each shape, a pixel of the fill
// picks the node and a pixel of the background picks nothing (borders, blended pixels and
// pixels next to them, between the two, are left out).
TEST_F(Picking, FindsNodesWhereTheirShapesAreDrawn) {
  auto* shape = root->getProperty<orv::StringProperty>(orv::VIEW_SHAPE);
  const Color fill(200, 0, 200);
  for (const char* kind : {orv::NODE_SHAPE_ELLIPSE, orv::NODE_SHAPE_DIAMOND,
                           orv::NODE_SHAPE_TRIANGLE, orv::NODE_SHAPE_HEXAGON}) {
    SCOPED_TRACE(kind);
    orv::node n = addNode(shown, Coord(100, 100), Size(80, 40), fill);
    shape->setNodeValue(n, kind);
    rotation->setNodeValue(n, 30);
    const QImage image = frame();
    const QColor background = image.pixelColor(2, 2);
    int filled = 0, empty = 0;
    for (int y = 62; y <= 132; y += 2)
      for (int x = 50; x <= 150; x += 2) {
        const QColor pixel = image.pixelColor(x, y);
        if (pixel != QColor(200, 0, 200) && pixel != background)
          continue;
        // The outline is drawn as a polygon: within a pixel of it, either answer is right.
        if (image.pixelColor(x - 1, y) != pixel || image.pixelColor(x + 1, y) != pixel ||
            image.pixelColor(x, y - 1) != pixel || image.pixelColor(x, y + 1) != pixel)
          continue;
        const bool drawn = pixel != background;
        (drawn ? filled : empty)++;
        EXPECT_EQ(pickAt(x, y) == nodeEntity(shown, n), drawn) << x << ", " << y;
      }
    // Both kinds of pixel were seen, many times.
    EXPECT_GT(filled, 100);
    EXPECT_GT(empty, 100);
    shown->delNode(n);
  }
}

TEST_F(Picking, IgnoresTheContentOfMetanodes) {
  orv::Graph* content = root->addSubGraph("content");
  addNode(content, Coord(20, 20), Size(10, 10), Color(0, 0, 0));
  shown->setMetaGraph(a, content);
  EXPECT_EQ(pickAt(20, 180).getEntityType(), SelectedEntity::UNKNOW_SELECTED);
  EXPECT_EQ(pickAt(50, 50), nodeEntity(shown, a));
}

TEST_F(Picking, SurvivesTheDeletionOfTheGraphShown) {
  EXPECT_EQ(pickAt(50, 50), nodeEntity(shown, a));
  widget->getScene()->setGraph(nullptr);
  root->delSubGraph(shown);
  SelectedEntity entity;
  EXPECT_FALSE(widget->pickNodesEdges(50, 50, entity));
  std::vector<SelectedEntity> nodes, edges;
  EXPECT_FALSE(widget->pickNodesEdges(0, 0, 200, 200, nodes, edges));
}

// Nodes a and b, 120 pixels apart on row 99 of a black ground, joined by edges without bends:
// several of them are drawn bowed apart, 2.5 default font sizes (0.3 of the typical node's
// height, so 15 pixels) from one another. Edge k is drawn in pure channel k (red, green, blue).
class ParallelEdgePicking : public DrawnGraph {
 protected:
  void SetUp() override {
    DrawnGraph::SetUp();
    widget->getScene()->setBackgroundColor(Color(0, 0, 0));
    a = addNode(shown, Coord(40, 100.5f), Size(20, 20), Color(128, 128, 128));
    b = addNode(shown, Coord(160, 100.5f), Size(20, 20), Color(128, 128, 128));
  }

  // Edges removed stay in the list, invalid, so that the others keep their colours.
  orv::edge addParallel(orv::node from, orv::node to) {
    const Color channels[] = {Color(255, 0, 0), Color(0, 255, 0), Color(0, 0, 255)};
    edges.push_back(addEdge(shown, from, to, channels[edges.size()]));
    return edges.back();
  }

  // Over columns between the nodes of a fresh frame: every pixel that mostly shows one edge's
  // colour picks that edge, each edge showing in every column, and every pixel with nothing
  // drawn within 4 pixels picks nothing.
  void expectPicksWhereDrawn() {
    const QImage image = frame();
    auto shownEdge = [&](int x, int y) {
      const QColor pixel = image.pixelColor(x, y);
      const int channel[] = {pixel.red(), pixel.green(), pixel.blue()};
      for (int k = 0; k < 3; ++k)
        if (channel[k] >= 64 && channel[(k + 1) % 3] <= 16 && channel[(k + 2) % 3] <= 16)
          return k;
      return -1;
    };
    auto isBlank = [&](int x, int y) {
      const QColor pixel = image.pixelColor(x, y);
      return pixel.red() <= 8 && pixel.green() <= 8 && pixel.blue() <= 8;
    };
    auto blankAround = [&](int x, int y) {
      for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
          if (!isBlank(x + dx, y + dy))
            return false;
      return true;
    };
    // "x, y: drawn / picked" for each pick that disagrees with the drawing.
    std::vector<std::string> wrongPicks;
    auto describe = [&](const SelectedEntity& entity) {
      return entity.getEntityType() == SelectedEntity::EDGE_SELECTED
                 ? "edge " + std::to_string(entity.getComplexEntityId())
                 : std::string(entity.getEntityType() == SelectedEntity::UNKNOW_SELECTED
                                   ? "nothing"
                                   : "a node");
    };
    for (int x : {70, 100, 130}) {
      std::vector<int> shownPixels(edges.size(), 0);
      for (int y = 4; y < 196; ++y) {
        const int k = shownEdge(x, y);
        const bool drawn = k >= 0 && size_t(k) < edges.size();
        if (!drawn && !blankAround(x, y))
          continue;
        const SelectedEntity expected =
            drawn ? SelectedEntity(shown, edges[size_t(k)].id, SelectedEntity::EDGE_SELECTED)
                  : SelectedEntity();
        const SelectedEntity picked = pickAt(x, y);
        if (drawn)
          ++shownPixels[size_t(k)];
        if (!(picked == expected))
          wrongPicks.push_back(std::to_string(x) + ", " + std::to_string(y) + ": " +
                               describe(expected) + " drawn, " + describe(picked) + " picked");
      }
      for (size_t k = 0; k < edges.size(); ++k)
        if (edges[k].isValid()) {
          EXPECT_GE(shownPixels[k], 1) << "edge " << edges[k].id << " in column " << x;
        }
    }
    EXPECT_TRUE(wrongPicks.empty())
        << wrongPicks.size() << " wrong picks, the first " << wrongPicks.front();
  }

  SelectedEntity pickAt(int x, int y) {
    SelectedEntity entity;
    widget->pickNodesEdges(x, y, entity);
    return entity;
  }

  orv::node a, b;
  std::vector<orv::edge> edges;
};

TEST_F(ParallelEdgePicking, PicksEachEdgeAlongItsBow) {
  struct Case {
    std::string name;
    // Per edge: it runs from b to a.
    std::vector<bool> reversed;
  };
  for (const Case& k : {Case{"two", {false, false}}, Case{"three", {false, false, false}},
                        Case{"two either way", {false, true}},
                        Case{"three, the middle one the other way", {false, true, false}}}) {
    SCOPED_TRACE(k.name);
    for (bool reversed : k.reversed)
      addParallel(reversed ? b : a, reversed ? a : b);
    expectPicksWhereDrawn();
    // Two bow either side of the straight line between the nodes, where nothing is drawn.
    if (edges.size() == 2) {
      EXPECT_TRUE(frame().pixelColor(100, 99) == QColor(0, 0, 0));
      EXPECT_EQ(pickAt(100, 99).getEntityType(), SelectedEntity::UNKNOW_SELECTED);
    }
    for (orv::edge e : edges)
      shown->delEdge(e);
    edges.clear();
  }
}

// An edge joining or leaving the others, and a new font size, move all of them: the picks
// follow at once.
TEST_F(ParallelEdgePicking, PicksFollowTheEdgesWhenTheyMove) {
  auto* fontSize = root->getProperty<orv::DoubleProperty>(orv::VIEW_FONT_SIZE);
  addParallel(a, b);
  addParallel(a, b);
  struct Step {
    std::string name;
    std::function<void()> change;
  };
  for (const Step& step : std::vector<Step>{
           {"two", [] {}},
           {"a third one added", [&] { addParallel(b, a); }},
           // Through (100, 20): drawn near the bottom, and the other two close up.
           {"the third one bent away", [&] { layout->setEdgeValue(edges[2], {Coord(100, 20)}); }},
           // 2.5 font sizes of 12: 30 pixels apart.
           {"labels of 12",
            [&] {
              fontSize->setNodeValue(a, 12);
              fontSize->setNodeValue(b, 12);
            }},
           {"the first one removed, the second alone and straight",
            [&] {
              shown->delEdge(edges[0]);
              edges[0] = orv::edge();
            }},
       }) {
    SCOPED_TRACE(step.name);
    step.change();
    expectPicksWhereDrawn();
  }
}

}  // namespace

namespace {

// A curved edge seen 50 times closer than the drawing's own scale, where a curve drawn as
// straight pieces and the true curve lie tens of pixels apart: every pixel drawn in the edge's
// colour picks the edge, and every pixel with nothing drawn within 4 pixels picks nothing.
TEST_F(Picking, FindsACurveWhereItsPixelsAreDrawnAtHighZoom) {
  const Color red(255, 0, 0);
  orv::node from = addNode(shown, Coord(20, 100), Size(10, 10), Color(128, 128, 128));
  orv::node to = addNode(shown, Coord(180, 100), Size(10, 10), Color(128, 128, 128));
  orv::edge curve = addEdge(shown, from, to, red);
  layout->setEdgeValue(curve, {Coord(40, 100), Coord(40, 190), Coord(160, 190), Coord(160, 100)});
  root->getProperty<orv::BooleanProperty>(orv::VIEW_EDGE_SPLINE)->setEdgeValue(curve, true);
  struct View {
    std::string name;
    Coord center;
  };
  // Where the curve bends least and where it bends most.
  for (const View& view : {View{"near its start", Coord(43.25f, 122.68f, 0)},
                           View{"at its top", Coord(100, 167, 0)}}) {
    SCOPED_TRACE(view.name);
    resetCamera();
    mainCamera().setCenter(view.center);
    mainCamera().setZoomFactor(50);
    const QImage image = frame();
    auto isDrawn = [&](int x, int y) {
      const QColor pixel = image.pixelColor(x, y);
      return pixel.red() >= 192 && pixel.green() <= 64 && pixel.blue() <= 64;
    };
    auto blankAround = [&](int x, int y) {
      for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
          const QColor pixel = image.pixelColor(x + dx, y + dy);
          if (pixel.red() < 250 || pixel.green() < 250 || pixel.blue() < 250)
            return false;
        }
      return true;
    };
    int drawnPixels = 0;
    std::vector<std::string> wrongPicks;
    for (int y = 4; y < 196; y += 2)
      for (int x = 4; x < 196; x += 2) {
        const bool drawn = isDrawn(x, y);
        if (!drawn && !blankAround(x, y))
          continue;
        drawnPixels += drawn;
        const SelectedEntity picked = pickAt(x, y);
        if (!(picked == (drawn ? edgeEntity(shown, curve) : SelectedEntity())))
          wrongPicks.push_back(std::to_string(x) + ", " + std::to_string(y) +
                               (drawn ? ": drawn, not picked" : ": blank, picked"));
      }
    EXPECT_GE(drawnPixels, 20);
    EXPECT_TRUE(wrongPicks.empty())
        << wrongPicks.size() << " wrong picks, the first " << wrongPicks.front();
  }
}

}  // namespace
