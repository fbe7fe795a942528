#include "ScreenRecording.h"
#include "window/NavigatorWindow.h"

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

// The first metanode of a graph, or an invalid node when it has none.
orv::node firstMetanode(orv::Graph* graph) {
  for (orv::node n : graph->nodes())
    if (graph->hasMetaGraph(n))
      return n;
  return orv::node();
}

struct SwitchCase {
  std::string name;
  // A file of the test data, or empty for the demo.
  std::string file;
  // How many levels the first metanodes lead down through, at least.
  size_t levels;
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

// The last frame of each entering animation shows the metanode's content where the first frame
// after the switch shows the meta-graph itself, labels included; leaving is the same backwards.
// The view goes down through the first metanode of every level and back up, so the switch is
// measured at every depth.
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

  std::vector<Frame> frames;
  QObject::connect(widget, &orv::GlMainWidget::viewDrawn, [&] {
    frames.push_back({window.view()->getGraph(), widget->grabFramebuffer()});
  });
  const orv::Camera& camera = widget->getScene()->getLayer("Main")->getCamera();
  std::vector<orv::Graph*> path{window.view()->getGraph()};
  for (orv::node metanode = firstMetanode(path.back()); metanode.isValid();
       metanode = firstMetanode(path.back())) {
    const orv::Coord centre = camera.worldToScreen(
        path.back()->getProperty<orv::LayoutProperty>("viewLayout")->getNodeValue(metanode));
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier,
                      QPoint(qRound(centre.getX()), qRound(centre.getY())));
    path.push_back(path.back()->getMetaGraph(metanode));
    ASSERT_EQ(window.view()->getGraph(), path.back());
  }
  ASSERT_GE(path.size(), GetParam().levels);
  for (size_t up = path.size() - 1; up > 0; --up) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    ASSERT_EQ(window.view()->getGraph(), path[up - 1]);
  }

  // Each switch is where consecutive frames show different graphs: going down, the last frame
  // of the outer graph's animation before the inner graph's first; going up, the inner graph's
  // last frame before the first of the leaving animation.
  double worstEntering = 0, worstLeaving = 0;
  size_t switches = 0;
  for (size_t i = 1; i < frames.size(); ++i) {
    if (frames[i - 1].graph == frames[i].graph)
      continue;
    const bool entering = switches < path.size() - 1;
    const size_t depth = entering ? switches + 1 : 2 * (path.size() - 1) - switches;
    ASSERT_EQ(frames[i].graph, entering ? path[depth] : path[depth - 1]);
    const double share = ScreenRecording::differingShare(frames[i - 1].image, frames[i].image);
    std::printf("%s: %.3f %% of the pixels change when %s level %zu\n", GetParam().name.c_str(),
                100 * share, entering ? "entering" : "leaving", depth + 1);
    (entering ? worstEntering : worstLeaving) =
        std::max(entering ? worstEntering : worstLeaving, share);
    ++switches;
  }
  EXPECT_EQ(switches, 2 * (path.size() - 1));
  EXPECT_LE(worstEntering, 0.001);
  EXPECT_LE(worstLeaving, 0.001);
}

INSTANTIATE_TEST_SUITE_P(
    Navigator, SeamlessSwitch,
    ::testing::Values(SwitchCase{"demo", "", 4},
                      SwitchCase{"labelledContentsThreeDeep", "drawing-showcase.graphml", 4},
                      SwitchCase{"graphvizClustersAtTheirPlace", "build-pipeline.dot", 3}),
    [](const auto& info) { return info.param.name; });

}  // namespace
