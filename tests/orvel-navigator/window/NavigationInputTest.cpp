/*
 * Exercises the viewer window as a whole on its demo graph and on small files: moving between
 * levels, panning and zooming, hovering, finding nodes, the tool bar, the help dock and the menus.
 * A typical test finds a metanode by its label, acts at its projected centre, lets the events
 * settle and then compares the level shown, the camera, a widget's text or grabbed pixels.
 * Counting drawn frames tells an animation from a jump. Calls to enter go one level down each, so
 * their order spells a path through the hierarchy, and labels must belong to the level shown at
 * that moment.
 */
#include "NavigationInput.h"
#include "window/FindPanel.h"
#include "window/HelpPanel.h"
#include "window/NavigatorWindow.h"
#include "window/PathBar.h"
#include "window/ViewOverlay.h"

#include <orvel/Camera.h>
#include <orvel/ColorProperty.h>
#include <orvel/GlGraphComposite.h>
#include <orvel/GlLayer.h>
#include <orvel/GlMainWidget.h>
#include <orvel/GlNode.h>
#include <orvel/Interactor.h>
#include <orvel/LayoutProperty.h>
#include <orvel/NodeLinkDiagramComponent.h>
#include <orvel/PluginLister.h>
#include <orvel/QtGlSceneZoomAndPanAnimator.h>
#include <orvel/StringProperty.h>
#include <orvel/TransitionInputGate.h>

#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST_F(NavigationInput, AClickGivesTheViewTheKeysArrowsPanAndPlusMinusZoom) {
  // Focus is taken away first, so that only the click can be what gives it back.
  view()->clearFocus();
  x.click(view(), QPoint(8, 8));
  settle();
  ASSERT_TRUE(view()->hasFocus());

  // A copy, because camera() refers to the live camera, which the keys are about to move.
  const orv::Coord centre = camera().getCenter();
  x.type(XK_Right);
  EXPECT_TRUE(QTest::qWaitFor([&] { return camera().getCenter().getX() > centre.getX(); }))
      << "Right moves the view right";
  const double zoom = camera().getZoomFactor();
  x.type(XK_KP_Add);
  EXPECT_TRUE(QTest::qWaitFor([&] { return camera().getZoomFactor() > zoom * 1.1; }));
  x.type(XK_minus);
  // Two steps out after one step in: the zoom must end below where it started, which a single step
  // that just undid the plus would not show.
  x.type(XK_minus);
  EXPECT_TRUE(QTest::qWaitFor([&] { return camera().getZoomFactor() < zoom; }));
}

TEST_F(NavigationInput, TabReachesTheViewFromTheFindBox) {
  x.type(XK_f, {XK_Control_L});
  settle();
  ASSERT_TRUE(window->findChild<QLineEdit*>("findBox")->hasFocus());
  // How many widgets lie between the find box and the view is left open: up to six presses are
  // made, stopping at the first that brings the focus to the view.
  for (int press = 0; press < 6 && !view()->hasFocus(); ++press) {
    x.type(XK_Tab);
    settle(30);
  }
  EXPECT_TRUE(view()->hasFocus());
}

TEST_F(NavigationInput, LeaveKeysGoUpOneLevelWithTheLeavingAnimation) {
  struct Case {
    const char* name;
    XTestInput::Key key;
    std::initializer_list<XTestInput::Key> held;
  };
  // Each pass begins at the outermost level, where the one before ended. It goes down two levels
  // and presses the key three times: up to storage, up to the top, and once more with nowhere left
  // to go.
  for (const Case& c : {Case{"Escape", XK_Escape, {}}, Case{"Backspace", XK_BackSpace, {}},
                        Case{"Alt+Left", XK_Left, {XK_Alt_L}}}) {
    SCOPED_TRACE(c.name);
    enter("storage");
    orv::Graph* storage = shown();
    enter("storage.core");
    // Only the first leaving is counted in frames; the two later presses check just the level
    // reached.
    const int frames = framesDrawnBy([&] { x.type(c.key, c.held); });
    EXPECT_EQ(shown(), storage);
    // The navigation's own leaving: a fade over all its steps, not a jump.
    EXPECT_GE(frames, 20);
    x.type(c.key, c.held);
    settle();
    EXPECT_EQ(shown(), top());
    x.type(c.key, c.held);
    settle();
    EXPECT_EQ(shown(), top()) << "the outermost level has nothing to leave";
  }
  // The metanodes left are opaque again, as after a Ctrl + click.
  auto* colors = root()->getProperty<orv::ColorProperty>("viewColor");
  EXPECT_EQ(colors->getNodeValue(metanodeLabelled(top(), "storage")).getA(), 255);
}

