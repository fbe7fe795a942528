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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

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
  widget.draw(false);
  QTest::qWait(100);
  // One iteration is the whole animation, so that the zoomed-out steps, the dearest ones, count
  // as often as the zoomed-in ones.
  double totalMilliseconds = 0, slowestMilliseconds = 0;
  for (auto _ : state) {
    for (int step = 0; step <= steps; ++step) {
      auto start = std::chrono::steady_clock::now();
      zoomAndPan.zoomAndPanAnimationStep(step);
      widget.draw(false);
      // The frame reaches the screen as in the animator's event loop, and counts once the GL
      // has finished it, not when its commands are queued.
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      widget.makeCurrent();
      widget.context()->functions()->glFinish();
      widget.doneCurrent();
      double milliseconds =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
      totalMilliseconds += milliseconds;
      slowestMilliseconds = std::max(slowestMilliseconds, milliseconds);
    }
  }
  double frameMilliseconds = totalMilliseconds / double(state.iterations()) / (steps + 1);
  state.counters["frame_ms"] = frameMilliseconds;
  state.counters["slowest_frame_ms"] = slowestMilliseconds;
  // The time of one frame divided by the budget: below 1 keeps the animation's pace.
  state.counters["of_40ms_budget"] = frameMilliseconds / stepBudgetMilliseconds;
}

// Prints, after the usual report, each size's mean frame as a share of the step budget.
class FrameRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto frame = run.counters.find("frame_ms");
      if (run.error_occurred || frame == run.counters.end())
        continue;
      const std::string name = run.benchmark_name();
      const size_t begin = name.find('/') + 1;
      ratios.push_back("ratio animation frame / 40 ms budget at " +
                       name.substr(begin, name.find('/', begin) - begin) +
                       " nodes: " + formatted("%.2f", frame->second / stepBudgetMilliseconds) +
                       " (" + formatted("%.1f", frame->second) + " ms)");
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const std::string& line : ratios)
      std::printf("%s\n", line.c_str());
  }

 private:
  static std::string formatted(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
  }
  std::vector<std::string> ratios;
};

}  // namespace

BENCHMARK(BM_AnimationFrame)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

// The widget needs a QApplication on an X server (Xvfb when headless).
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  FrameRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
