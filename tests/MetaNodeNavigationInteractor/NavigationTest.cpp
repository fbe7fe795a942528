/*
 * Runs the metanode navigation interactor in a shown node-link view and checks the graph
 * displayed, the history, the cameras and the node colours after entering and leaving. The fixture
 * builds a small hierarchy and takes a snapshot at each redraw; since a transition animates inside
 * the press that starts it, its frames are complete when the click returns. Clicks pass through
 * the widget like real input, while direct calls to the component's filter reveal whether it
 * consumed an event. A recorder on the colour property counts the writes delivered so far, which
 * shows when notifications were held. The last parameterized suite deletes graphs at chosen
 * moments of a transition.
 */
#include "PluginLoading.h"

#include <MetaNodeNavigationInteractor/MetaNodeNavigationInteractor.h>
#include <orvel/BoundingBox.h>
#include <orvel/Camera.h>
#include <orvel/ColorProperty.h>
#include <orvel/DoubleProperty.h>
#include <orvel/DrawingTools.h>
#include <orvel/GlBoundingBoxSceneVisitor.h>
#include <orvel/GlGraphComposite.h>
#include <orvel/GlLayer.h>
#include <orvel/GlMainWidget.h>
#include <orvel/GlScene.h>
#include <orvel/Graph.h>
#include <orvel/InteractorComposite.h>
#include <orvel/LayoutProperty.h>
#include <orvel/NodeLinkDiagramComponent.h>
#include <orvel/Observable.h>
#include <orvel/QtGlSceneZoomAndPanAnimator.h>
#include <orvel/SizeProperty.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace orv;

namespace {

// Step i of 26 has the alpha 255 * (26 - i) / 26, cut to a whole number: step 1 gives 245.19, so
// 245, and step 13 gives 127.5, so 127.
const std::vector<int> fadeOutFrom255 = {255, 245, 235, 225, 215, 205, 196, 186, 176,
                                         166, 156, 147, 137, 127, 117, 107, 98,  88,
                                         78,  68,  58,  49,  39,  29,  19,  9,   0};
// The same values in reverse: step i has 255 * i / 26, cut, so step 1 gives 9 and step 26 exactly
// 255.
const std::vector<int> fadeInTo255 = {0,   9,   19,  29,  39,  49,  58,  68,  78,
                                      88,  98,  107, 117, 127, 137, 147, 156, 166,
                                      176, 186, 196, 205, 215, 225, 235, 245, 255};
// int(1000 / 40 + 1) steps after step 0.
const std::size_t framesPerAnimation = 27;

// Keeps every event an observed object sends, in order.
class EventRecorder : public Observable {
 public:
  void treatEvent(const Event& event) override { events.push_back(event); }
  // The values written to node n so far.
  std::size_t writesTo(node n) const {
    // Counts only the event sent after a write, so that a write announced both before and after
    // counts once. Held notifications are missing until they are released.
    return static_cast<std::size_t>(
        std::count_if(events.begin(), events.end(), [n](const Event& e) {
          return e.detail() == Event::AFTER_SET_NODE_VALUE && e.elementId() == n.id;
        }));
  }
  std::vector<Event> events;
};

// What the screen showed at one frame.
struct Frame {
  // The snapshot holds values, camera included, because the live ones change at the next animation
  // step.
  Graph* graph;
  int alpha;
  Camera camera;
  unsigned int holdCounter;
  // Counts delivered notifications, not writes: it stays behind the colour on screen while
  // observers are held.
  std::size_t writesSeen;
};

// Tells, for each press that reaches the watched widget, how many frames were drawn before it.
class PressRecorder : public QObject {
 public:
  // Keeps a reference, so the frames must outlive the recorder, and the count is the one at the
  // moment of the press.
  explicit PressRecorder(const std::vector<Frame>& frames) : frames(frames) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress)
      framesBeforePress.push_back(frames.size());
    // The press is only watched and goes on to the other filters and the widget.
    return false;
  }
  std::vector<std::size_t> framesBeforePress;

 private:
  const std::vector<Frame>& frames;
};

// A view that is not a node-link diagram.
class OtherView : public View {
 public:
  std::string name() const override { return "Other view"; }
  QWidget* getWidget() override { return nullptr; }
  void setGraph(Graph* g) override { graph = g; }
  Graph* getGraph() const override { return graph; }
  void draw(QObject*) override {}

 private:
  Graph* graph = nullptr;
};

bool isFinite(const Coord& c) {
  return std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2]);
}

// Compares what the cameras show rather than how they store it: radius 10 with zoom 2 and radius 5
// with zoom 1 both give 5 and count as equal.
void expectSameFraming(const Camera& actual, const Camera& expected) {
  for (unsigned int i = 0; i < 3; ++i)
    EXPECT_NEAR(actual.getCenter()[i], expected.getCenter()[i], 1e-3);
  EXPECT_NEAR(actual.getSceneRadius() / actual.getZoomFactor(),
              expected.getSceneRadius() / expected.getZoomFactor(), 1e-3);
}

// A three-level hierarchy as the viewer builds it: every level is a subgraph of the root, which
// holds the view properties. "top" shows metanode m1 (red), plain nodes p and q joined by an
// edge; m1 opens "level1" with metanode m2 (blue) and two plain nodes; m2 opens "level2".
class MetaNodeNavigation : public ::testing::Test {
 protected:
  // Removes the wait between animation steps. Their number stays the same, so the expected frame
  // counts still hold.
  static void SetUpTestSuite() { QtGlSceneZoomAndPanAnimator::setStepInterval(0); }

  void SetUp() override {
    root = std::make_unique<Graph>("root");
    // The properties belong to the root, so one set of values serves the nodes of all three
    // levels.
    layout = root->getLocalProperty<LayoutProperty>("viewLayout");
    sizes = root->getLocalProperty<SizeProperty>("viewSize");
    colors = root->getLocalProperty<ColorProperty>("viewColor");

    top = root->addSubGraph("top");
    level1 = root->addSubGraph("level1");
    level2 = root->addSubGraph("level2");
    m1 = addNode(top, Coord(0, 0, 0), Size(10, 10, 1), Color(255, 0, 0, 255));
    p = addNode(top, Coord(30, 0, 0), Size(6, 6, 1), Color(0, 160, 0, 255));
    q = addNode(top, Coord(30, 30, 0), Size(6, 6, 1), Color(0, 160, 0, 255));
    pq = top->addEdge(p, q);
    addNode(level1, Coord(0, 0, 0), Size(2, 2, 1), Color(90, 90, 90, 255));
    addNode(level1, Coord(20, 0, 0), Size(2, 2, 1), Color(90, 90, 90, 255));
    m2 = addNode(level1, Coord(20, 20, 0), Size(4, 4, 1), Color(0, 0, 255, 255));
    addNode(level2, Coord(0, 0, 0), Size(1, 1, 1), Color(90, 90, 90, 255));
    addNode(level2, Coord(10, 10, 0), Size(1, 1, 1), Color(90, 90, 90, 255));
    // A node becomes a metanode of the graph it is displayed in: m1 in top, m2 in level1.
    top->setMetaGraph(m1, level1);
    level1->setMetaGraph(m2, level2);

    view = std::make_unique<NodeLinkDiagramComponent>();
    view->getWidget()->resize(400, 400);
    view->setGraph(top);
    view->getWidget()->show();
    // Clicks, screen positions and pixel reads below need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->getWidget()));
    glw = view->getGlMainWidget();

    interactor = createNavigationInteractor();
    ASSERT_NE(interactor, nullptr);
    ASSERT_TRUE(interactor->isCompatible(view->name()));
    interactor->construct();
    view->setActiveInteractor(interactor.get());
    component = navigationComponentOf(*interactor);

    // Registered after the nodes have their colours, so those first writes are not recorded.
    colors->addObserver(&recorder);
    // Connected before any slot a test adds. Qt calls slots in the order of connection, so a
    // test's slot finds the current frame already in the list.
    QObject::connect(glw, &GlMainWidget::viewDrawn, [this] { recordFrame(); });
  }