TEST_F(NavigationInput, HomeAndFFitTheLevelWithAnAnimation) {
  enter("render");
  // A copy of the camera as entering the level left it, which is the framing that both fit keys
  // must restore.
  const orv::Camera framed = camera();
  // The visible extent depends on the scene radius divided by the zoom, so the quotient is
  // compared rather than either value alone. With a radius of 100 now, the framed one may differ
  // by at most 1, and so may the centre on each axis.
  const double framedRadius = framed.getSceneRadius() / framed.getZoomFactor();
  auto isFramed = [&] {
    const double radius = camera().getSceneRadius() / camera().getZoomFactor();
    return std::abs(radius - framedRadius) <= radius * 0.01 &&
           std::abs(camera().getCenter().getX() - framed.getCenter().getX()) <= radius * 0.01 &&
           std::abs(camera().getCenter().getY() - framed.getCenter().getY()) <= radius * 0.01;
  };
  for (XTestInput::Key fit : {XK_Home, XK_f}) {
    x.type(XK_equal);
    x.type(XK_equal);
    x.type(XK_Up);
    // Up comes last: once the view has moved up, all three keys are handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera().getCenter() != framed.getCenter(); }));
    settle();
    // Makes sure the keys really spoiled the framing; otherwise the wait after the fit key would
    // succeed without any fit.
    ASSERT_FALSE(isFramed());
    QSignalSpy frames(view(), &orv::GlMainWidget::viewDrawn);
    x.type(fit);
    EXPECT_TRUE(QTest::qWaitFor(isFramed, 10000));
    // Keys made while the view glides are dropped: the next ones wait until no frame comes.
    for (int drawn = -1; drawn != frames.count();) {
      // The count starts at -1, which no number of frames equals, so at least one wait is made.
      // The loop ends once a whole 150 ms passes without a new frame.
      drawn = frames.count();
      settle(150);
    }
    EXPECT_GE(frames.count(), 20) << "an animation, not a jump";
  }
}

TEST_F(NavigationInput, EnterGoesInsideTheMetanodeUnderThePointerOnly) {
  // Gives the view the keys. From here on the pointer is only moved, never clicked, so a level can
  // change only through Return.
  x.click(view(), QPoint(8, 8));
  const orv::node plain = metanodeLabelled(top(), "main");
  x.moveTo(view(), boxOnScreen(plain).center());
  x.type(XK_Return);
  settle();
  EXPECT_EQ(shown(), top());
  EXPECT_TRUE(window->statusText().contains("Point at a metanode"));

  // The same key with the pointer over a metanode: the position of the pointer alone makes the
  // difference.
  const orv::node audio = metanodeLabelled(top(), "audio");
  x.moveTo(view(), boxOnScreen(audio).center());
  x.type(XK_Return);
  settle();
  EXPECT_EQ(shown(), top()->getMetaGraph(audio));
}

