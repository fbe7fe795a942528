// Picking at the pointer and in a 3 x 3 square through the widget's R-tree, against the scan of
// every node that a caller without an index would write.
#include "LaidOutGraph.h"

#include <orvel/DrawingTools.h>
#include <orvel/GlGraphComposite.h>
#include <orvel/GlLayer.h>
#include <orvel/GlMainWidget.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int viewportSide = 1000;

// One graph per size, shown in a widget framing it whole in a 1000 x 1000 viewport.
struct PickScene {
  std::unique_ptr<orv::Graph> graph;
  std::unique_ptr<orv::GlMainWidget> widget;
  std::vector<std::pair<int, int>> pointers;
};

PickScene& pickScene(unsigned int nodeCount) {
  static std::map<unsigned int, PickScene> scenes;
  PickScene& scene = scenes[nodeCount];
  if (!scene.graph) {
    scene.graph = makeLaidOutGraph(nodeCount);
    scene.widget = std::make_unique<orv::GlMainWidget>();
    orv::GlScene* glScene = scene.widget->getScene();
    glScene->setViewport(0, 0, viewportSide, viewportSide);
    glScene->setGraph(scene.graph.get());
    glScene->centerScene();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pixel(0, viewportSide - 1);
    for (int i = 0; i < 1024; ++i)
      scene.pointers.emplace_back(pixel(random), pixel(random));
    // The index is built on the first pick; the benchmarks measure picks after that.
    orv::SelectedEntity entity;
    scene.widget->pickNodesEdges(0, 0, entity);
  }
  return scene;
}

void BM_PickAtPointer(benchmark::State& state) {
  PickScene& scene = pickScene(unsigned(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    const auto& [x, y] = scene.pointers[i++ % scene.pointers.size()];
    orv::SelectedEntity entity;
    benchmark::DoNotOptimize(scene.widget->pickNodesEdges(x, y, entity));
  }
}

// What a pick in a square looks for.
enum class PickedKinds { Nodes, NodesAndEdges };

// Everything of the kinds in a 3 x 3 square: the nodes alone, as a press on a metanode looks for
// them, or nodes and edges, of which at 1M nodes a hundred pass through it, most of them long.
void BM_PickInSquare(benchmark::State& state, PickedKinds kinds) {
  PickScene& scene = pickScene(unsigned(state.range(0)));
  const bool pickEdges = kinds == PickedKinds::NodesAndEdges;
  size_t i = 0;
  std::vector<orv::SelectedEntity> nodes, edges;
  for (auto _ : state) {
    const auto& [x, y] = scene.pointers[i++ % scene.pointers.size()];
    nodes.clear();
    edges.clear();
    benchmark::DoNotOptimize(
        scene.widget->pickNodesEdges(x - 1, y - 1, 3, 3, nodes, edges, nullptr, true, pickEdges));
  }
}

// The scan: every node's box, from its current properties, against the pointer's world box.
void BM_ScanAllNodes(benchmark::State& state) {
  PickScene& scene = pickScene(unsigned(state.range(0)));
  orv::GlGraphInputData* data = scene.widget->getScene()->getGlGraphComposite()->getInputData();
  const orv::Camera& camera = scene.widget->getScene()->getLayer("Main")->getCamera();
  orv::LayoutProperty* layout = data->getElementLayout();
  orv::SizeProperty* size = data->getElementSize();
  orv::DoubleProperty* rotation = data->getElementRotation();
  size_t i = 0;
  for (auto _ : state) {
    const auto& [x, y] = scene.pointers[i++ % scene.pointers.size()];
    orv::BoundingBox square(camera.screenToWorld(orv::Coord(float(x - 1), float(y + 2))),
                            camera.screenToWorld(orv::Coord(float(x + 2), float(y - 1))));
    orv::node topmost;
    for (orv::node n : scene.graph->nodes()) {
      orv::BoundingBox box = orv::nodeBoundingBox(layout->getNodeValue(n), size->getNodeValue(n),
                                                  rotation->getNodeValue(n));
      if (box.intersect(square))
        topmost = n;
    }
    benchmark::DoNotOptimize(topmost);
  }
}

// Moving one node updates the index in place before the pick.
void BM_PickAfterMovingANode(benchmark::State& state) {
  PickScene& scene = pickScene(unsigned(state.range(0)));
  orv::LayoutProperty* layout =
      scene.widget->getScene()->getGlGraphComposite()->getInputData()->getElementLayout();
  orv::node moved = scene.graph->nodes().front();
  float shift = 0;
  for (auto _ : state) {
    shift = shift == 0 ? 0.1f : 0;
    layout->setNodeValue(moved, orv::Coord(shift, 0, 0));
    orv::SelectedEntity entity;
    benchmark::DoNotOptimize(scene.widget->pickNodesEdges(500, 500, entity));
  }
}

// Setting every size at once (to the same value) rebuilds the whole index before the pick.
void BM_PickAfterAllSizesSet(benchmark::State& state) {
  PickScene& scene = pickScene(unsigned(state.range(0)));
  orv::SizeProperty* size =
      scene.widget->getScene()->getGlGraphComposite()->getInputData()->getElementSize();
  for (auto _ : state) {
    size->setAllNodeValue(orv::Size(1.5f, 1.5f, 1));
    orv::SelectedEntity entity;
    benchmark::DoNotOptimize(scene.widget->pickNodesEdges(500, 500, entity));
  }
}

}  // namespace

BENCHMARK(BM_PickAtPointer)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PickInSquare, nodes_and_edges, PickedKinds::NodesAndEdges)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PickInSquare, nodes, PickedKinds::Nodes)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScanAllNodes)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickAfterMovingANode)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickAfterAllSizesSet)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// Prints, after the usual report, each pick's time as a ratio of the scan at the same size.
class PickRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions, the medians stand for their runs.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
        continue;
      times[run.run_name.args][run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [nodes, byBenchmark] : times) {
      const auto scan = byBenchmark.find("BM_ScanAllNodes");
      if (scan == byBenchmark.end())
        continue;
      for (const char* pick :
           {"BM_PickAtPointer", "BM_PickInSquare/nodes_and_edges", "BM_PickInSquare/nodes"}) {
        const auto found = byBenchmark.find(pick);
        if (found != byBenchmark.end())
          std::printf("ratio %s / BM_ScanAllNodes at %s nodes: %.6f (%.2f us against %.0f us)\n",
                      pick, nodes.c_str(), found->second / scan->second, found->second,
                      scan->second);
      }
    }
  }

 private:
  // Real time in microseconds, by node count then by benchmark.
  std::map<std::string, std::map<std::string, double>> times;
};

// The widget needs a QApplication, on an X server (Xvfb when headless).
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  PickRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