  // Takes things down from user to used: the interactor is detached while the view lives, and the
  // graphs go last. The root may already be gone after a deletion test.
  void TearDown() override {
    if (view)
      view->setActiveInteractor(nullptr);
    interactor.reset();
    view.reset();
    root.reset();
  }

  static MetaNodeNavigationInteractorComponent* navigationComponentOf(Interactor& interactor) {
    auto& composite = dynamic_cast<InteractorComposite&>(interactor);
    // The composite keeps its components in order: the navigator, then the navigation.
    return static_cast<MetaNodeNavigationInteractorComponent*>(composite.components().at(1));
  }

  node addNode(Graph* graph, const Coord& position, const Size& size, const Color& color) {
    // A node added to a subgraph also joins the root, where the properties written next live.
    const node n = graph->addNode();
    layout->setNodeValue(n, position);
    sizes->setNodeValue(n, size);
    colors->setNodeValue(n, color);
    return n;
  }

  // This is the live camera, which transitions move; tests copy it when they need its state at one
  // moment.
  Camera& mainCamera() { return glw->getScene()->getLayer("Main")->getCamera(); }

  // The result holds for the current camera only, so it has to be computed again after each
  // transition.
  QPoint screenPoint(const Coord& world) {
    const Coord screen = mainCamera().worldToScreen(world);
    return QPoint(static_cast<int>(std::lround(screen[0])),
                  static_cast<int>(std::lround(screen[1])));
  }
  QPoint screenPoint(node n) { return screenPoint(layout->getNodeValue(n)); }

  void recordFrame() {
    frames.push_back({view->getGraph(), colors->getNodeValue(watchedNode).getA(), mainCamera(),
                      Observable::observersHoldCounter(), recorder.writesTo(watchedNode)});
  }

  // Returns fewer values when too few frames were drawn, so that a comparison fails instead of
  // reading past the end.
  std::vector<int> frameAlphas(std::size_t first, std::size_t count) const {
    std::vector<int> alphas;
    for (std::size_t i = first; i < first + count && i < frames.size(); ++i)
      alphas.push_back(frames[i].alpha);
    return alphas;
  }

  // A real click delivered to the widget through its event filters.
  void click(const QPoint& point, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(glw, button, modifiers, point);
  }
  // The click returns after the animation, so the depth can be checked at once. A failed assertion
  // here ends this helper, not the test that called it.
  void enter(node metaNode) {
    const std::size_t depth = component->getGraphHierarchy().size();
    click(screenPoint(metaNode));
    ASSERT_EQ(component->getGraphHierarchy().size(), depth + 1);
  }
  // The position is arbitrary: leaving depends on the button and the modifiers, not on what lies
  // under the pointer.
  void leave() { click(QPoint(5, 5), Qt::ControlModifier); }

  // Asks this component alone and returns true when it consumed the event; neither the widget nor
  // the other component sees it.
  bool sendToFilter(QEvent& event) { return component->eventFilter(glw, &event); }
  bool press(const QPoint& point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
             QEvent::Type type = QEvent::MouseButtonPress) {
    // On a release the button named is no longer down, so the set of held buttons is empty.
    QMouseEvent event(type, point, glw->mapToGlobal(point), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
                      modifiers);
    return sendToFilter(event);
  }

  // The graph, its camera and its metanode are stored together, so the three stacks must have the
  // same depth at rest.
  void expectStacksOfDepth(std::size_t depth) {
    EXPECT_EQ(component->getGraphHierarchy().size(), depth);
    EXPECT_EQ(component->getCameraHierarchy().size(), depth);
    EXPECT_EQ(component->getNodeHierarchy().size(), depth);
  }

  // Owns the graphs and properties that the plain pointers below refer to; they must not be used
  // once it is reset.
  std::unique_ptr<Graph> root;
  LayoutProperty* layout = nullptr;
  SizeProperty* sizes = nullptr;
  ColorProperty* colors = nullptr;
  Graph* top = nullptr;
  Graph* level1 = nullptr;
  Graph* level2 = nullptr;
  node m1, p, q, m2;
  edge pq;
  std::unique_ptr<NodeLinkDiagramComponent> view;
  GlMainWidget* glw = nullptr;
  std::unique_ptr<Interactor> interactor;
  MetaNodeNavigationInteractorComponent* component = nullptr;
  EventRecorder recorder;
  // The node whose alpha and writes are recorded at each frame; a test sets it before the
  // transition it measures.
  node watchedNode;
  std::vector<Frame> frames;
};