// Presses made while a transition animates are dropped, whenever they come: none is honoured,
// none is replayed afterwards, and the first press after the transition acts at once.
TEST_F(NavigationInput, PressesDuringATransitionAreDroppedAndNeverReplayed) {
  // Slows the animation down so that the presses scheduled below, from 50 to 850 ms, fall inside
  // it.
  orv::QtGlSceneZoomAndPanAnimator::setStepInterval(40);
  const orv::node storage = metanodeLabelled(top(), "storage");
  const orv::node render = metanodeLabelled(top(), "render");
  // Measured now, while the outermost level is still shown; during the transition the camera moves
  // and this box could no longer be found the same way.
  const QPoint renderCentre = boxOnScreen(render).center();
  QSignalSpy dropped(orv::TransitionInputGate::instance(), &orv::TransitionInputGate::inputDropped);
  std::vector<QTimer*> timers;
  auto at = [&](int milliseconds, std::function<void()> press) {
    // The timers start as they are made, so the moments count from the scheduling, slightly before
    // the click that begins the transition. Being children of the window, they are destroyed with
    // it.
    auto* timer = new QTimer(window.get());
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, press);
    timer->start(milliseconds);
    timers.push_back(timer);
  };
  // Into the entering animation of about a second: leaving clicks at several moments, a click
  // on another metanode, keys that leave and fit.
  for (int moment : {50, 120, 200, 300})
    at(moment, [&] { x.click(view(), QPoint(8, 8), 1, {XK_Control_L}); });
  at(450, [&] { x.click(view(), renderCentre); });
  at(600, [&] { x.click(view(), QPoint(8, 8), 3); });
  at(750, [&] { x.type(XK_Escape); });
  at(850, [&] { x.type(XK_Home); });

  x.click(view(), boxOnScreen(storage).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == top()->getMetaGraph(storage); }, 3000));
  // Long enough for any held press to have been replayed.
  settle(1500);
  EXPECT_EQ(shown(), top()->getMetaGraph(storage));
  // Four leaving clicks, the click on render, the click with button 3, Escape and Home make 4 + 4
  // = 8 presses, and each must be reported as dropped. More reports are accepted.
  EXPECT_GE(dropped.count(), 8);
  EXPECT_FALSE(orv::TransitionInputGate::isTransitionRunning());

  // The interval is put back first, so that the leaving below finishes within the short settle.
  // That click shows the gate has opened again.
  orv::QtGlSceneZoomAndPanAnimator::setStepInterval(0);
  x.click(view(), QPoint(8, 8), 1, {XK_Control_L});
  settle();
  EXPECT_EQ(shown(), top());
}

TEST_F(NavigationInput, PathLevelsAreButtonsThatLeaveLevelByLevel) {
  enter("ui");
  enter("ui.core");
  enter("util");
  // The outermost level plus the three entered give a path of four, and the buttons are numbered
  // from 0 at the outermost.
  const QStringList path = window->findChild<navigator::PathBar*>("pathBar")->path();
  ASSERT_EQ(path.size(), 4);
  auto* outermost = window->findChild<QToolButton*>("pathLevel0");
  ASSERT_NE(outermost, nullptr);
  EXPECT_EQ(outermost->text(), "demo");
  EXPECT_EQ(outermost->cursor().shape(), Qt::PointingHandCursor);

  // Hovering changes how the button looks.
  const QImage before = outermost->grab().toImage();
  // The pointer is moved by the X server, so the button gets a real hover; the image taken before
  // it serves as the comparison.
  x.moveTo(outermost, outermost->rect().center());
  settle(150);
  EXPECT_NE(outermost->grab().toImage(), before);

  std::vector<orv::Graph*> levelsShown;
  const auto connection =
      QObject::connect(window->view(), &orv::View::graphShown,
                       [&](orv::Graph* graph) { levelsShown.push_back(graph); });
  // From util the way up passes ui.core and ui before it reaches demo, so a single click has to
  // cause three leavings. At 20 frames or more for each, 60 are expected.
  const int frames = framesDrawnBy([&] { x.click(outermost, outermost->rect().center()); });
  EXPECT_EQ(shown(), top());
  EXPECT_EQ(window->pathText(), "demo");
  // Three leavings, each with its own animation.
  EXPECT_GE(frames, 3 * 20);
}

