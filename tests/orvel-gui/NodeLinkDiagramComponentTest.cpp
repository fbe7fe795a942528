/*
 * Checks the node-link view from outside: how it frames and paints a graph, what it signals, and
 * how it copes with the deletion of graphs and interactors. Framing is checked twice, by
 * projecting the drawing's bounding box through the camera and by reading painted pixels back.
 * Signal spies count notifications and draws, and recording components show which interactor gets
 * the events. Several tests destroy an object while the view still uses it, so the order of their
 * statements is the point.
 */
#include "RecordingComponent.h"
#include "ShownView.h"
#include "WarningCatcher.h"

#include <orvel/DoubleProperty.h>
#include <orvel/DrawingTools.h>
#include <orvel/GlGraphComposite.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QSignalSpy>

#include <algorithm>

using orv::Color;
using orv::Coord;
using orv::Size;
using Log = std::vector<std::string>;

namespace {

using View = ShownView;

// Takes the box from the graph's own view properties, so the expected frame does not depend on the
// camera being tested.
orv::BoundingBox drawingBox(orv::Graph* graph) {
  return orv::computeBoundingBox(graph, graph->getProperty<orv::LayoutProperty>("viewLayout"),
                                 graph->getProperty<orv::SizeProperty>("viewSize"),
                                 graph->getProperty<orv::DoubleProperty>("viewRotation"), nullptr);
}

TEST_F(View, RequestChangeGraphFramesTheWholeDrawingForTheWidgetSizeBeforeAnyPaint) {
  // A wide and a tall drawing: one fills the 300 x 200 widget's width, the other its height.
  orv::Graph* wide = root->addSubGraph("wide");
  // The nodes' extents make this box 310 x 30 and the tall one 32 x 512. Fitted into 270 x 180
  // pixels, the first is limited by its width (270 / 310) and the second by its height (180 /
  // 512).
  addNode(wide, Coord(0, 0), Size(10, 10));
  addNode(wide, Coord(300, 20), Size(10, 10));
  orv::Graph* tall = root->addSubGraph("tall");
  addNode(tall, Coord(-40, 0), Size(12, 12));
  addNode(tall, Coord(-20, 500), Size(12, 12));
  QSignalSpy drawn(widget(), &orv::GlMainWidget::viewDrawn);

  for (orv::Graph* graph : {wide, tall}) {
    SCOPED_TRACE(graph->getName());
    view->requestChangeGraph(graph);
    // The widget has not been shown or drawn yet, so the camera below must already know the
    // widget's size without the help of a paint.
    EXPECT_EQ(drawn.count(), 0);
    EXPECT_EQ(view->getGraph(), graph);
    const orv::Camera& camera = mainCamera();
    ASSERT_EQ(camera.viewportWidth(), 300);
    ASSERT_EQ(camera.viewportHeight(), 200);
    orv::BoundingBox box = drawingBox(graph);
    QPointF low = screenPoint(camera, box[0]), high = screenPoint(camera, box[1]);
    // World and screen may run in opposite vertical directions; normalizing keeps the width and
    // height positive whichever corner comes out on top.
    QRectF onScreen = QRectF(low, high).normalized();
    // A margin of 5 % of the view on every side, and no more in one direction.
    EXPECT_GE(onScreen.left(), 15 - 0.5);
    EXPECT_GE(onScreen.top(), 10 - 0.5);
    EXPECT_LE(onScreen.right(), 285 + 0.5);
    EXPECT_LE(onScreen.bottom(), 190 + 0.5);
    // The view less both margins: 300 - 2 * 15 = 270 and 200 - 2 * 10 = 180. Reaching one of them
    // proves that the drawing is not framed smaller than needed.
    EXPECT_TRUE(std::abs(onScreen.width() - 270) < 0.5 || std::abs(onScreen.height() - 180) < 0.5)
        << onScreen.width() << " x " << onScreen.height();
  }

  // What is framed is what gets painted: the tall drawing's nodes are on screen.
  show();
  // The tall graph was requested last, so it is the one in this image.
  QImage image = frame();
  for (orv::node n : tall->nodes())
    EXPECT_TRUE(isRed(image, screenPoint(mainCamera(), layout->getNodeValue(n))));
  // Read back, the painted rows leave the margin blank above and below the drawing.
  const QColor background = image.pixelColor(0, 0);
  // Start values that a blank image leaves unchanged: 200 and -1 then fail both checks below.
  int top = image.height(), bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != background) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  EXPECT_NEAR(top, 10, 1);
  EXPECT_NEAR(bottom, 189, 1);
}

TEST_F(View, MetanodesShowTheirContent) {
  orv::Graph* content = root->addSubGraph("content");
  addNode(content, Coord(0, 0), Size(10, 10));
  orv::Graph* outer = root->addSubGraph("outer");
  orv::node metaNode = addNode(outer, Coord(0, 0), Size(100, 50), Color(0, 0, 255));
  outer->setMetaGraph(metaNode, content);
  show();
  view->setGraph(outer);
  QImage image = frame();
  // The content, scaled to the metanode's height, in the middle; the metanode beside it.
  EXPECT_TRUE(isRed(image, QPointF(150, 100)));
  // The metanode, 100 x 50, fills the width from 15 to 285 at 2.7 pixels per unit. Its square
  // content is 50 * 2.7 = 135 pixels wide, from about 82 to 218, so x = 20 hits the metanode only.
  QColor beside = image.pixelColor(20, 100);
  EXPECT_TRUE(beside.blue() > 200 && beside.red() < 60) << beside.name().toStdString();
}