TEST_F(MetaNodeNavigation, HoverShowsTheCrossOverAMetanodeAndTheArrowElsewhere) {
  const struct {
    const char* name;
    Coord world;
    Qt::CursorShape cursor;
    bool consumed;
  } cases[] = {
      {"metanode", Coord(2, 2, 0), Qt::CrossCursor, true},
      {"plain node", Coord(30, 0, 0), Qt::ArrowCursor, false},
      {"edge", Coord(30, 15, 0), Qt::ArrowCursor, false},
      {"empty space", Coord(12, 25, 0), Qt::ArrowCursor, false},
  };
  for (const auto& row : cases) {
    // A cursor the component does not set, so the check below proves that this move changed it and
    // not an earlier row.
    glw->setCursor(Qt::WaitCursor);
    const QPoint point = screenPoint(row.world);
    QMouseEvent move(QEvent::MouseMove, point, glw->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    EXPECT_EQ(sendToFilter(move), row.consumed) << row.name;
    EXPECT_EQ(glw->cursor().shape(), row.cursor) << row.name;
  }
  expectStacksOfDepth(0);
}

TEST_F(MetaNodeNavigation, EnteringFadesTheMetanodeOutWhileZoomingOntoItThenShowsItsMetaGraph) {
  // Three different channels, so that a fade which mixed up or lost one of them would show.
  colors->setNodeValue(m1, Color(200, 100, 50, 255));
  watchedNode = m1;
  // Drops the notification of the colour written just above, so that the count covers the
  // transition alone.
  recorder.events.clear();
  // Copied once, as the slot below needs the world position at each frame; the camera turns it
  // into another pixel as the zoom goes on.
  const Coord m1Centre = layout->getNodeValue(m1);
  std::vector<QRgb> m1Pixels;
  QObject::connect(glw, &GlMainWidget::viewDrawn, [&] {
    // The drawings of the meta-graph that follow the switch are left out: they do not show the
    // metanode.
    if (view->getGraph() == top)
      m1Pixels.push_back(glw->grabFramebuffer().pixel(screenPoint(m1Centre)));
  });

  enter(m1);

  EXPECT_EQ(view->getGraph(), level1);
  expectStacksOfDepth(1);
  EXPECT_EQ(component->getGraphHierarchy()[0], top);
  EXPECT_EQ(component->getNodeHierarchy()[0], m1);
  ASSERT_GE(frames.size(), framesPerAnimation);
  EXPECT_EQ(frameAlphas(0, framesPerAnimation), fadeOutFrom255);
  // The camera stored is the one that framed the metanode when its meta-graph replaced it.
  expectSameFraming(component->getCameraHierarchy()[0], frames[framesPerAnimation - 1].camera);
  // level1's drawing spans -1 to 22 both ways, a square like m1's 10 x 10 face. No side has to be
  // cut for the proportions, so the target is m1's whole box.
  Camera framedOnM1 = frames[0].camera;
  framedOnM1.frame(BoundingBox(Coord(-5, -5, -0.5f), Coord(5, 5, 0.5f)));
  expectSameFraming(component->getCameraHierarchy()[0], framedOnM1);

  // Observers were held over the whole transition, fade and graph switch included.
  for (const Frame& frame : frames) {
    // The alphas changed from frame to frame, yet none of those writes had been delivered when the
    // frames were drawn.
    EXPECT_GE(frame.holdCounter, 1u);
    EXPECT_EQ(frame.writesSeen, 0u);
  }
  EXPECT_EQ(Observable::observersHoldCounter(), 0u);
  // The 27 steps of the fade and one more write, which gives the metanode its own alpha back once
  // it is out of sight. They arrive when the hold ends.
  EXPECT_EQ(recorder.writesTo(m1), framesPerAnimation + 1);

  EXPECT_EQ(colors->getNodeValue(m1), Color(200, 100, 50, 255));

  // On screen the metanode went from its colour to the white background.
  ASSERT_GE(m1Pixels.size(), framesPerAnimation);
  // The tolerance of 8 allows for the small loss of drawing and reading back a colour; the last
  // frame is nearly white because the metanode is fully transparent there.
  EXPECT_NEAR(qRed(m1Pixels.front()), 200, 8);
  EXPECT_NEAR(qGreen(m1Pixels.front()), 100, 8);
  EXPECT_GE(qGreen(m1Pixels[framesPerAnimation - 1]), 245);
  EXPECT_GE(qBlue(m1Pixels[framesPerAnimation - 1]), 245);
}

TEST_F(MetaNodeNavigation, LeavingShowsTheOuterGraphFromTheStoredCameraAndFadesTheMetanodeIn) {
  colors->setNodeValue(m1, Color(200, 100, 50, 255));
  // Moves the view away from the framing of the whole drawing. Otherwise the last camera check
  // could not tell a return to the old camera from a new framing.
  mainCamera().setZoomFactor(mainCamera().getZoomFactor() * 2);
  const Camera beforeEntering = mainCamera();
  enter(m1);
  // A copy, since leaving removes the stored camera from the history.
  const Camera stored = component->getCameraHierarchy()[0];
  watchedNode = m1;
  frames.clear();
  recorder.events.clear();

  leave();

  EXPECT_EQ(view->getGraph(), top);
  expectStacksOfDepth(0);
  // One drawing of the outer graph before the fade, then the 27 steps.
  ASSERT_EQ(frames.size(), framesPerAnimation + 1);
  // One frame of the outer graph, framed as at the end of the entering, metanode invisible.
  EXPECT_EQ(frames[0].graph, top);
  EXPECT_EQ(frames[0].alpha, 0);
  expectSameFraming(frames[0].camera, stored);
  EXPECT_EQ(frameAlphas(1, framesPerAnimation), fadeInTo255);
  // Observers are not held during the fade: each step is seen as it is written.
  for (std::size_t i = 1; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].holdCounter, 0u) << i;
    // Frame 1 has seen two writes: the one that hid the metanode before the first drawing, and
    // step 0 of the fade. Each later frame adds one.
    EXPECT_EQ(frames[i].writesSeen, i + 1) << i;
  }
  EXPECT_EQ(colors->getNodeValue(m1), Color(200, 100, 50, 255));

  // The camera ends on the whole drawing, not where it was before entering.
  GlBoundingBoxSceneVisitor visitor(glw->getScene()->getGlGraphComposite()->getInputData());
  // Measures the outer graph as it is drawn now; the camera framed on it is a copy, so the live
  // one stays untouched for the comparison.
  glw->getScene()->getLayer("Main")->acceptVisitor(&visitor);
  Camera framedOnAll = mainCamera();
  framedOnAll.frame(visitor.getBoundingBox());
  expectSameFraming(mainCamera(), framedOnAll);
  // The opposite check: the final view differs from the zoomed one the user had before entering.
  EXPECT_GT(std::abs(mainCamera().getZoomFactor() / mainCamera().getSceneRadius() -
                     beforeEntering.getZoomFactor() / beforeEntering.getSceneRadius()),
            1e-3);

  const QRgb pixel = glw->grabFramebuffer().pixel(screenPoint(m1));
  EXPECT_NEAR(qRed(pixel), 200, 8);
  EXPECT_NEAR(qGreen(pixel), 100, 8);
  EXPECT_NEAR(qBlue(pixel), 50, 8);
}

TEST_F(MetaNodeNavigation, ARecolouringDuringTheFadeKeepsItsRedGreenAndBlue) {
  enter(m1);
  int frameCount = 0;
  QObject::connect(glw, &GlMainWidget::viewDrawn, [&] {
    // The tenth drawing is step 8 of the fade, as one drawing precedes step 0. The metanode is
    // half visible there and many steps are still to come.
    if (++frameCount != 10)
      return;
    // Keeps the alpha of the moment, so that only the other three channels differ from what the
    // fade wrote.
    Color recoloured(10, 20, 30, colors->getNodeValue(m1).getA());
    colors->setNodeValue(m1, recoloured);
  });

  leave();
  // Makes sure steps followed the recolouring; without them nothing could have overwritten it.
  ASSERT_GT(frameCount, 10);
  // The remaining steps changed the alpha alone: it reached 255 over the new red, green and blue.
  EXPECT_EQ(colors->getNodeValue(m1), Color(10, 20, 30, 255));
  const QRgb pixel = glw->grabFramebuffer().pixel(screenPoint(m1));
  EXPECT_NEAR(qRed(pixel), 10, 8);
  EXPECT_NEAR(qGreen(pixel), 20, 8);
  EXPECT_NEAR(qBlue(pixel), 30, 8);
}

TEST_F(MetaNodeNavigation, NestedLevelsAreLeftInReverseOrderEachFadingItsOwnMetanode) {
  // A translucent metanode, to show that the fade returns to the node's own alpha and not to full
  // opacity.
  colors->setNodeValue(m2, Color(0, 0, 255, 120));
  enter(m1);
  // Works because entering m1 left the camera on level1, where m2 now has a position on screen.
  enter(m2);
  EXPECT_EQ(view->getGraph(), level2);
  EXPECT_EQ(component->getGraphHierarchy(), (std::vector<Graph*>{top, level1}));
  EXPECT_EQ(component->getNodeHierarchy(), (std::vector<node>{m1, m2}));

  watchedNode = m2;
  leave();
  EXPECT_EQ(view->getGraph(), level1);
  expectStacksOfDepth(1);
  ASSERT_FALSE(frames.empty());
  // The last frame belongs to the leaving just made, so the fade ended on m2's alpha.
  EXPECT_EQ(frames.back().alpha, 120);
  EXPECT_EQ(colors->getNodeValue(m2), Color(0, 0, 255, 120));

  leave();
  EXPECT_EQ(view->getGraph(), top);
  expectStacksOfDepth(0);
  EXPECT_EQ(colors->getNodeValue(m1), Color(255, 0, 0, 255));
}