TEST_F(NavigationInput, HoverOutlinesTheMetanodeAndTheTooltipTellsItsContents) {
  const orv::node scripting = metanodeLabelled(top(), "scripting");
  const QRect box = boxOnScreen(scripting);
  // Taken before the pointer reaches the metanode, as the picture without an outline.
  const QImage plain = window->grab().toImage();
  x.moveTo(view(), box.center());
  settle(100);
  auto* overlay = window->findChild<navigator::ViewOverlay*>("viewOverlay");
  EXPECT_EQ(overlay->hovered(), scripting);
  // The outline is drawn just outside the box.
  const QPoint edge = view()->mapTo(window.get(), QPoint(box.center().x(), box.top() - 3));
  const QImage hovered = window->grab().toImage();
  EXPECT_NE(hovered.pixelColor(edge), plain.pixelColor(edge));
  // A changed pixel alone could have other causes, so the colour is checked as well: much red and
  // little blue.
  EXPECT_GT(hovered.pixelColor(edge).red(), 200);
  EXPECT_LT(hovered.pixelColor(edge).blue(), 120);

  // Qt shows a tooltip only after the pointer has rested for a while, so this waits instead of
  // checking at once.
  ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
  EXPECT_TRUE(QToolTip::text().contains("scripting"));
  EXPECT_TRUE(QToolTip::text().contains("nodes inside, in 3 levels"))
      << QToolTip::text().toStdString();

  // A plain node is not outlined but still has a tooltip, one that does not speak of a metanode.
  const orv::node settings = metanodeLabelled(top(), "settings");
  x.moveTo(view(), boxOnScreen(settings).center());
  settle(100);
  EXPECT_FALSE(overlay->hovered().isValid());
  // Waits for the text rather than for visibility, because the tooltip of the previous node may
  // still be up.
  ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::text().contains("settings"); }, 3000));
  EXPECT_FALSE(QToolTip::text().contains("metanode"));
}

TEST_F(NavigationInput, FindAndFlyGoesDownThreeLevelsAndRingsTheNode) {
  // Starts in a branch that does not hold the node sought, so the flight has to leave storage
  // before it goes down through render and render.core to hash.
  enter("storage");
  x.type(XK_f, {XK_Control_L});
  settle();
  auto* box = window->findChild<QLineEdit*>("findBox");
  ASSERT_TRUE(box->hasFocus());
  x.typeText("hash2");
  settle();
  auto* hits = window->findChild<QListWidget*>("findHits");
  ASSERT_EQ(hits->count(), 1);
  const QString sep = navigator::PathBar::separator;
  // A hit shows the node's label followed by the path of the level holding it, which tells apart
  // nodes with equal labels.
  EXPECT_EQ(hits->item(0)->text().toStdString(),
            ("hash2    \u2014  demo" + sep + "render" + sep + "render.core" + sep + "hash")
                .toStdString());

  x.type(XK_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->pathText().endsWith("hash"); }, 5000));
  settle(200);
  EXPECT_EQ(window->pathText(), "demo" + sep + "render" + sep + "render.core" + sep + "hash");
  const orv::node found = metanodeLabelled(shown(), "hash2");
  auto* overlay = window->findChild<navigator::ViewOverlay*>("viewOverlay");
  EXPECT_EQ(overlay->found(), found);
  // The focus has to leave the find box, or the next navigation keys would be typed into it.
  EXPECT_TRUE(view()->hasFocus());
  // A red ring around the node, on the screen.
  const QRect nodeBox = boxOnScreen(found);
  const QImage frame = window->grab().toImage();
  int ringPixels = 0;
  // The ring lies outside the node's box, so 40 pixels around it are searched too. Cutting the
  // area to the view keeps other widgets' pixels out of the count.
  const QRect around = nodeBox.adjusted(-40, -40, 40, 40).intersected(view()->rect());
  for (int y = around.top(); y <= around.bottom(); ++y)
    for (int xp = around.left(); xp <= around.right(); ++xp) {
      // The frame was grabbed from the whole window, so view positions are mapped into it first.
      const QColor c = frame.pixelColor(view()->mapTo(window.get(), QPoint(xp, y)));
      // The comparison adds 1 for a pixel with strong red and weak green and blue, and 0
      // otherwise.
      ringPixels += c.red() > 180 && c.green() < 80 && c.blue() < 110;
    }
  EXPECT_GT(ringPixels, 40);

  // Back up and into another branch: leaving to the common level first.
  x.type(XK_f, {XK_Control_L});
  settle();
  // This gives the expected hit only if the typing replaces the earlier hash2 in the box.
  x.typeText("storage.cache");
  settle();
  ASSERT_GE(hits->count(), 1);
  EXPECT_TRUE(hits->item(0)->text().startsWith("storage.cache"));
  x.type(XK_Return);
  // The flight ends at the level that contains the node, not inside the node, so the path stops at
  // storage although storage.cache was chosen.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return window->pathText() == "demo" + sep + "storage"; }, 5000));
}

