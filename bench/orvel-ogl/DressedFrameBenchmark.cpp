// One frame of a zoom-and-pan animation over a laid-out graph drawn with everything a file can
// ask for (every node shape, an arrowhead on every edge, a label on every node and on some
// edges), against the same graph drawn plain (boxes, lines, labels) and against the 16 ms that a
// smooth animation leaves a frame, once a first pass has built what the renderer keeps. The
// animation runs from the whole drawing to a part small enough for the labels to be read, so
// zoomed-out, middle and zoomed-in frames all count.
#include "LaidOutGraph.h"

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
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double frameTargetMilliseconds = 16;
const char* const shapes[] = {orv::NODE_SHAPE_RECTANGLE, orv::NODE_SHAPE_ROUND_RECTANGLE,
                              orv::NODE_SHAPE_ELLIPSE,   orv::NODE_SHAPE_DIAMOND,
                              orv::NODE_SHAPE_TRIANGLE,  orv::NODE_SHAPE_HEXAGON,
                              orv::NODE_SHAPE_OCTAGON,   orv::NODE_SHAPE_PARALLELOGRAM,
                              orv::NODE_SHAPE_TRAPEZIUM, orv::NODE_SHAPE_NOTE};

void dress(orv::Graph* graph) {
  auto* shape = graph->getProperty<orv::StringProperty>(orv::VIEW_SHAPE);
  auto* arrow = graph->getProperty<orv::StringProperty>(orv::VIEW_TARGET_ARROW);
  auto* label = graph->getProperty<orv::StringProperty>(orv::VIEW_LABEL);
  unsigned int i = 0;
  for (orv::node n : graph->nodes())
    shape->setNodeValue(n, shapes[i++ % std::size(shapes)]);
  i = 0;
  for (orv::edge e : graph->edges()) {
    arrow->setEdgeValue(e, i % 7 == 0 ? orv::ARROW_DIAMOND : orv::ARROW_NORMAL);
    if (i++ % 5 == 0)
      label->setEdgeValue(e, "e" + std::to_string(i));
  }
}

void BM_DressedFrame(benchmark::State& state) {
  std::unique_ptr<orv::Graph> graph = makeLaidOutGraph(unsigned(state.range(0)));
  if (state.range(1))
    dress(graph.get());
  orv::GlMainWidget widget;
  widget.resize(1024, 768);
  widget.show();
  if (!QTest::qWaitForWindowExposed(&widget)) {
    state.SkipWithError("the widget was never shown");
    return;
  }
  orv::GlScene* scene = widget.getScene();
  scene->setGraph(graph.get());
  scene->centerScene();
  // Onto a part of the drawing 1/64 of its width, where labels are some 20 pixels high.
  orv::BoundingBox whole = scene->getMainBoundingBox();
  orv::Coord part = (whole[1] - whole[0]) / 128.f;
  orv::BoundingBox target(whole.center() - part, whole.center() + part);
  orv::GlSceneZoomAndPan zoomAndPan(&widget, target);
  orv::Camera& camera = scene->getLayer("Main")->getCamera();
  const orv::Camera start = camera;
  const int steps = zoomAndPan.getNbAnimationSteps();
  auto frame = [&](int step) {
    auto begin = std::chrono::steady_clock::now();
    zoomAndPan.zoomAndPanAnimationStep(step);
    widget.draw(false);
    // The frame reaches the screen as in the animator's event loop, and counts once the GL has
    // finished it, not when its commands are queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    widget.makeCurrent();
    widget.context()->functions()->glFinish();
    widget.doneCurrent();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
        .count();
  };
  // A first pass builds what the renderer keeps (grids, pictures, rasterised labels), as the
  // first animation over a graph does; the frames counted come after it.
  double firstPassSlowest = 0;
  for (int step = 0; step <= steps; ++step)
    firstPassSlowest = std::max(firstPassSlowest, frame(step));
  double totalMilliseconds = 0, slowestMilliseconds = 0;
  for (auto _ : state) {
    camera = start;
    for (int step = 0; step <= steps; ++step) {
      double milliseconds = frame(step);
      totalMilliseconds += milliseconds;
      slowestMilliseconds = std::max(slowestMilliseconds, milliseconds);
    }
  }
  double frameMilliseconds = totalMilliseconds / double(state.iterations()) / (steps + 1);
  state.counters["frame_ms"] = frameMilliseconds;
  state.counters["slowest_frame_ms"] = slowestMilliseconds;
  state.counters["first_pass_slowest_ms"] = firstPassSlowest;
  state.counters["nodes"] = double(state.range(0));
  state.counters["dressed"] = double(state.range(1));
}

// After the usual report, each dressed size's mean frame against the target and against the
// same graph drawn plain.
class DressedRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto frame = run.counters.find("frame_ms");
      if (run.error_occurred || frame == run.counters.end())
        continue;
      Key key{long(run.counters.at("nodes")), run.counters.at("dressed") != 0};
      frames[key] = {frame->second, run.counters.at("slowest_frame_ms"),
                     run.counters.at("first_pass_slowest_ms")};
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [key, times] : frames) {
      if (!key.second)
        continue;
      std::printf(
          "ratio dressed frame / 16 ms target at %ld nodes: %.2f (%.1f ms, slowest %.1f ms, "
          "slowest of the first pass %.1f ms)\n",
          key.first, times.mean / frameTargetMilliseconds, times.mean, times.slowest,
          times.firstPassSlowest);
      const auto plain = frames.find({key.first, false});
      if (plain != frames.end())
        std::printf("ratio dressed frame / plain frame at %ld nodes: %.2f (plain %.1f ms)\n",
                    key.first, times.mean / plain->second.mean, plain->second.mean);
    }
  }

 private:
  // Nodes and dressed.
  using Key = std::pair<long, bool>;
  struct Times {
    double mean, slowest, firstPassSlowest;
  };
  std::map<Key, Times> frames;
};

}  // namespace

// Arguments: nodes, and 1 for the dressed graph, 0 for the plain one.
BENCHMARK(BM_DressedFrame)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->ArgNames({"nodes", "dressed"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  DressedRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