TEST_F(MetaNodeNavigation, PressesAreDispatchedByButtonAndWholeModifierSet) {
  enum Target { OnMetanode, OnPlainNode, OnEmptySpace };
  const struct {
    const char* name;
    // When set, m1 is entered first, so that there is a level to leave.
    bool withHistory;
    QEvent::Type type;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    Target target;
    bool consumed;
    // The change of depth the event causes: 1 for entering, -1 for leaving, 0 when nothing is
    // navigated.
    int depthChange;
  } cases[] = {
      {"ctrl+left, no history", false, QEvent::MouseButtonPress, Qt::LeftButton,
       Qt::ControlModifier, OnMetanode, false, 0},
      {"right, no history", false, QEvent::MouseButtonPress, Qt::RightButton, Qt::NoModifier,
       OnMetanode, false, 0},
      {"middle, no history", false, QEvent::MouseButtonPress, Qt::MiddleButton, Qt::NoModifier,
       OnMetanode, false, 0},
      {"ctrl+left, history", true, QEvent::MouseButtonPress, Qt::LeftButton, Qt::ControlModifier,
       OnEmptySpace, true, -1},
      {"right, history", true, QEvent::MouseButtonPress, Qt::RightButton, Qt::NoModifier,
       OnEmptySpace, true, -1},
      {"middle, history", true, QEvent::MouseButtonPress, Qt::MiddleButton, Qt::NoModifier,
       OnEmptySpace, true, -1},
      {"shift+right, history", true, QEvent::MouseButtonPress, Qt::RightButton, Qt::ShiftModifier,
       OnEmptySpace, true, -1},
      {"ctrl+shift+left", false, QEvent::MouseButtonPress, Qt::LeftButton,
       Qt::ControlModifier | Qt::ShiftModifier, OnMetanode, true, 1},
      {"shift+left", false, QEvent::MouseButtonPress, Qt::LeftButton, Qt::ShiftModifier, OnMetanode,
       true, 1},
      {"alt+left", false, QEvent::MouseButtonPress, Qt::LeftButton, Qt::AltModifier, OnMetanode,
       true, 1},
      {"left on a plain node", false, QEvent::MouseButtonPress, Qt::LeftButton, Qt::NoModifier,
       OnPlainNode, true, 0},
      {"left on empty space", false, QEvent::MouseButtonPress, Qt::LeftButton, Qt::NoModifier,
       OnEmptySpace, true, 0},
      {"double click", false, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::NoModifier,
       OnMetanode, false, 0},
      {"double click, history", true, QEvent::MouseButtonDblClick, Qt::LeftButton,
       Qt::ControlModifier, OnEmptySpace, false, 0},
      {"release", false, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoModifier, OnMetanode,
       false, 0},
      {"release, history", true, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoModifier,
       OnEmptySpace, false, 0},
  };
  // Ctrl with the left button leaves only when Ctrl is the sole modifier: with Shift added the
  // press enters instead. The right and middle buttons leave whatever the modifier. A left press
  // that finds no metanode is still consumed, while releases and double clicks pass on.
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    if (row.withHistory)
      enter(m1);
    // Read after the optional entering, so that the expected change counts from the state the
    // event meets.
    const std::size_t depth = component->getGraphHierarchy().size();
    Graph* shown = view->getGraph();
    const Coord world = row.target == OnMetanode    ? layout->getNodeValue(m1)
                        : row.target == OnPlainNode ? layout->getNodeValue(p)
                                                    : Coord(12, 25, 0);
    EXPECT_EQ(press(screenPoint(world), row.button, row.modifiers, row.type), row.consumed);
    EXPECT_EQ(static_cast<int>(component->getGraphHierarchy().size()),
              static_cast<int>(depth) + row.depthChange);
    if (row.depthChange == 0) {
      EXPECT_EQ(view->getGraph(), shown);
    }
    // Goes back to the top, so that a row cannot affect the next one.
    while (!component->getGraphHierarchy().empty())
      press(QPoint(1, 1), Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(view->getGraph(), top);
  }

  // One wheel notch over a metanode. It must pass on, as must the key below, so that other
  // handlers can use them.
  QWheelEvent wheel(QPointF(screenPoint(m1)), QPointF(glw->mapToGlobal(screenPoint(m1))), QPoint(),
                    QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  EXPECT_FALSE(sendToFilter(wheel));
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier);
  EXPECT_FALSE(sendToFilter(key));
  expectStacksOfDepth(0);
}

