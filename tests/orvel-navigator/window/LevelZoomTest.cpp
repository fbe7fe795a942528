// Zooming through the levels with the wheel, turned through the X server as a user turns it.
#include "NavigationInput.h"
#include "ScreenRecording.h"
#include "window/PathBar.h"

#include <MetaNodeNavigationInteractor/MetaNodeNavigationInteractor.h>
#include <orvel/ColorProperty.h>
#include <orvel/InteractorComposite.h>
#include <orvel/TransitionInputGate.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <vector>

namespace {

double spanOf(const orv::Camera& camera) {
  return camera.getSceneRadius() / camera.getZoomFactor();
}

class LevelZoom : public NavigationInput {
 protected:
  void SetUp() override {
    // Each test starts with zooming through the levels on, as a first run does.
    QSettings().remove("zoomThroughLevels");
    NavigationInput::SetUp();
  }

  const MetaNodeNavigationInteractorComponent* navigation() const {
    auto* composite = dynamic_cast<orv::InteractorComposite*>(window->activeInteractor());
    return composite ? static_cast<const MetaNodeNavigationInteractorComponent*>(
                           composite->components().at(1))
                     : nullptr;
  }

  // Turns the wheel a notch at a time over point, until done() holds or notches were turned;
  // the number turned.
  int wheelUntil(const QPoint& point, int direction, const std::function<bool()>& done,
                 int notches = 40) {
    x.moveTo(view(), point);
    settle(30);
    for (int turned = 0; turned < notches; ++turned) {
      if (done())
        return turned;
      x.wheel(direction);
      settle(40);
    }
    return notches;
  }

  // Wheels in over the named metanode of the level shown until the view shows its level.
  void wheelInto(const std::string& label) {
    orv::Graph* level = shown();
    const orv::node metanode = metanodeLabelled(level, label);
    orv::Graph* inside = level->getMetaGraph(metanode);
    wheelUntil(boxOnScreen(metanode).center(), 1, [&] { return shown() == inside; });
    ASSERT_EQ(shown(), inside) << "the wheel over " << label << " did not enter it";
    settle(100);
  }

  // Wheels out until the view shows another level; false when it stays.
  bool wheelOutOfLevel(int notches = 40) {
    orv::Graph* level = shown();
    wheelUntil(
        view()->mapFromGlobal(QCursor::pos()), -1, [&] { return shown() != level; }, notches);
    settle(100);
    return shown() != level;
  }

