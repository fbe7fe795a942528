// The switch between the outer level and the metanode's own, as the X server shows it to a user
// whose pointer hovers the metanode: the hover cue, the tooltip and the last step of the glide
// are all on the screen, where frames read back from the view's framebuffer miss them.
#include "NavigationInput.h"
#include "ScreenRecording.h"
#include "window/ViewOverlay.h"

#include <QLineEdit>
#include <QToolTip>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace {

enum class Way { Click, Keys, Find };

struct SwitchCase {
  const char* name;
  // A file of the sample data, or null for the demo.
  const char* file;
  Way way;
  // The label of the metanode hovered, which a click or Enter enters.
  const char* hovered;
  // For find, the text that finds a node some levels down.
  const char* found = nullptr;
};

void PrintTo(const SwitchCase& c, std::ostream* out) {
  *out << c.name;
}

class ScreenSwitch : public NavigationInput, public ::testing::WithParamInterface<SwitchCase> {
 protected:
  // Hovers the metanode long enough for its outline and its tooltip to show.
  void hover(orv::node metanode) {
    x.moveTo(view(), boxOnScreen(metanode).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay()->hovered() == metanode; }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
    settle(100);
  }

  navigator::ViewOverlay* overlay() const {
    return window->findChild<navigator::ViewOverlay*>("viewOverlay");
  }

  // Runs action, recording every frame put on the screen, until the view is still again.
  void recordScreen(const std::function<void()>& action) {
    if (!recording)
      recording = std::make_unique<ScreenRecording>(*window);
    action();
    for (std::size_t seen = recording->frameCount() + 1; seen != recording->frameCount();) {
      seen = recording->frameCount();
      settle(300);
    }
  }

  // The share of the pixels that change at each switch of level recorded.
  std::vector<double> switchShares() const {
    std::vector<double> shares;
    for (const ScreenRecording::Switch& change : recording->switches())
      shares.push_back(change.share);
    return shares;
  }

  std::unique_ptr<ScreenRecording> recording;
};

TEST_P(ScreenSwitch, TheHoveredMetanodeIsEnteredAndLeftWithoutAPop) {
  const SwitchCase& c = GetParam();
  // The glide at the pace a user sees it.
  orv::QtGlSceneZoomAndPanAnimator::setStepInterval(40);
  window->resize(1000, 760);
  if (c.file) {
    const char* data = std::getenv("ORVEL_TEST_DATA");
    ASSERT_NE(data, nullptr);
    ASSERT_FALSE(window->openFile(QString(data) + "/" + c.file).has_value());
  }
  settle(200);
  orv::Graph* outer = shown();
  const orv::node metanode = metanodeLabelled(outer, c.hovered);
  ASSERT_TRUE(outer->hasMetaGraph(metanode));
  // The keys reach the view once it has been clicked.
  if (c.way == Way::Keys)
    x.click(view(), QPoint(4, 4));
  hover(metanode);

  recordScreen([&] {
    switch (c.way) {
      case Way::Click:
        x.click(view(), boxOnScreen(metanode).center());
        break;
      case Way::Keys:
        x.type(XK_Return);
        break;
      case Way::Find:
        x.type(XK_f, {XK_Control_L});
        settle();
        x.typeText(c.found);
        settle();
        x.type(XK_Return);
        break;
    }
  });
  ASSERT_NE(shown(), outer) << "nothing was entered";
  EXPECT_FALSE(overlay()->hovered().isValid());
  EXPECT_FALSE(QToolTip::isVisible());

  // Back out the same way, the pointer where it was.
  recordScreen([&] {
    if (c.way == Way::Click)
      x.click(view(), view()->mapFromGlobal(QCursor::pos()), 1, {XK_Control_L});
    else
      while (shown() != outer) {
        orv::Graph* inner = shown();
        x.type(XK_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown() != inner; }, 5000));
        settle(300);
      }
  });
  ASSERT_EQ(shown(), outer);
  recording->stop();

  const std::vector<double> shares = switchShares();
  ASSERT_GE(shares.size(), 2u);
  for (std::size_t i = 0; i < shares.size(); ++i) {
    std::printf("%s: %.3f %% of the pixels change on the screen at switch %zu of %zu\n", c.name,
                100 * shares[i], i + 1, shares.size());
    EXPECT_LE(shares[i], 0.001) << "switch " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Navigator, ScreenSwitch,
    ::testing::Values(SwitchCase{"demoClick", nullptr, Way::Click, "storage"},
                      SwitchCase{"demoKeys", nullptr, Way::Keys, "scripting"},
                      SwitchCase{"demoFind", nullptr, Way::Find, "render", "hash2"},
                      SwitchCase{"dotClustersClick", "build-pipeline.dot", Way::Click, "build"},
                      SwitchCase{"dotClustersKeys", "build-pipeline.dot", Way::Keys, "check"},
                      SwitchCase{"dotClustersFind", "build-pipeline.dot", Way::Find, "build",
                                 "moc"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