TEST_F(NavigationInput, ResizingRefitsAnInnerLevelUntilTheUserMovesIt) {
  enter("scripting");
  // Much wider than high, so a framing kept from the old size would be likely to cut nodes off.
  // Nothing has moved the view since the level was entered.
  window->resize(1100, 300);
  settle(200);
  const QRect area = view()->rect();
  // Two pixels beyond each edge are allowed, since boxOnScreen rounds the corners to whole pixels.
  for (orv::node n : shown()->nodes())
    EXPECT_TRUE(area.adjusted(-2, -2, 2, 2).contains(boxOnScreen(n)))
        << "a node is cut off: " << boxOnScreen(n).x() << "," << boxOnScreen(n).y();

  // The click gives the view the keys, and the zoom step then counts as the user's own movement,
  // after which resizing must leave the camera alone.
  x.click(view(), QPoint(8, 8));
  x.type(XK_equal);
  settle();
  const double zoom = camera().getZoomFactor();
  window->resize(900, 700);
  settle(200);
  EXPECT_DOUBLE_EQ(camera().getZoomFactor(), zoom) << "the user's zoom is kept";
}

TEST_F(NavigationInput, TheLevelStatusAndTheLastMessageSurviveTheMenus) {
  enter("network");
  auto* status = window->findChild<QLabel*>("levelStatus");
  const QString text = status->text();
  // The outermost level counts as level 1, so one entered from it is level 2.
  EXPECT_TRUE(text.startsWith("Level 2: network")) << text.toStdString();
  EXPECT_TRUE(text.contains("8 nodes (5 metanodes)")) << text.toStdString();
  // A message, which stays until the next one.
  x.click(view(), QPoint(4, 4));
  // With the pointer over an empty corner, Return enters nothing and leaves a message instead,
  // which is the one that has to last.
  x.type(XK_Return);
  settle();
  auto* message = window->findChild<QLabel*>("statusMessage");
  const QString said = message->text();
  ASSERT_TRUE(said.startsWith("Point at a metanode")) << said.toStdString();

  QMenuBar* bar = window->menuBar();
  QAction* fileMenu = bar->actions().front();
  x.click(bar, bar->actionGeometry(fileMenu).center());
  settle(150);
  // Passing over menu entries makes Qt send status tips, which a QStatusBar shows as temporary
  // messages in place of its ordinary widgets. Both labels must be visible with their old texts
  // afterwards.
  x.moveTo(bar, bar->actionGeometry(fileMenu).center() + QPoint(0, 40));
  settle(100);
  x.type(XK_Escape);
  settle(100);
  EXPECT_TRUE(status->isVisible());
  EXPECT_EQ(status->text(), text);
  EXPECT_TRUE(message->isVisible());
  EXPECT_EQ(message->text(), said);
  settle(5000);
  EXPECT_EQ(message->text(), said) << "no time limit";
}

TEST_F(NavigationInput, AShortWindowScrollsItsHelpInsteadOfKeepingItsHeight) {
  // A window cannot be made smaller than its layout's minimum. If the full height of the help
  // counted towards it, the resize to 320 below would not take effect.
  EXPECT_LT(window->minimumSizeHint().height(), 320);
  window->resize(1100, 320);
  settle(300);
  EXPECT_LE(window->height(), 320);
  auto* help = window->findChild<navigator::HelpPanel*>("helpPanel");
  // A scroll range above zero means the text is taller than the area showing it.
  EXPECT_GT(help->verticalScrollBar()->maximum(), 0) << "the help scrolls";
  // Nothing of it reaches over the status bar.
  const QRect helpArea(help->mapTo(window.get(), QPoint(0, 0)), help->size());
  // Both sides are in the window's coordinates: the help sits deeper in the widget tree and is
  // mapped, while the status bar's geometry is already relative to the window.
  EXPECT_LE(helpArea.bottom(), window->statusBar()->geometry().top());
}

}  // namespace

