#include "NavigatorWindow.h"

#include <orvel/Camera.h>
#include <orvel/GlLayer.h>
#include <orvel/GlMainWidget.h>
#include <orvel/LayoutProperty.h>
#include <orvel/NodeLinkDiagramComponent.h>
#include <orvel/PluginLister.h>
#include <orvel/QtGlSceneZoomAndPanAnimator.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using navigator::NavigatorWindow;

namespace {

// Each frame the view drew, with the graph it showed.
struct Frame {
  orv::Graph* graph;
  QImage image;
};

// The share of pixels that differ visibly between two frames of one size.
double differingShare(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull())
    return 1;
  long differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      int difference = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                 std::abs(qBlue(p) - qBlue(q))});
      differing += difference > 16;
    }
  return double(differing) / (double(a.width()) * a.height());
}

struct SwitchCase {
  std::string name;
  // A file of the test data, or empty for the demo.
  std::string file;
};

void PrintTo(const SwitchCase& c, std::ostream* out) {
  *out << c.name;
}

class SeamlessSwitch : public ::testing::TestWithParam<SwitchCase> {
 protected:
  static void SetUpTestSuite() {
    orv::PluginLister::loadPluginsFromDir(ORVEL_PLUGIN_BUILD_DIR);
    orv::QtGlSceneZoomAndPanAnimator::setStepInterval(0);
  }
};

// The last frame of the entering animation shows the metanode's content where the first frame
// after the switch shows the meta-graph itself, labels included; leaving is the same backwards.
TEST_P(SeamlessSwitch, FramesEitherSideOfTheSwitchLookTheSame) {
  NavigatorWindow window;
  window.resize(900, 700);
  if (GetParam().file.empty()) {
    window.showDemo();
  } else {
    const char* data = std::getenv("ORVEL_TEST_DATA");
    ASSERT_NE(data, nullptr);
    ASSERT_FALSE(window.openFile(QString(data) + "/" + QString::fromStdString(GetParam().file)));
  }
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  orv::GlMainWidget* widget = window.glWidget();
  widget->draw();
  ASSERT_TRUE(window.hasNavigation());

  orv::Graph* outer = window.view()->getGraph();
  orv::node metanode;
  for (orv::node n : outer->nodes())
    if (outer->hasMetaGraph(n)) {
      metanode = n;
      break;
    }
  ASSERT_TRUE(metanode.isValid());
  orv::Graph* inner = outer->getMetaGraph(metanode);

  std::vector<Frame> frames;
  QObject::connect(widget, &orv::GlMainWidget::viewDrawn, [&] {
    frames.push_back({window.view()->getGraph(), widget->grabFramebuffer()});
  });
  const orv::Camera& camera = widget->getScene()->getLayer("Main")->getCamera();
  const orv::Coord centre = camera.worldToScreen(
      outer->getProperty<orv::LayoutProperty>("viewLayout")->getNodeValue(metanode));
  const QPoint point(qRound(centre.getX()), qRound(centre.getY()));
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, point);
  ASSERT_EQ(window.view()->getGraph(), inner);
  QTest::mouseClick(widget, Qt::LeftButton, Qt::ControlModifier, point);
  ASSERT_EQ(window.view()->getGraph(), outer);

  // Entering: the last frame of the outer graph before the first of the inner one; leaving:
  // the last of the inner graph before the outer one shows again.
  auto switchAt = [&](size_t from, orv::Graph* before, orv::Graph* after) {
    for (size_t i = std::max<size_t>(from, 1); i < frames.size(); ++i)
      if (frames[i - 1].graph == before && frames[i].graph == after)
        return i;
    return frames.size();
  };
  const size_t entered = switchAt(0, outer, inner);
  ASSERT_LT(entered, frames.size());
  const size_t left = switchAt(entered, inner, outer);
  ASSERT_LT(left, frames.size());
  const double entering = differingShare(frames[entered - 1].image, frames[entered].image);
  const double leaving = differingShare(frames[left - 1].image, frames[left].image);
  std::printf("%s: %.3f %% of the pixels change when entering, %.3f %% when leaving\n",
              GetParam().name.c_str(), 100 * entering, 100 * leaving);
  EXPECT_LE(entering, 0.001);
  EXPECT_LE(leaving, 0.001);
}

INSTANTIATE_TEST_SUITE_P(Navigator, SeamlessSwitch,
                         ::testing::Values(SwitchCase{"demo", ""},
                                           SwitchCase{"labelledContentsThreeDeep",
                                                      "drawing-showcase.graphml"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