  std::map<unsigned int, orv::Color> colours() const {
    std::map<unsigned int, orv::Color> all;
    auto* property = root()->getProperty<orv::ColorProperty>("viewColor");
    for (orv::node n : root()->nodes())
      all[n.id] = property->getNodeValue(n);
    return all;
  }
};

TEST_F(LevelZoom, TheWheelGoesDownTwoLevelsAndBackOutWithoutAJump) {
  // The glides at the pace a user sees them.
  orv::QtGlSceneZoomAndPanAnimator::setStepInterval(40);
  window->resize(1000, 760);
  settle(200);
  const auto before = colours();
  ScreenRecording recording(*window);
  // Leaving shows the outer level without announcing it; the path follows every frame.
  std::vector<orv::Graph*> levelsShown;
  QObject::connect(window.get(), &NavigatorWindow::pathChanged, window.get(),
                   [&] { levelsShown.push_back(shown()); });

  // The keys reach the view once it has been clicked.
  x.click(view(), QPoint(6, 6));
  wheelInto("storage");
  orv::Graph* storage = shown();
  EXPECT_TRUE(window->windowTitle().startsWith("demo / storage"))
      << window->windowTitle().toStdString();
  EXPECT_EQ(window->statusText(), "Zoomed into storage");
  EXPECT_EQ(window->findChild<navigator::PathBar*>("pathBar")->path(),
            QStringList({"demo", "storage"}));
  // The - key zooms out as the wheel does.
  x.type(XK_minus);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == top(); }, 3000));
  settle(100);
  wheelInto("storage");
  wheelInto("storage.core");
  orv::Graph* core = shown();
  EXPECT_EQ(navigation()->getGraphHierarchy(), (std::vector<orv::Graph*>{top(), storage}));

  // A few notches in on a class: the view zooms and stays on its level.
  const double classSpan = spanOf(camera());
  wheelUntil(
      boxOnScreen(metanodeLabelled(core, "Manager")).center(), 1, [] { return false; }, 3);
  EXPECT_EQ(shown(), core);
  EXPECT_LT(spanOf(camera()), classSpan / 1.5);

  ASSERT_TRUE(wheelOutOfLevel());
  EXPECT_EQ(shown(), storage);
  EXPECT_EQ(window->statusText(), "Zoomed out of storage.core to storage");
  ASSERT_TRUE(wheelOutOfLevel());
  EXPECT_EQ(shown(), top());
  EXPECT_EQ(window->pathText(), "demo");
  EXPECT_TRUE(navigation()->getGraphHierarchy().empty());

  // At the outermost level the wheel out only zooms out.
  const double topSpan = spanOf(camera());
  EXPECT_FALSE(wheelOutOfLevel(3));
  EXPECT_GT(spanOf(camera()), topSpan * 1.5);
  recording.stop();

  EXPECT_EQ(levelsShown, (std::vector<orv::Graph*>{storage, top(), storage, core, storage, top()}));
  EXPECT_EQ(colours(), before) << "every colour, alpha included, is back";
  const auto switches = recording.switches();
  ASSERT_EQ(switches.size(), 6u);
  for (const auto& change : switches) {
    std::printf("wheel %s -> %s: %.3f %% of the pixels change on the screen\n",
                change.from->getName().c_str(), change.to->getName().c_str(), 100 * change.share);
    EXPECT_LE(change.share, 0.001) << change.from->getName() << " -> " << change.to->getName();
  }
}

TEST_F(LevelZoom, TheToggleKeepsTheWheelInTheLevelAndIsRemembered) {
  auto* action = window->findChild<QAction*>("zoomThroughLevelsAction");
  ASSERT_NE(action, nullptr);
  EXPECT_TRUE(action->isChecked()) << "on by default";
  auto* box = window->findChild<QCheckBox*>("zoomThroughLevelsActionBox");
  ASSERT_NE(box, nullptr);
  x.click(box, box->rect().center());
  settle();
  EXPECT_FALSE(action->isChecked());
  EXPECT_FALSE(QSettings().value("zoomThroughLevels").toBool());

  const orv::node storage = metanodeLabelled(top(), "storage");
  const orv::BoundingBox drawn =
      orv::GlNode(storage.id)
          .getBoundingBox(view()->getScene()->getGlGraphComposite()->getInputData());
  wheelUntil(
      boxOnScreen(storage).center(), 1, [] { return false; }, 20);
  EXPECT_EQ(shown(), top());
  // Past the zoom at which the metanode fills the view, where zooming through would enter it.
  EXPECT_LT(spanOf(camera()), std::min(drawn[1][0] - drawn[0][0], drawn[1][1] - drawn[0][1]))
      << "the wheel zoomed in on the level shown";
  x.type(XK_Home);
  settle(200);

  // The next run starts with it off; the View menu turns it on again.
  window = std::make_unique<NavigatorWindow>();
  window->showDemo();
  auto* again = window->findChild<QAction*>("zoomThroughLevelsAction");
  EXPECT_FALSE(again->isChecked());
  EXPECT_FALSE(window->findChild<QCheckBox*>("zoomThroughLevelsActionBox")->isChecked());
  again->trigger();
  EXPECT_TRUE(window->findChild<QCheckBox*>("zoomThroughLevelsActionBox")->isChecked());
  EXPECT_TRUE(QSettings().value("zoomThroughLevels").toBool());
}