namespace {

TEST_F(NavigationInput, TheToolBarOffersEveryInteractorAndShowsTheHelpOfTheOneChosen) {
  auto* toolBar = window->findChild<QToolBar*>("toolBar");
  ASSERT_NE(toolBar, nullptr);
  QStringList names;
  for (QAction* action : toolBar->actions()) {
    names << action->text();
    EXPECT_EQ(action->toolTip(), action->text());
    EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
  }
  // The interactors' own texts, "MetaNodeNavigation" and "Node properties", as read.
  EXPECT_EQ(names, QStringList({"Meta node navigation", "Node properties"}));
  // The navigation is the first action and is active from the start; the node properties are the
  // second. Other tests rely on this order when they pick a button by index.
  EXPECT_TRUE(toolBar->actions()[0]->isChecked());
  auto* help = window->findChild<navigator::HelpPanel*>("helpPanel");
  EXPECT_TRUE(static_cast<QLabel*>(help->interactorHelp())->text().contains("Ctrl + Mouse left"));

  enter("audio");
  // The tool bar makes a button for each action; a real click needs that widget, not the action.
  QWidget* propertiesButton = toolBar->widgetForAction(toolBar->actions()[1]);
  x.click(propertiesButton, propertiesButton->rect().center());
  settle();
  EXPECT_EQ(window->activeInteractor()->name(), "NodePropertiesInteractor");
  auto* propertiesHelp = static_cast<QLabel*>(help->interactorHelp());
  EXPECT_TRUE(propertiesHelp->text().contains("Node properties"));

  // A click on a metanode now lists its properties instead of entering it.
  orv::Graph* audio = shown();
  const orv::node module = metanodeLabelled(audio, "audio.codec");
  x.click(view(), boxOnScreen(module).center());
  settle();
  EXPECT_EQ(shown(), audio);
  // The help label is asked for again, so the check does not depend on the one held from before
  // the click.
  const QString listed = static_cast<QLabel*>(help->interactorHelp())->text();
  EXPECT_TRUE(listed.contains("<b>viewLabel</b></td><td>audio.codec</td>")) << listed.toStdString();

  // The keys that leave go through the navigation, which is chosen again.
  x.click(view(), QPoint(8, 8));
  // One key does two things here: it leaves audio and makes the navigation the active interactor
  // again.
  x.type(XK_Escape);
  settle();
  EXPECT_EQ(window->activeInteractor()->name(), "MetaNodeNavigationInteractor");
  EXPECT_TRUE(toolBar->actions()[0]->isChecked());
  EXPECT_EQ(shown(), top());
}

// A drawing with coordinates beyond float can have the pointer reported anywhere: the window's
// hover, the navigation and the node properties take such a position for no pixel, as if the
// pointer were over nothing (the sanitizer build stops at a conversion or pixel arithmetic
// that overflows).
TEST_F(NavigationInput, PointerPositionsBeyondAnyScreenPointAtNothingInEveryHandler) {
  const double infinity = std::numeric_limits<double>::infinity();
  // Infinite, undefined and finite positions that do not fit an int. The last is the closest miss:
  // the smallest 32-bit value is -2147483648, and -2147483649 lies one below it.
  const QPointF beyondAnyScreen[] = {QPointF(infinity, 10), QPointF(10, -infinity),
                                     QPointF(std::numeric_limits<double>::quiet_NaN(), 0),
                                     QPointF(1e300, 1e300), QPointF(-2147483649.0, 0)};
  // Sent straight to the view, since the X server could not report such positions. sendEvent
  // returns after the event is handled, so hover and cursor can be checked without settling.
  const auto send = [this](QEvent::Type type, const QPointF& position) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, position, position, button, button, Qt::NoModifier);
    QApplication::sendEvent(view(), &event);
  };
  const orv::node scripting = metanodeLabelled(top(), "scripting");
  const QPointF onScripting = QRectF(boxOnScreen(scripting)).center();
  auto* overlay = window->findChild<navigator::ViewOverlay*>("viewOverlay");
  for (const QPointF& position : beyondAnyScreen) {
    SCOPED_TRACE(testing::Message() << "navigation at " << position.x() << ", " << position.y());
    // Hovering the metanode first makes the next check meaningful: the far position has to clear a
    // hover that was really there.
    send(QEvent::MouseMove, onScripting);
    ASSERT_EQ(overlay->hovered(), scripting);
    send(QEvent::MouseMove, position);
    EXPECT_FALSE(overlay->hovered().isValid());
    send(QEvent::MouseButtonPress, position);
    send(QEvent::MouseButtonRelease, position);
    settle();
    // A press and release at such a position must not enter the metanode hovered just before.
    EXPECT_EQ(shown(), top());
  }

  auto* toolBar = window->findChild<QToolBar*>("toolBar");
  QWidget* propertiesButton = toolBar->widgetForAction(toolBar->actions()[1]);
  x.click(propertiesButton, propertiesButton->rect().center());
  settle();
  ASSERT_EQ(window->activeInteractor()->name(), "NodePropertiesInteractor");
  auto* help = window->findChild<navigator::HelpPanel*>("helpPanel");
  // Reads the label anew on each call, so it tells what the help lists at that moment.
  const auto listsProperties = [help] {
    return static_cast<QLabel*>(help->interactorHelp())->text().contains("<b>viewLabel</b>");
  };
  for (const QPointF& position : beyondAnyScreen) {
    SCOPED_TRACE(testing::Message() << "properties at " << position.x() << ", " << position.y());
    // Each round first fills the list by a click on the metanode, so that the click far away has
    // something to clear.
    send(QEvent::MouseButtonPress, onScripting);
    send(QEvent::MouseButtonRelease, onScripting);
    ASSERT_TRUE(listsProperties());
    send(QEvent::MouseMove, onScripting);
    ASSERT_EQ(view()->cursor().shape(), Qt::PointingHandCursor);
    send(QEvent::MouseMove, position);
    EXPECT_EQ(view()->cursor().shape(), Qt::ArrowCursor);
    send(QEvent::MouseButtonPress, position);
    send(QEvent::MouseButtonRelease, position);
    EXPECT_FALSE(listsProperties());
  }
  // With the properties interactor active, none of the clicks on the metanode may have entered it
  // either.
  EXPECT_EQ(shown(), top());
}

