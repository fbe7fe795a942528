// One frame of a zoom-and-pan animation, camera step and drawing, under the machine's OpenGL
// (Mesa's software renderer here), against the 40 ms that the animation gives each step.
#include "GridGraph.h"

#include <orvel/GlLayer.h>
#include <orvel/GlMainWidget.h>
#include <orvel/GlSceneZoomAndPan.h>

#include <QApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr double stepBudgetMilliseconds = 40;

void BM_AnimationFrame(benchmark::State& state) {
  std::unique_ptr<orv::Graph> graph = makeGridGraph(unsigned(state.range(0)));
  orv::GlMainWidget widget;
  widget.resize(800, 600);
  widget.show();
  if (!QTest::qWaitForWindowExposed(&widget)) {
    state.SkipWithError("the widget was never shown");
    return;
  }
  orv::GlScene* scene = widget.getScene();
  scene->setGraph(graph.get());
  scene->centerScene();
  // From the whole drawing onto its centre quarter, and back at the end.
  orv::BoundingBox whole = scene->getMainBoundingBox();
  orv::Coord quarter = (whole[1] - whole[0]) / 8.f;
  orv::BoundingBox target(whole.center() - quarter, whole.center() + quarter);
  orv::GlSceneZoomAndPan zoomAndPan(&widget, target);
  int steps = zoomAndPan.getNbAnimationSteps();
  int step = 0;
  widget.draw(false);
  QTest::qWait(100);
  double totalMilliseconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    zoomAndPan.zoomAndPanAnimationStep(step);
    step = (step + 1) % (steps + 1);
    widget.draw(false);
    // The frame reaches the screen as in the animator's event loop, and counts once the GL has
    // finished it, not when its commands are queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    widget.makeCurrent();
    widget.context()->functions()->glFinish();
    widget.doneCurrent();
    totalMilliseconds +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  // The time of one frame divided by the budget: below 1 keeps the animation's pace.
  state.counters["of_40ms_budget"] =
      totalMilliseconds / double(state.iterations()) / stepBudgetMilliseconds;
}

}  // namespace

BENCHMARK(BM_AnimationFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The widget needs a QApplication on an X server (Xvfb when headless).
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