// A touchpad pinch zooms through the levels as the wheel does.
TEST_F(LevelZoom, APinchGoesInAndOutOfALevel) {
  const orv::node storage = metanodeLabelled(top(), "storage");
  orv::Graph* inside = top()->getMetaGraph(storage);
  const QPointF point = QRectF(boxOnScreen(storage)).center();
  const auto pinch = [&](Qt::NativeGestureType type, double value) {
    QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, point, point,
                              view()->mapToGlobal(point), value, QPointF());
    QApplication::sendEvent(view(), &event);
  };
  pinch(Qt::BeginNativeGesture, 0);
  for (int step = 0; step < 40 && shown() != inside; ++step)
    pinch(Qt::ZoomNativeGesture, 0.25);
  EXPECT_EQ(shown(), inside);
  for (int step = 0; step < 40 && shown() != top(); ++step)
    pinch(Qt::ZoomNativeGesture, -0.2);
  pinch(Qt::EndNativeGesture, 0);
  EXPECT_EQ(shown(), top());
  EXPECT_TRUE(navigation()->getGraphHierarchy().empty());
}

// The wheel turned while a glide runs is kept: once the level is entered, the view zooms on by
// what it asked for, in steps of a notch at most, and no more level is entered for it.
TEST_F(LevelZoom, NotchesTurnedDuringAGlideZoomOnOnceItEnds) {
  orv::QtGlSceneZoomAndPanAnimator::setStepInterval(40);
  const orv::node storage = metanodeLabelled(top(), "storage");
  orv::Graph* inside = top()->getMetaGraph(storage);
  bool turned = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!turned && orv::TransitionInputGate::isTransitionRunning()) {
      turned = true;
      x.wheel(3);
    }
  });
  watch.start(5);
  std::vector<double> spans;
  QObject::connect(view(), &orv::GlMainWidget::viewDrawn, view(), [&] {
    if (shown() == inside)
      spans.push_back(spanOf(camera()));
  });
  wheelUntil(boxOnScreen(storage).center(), 1, [&] { return shown() == inside; });
  settle(600);
  watch.stop();
  ASSERT_TRUE(turned);
  ASSERT_EQ(shown(), inside);
  ASSERT_FALSE(spans.empty());
  // The level as entered is framed whole; the zoom left of the notch that entered it is less
  // than a notch, and the three notches follow.
  const double zoomed = spans.front() / spans.back();
  EXPECT_GE(zoomed, 1.2 * 1.2 * 1.2 * 0.999);
  EXPECT_LT(zoomed, 1.2 * 1.2 * 1.2 * 1.2);
  for (std::size_t i = 1; i < spans.size(); ++i)
    EXPECT_LE(spans[i - 1] / spans[i], 1.2 * 1.001)
        << "frame " << i << " zooms by more than a notch";
}