// Nodes beyond float put their screen positions anywhere: a pointer that is not finite or lies
// beyond any screen picks nothing, and no pixel arithmetic is done on it (the sanitizer build
// stops at an overflow).
TEST_F(MetaNodeNavigation, APointerBeyondAnyScreenPicksNothing) {
  // The points below mix infinities and NaN with finite values too large for an int. The last one
  // is the smallest 32-bit int itself, where subtracting a margin or changing the sign would
  // overflow.
  const double infinity = std::numeric_limits<double>::infinity();
  const double notANumber = std::numeric_limits<double>::quiet_NaN();
  for (const QPointF& point :
       {QPointF(infinity, 10), QPointF(10, -infinity), QPointF(notANumber, 0),
        QPointF(1e300, 1e300), QPointF(-2147483648.0, -2147483648.0)}) {
    SCOPED_TRACE(testing::Message() << point.x() << ", " << point.y());
    glw->setCursor(Qt::WaitCursor);
    QMouseEvent move(QEvent::MouseMove, point, point, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_FALSE(sendToFilter(move));
    // The arrow replaces the wait cursor: the move was handled as one over nothing, not ignored.
    EXPECT_EQ(glw->cursor().shape(), Qt::ArrowCursor);
    QMouseEvent pressLeft(QEvent::MouseButtonPress, point, point, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
    // As on empty space, the press is consumed although it enters nothing.
    EXPECT_TRUE(sendToFilter(pressLeft));
    expectStacksOfDepth(0);
    EXPECT_EQ(view->getGraph(), top);
  }
  // Leaving does not depend on where the press is.
  enter(m1);
  QMouseEvent pressRight(QEvent::MouseButtonPress, QPointF(infinity, infinity),
                         QPointF(infinity, infinity), Qt::RightButton, Qt::RightButton,
                         Qt::NoModifier);
  EXPECT_TRUE(sendToFilter(pressRight));
  expectStacksOfDepth(0);
  EXPECT_EQ(view->getGraph(), top);
}

TEST_F(MetaNodeNavigation, AChangeOfViewKeepsTheHistory) {
  enter(m1);
  NodeLinkDiagramComponent otherView;
  // Only the component is told of the other view; the widget on screen and the active interactor
  // stay as they were.
  component->viewChanged(&otherView);
  expectStacksOfDepth(1);
  // The view that shows level1 has to be given back before leaving, since the component acts on
  // the view it was told of last.
  component->viewChanged(view.get());
  expectStacksOfDepth(1);
  leave();
  EXPECT_EQ(view->getGraph(), top);
  expectStacksOfDepth(0);
}

TEST_F(MetaNodeNavigation, APressEntersTheFirstMetanodePickedEvenUnderAPlainNode) {
  // Drawn after m1, so picked before it: a plain node over one corner of m1 and another
  // metanode over the opposite corner.
  addNode(top, Coord(4, 4, 0), Size(4, 4, 1), Color(0, 160, 0, 255));
  // Covers -6 to -2 both ways while m1 covers -5 to 5, so the two overlap and both are picked at
  // (-4, -4).
  const node m3 = addNode(top, Coord(-4, -4, 0), Size(4, 4, 1), Color(0, 0, 255, 255));
  top->setMetaGraph(m3, level2);
  view->setGraph(top);

  // The plain node is found first here but has nothing to open, so the search goes on to m1 below
  // it.
  click(screenPoint(Coord(4, 4, 0)));
  EXPECT_EQ(component->getNodeHierarchy(), std::vector<node>{m1});
  EXPECT_EQ(view->getGraph(), level1);
  leave();

  // Two metanodes lie under this point; m3 was added later, is drawn on top and wins.
  click(screenPoint(Coord(-4, -4, 0)));
  EXPECT_EQ(component->getNodeHierarchy(), std::vector<node>{m3});
  EXPECT_EQ(view->getGraph(), level2);
}

// The target box has the proportions of the meta-graph's drawing and sits in the middle of the
// metanode. A 10 x 4 metanode centred at x = 5 holds a 4 x 4 square at most, so it runs from x = 3
// to x = 7.
TEST_F(MetaNodeNavigation, EnteringAimsAtTheLargestBoxWithTheMetaGraphProportions) {
  const struct {
    const char* name;
    Coord metanodeCentre;
    Size metanodeSize;
    BoundingBox target;
  } cases[] = {
      {"wide metanode", Coord(5, 2, 1), Size(10, 4, 2),
       BoundingBox(Coord(3, 0, 0), Coord(7, 4, 2))},
      {"tall metanode", Coord(5, 5, 1), Size(4, 10, 2),
       BoundingBox(Coord(3, 3, 0), Coord(7, 7, 2))},
  };
  // A 20 x 20 drawing: two points of no size at opposite corners.
  Graph* square = root->addSubGraph("square");
  // Nodes without size add nothing around their centres, so the drawing measures exactly 20 x 20.
  addNode(square, Coord(0, 0, 0), Size(0, 0, 0), Color());
  addNode(square, Coord(20, 20, 0), Size(0, 0, 0), Color());
  top->setMetaGraph(m1, square);
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    layout->setNodeValue(m1, row.metanodeCentre);
    sizes->setNodeValue(m1, row.metanodeSize);
    view->setGraph(top);
    // Framed on a copy before entering; the live camera has to travel to the same place by itself.
    Camera expected = mainCamera();
    expected.frame(row.target);

    enter(m1);
    expectSameFraming(component->getCameraHierarchy().back(), expected);
    leave();
  }
}

// A drawing without width, height or both has no usable proportions, and dividing by its size
// would give an infinity or NaN. A line keeps the full length that fits and no thickness; a
// drawing without any extent takes the metanode's whole box.
TEST_F(MetaNodeNavigation, AMetaGraphWithoutWidthOrHeightStillGivesAFiniteTarget) {
  const BoundingBox m1Box(Coord(-5, -5, -0.5f), Coord(5, 5, 0.5f));
  const struct {
    const char* name;
    std::vector<std::pair<Coord, Size>> nodes;
    BoundingBox target;
  } cases[] = {
      {"no nodes", {}, m1Box},
      {"one node of no size", {{Coord(3, 3, 0), Size(0, 0, 0)}}, m1Box},
      {"a vertical line",
       {{Coord(0, 0, 0), Size(0, 0, 0)}, {Coord(0, 10, 0), Size(0, 0, 0)}},
       BoundingBox(Coord(0, -5, -0.5f), Coord(0, 5, 0.5f))},
      {"a horizontal line",
       {{Coord(0, 0, 0), Size(0, 0, 0)}, {Coord(10, 0, 0), Size(0, 0, 0)}},
       BoundingBox(Coord(-5, 0, -0.5f), Coord(5, 0, 0.5f))},
  };
  int index = 0;
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // A fresh subgraph for each row, since m1 takes a new meta-graph each time.
    Graph* metaGraph = root->addSubGraph("flat" + std::to_string(index++));
    for (const auto& [position, size] : row.nodes)
      addNode(metaGraph, position, size, Color());
    top->setMetaGraph(m1, metaGraph);
    Camera expected = mainCamera();
    expected.frame(row.target);

    enter(m1);
    EXPECT_EQ(view->getGraph(), metaGraph);
    // Refers to an element of the history, so it may be read only until the leave below removes
    // it.
    const Camera& stored = component->getCameraHierarchy().back();
    // Checked apart from the framing, so that a failure tells a value that is not finite from a
    // wrong target.
    EXPECT_TRUE(isFinite(stored.getCenter()));
    EXPECT_TRUE(std::isfinite(stored.getZoomFactor()));
    EXPECT_TRUE(std::isfinite(stored.getSceneRadius()));
    expectSameFraming(stored, expected);

    leave();
    EXPECT_EQ(view->getGraph(), top);
    EXPECT_TRUE(isFinite(mainCamera().getCenter()));
    EXPECT_EQ(colors->getNodeValue(m1).getA(), 255);
  }
}

// Deleting a graph must take its metanode and camera out of the history with it, wherever it
// stands there, or leaving would return to a graph that no longer exists.
TEST_F(MetaNodeNavigation, HistoryForgetsAGraphDeletedBetweenEnteringAndLeaving) {
  enter(m1);
  enter(m2);
  // level1, the graph to go back to first, goes away while level2 is shown.
  root->delSubGraph(level1);
  level1 = nullptr;
  // Only the entry for level1 is gone. Leaving level2 now skips that level and leads straight to
  // top.
  EXPECT_EQ(component->getGraphHierarchy(), std::vector<Graph*>{top});
  EXPECT_EQ(component->getNodeHierarchy(), std::vector<node>{m1});
  EXPECT_EQ(component->getCameraHierarchy().size(), 1u);

  leave();
  EXPECT_EQ(view->getGraph(), top);
  expectStacksOfDepth(0);
  EXPECT_EQ(colors->getNodeValue(m1).getA(), 255);

  // The earlier meta-graph of m1 was deleted above, so m1 needs another one before it can be
  // entered again.
  top->setMetaGraph(m1, level2);
  enter(m1);
  // This time the only entry goes. The history is empty, and the press that would leave passes on
  // unconsumed.
  root->delSubGraph(top);
  top = nullptr;
  expectStacksOfDepth(0);
  EXPECT_FALSE(press(QPoint(5, 5), Qt::LeftButton, Qt::ControlModifier));
}

TEST_F(MetaNodeNavigation, LeavingAfterTheMetanodeWasDeletedReturnsWithoutWritingItsColour) {
  enter(m1);
  // Deleting from the root removes the node from the subgraphs as well, so the history now names a
  // metanode that can no longer be faded in.
  root->delNode(m1);
  recorder.events.clear();

  leave();
  EXPECT_EQ(view->getGraph(), top);
  expectStacksOfDepth(0);
  // Leaving has nothing to fade, and a write would set a value for a node that does not exist.
  EXPECT_EQ(recorder.writesTo(m1), 0u);
}

