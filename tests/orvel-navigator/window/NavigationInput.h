/*
 * Gives each test its own viewer window, showing the demo graph, active and drawn once, plus
 * helpers that turn labelled nodes into places to click. A label is looked up among the nodes of a
 * level, the node's box is projected through the camera of the "Main" layer, and the click goes to
 * the centre of the projected box. Input travels through the X server and arrives later as events,
 * so a test has to let the event loop run, by settle or by waiting for a condition, before it
 * checks the result.
 */
#ifndef ORVEL_TESTS_NAVIGATIONINPUT_H
#define ORVEL_TESTS_NAVIGATIONINPUT_H

// The viewer driven as a user drives it: every click, key and pointer move goes through the X
// server (XTest), so focus, shortcuts and input arriving during animations are real.
#include "XTestInput.h"
#include "window/NavigatorWindow.h"

#include <orvel/BoundingBox.h>
#include <orvel/Camera.h>
#include <orvel/GlGraphComposite.h>
#include <orvel/GlLayer.h>
#include <orvel/GlMainWidget.h>
#include <orvel/GlNode.h>
#include <orvel/NodeLinkDiagramComponent.h>
#include <orvel/PluginLister.h>
#include <orvel/QtGlSceneZoomAndPanAnimator.h>
#include <orvel/StringProperty.h>

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using navigator::NavigatorWindow;

class NavigationInput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const auto errors = orv::PluginLister::loadPluginsFromDir(ORVEL_PLUGIN_BUILD_DIR);
    for (const auto& error : errors)
      ADD_FAILURE() << error.file << ": " << error.message;
    // Set before the first window exists, since QSettings::setPath affects only settings objects
    // made after it. The user's own settings are neither read nor changed.
    settingsFolder = new QTemporaryDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder->path());
  }
  static void TearDownTestSuite() { delete settingsFolder; }

  // A failed ASSERT here keeps the test body from running, so tests use window without checking
  // it.
  void SetUp() override {
    ASSERT_TRUE(x.isAvailable()) << "the X server has no XTest extension";
    orv::QtGlSceneZoomAndPanAnimator::setStepInterval(0);
    window = std::make_unique<NavigatorWindow>();
    window->showDemo();
    window->move(0, 0);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->glWidget()->draw();
    ASSERT_TRUE(window->hasNavigation());
    settle();
  }

  // Runs even when a test ended early, so an animation interval it changed, which is static, does
  // not reach the next one.
  void TearDown() override {
    orv::QtGlSceneZoomAndPanAnimator::setStepInterval(0);
    window.reset();
    QApplication::processEvents();
  }

  // Lets the application handle what the X server has delivered.
  static void settle(int milliseconds = 60) { QTest::qWait(milliseconds); }

  orv::GlMainWidget* view() const { return window->glWidget(); }
  orv::Graph* root() const { return window->hierarchy()->root(); }
  orv::Graph* shown() const { return window->view()->getGraph(); }
  orv::Graph* top() const { return window->hierarchy()->top(); }
  const orv::Camera& camera() const { return view()->getScene()->getLayer("Main")->getCamera(); }

  // The first match wins. A missing label is a non-fatal failure and yields a default-made node,
  // so the caller goes on.
  orv::node metanodeLabelled(orv::Graph* level, const std::string& label) const {
    auto* labels = root()->getProperty<orv::StringProperty>("viewLabel");
    for (orv::node n : level->nodes())
      if (labels->getNodeValue(n) == label)
        return n;
    ADD_FAILURE() << "no node " << label << " in " << level->getName();
    return orv::node();
  }

  // In the view's own pixels and for the camera as it is now: measure again after any movement.
  // Projection can swap top and bottom, hence normalized().
  QRect boxOnScreen(orv::node n) const {
    const orv::BoundingBox box =
        orv::GlNode(n.id).getBoundingBox(view()->getScene()->getGlGraphComposite()->getInputData());
    const orv::Coord low = camera().worldToScreen(box[0]);
    const orv::Coord high = camera().worldToScreen(box[1]);
    return QRect(QPoint(qRound(low.getX()), qRound(low.getY())),
                 QPoint(qRound(high.getX()), qRound(high.getY())))
        .normalized();
  }

  // Enters the named metanode of the level shown with a real click at its centre.
  void enter(const std::string& label) {
    // Kept before the click, because shown() changes with it. A failed ASSERT below ends only this
    // helper, not the calling test.
    orv::Graph* level = shown();
    const orv::node metanode = metanodeLabelled(level, label);
    x.click(view(), boxOnScreen(metanode).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == level->getMetaGraph(metanode); }))
        << "clicking " << label << " did not enter it";
    settle();
  }

  // The frames drawn while action runs and the events it leads to are handled.
  template <typename Action>
  int framesDrawnBy(Action action, int wait = 200) {
    // Connected before the action, so its first frame counts too; frames after the wait do not.
    QSignalSpy frames(view(), &orv::GlMainWidget::viewDrawn);
    action();
    settle(wait);
    return static_cast<int>(frames.count());
  }

  static inline QTemporaryDir* settingsFolder = nullptr;
  XTestInput x;
  std::unique_ptr<NavigatorWindow> window;
};

#endif