TEST_F(NavigationInput, TheHelpDockCanBeNarrowedAndHiddenAndKeepsBothHelps) {
  auto* dock = window->findChild<QDockWidget*>("helpDock");
  auto* help = window->findChild<navigator::HelpPanel*>("helpPanel");
  ASSERT_NE(dock, nullptr);
  // Remembered for the end of the test, where hiding the dock must make the view wider than this.
  const int viewWidth = view()->width();
  // Multiplied before dividing, so the whole-number division loses less than a pixel: a window
  // 1000 wide asks for more than 666.
  EXPECT_GT(viewWidth, window->width() * 2 / 3) << "the view is the largest part";
  const QString pluginText = static_cast<QLabel*>(help->interactorHelp())->text();
  EXPECT_EQ(pluginText,
            "<h3>Meta nodes navigation interactor</h3>Interactor to navigate on a meta node "
            "hierarchy<br><br><b>Mouse left</b> go inside a metanode<br><b>Ctrl + Mouse "
            "left</b> go outside a metanode");
  for (const char* line : {"Wheel", "Arrow keys", "Escape", "Home", "Ctrl + F", "Path", "Right"})
    EXPECT_TRUE(help->viewerHelp()->text().contains(line)) << line;

  window->resizeDocks({dock}, {130}, Qt::Horizontal);
  // Narrow, every line of both texts still has its room: the texts do not overlap. The labels
  // take their heights for the new width over several layout passes, which a loaded machine
  // can spread over more than a few milliseconds.
  QWidget* pluginLabel = help->interactorHelp();
  // A label that wraps its text needs more height as it gets narrower, so its height is held
  // against what its present width calls for, and its lower edge against the top of the viewer's
  // help.
  const auto laidOut = [&] {
    return dock->width() <= 150 &&
           pluginLabel->height() >= pluginLabel->heightForWidth(pluginLabel->width()) &&
           pluginLabel->geometry().bottom() <= help->viewerHelp()->geometry().top();
  };
  EXPECT_TRUE(QTest::qWaitFor(laidOut, 5000)) << "the dock did not settle within 5 s";
  // The same three conditions one by one, so that a failure tells which of them was not met.
  EXPECT_LE(dock->width(), 150);
  EXPECT_GE(pluginLabel->height(), pluginLabel->heightForWidth(pluginLabel->width()));
  EXPECT_LE(pluginLabel->geometry().bottom(), help->viewerHelp()->geometry().top());

  QAction* toggle = dock->toggleViewAction();
  // Triggering the dock's own action hides it as choosing it from a menu would.
  toggle->trigger();
  settle(100);
  EXPECT_FALSE(dock->isVisible());
  EXPECT_GT(view()->width(), viewWidth);
}