// Random walks of the wheel (in over metanodes, out of levels, in over plain nodes, with pans
// and Ctrl + clicks between): after every move the navigation's history is the walk's, the view
// shows the level the walk is on and every node keeps its colour, alpha included.
TEST_F(LevelZoom, RandomWheelWalksKeepTheHistoryAndEveryColourExact) {
  const auto original = colours();
  for (const unsigned int seed : {5u, 77u, 2027u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::vector<orv::Graph*> walk;
    orv::Graph* expected = top();
    // The keys reach the view once it has been clicked.
    x.click(view(), QPoint(6, 6));
    for (int step = 0; step < 14; ++step) {
      SCOPED_TRACE(testing::Message() << "step " << step);
      orv::Graph* level = shown();
      std::vector<orv::node> metanodes;
      std::vector<orv::node> plainNodes;
      for (orv::node n : level->nodes())
        if (view()->rect().adjusted(10, 10, -10, -10).contains(boxOnScreen(n).center()))
          (level->hasMetaGraph(n) ? metanodes : plainNodes).push_back(n);
      const auto pick = [&](const std::vector<orv::node>& nodes) {
        return nodes[std::uniform_int_distribution<std::size_t>(0, nodes.size() - 1)(random)];
      };
      const int action = std::uniform_int_distribution<int>(0, 9)(random);
      if (action < 4 && !metanodes.empty()) {
        const orv::node metanode = pick(metanodes);
        orv::Graph* inside = level->getMetaGraph(metanode);
        wheelUntil(boxOnScreen(metanode).center(), 1, [&] { return shown() == inside; });
        walk.push_back(level);
        expected = inside;
      } else if (action < 5 && !plainNodes.empty()) {
        wheelUntil(
            boxOnScreen(pick(plainNodes)).center(), 1, [] { return false; }, 3);
      } else if (action < 6) {
        x.type(std::uniform_int_distribution<int>(0, 1)(random) ? XK_Right : XK_Up);
      } else if (action < 7) {
        x.click(view(), QPoint(6, 6), 1, {XK_Control_L});
        if (!walk.empty()) {
          expected = walk.back();
          walk.pop_back();
        }
      } else if (walk.empty()) {
        EXPECT_FALSE(wheelOutOfLevel(2)) << "the outermost level only zooms out";
      } else {
        EXPECT_TRUE(wheelOutOfLevel());
        expected = walk.back();
        walk.pop_back();
      }
      settle();
      ASSERT_EQ(shown(), expected);
      ASSERT_EQ(navigation()->getGraphHierarchy(), walk);
      ASSERT_EQ(navigation()->getNodeHierarchy().size(), walk.size());
      ASSERT_EQ(navigation()->getCameraHierarchy().size(), walk.size());
      ASSERT_EQ(colours(), original);
    }
    while (!walk.empty()) {
      ASSERT_TRUE(wheelOutOfLevel());
      walk.pop_back();
    }
    ASSERT_EQ(shown(), top());
    x.type(XK_Home);
    settle(100);
  }
}

// A wheel turned steadily, as a user's, from the outermost level down to the fourth and back
// out, the pointer moved at each level over the metanode to go into next: every switch of level
// on the screen changes at most 0.1 % of the pixels, and frames follow each other without a
// pause, the notches turned during the glides included.
TEST_F(LevelZoom, ASteadyWheelToTheFourthLevelAndBackNeitherJumpsNorPauses) {
  orv::QtGlSceneZoomAndPanAnimator::setStepInterval(40);
  window->resize(1000, 760);
  settle(200);
  const std::vector<std::string> path = {"storage", "storage.core", "detail"};
  constexpr int notchInterval = 50;

  // One run that grabs the screen at every frame, one that only times the frames (a grab takes
  // long enough to distort the time between frames).
  for (const bool grabbing : {true, false}) {
    SCOPED_TRACE(grabbing ? "screen" : "timing");
    ASSERT_EQ(shown(), top());
    x.moveTo(view(), boxOnScreen(metanodeLabelled(top(), path[0])).center());
    settle(100);
    std::unique_ptr<ScreenRecording> recording;
    if (grabbing)
      recording = std::make_unique<ScreenRecording>(*window);
    QElapsedTimer clock;
    std::vector<qint64> frameTimes;
    std::vector<orv::Graph*> frameLevels;
    const auto timing = QObject::connect(view(), &QOpenGLWidget::frameSwapped, view(), [&] {
      frameTimes.push_back(clock.elapsed());
      frameLevels.push_back(shown());
    });
    int deepest = 1;
    int direction = 1;
    int notchesLeft = -1;
    // Moves the pointer over the metanode of the path in the level shown, at depth level, when it
    // is not there; true when it moved.
    const auto aim = [&](int level) {
      if (level > static_cast<int>(path.size()))
        return false;
      const QRect target =
          boxOnScreen(metanodeLabelled(shown(), path[static_cast<std::size_t>(level - 1)]))
              .intersected(view()->rect().adjusted(4, 4, -4, -4));
      if (target.isEmpty() || target.contains(view()->mapFromGlobal(QCursor::pos())))
        return false;
      x.moveTo(view(), target.center());
      return true;
    };
    // As soon as a level shows, the pointer goes over the next metanode.
    const auto following =
        QObject::connect(window->view(), &orv::View::graphShown, window.get(), [&] {
          if (direction > 0)
            aim(static_cast<int>(
                window->hierarchy()->chainTo(window->hierarchy()->levelOf(shown())).size()));
        });
    QTimer wheel;
    QObject::connect(&wheel, &QTimer::timeout, [&] {
      const int level = static_cast<int>(
          window->hierarchy()->chainTo(window->hierarchy()->levelOf(shown())).size());
      deepest = std::max(deepest, level);
      // Four notches inside the fourth level, then out; four out at the outermost level.
      if (direction > 0 && level == 4 && notchesLeft < 0)
        notchesLeft = 4;
      if (direction < 0 && level == 1 && notchesLeft < 0)
        notchesLeft = 4;
      if (notchesLeft == 0) {
        notchesLeft = -1;
        if (direction > 0) {
          direction = -1;
        } else {
          wheel.stop();
          return;
        }
      }
      if (notchesLeft > 0)
        --notchesLeft;
      // On the way in the user keeps the pointer on the metanode to go into next, and brings
      // it back there before the next notch when the zoom has taken it off.
      if (direction > 0 && aim(level))
        return;
      x.wheel(direction);
    });
    clock.start();
    wheel.start(notchInterval);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wheel.isActive(); }, 60000));
    settle(500);
    QObject::disconnect(timing);
    QObject::disconnect(following);
    EXPECT_EQ(shown(), top());
    EXPECT_EQ(deepest, 4);

    if (grabbing) {
      recording->stop();
      const auto switches = recording->switches();
      EXPECT_EQ(switches.size(), 6u);
      for (const auto& change : switches) {
        std::printf("steady wheel %s -> %s: %.3f %% of the pixels change on the screen\n",
                    change.from->getName().c_str(), change.to->getName().c_str(),
                    100 * change.share);
        EXPECT_LE(change.share, 0.001) << change.from->getName() << " -> " << change.to->getName();
      }
    } else {
      std::vector<qint64> gaps;
      for (std::size_t i = 1; i < frameTimes.size(); ++i)
        gaps.push_back(frameTimes[i] - frameTimes[i - 1]);
      ASSERT_FALSE(gaps.empty());
      std::vector<qint64> sorted = gaps;
      std::sort(sorted.begin(), sorted.end());
      std::printf(
          "steady wheel, a notch every %d ms: %zu frames in %lld ms; between frames median %lld "
          "ms, 95th percentile %lld ms, longest %lld ms\n",
          notchInterval, frameTimes.size(), static_cast<long long>(frameTimes.back()),
          static_cast<long long>(sorted[sorted.size() / 2]),
          static_cast<long long>(sorted[sorted.size() * 95 / 100]),
          static_cast<long long>(sorted.back()));
      // Where the longest pauses were: within a level, or at a switch.
      std::vector<std::size_t> longest(gaps.size());
      for (std::size_t i = 0; i < longest.size(); ++i)
        longest[i] = i;
      std::sort(longest.begin(), longest.end(),
                [&](std::size_t a, std::size_t b) { return gaps[a] > gaps[b]; });
      for (std::size_t k = 0; k < std::min<std::size_t>(3, longest.size()); ++k) {
        const std::size_t i = longest[k];
        std::printf(
            "  %lld ms before frame %zu (%s%s%s)\n", static_cast<long long>(gaps[i]), i + 1,
            frameLevels[i]->getName().c_str(), frameLevels[i] != frameLevels[i + 1] ? " -> " : "",
            frameLevels[i] != frameLevels[i + 1] ? frameLevels[i + 1]->getName().c_str() : "");
      }
      EXPECT_LE(sorted.back(), 150) << "a pause between two frames";
    }
    x.type(XK_Home);
    settle(300);
  }
}

}  // namespace
