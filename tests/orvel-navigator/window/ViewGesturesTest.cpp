// The view's own gestures, through the X server: dragging, zooming to the limits, fitting, and
// the leave keys pressed while a level is left.
#include "NavigationInput.h"

#include <orvel/LayoutProperty.h>

#include <QFile>

#include <cmath>

namespace {

// The drawing of the level shown, in widget pixels.
QRectF drawingOnScreen(orv::GlMainWidget* view) {
  const orv::BoundingBox box = view->getScene()->getMainBoundingBox();
  const orv::Camera& camera = view->getScene()->getLayer("Main")->getCamera();
  const orv::Coord low = camera.worldToScreen(box[0]);
  const orv::Coord high = camera.worldToScreen(box[1]);
  return QRectF(QPointF(low.getX(), low.getY()), QPointF(high.getX(), high.getY())).normalized();
}

TEST_F(NavigationInput, ALeftDragOnTheBackgroundPansAndSpaceDragsFromAnywhere) {
  // The background left of the drawing, and a metanode.
  const QPoint background(8, view()->height() / 2);
  const orv::node storage = metanodeLabelled(top(), "storage");
  struct Case {
    const char* name;
    QPoint from;
    bool space;
  };
  for (const Case& c : {Case{"background", background, false},
                        Case{"metanode with Space", boxOnScreen(storage).center(), true}}) {
    SCOPED_TRACE(c.name);
    x.click(view(), background);
    settle();
    const QPointF before = boxOnScreen(storage).center();
    if (c.space) {
      x.key(XK_space, true);
      settle();
      EXPECT_EQ(view()->cursor().shape(), Qt::OpenHandCursor);
    }
    x.moveTo(view(), c.from);
    x.button(1, true);
    for (int step = 1; step <= 10; ++step)
      x.moveTo(view(), c.from + QPoint(12 * step, 5 * step));
    settle();
    EXPECT_EQ(view()->cursor().shape(), Qt::ClosedHandCursor);
    x.button(1, false);
    if (c.space)
      x.key(XK_space, false);
    settle();
    EXPECT_EQ(shown(), top()) << "a drag enters nothing";
    // The drawing followed the pointer.
    const QPointF moved = QPointF(boxOnScreen(storage).center()) - before;
    EXPECT_NEAR(moved.x(), 120, 2);
    EXPECT_NEAR(moved.y(), 50, 2);
  }
  // A plain click on the metanode still enters it.
  x.click(view(), boxOnScreen(storage).center());
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == top()->getMetaGraph(storage); }));
}

TEST_F(NavigationInput, TheWheelStopsWithAFewPixelsOfTheDrawingAndBeforeLabelsBlur) {
  // One node whose label is 20 units high: it reaches the largest raster size of labels, 96
  // pixels, at 4.8 pixels per unit.
  QTemporaryDir folder;
  const QString path = folder.filePath("label.graphml");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"(<graphml xmlns:y="http://www.yworks.com/xml/graphml">
<key id="g" for="node" yfiles.type="nodegraphics"/>
<graph edgedefault="directed">
<node id="a"><data key="g"><y:ShapeNode><y:Geometry x="0" y="0" width="200" height="40"/>
<y:NodeLabel fontSize="20">label</y:NodeLabel></y:ShapeNode></data></node>
<node id="b"><data key="g"><y:ShapeNode><y:Geometry x="300" y="100" width="60" height="40"/>
</y:ShapeNode></data></node>
</graph></graphml>)");
  file.close();
  ASSERT_FALSE(window->openFile(path).has_value());
  settle();
  const QPoint middle = view()->rect().center();
  x.moveTo(view(), middle);
  const auto notches = [&](unsigned int button, int count) {
    for (int i = 0; i < count; ++i)
      x.button(button, true), x.button(button, false);
    settle(200);
  };

  notches(5, 40);
  const QRectF small = drawingOnScreen(view());
  EXPECT_NEAR(std::max(small.width(), small.height()), 16, 0.5) << "a few pixels are kept";
  notches(4, 80);
  EXPECT_LE(camera().pixelsPerUnit(), 4.8 * 1.001);
  EXPECT_GT(camera().pixelsPerUnit(), 4.8 * 0.999) << "the wheel goes up to the limit";
  // The keys stop there too.
  x.type(XK_plus, {XK_Shift_L});
  settle();
  EXPECT_LE(camera().pixelsPerUnit(), 4.8 * 1.001);
  notches(5, 1);
  EXPECT_LT(camera().pixelsPerUnit(), 4.8 * 0.9) << "and back out";
}

TEST_F(NavigationInput, HomeOnAFramedViewGlidesNowhereAndAClickRightAfterEnters) {
  orv::QtGlSceneZoomAndPanAnimator::setStepInterval(40);
  x.click(view(), QPoint(8, 8));
  settle();
  const orv::node storage = metanodeLabelled(top(), "storage");
  for (XTestInput::Key fit : {XK_Home, XK_f}) {
    QSignalSpy frames(view(), &orv::GlMainWidget::viewDrawn);
    x.type(fit);
    settle(150);
    EXPECT_EQ(frames.count(), 0) << "the view is framed already: nothing moves";
  }
  x.type(XK_Home);
  x.click(view(), boxOnScreen(storage).center());
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == top()->getMetaGraph(storage); }, 3000))
      << "the click is not lost to an invisible glide";
}

TEST_F(NavigationInput, EachEscapePressedWhileALevelIsLeftLeavesOneMoreOnceItEnds) {
  enter("render");
  orv::Graph* render = shown();
  enter("render.core");
  enter("hash");
  orv::QtGlSceneZoomAndPanAnimator::setStepInterval(40);
  orv::Graph* hash = shown();
  x.type(XK_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown() != hash; }, 2000));
  // Within the leaving's glide of about a second.
  x.type(XK_Escape);
  x.type(XK_BackSpace);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == top(); }, 6000))
      << "two more levels left: " << shown()->getName();
  settle(1500);
  EXPECT_EQ(shown(), top());
  // An entering forgets what was kept.
  enter("render");
  ASSERT_EQ(shown(), render);
}

}  // namespace