TEST_F(View, AfterGraphChangeTellsTheGraphShownAndDraws) {
  orv::Graph* graph = root->addSubGraph("g");
  addNode(graph, Coord(0, 0), Size(10, 10));
  QSignalSpy shown(view.get(), &orv::View::graphShown);
  QSignalSpy drawn(widget(), &orv::GlMainWidget::viewDrawn);
  view->setGraph(graph);
  ASSERT_EQ(shown.count(), 1);
  EXPECT_EQ(shown.at(0).at(0).value<orv::Graph*>(), graph);
  // Setting the graph draws exactly once, even though this test never shows the widget.
  EXPECT_EQ(drawn.count(), 1);
  EXPECT_EQ(widget()->getScene()->getGlGraphComposite()->getGraph(), graph);
}

TEST_F(View, DeletingTheGraphShownEmptiesTheView) {
  struct Case {
    const char* name;
    bool showSubgraph;
  };
  for (const Case& c : {Case{"the root shown", false}, Case{"a subgraph of it shown", true}}) {
    SCOPED_TRACE(c.name);
    // Each case destroys the root, so it builds its own fixture on top of the one GoogleTest has
    // set up.
    SetUp();
    show();
    orv::Graph* sub = root->addSubGraph("sub");
    addNode(sub, Coord(0, 0), Size(10, 10));
    view->setGraph(c.showSubgraph ? sub : root.get());
    ASSERT_TRUE(isRed(frame(), QPointF(150, 100)));
    QSignalSpy shown(view.get(), &orv::View::graphShown);

    // Subgraphs go with their root, so the graph shown disappears in both cases. The spy was made
    // after setGraph and counts only the signal caused by this deletion.
    root.reset();
    EXPECT_EQ(view->getGraph(), nullptr);
    EXPECT_EQ(widget()->getScene()->getGlGraphComposite()->getGraph(), nullptr);
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.at(0).at(0).value<orv::Graph*>(), nullptr);
    EXPECT_FALSE(isRed(frame(), QPointF(150, 100)));
    // GoogleTest calls TearDown once more after the last case; that does no harm, since resetting
    // empty pointers does nothing.
    TearDown();
  }
}

TEST_F(View, DeletingAGraphNoLongerShownChangesNothing) {
  // A root of its own, so deleting it leaves the graph now shown untouched.
  auto before = std::make_unique<orv::Graph>("before");
  orv::Graph* after = root->addSubGraph("after");
  view->setGraph(before.get());
  view->setGraph(after);
  QSignalSpy shown(view.get(), &orv::View::graphShown);
  before.reset();
  EXPECT_EQ(shown.count(), 0);
  EXPECT_EQ(view->getGraph(), after);
}

void sendPress(QWidget* widget) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
}

TEST_F(View, ActiveInteractorIsToldTheViewAndReplacesThePreviousOne) {
  Log log;
  TestComposite first("first"), second("second");
  first.push_back(new RecordingComponent("first", log));
  second.push_back(new RecordingComponent("second", log));

  view->setActiveInteractor(&first);
  EXPECT_EQ(first.view(), view.get());
  // The view is told twice: once when the composite learns its view and once more on installation,
  // just before init.
  EXPECT_EQ(log, (Log{"first view", "first view", "first init"}));
  log.clear();
  sendPress(widget());
  EXPECT_EQ(log, (Log{"first press"}));

  // A cursor other than the arrow, so that the check below can only pass if activation sets the
  // interactor's cursor.
  widget()->setCursor(Qt::CrossCursor);
  view->setActiveInteractor(&second);
  EXPECT_EQ(view->getActiveInteractor(), &second);
  EXPECT_EQ(widget()->cursor().shape(), Qt::ArrowCursor);
  log.clear();
  sendPress(widget());
  // The first interactor's component is silent, so its filter was removed from the widget.
  EXPECT_EQ(log, (Log{"second press"}));
}

class OtherViewsInteractor : public TestComposite {
 public:
  bool isCompatible(const std::string& viewName) override { return viewName == "Other view"; }
};

TEST_F(View, RefusesAnInteractorMadeForAnotherView) {
  Log log;
  TestComposite installed;
  installed.push_back(new RecordingComponent("installed", log));
  view->setActiveInteractor(&installed);
  OtherViewsInteractor other;
  WarningCatcher catcher;
  view->setActiveInteractor(&other);
  EXPECT_EQ(catcher.messages().size(), 1u);
  EXPECT_EQ(view->getActiveInteractor(), &installed);
  // The refused interactor is never told the view, and the installed one keeps receiving events.
  EXPECT_EQ(other.view(), nullptr);
  log.clear();
  sendPress(widget());
  EXPECT_EQ(log, (Log{"installed press"}));
}

TEST_F(View, InteractorAndViewMayBeDestroyedInEitherOrder) {
  Log log;
  auto interactor = std::make_unique<TestComposite>();
  interactor->push_back(new RecordingComponent("a", log));
  view->setActiveInteractor(interactor.get());
  // Destroying the active interactor must clear the view's pointer to it. The press after it has
  // no check of its own: it only has to find no deleted component.
  interactor.reset();
  EXPECT_EQ(view->getActiveInteractor(), nullptr);
  sendPress(widget());

  interactor = std::make_unique<TestComposite>();
  interactor->push_back(new RecordingComponent("b", log));
  view->setActiveInteractor(interactor.get());
  view.reset();
  log.clear();
  interactor->uninstall();
  // With the view gone, uninstalling does not call the component's clear.
  EXPECT_EQ(log, Log{});
}

}  // namespace