TEST_F(MetaNodeNavigation, EventsPassOnUntouchedBeforeViewChangedAndOnOtherViews) {
  // A second interactor that is never made active on a view, so the filter calls below are its
  // only input.
  std::unique_ptr<Interactor> idle = createNavigationInteractor();
  idle->construct();
  MetaNodeNavigationInteractorComponent* idleComponent = navigationComponentOf(*idle);
  OtherView otherView;
  otherView.setGraph(top);
  const QPoint onM1 = screenPoint(m1);

  // The null entry stands for a component that has not been told of a view at all; the second
  // round gives it one it cannot navigate.
  for (View* viewGiven : {static_cast<View*>(nullptr), static_cast<View*>(&otherView)}) {
    if (viewGiven != nullptr)
      idleComponent->viewChanged(viewGiven);
    glw->setCursor(Qt::WaitCursor);
    QMouseEvent move(QEvent::MouseMove, onM1, glw->mapToGlobal(onM1), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    EXPECT_FALSE(idleComponent->eventFilter(glw, &move));
    QMouseEvent pressLeft(QEvent::MouseButtonPress, onM1, glw->mapToGlobal(onM1), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(idleComponent->eventFilter(glw, &pressLeft));
    // The wait cursor is still there: over a metanode, an active component would have set the
    // cross.
    EXPECT_EQ(glw->cursor().shape(), Qt::WaitCursor);
    EXPECT_TRUE(idleComponent->getGraphHierarchy().empty());
    EXPECT_EQ(view->getGraph(), top);
  }
}

TEST_F(MetaNodeNavigation, APressPostedWhileEnteringAnimatesIsPassedOnAndChangesNothing) {
  const struct {
    const char* name;
    Qt::MouseButton button;
  } cases[] = {{"right press, which would leave", Qt::RightButton},
               {"left press on the metanode, which would enter it again", Qt::LeftButton}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    watchedNode = m1;
    frames.clear();
    // A new recorder for each row, removed from the widget below before it is destroyed.
    PressRecorder presses(frames);
    glw->installEventFilter(&presses);
    // Posted events reach the widget during the animation; real input waits until it is over.
    const QMetaObject::Connection posting =
        QObject::connect(glw, &GlMainWidget::viewDrawn, [&, button = row.button] {
          // The fifth frame is early in the fade, so that the posted press is handled while many
          // steps are left.
          if (frames.size() != 5)
            return;
          // Computed with the camera of this frame, so that the press lands on the metanode even
          // as it grows. Qt deletes the posted event after delivery.
          const QPointF point = screenPoint(m1);
          QCoreApplication::postEvent(
              glw, new QMouseEvent(QEvent::MouseButtonPress, point, glw->mapToGlobal(point), button,
                                   button, Qt::NoModifier));
        });

    enter(m1);
    // The slot refers to this round's variables, so it has to go before the round ends.
    QObject::disconnect(posting);
    glw->removeEventFilter(&presses);
    // The first press is the click that entered m1, the second is the posted one. Its frame count,
    // below 27, proves that it arrived in the middle of the animation.
    ASSERT_EQ(presses.framesBeforePress.size(), 2u);
    EXPECT_LT(presses.framesBeforePress[1], framesPerAnimation);
    EXPECT_EQ(view->getGraph(), level1);
    expectStacksOfDepth(1);
    // The fade ran on as if undisturbed: no step was missing, repeated or restarted.
    EXPECT_EQ(frameAlphas(0, framesPerAnimation), fadeOutFrom255);
    EXPECT_EQ(colors->getNodeValue(m1), Color(255, 0, 0, 255));
    leave();
    expectStacksOfDepth(0);
  }
}

TEST_F(MetaNodeNavigation, AViewColorThatIsNoColourPropertyNavigatesWithoutFading) {
  // A property of the same name on top hides the root's colours there, so a look-up from top finds
  // one that holds numbers and not colours.
  top->addLocalProperty("viewColor", new DoubleProperty(top, "viewColor"));
  recorder.events.clear();

  enter(m1);
  EXPECT_EQ(view->getGraph(), level1);
  leave();
  EXPECT_EQ(view->getGraph(), top);
  expectStacksOfDepth(0);
  // The recorder watches the root's colour property, which must stay untouched when the nearer one
  // cannot be faded.
  EXPECT_EQ(recorder.writesTo(m1), 0u);
}

TEST_F(MetaNodeNavigation, EnterAndLeaveGiveBackTheExactAlpha) {
  // The set includes the ends of the range: with 0 the metanode is invisible throughout, and with
  // 1 most steps round down to 0.
  for (const int alpha : {53, 61, 106, 251, 1, 0}) {
    SCOPED_TRACE(alpha);
    colors->setNodeValue(m1, Color(255, 0, 0, static_cast<unsigned char>(alpha)));
    enter(m1);
    // Entering fades to 0, so this value must come from the alpha remembered before the fade and
    // not from its last step.
    EXPECT_EQ(colors->getNodeValue(m1).getA(), alpha);
    watchedNode = m1;
    frames.clear();
    recorder.events.clear();
    leave();
    ASSERT_EQ(frames.size(), framesPerAnimation + 1);
    EXPECT_EQ(frames.back().alpha, alpha);
    // Every step writes, even when the alpha does not change.
    EXPECT_EQ(recorder.writesTo(m1), framesPerAnimation + 1);
    // The fade in approaches the final alpha from below and may not overshoot it. The last frame
    // is left out, as its exact value is checked above.
    for (std::size_t i = 1; i + 1 < frames.size(); ++i)
      EXPECT_LE(frames[i].alpha, alpha) << i;
    EXPECT_EQ(colors->getNodeValue(m1), Color(255, 0, 0, static_cast<unsigned char>(alpha)));
  }
}

// Random walks through a hierarchy three levels deep, with a meta-graph shared by two
// metanodes, driven by real clicks: presses on metanodes, plain nodes and empty space, and every
// way of leaving (Ctrl + left, right, middle), also with nothing to leave. After every click the
// stacks have the depth of the walk, the view shows the graph the walk is on, and every node
// has exactly its colour from before the walk, alpha included.
TEST_F(MetaNodeNavigation, RandomWalksOfClicksGiveBackEveryColourExactly) {
  // Opens the same level2 as m2 and m6, so the graph shown does not tell which metanode was
  // entered; only the history does.
  const node m3 = addNode(top, Coord(-30, 20, 0), Size(8, 8, 1), Color(120, 40, 200, 200));
  top->setMetaGraph(m3, level2);
  Graph* level3 = root->addSubGraph("level3");
  const node m5 = addNode(level1, Coord(40, 10, 0), Size(4, 4, 1), Color(10, 200, 30, 77));
  level1->setMetaGraph(m5, level3);
  addNode(level3, Coord(0, 0, 0), Size(3, 3, 1), Color(60, 60, 60, 254));
  // The nodes added here have alphas of 200, 77, 254 and 1, next to the opaque ones of the
  // fixture, so an error of one step in giving an alpha back would show.
  const node m6 = addNode(level3, Coord(12, 6, 0), Size(3, 3, 1), Color(200, 200, 0, 1));
  level3->setMetaGraph(m6, level2);
  colors->setNodeValue(m2, Color(0, 0, 255, 120));
  view->setGraph(top);

  // Taken once for all walks, so that a small drift would be caught even if it built up over many
  // transitions.
  std::map<unsigned int, Color> original;
  for (const node n : root->nodes())
    original[n.id] = colors->getNodeValue(n);

  for (const unsigned int seed : {1u, 7u, 42u, 2026u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    // A fixed seed repeats the same walk with the same standard library, so a failing step can be
    // found again.
    std::mt19937 random(seed);
    // The expected history, kept by the test alone: the graphs left behind, outermost first.
    std::vector<Graph*> walk;
    Graph* shown = top;
    for (int step = 0; step < 60; ++step) {
      SCOPED_TRACE(testing::Message() << "step " << step);
      std::vector<node> metanodes;
      std::vector<node> plainNodes;
      for (const node n : shown->nodes())
        (shown->hasMetaGraph(n) ? metanodes : plainNodes).push_back(n);
      // Of ten equal chances, 0 to 4 enter a metanode, 5 clicks a plain node, 6 clicks empty space
      // and 7 to 9 leave in three ways. In level2, which has no metanodes, 0 to 4 fall through to
      // the plain node.
      const int action = std::uniform_int_distribution<int>(0, 9)(random);
      if (action < 5 && !metanodes.empty()) {
        const node metanode =
            metanodes[std::uniform_int_distribution<std::size_t>(0, metanodes.size() - 1)(random)];
        click(screenPoint(metanode));
        walk.push_back(shown);
        shown = shown->getMetaGraph(metanode);
      } else if (action < 6 && !plainNodes.empty()) {
        click(screenPoint(plainNodes[std::uniform_int_distribution<std::size_t>(
            0, plainNodes.size() - 1)(random)]));
      } else if (action < 7) {
        // Near the bottom left corner of the 400 x 400 widget, away from the drawing.
        click(QPoint(2, 398));
      } else {
        const struct {
          Qt::MouseButton button;
          Qt::KeyboardModifiers modifiers;
        } leaving[] = {{Qt::LeftButton, Qt::ControlModifier},
                       {Qt::RightButton, Qt::NoModifier},
                       {Qt::MiddleButton, Qt::ShiftModifier}};
        // This branch is reached with 7, 8 or 9 only, so the index runs from 0 to 2.
        const auto& how = leaving[action - 7];
        click(QPoint(3, 3), how.modifiers, how.button);
        // With nothing to leave, the click must change nothing, and neither does the expected
        // state.
        if (!walk.empty()) {
          shown = walk.back();
          walk.pop_back();
        }
      }
      ASSERT_EQ(view->getGraph(), shown);
      ASSERT_EQ(component->getGraphHierarchy(), walk);
      expectStacksOfDepth(walk.size());
      // Covers nodes of levels not on screen as well, so that a write to the wrong node is
      // noticed.
      for (const node n : root->nodes())
        ASSERT_EQ(colors->getNodeValue(n), original[n.id]) << "node " << n.id;
    }
    // Leads back to the top, where the next seed expects to begin.
    while (!walk.empty()) {
      leave();
      walk.pop_back();
    }
    expectStacksOfDepth(0);
  }
}

// A graph deleted at one moment of a transition, by code that runs inside the press: a slot of
// the widget's redraw (every animation step redraws) or an observer of the colours (notified
// when the held notifications are released).
enum class Transition { Entering, Leaving };
// Root stands for the whole hierarchy together with its properties; the others are single
// subgraphs.
enum class Deleted { Top, Level1, Level2, Root };
struct DeletionCase {
  const char* name;
  Transition transition;
  // Levels entered before the press: entering goes one deeper, leaving one up.
  int depthBefore;
  Deleted deleted;
  // The frame during whose drawing the graph goes; -1: at the first colour notification.
  int frame;
  // The depth of the history once the press has returned, with the deleted graph's entry gone.
  std::size_t depthAfter;
  // The graph shown afterwards; nothing when it was deleted.
  std::optional<Deleted> shownAfter;
};

// GoogleTest finds this by the argument's type and shows the name in messages instead of the raw
// bytes.
void PrintTo(const DeletionCase& row, std::ostream* out) {
  *out << row.name;
}

class MetaNodeNavigationDeletion : public MetaNodeNavigation,
                                   public ::testing::WithParamInterface<DeletionCase> {
 protected:
  // Returns the fixture's own pointer so that the caller can clear it. Root has no such pointer
  // and must be handled before the call.
  Graph*& graphOf(Deleted which) {
    return which == Deleted::Top ? top : which == Deleted::Level1 ? level1 : level2;
  }

  void deleteGraph(Deleted which) {
    if (which != Deleted::Root) {
      Graph*& graph = graphOf(which);
      root->delSubGraph(graph);
      // Cleared so that the checks afterwards compare with null and do not use a deleted graph.
      graph = nullptr;
      return;
    }
    // The colours go with the root: nothing may read them any more.
    QObject::disconnect(glw, &GlMainWidget::viewDrawn, nullptr, nullptr);
    // Deletes the three subgraphs and the properties too, so the fixture's pointers to them are
    // cleared next.
    root.reset();
    top = level1 = level2 = nullptr;
    layout = nullptr;
    sizes = nullptr;
    colors = nullptr;
  }
};

// Deletes a graph when the first colour change it observes is delivered.
class DeletingObserver : public Observable {
 public:
  explicit DeletingObserver(std::function<void()> deletion) : deletion(std::move(deletion)) {}
  void treatEvent(const Event& event) override {
    if (event.type() == Event::MODIFICATION && deletion) {
      // Moved out and cleared before the call: the deletion can send further notifications, and
      // these must not start it a second time.
      auto once = std::move(deletion);
      deletion = nullptr;
      once();
    }
  }

 private:
  std::function<void()> deletion;
};

TEST_P(MetaNodeNavigationDeletion, StacksStayEqualAndTheSurvivorsKeepTheirColours) {
  const DeletionCase& row = GetParam();
  // Indexed by depth: the first is entered from top, the second from level1.
  const std::vector<node> metanodes = {m1, m2};
  for (int level = 0; level < row.depthBefore; ++level)
    enter(metanodes[static_cast<std::size_t>(level)]);
  frames.clear();

  int framesDrawn = 0;
  QObject::connect(glw, &GlMainWidget::viewDrawn, [&] {
    // Counts before it deletes, so the check after the press holds even though deleting the root
    // disconnects this slot. Frame 5 is thus the sixth drawing, and -1 never matches.
    if (framesDrawn++ == row.frame)
      deleteGraph(row.deleted);
  });
  DeletingObserver deleter([&] { deleteGraph(row.deleted); });
  // Added only now, after the levels were entered, so that their notifications do not set it off
  // too early.
  if (row.frame < 0)
    colors->addObserver(&deleter);

  if (row.transition == Transition::Entering)
    click(screenPoint(metanodes[static_cast<std::size_t>(row.depthBefore)]));
  else
    leave();
  // Guards against a row that passes because its frame was never reached.
  ASSERT_TRUE(row.frame < 0 || framesDrawn > row.frame) << "the deletion never happened";

  expectStacksOfDepth(row.depthAfter);
  // A deleted graph must leave the view empty, not pointing at freed memory.
  EXPECT_EQ(view->getGraph(), row.shownAfter ? graphOf(*row.shownAfter) : nullptr);
  // The hold must be released on the paths that break off early too, or later notifications would
  // stay held.
  EXPECT_EQ(Observable::observersHoldCounter(), 0u);
  // The metanodes are still in the root when a subgraph is deleted, so their alphas must be whole
  // again even if the fade was cut short.
  if (colors != nullptr) {
    for (node metanode : metanodes)
      EXPECT_EQ(colors->getNodeValue(metanode).getA(), 255);
  }
  // The history that is left still leads back out.
  while (!component->getGraphHierarchy().empty()) {
    leave();
    expectStacksOfDepth(component->getGraphHierarchy().size());
  }
}

// Entering draws frames 0 to 26 for the fade and 27 after the switch; leaving draws one frame
// first and then fades in frames 1 to 27. In the last nested row top and level1 are in the
// history: leaving takes level1 off and shows it, then top is deleted at frame 10, so the depth
// ends at 0 with level1 still shown.
INSTANTIATE_TEST_SUITE_P(
    AtEachMoment, MetaNodeNavigationDeletion,
    ::testing::Values(DeletionCase{"EnteringTheShownGraphMidAnimation", Transition::Entering, 0,
                                   Deleted::Top, 5, 0, std::nullopt},
                      DeletionCase{"EnteringTheShownGraphAtTheLastStep", Transition::Entering, 0,
                                   Deleted::Top, 26, 0, std::nullopt},
                      DeletionCase{"EnteringTheMetaGraphMidAnimation", Transition::Entering, 0,
                                   Deleted::Level1, 5, 0, Deleted::Top},
                      DeletionCase{"EnteringTheRootMidAnimation", Transition::Entering, 0,
                                   Deleted::Root, 5, 0, std::nullopt},
                      DeletionCase{"EnteringTheShownGraphAtTheSwitch", Transition::Entering, 0,
                                   Deleted::Top, 27, 0, Deleted::Level1},
                      DeletionCase{"EnteringTheMetaGraphAtTheSwitch", Transition::Entering, 0,
                                   Deleted::Level1, 27, 1, std::nullopt},
                      DeletionCase{"EnteringTheShownGraphAtTheRelease", Transition::Entering, 0,
                                   Deleted::Top, -1, 0, Deleted::Level1},
                      DeletionCase{"EnteringAnOuterGraphOfTheHistoryMidAnimation",
                                   Transition::Entering, 1, Deleted::Top, 5, 1, Deleted::Level2},
                      DeletionCase{"EnteringTheShownNestedGraphMidAnimation", Transition::Entering,
                                   1, Deleted::Level1, 5, 1, std::nullopt},
                      DeletionCase{"LeavingTheTargetAtTheRelease", Transition::Leaving, 1,
                                   Deleted::Top, -1, 0, Deleted::Level1},
                      DeletionCase{"LeavingTheTargetAtTheFirstDrawing", Transition::Leaving, 1,
                                   Deleted::Top, 0, 0, std::nullopt},
                      DeletionCase{"LeavingTheTargetMidAnimation", Transition::Leaving, 1,
                                   Deleted::Top, 10, 0, std::nullopt},
                      DeletionCase{"LeavingTheGraphLeftMidAnimation", Transition::Leaving, 1,
                                   Deleted::Level1, 10, 0, Deleted::Top},
                      DeletionCase{"LeavingTheRootMidAnimation", Transition::Leaving, 1,
                                   Deleted::Root, 10, 0, std::nullopt},
                      DeletionCase{"LeavingAnOuterGraphOfTheHistoryMidAnimation",
                                   Transition::Leaving, 2, Deleted::Top, 10, 0, Deleted::Level1},
                      DeletionCase{"LeavingTheTargetAfterTheLastStep", Transition::Leaving, 1,
                                   Deleted::Top, 27, 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The content a metanode shows and the box the entering animation zooms onto are computed apart
// (the renderer's placement and the plug-in's target): under the camera the animation ends on,
// with the metanode faded out, the content drawn inside it must fill the view exactly as the
// meta-graph's drawing fits it, for every proportion of metanode and content.
TEST_F(MetaNodeNavigation, TheContentDrawnInAMetanodeIsWhereEnteringZoomsTo) {
  const struct {
    const char* name;
    Size metanodeSize;
    // The content: two 2 x 2 nodes (flat: 2 x 0) at its opposite corners.
    float contentWidth, contentHeight;
  } cases[] = {
      {"wide metanode, square content", Size(10, 4, 1), 20, 20},
      {"tall metanode, wide content", Size(4, 10, 1), 30, 10},
      {"square metanode, tall content", Size(10, 10, 1), 6, 24},
      {"same proportions", Size(12, 6, 1), 40, 20},
      {"flat content", Size(10, 6, 1), 20, 0},
      {"no content", Size(10, 6, 1), 0, 0},
  };
  int index = 0;
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    Graph* content = root->addSubGraph("content" + std::to_string(index++));
    const Color contentRed(255, 0, 0, 255);
    const float nodeHeight = row.contentHeight > 0 ? 2.f : 0.f;
    if (row.contentWidth > 0) {
      // The centres lie half a node inside the corners, so the drawing spans exactly the content's
      // size: for 30 x 10 they are (1, 1) and (29, 9).
      addNode(content, Coord(1, nodeHeight / 2, 0), Size(2, nodeHeight, 1), contentRed);
      addNode(content, Coord(row.contentWidth - 1, row.contentHeight - nodeHeight / 2, 0),
              Size(2, nodeHeight, 1), contentRed);
    }
    top->setMetaGraph(m1, content);
    sizes->setNodeValue(m1, row.metanodeSize);
    view->setGraph(top);
    enter(m1);
    // A copy, taken while the history still holds the camera; leaving removes it.
    const Camera target = component->getCameraHierarchy().back();
    leave();

    // The last animated frame of entering: the target camera, the metanode faded out.
    glw->getScene()->getLayer("Main")->setCamera(target);
    // The metanode is as red as its content, so it has to be invisible for the content to be
    // measured. Without content it stays opaque and is measured itself.
    colors->setNodeValue(m1, Color(255, 0, 0, row.contentWidth > 0 ? 0 : 255));
    glw->draw(false);
    const QImage image = glw->grabFramebuffer();
    colors->setNodeValue(m1, Color(255, 0, 0, 255));
    // Starts with an empty range, so that an image without any red pixel fails the checks below
    // instead of passing by chance.
    int minX = image.width(), minY = image.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        // Red, or mostly red where the smoothing shares a pixel with the background.
        if (qRed(image.pixel(x, y)) == 255 && qGreen(image.pixel(x, y)) <= 160 &&
            qGreen(image.pixel(x, y)) == qBlue(image.pixel(x, y))) {
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
    // Without content the metanode itself is the target: it has the role of the content here.
    const double width = row.contentWidth > 0 ? row.contentWidth : row.metanodeSize[0];
    const double height = row.contentWidth > 0 ? row.contentHeight : row.metanodeSize[1];
    // The content keeps the framing margin around it, as the meta-graph's own framed view does.
    const double side = image.width();
    const double drawn = row.contentWidth > 0 ? side * (1 - 2 * orv::DRAWING_MARGIN_SHARE) : side;
    // The longer side of the content fills the space and the other follows in proportion: 30 x 10
    // takes the full width and a third of it in height, while 6 x 24 takes a quarter of the width
    // and the full height.
    const double shownWidth = width >= height ? drawn : drawn * width / height;
    const double shownHeight = width >= height ? drawn * height / width : drawn;
    EXPECT_NEAR(minX, (side - shownWidth) / 2, 1);
    // The highest red pixel is counted from its far edge, hence the one added. The tolerance of
    // one pixel covers rounding at either side.
    EXPECT_NEAR(maxX + 1, (side + shownWidth) / 2, 1);
    if (shownHeight > 0) {
      EXPECT_NEAR(minY, (side - shownHeight) / 2, 1);
      EXPECT_NEAR(maxY + 1, (side + shownHeight) / 2, 1);
    } else {
      // A flat content is a one-pixel line through the middle.
      EXPECT_NEAR(minY, side / 2, 1);
      EXPECT_LE(maxY - minY, 1);
    }
  }
}