TEST_F(NavigationInput, AnEmptyMetanodeSaysSoOnceEntered) {
  QTemporaryDir folder;
  // The node box contains a graph element without nodes, which makes it a metanode with nothing
  // inside; other is a plain node.
  const QString path = folder.filePath("empty.graphml");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      R"(<graphml><key id="x" for="node" attr.name="x"/><key id="y" for="node" attr.name="y"/>
<key id="w" for="node" attr.name="width"/><key id="h" for="node" attr.name="height"/>
<graph edgedefault="directed">
<node id="box"><data key="x">0</data><data key="y">0</data><data key="w">60</data><data key="h">40</data><graph/></node>
<node id="other"><data key="x">100</data><data key="y">0</data></node>
</graph></graphml>)");
  file.close();
  // openFile returns a text only when the opening did not succeed, so no value means the file is
  // now shown.
  ASSERT_FALSE(window->openFile(path).has_value());
  settle();
  auto* overlay = window->findChild<navigator::ViewOverlay*>("viewOverlay");
  // The outer level has nodes, so nothing is said until the empty one is entered.
  EXPECT_TRUE(overlay->message().isEmpty());
  enter("box");
  EXPECT_EQ(shown()->numberOfNodes(), 0u);
  EXPECT_EQ(overlay->message(), "This metanode is empty.");
  // The words are drawn in the middle of the view.
  const QImage frame = window->grab().toImage();
  // A strip of 300 by 30 pixels around the centre of the view, found by going back half its size
  // from the centre.
  const QRect middle(view()->mapTo(window.get(), view()->rect().center() - QPoint(150, 15)),
                     QSize(300, 30));
  int dark = 0;
  for (int yp = middle.top(); yp <= middle.bottom(); ++yp)
    for (int xp = middle.left(); xp <= middle.right(); ++xp)
      dark += frame.pixelColor(xp, yp).lightness() < 160;
  // The level has no nodes to draw, so this many darker pixels in the strip stand for the words.
  EXPECT_GT(dark, 100);
  x.type(XK_Escape);
  settle();
  EXPECT_TRUE(overlay->message().isEmpty());
}

TEST_F(NavigationInput, OpenedFilesAreOfferedInTheRecentMenuNewestFirst) {
  const char* data = std::getenv("ORVEL_TEST_DATA");
  // The variable has to name the folder with the sample files; without it the test ends here.
  ASSERT_NE(data, nullptr);
  const QString city = QString(data) + "/city-transport.graphml";
  const QString pipeline = QString(data) + "/build-pipeline.dot";
  // Opened in this order, the city file is the newest and has to come first in the menu.
  ASSERT_FALSE(window->openFile(pipeline).has_value());
  ASSERT_FALSE(window->openFile(city).has_value());
  auto* recent = window->findChild<QMenu*>("recentMenu");
  ASSERT_NE(recent, nullptr);
  // At least two, not exactly two: the settings folder is shared by the suite, so files opened by
  // earlier tests may be listed as well.
  ASSERT_GE(recent->actions().size(), 2);
  EXPECT_TRUE(recent->actions()[0]->text().contains("city-transport.graphml"));
  EXPECT_TRUE(recent->actions()[1]->text().contains("build-pipeline.dot"));

  // Opening the second entry again must move it to the front.
  recent->actions()[1]->trigger();
  // The file name is 18 characters long, so only the start of the path text is compared.
  EXPECT_EQ(window->pathText().left(18), "build-pipeline.dot");
  EXPECT_TRUE(recent->actions()[0]->text().contains("build-pipeline.dot"));
}

}  // namespace
