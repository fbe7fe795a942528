// The peak resident memory that each node adds to a viewer, graph and drawing together: a
// laid-out graph with its view properties, one frame drawn in a shown widget and one pick. Each
// size runs in a process of its own (this program, started again), so that one size's peak
// does not hide another's; the cost of a node is the growth of the peak from 100k to 1M nodes,
// divided by the nodes added, and is printed against the 600 bytes a node may cost.
#include "LaidOutGraph.h"
#include "ProcessMemory.h"

#include <orvel/GlMainWidget.h>

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double targetBytesPerNode = 600;
constexpr char measureOption[] = "--measure-nodes";
const char* const stages[] = {"graph",      "drawn",      "picked",
                              "graph_kept", "drawn_kept", "picked_kept"};

void printStage(const char* stage) {
  std::printf("%s %.0f\n%s_kept %.0f\n", stage, peakResidentBytes(), stage, residentBytes());
}

// The child: builds, draws and picks, printing the peak after each stage.
int measure(int argc, char** argv, unsigned int nodeCount) {
  QApplication app(argc, argv);
  printStage("start");
  std::unique_ptr<orv::Graph> graph = makeLaidOutGraph(nodeCount);
  printStage("graph");
  orv::GlMainWidget widget;
  widget.resize(1024, 768);
  widget.show();
  if (!QTest::qWaitForWindowExposed(&widget)) {
    std::fprintf(stderr, "the widget was never shown\n");
    return 1;
  }
  widget.getScene()->setGraph(graph.get());
  widget.getScene()->centerScene();
  widget.draw();
  QCoreApplication::processEvents();
  printStage("drawn");
  orv::SelectedEntity entity;
  widget.pickNodesEdges(512, 384, entity);
  printStage("picked");
  return 0;
}

void BM_PeakResidentMemory(benchmark::State& state) {
  std::map<std::string, double> peaks;
  for (auto _ : state) {
    const auto measured = measureInChild({measureOption, QString::number(state.range(0))});
    if (!measured) {
      state.SkipWithError("the measuring process failed");
      return;
    }
    peaks = *measured;
  }
  for (const char* stage : stages)
    state.counters[std::string(stage) + "_MiB"] = peaks[stage] / (1 << 20);
}

// Prints, after the usual report, the bytes per node of each stage between the two sizes.
class MemoryRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // The peaks vary from run to run with the driver's threads: the medians stand for them.
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
        continue;
      const unsigned long nodes = std::stoul(run.run_name.args);
      for (const char* stage : stages) {
        const auto found = run.counters.find(std::string(stage) + "_MiB");
        if (found != run.counters.end())
          peaks[nodes][stage] = found->second * (1 << 20);
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (peaks.size() < 2)
      return;
    const auto& [smallNodes, small] = *peaks.begin();
    const auto& [largeNodes, large] = *peaks.rbegin();
    const double added = double(largeNodes - smallNodes);
    auto perNode = [&](const char* stage) { return (large.at(stage) - small.at(stage)) / added; };
    const double total = perNode("picked");
    std::printf(
        "ratio peak bytes per node / %.0f, between %lu and %lu nodes: %.3f (%.0f bytes per "
        "node; the peak grows by %.0f building the graph and its view properties, %.0f "
        "drawing the first frame, %.0f at the first pick; kept after each: %.0f, %.0f, "
        "%.0f)\n",
        targetBytesPerNode, smallNodes, largeNodes, total / targetBytesPerNode, total,
        perNode("graph"), perNode("drawn") - perNode("graph"), perNode("picked") - perNode("drawn"),
        perNode("graph_kept"), perNode("drawn_kept") - perNode("graph_kept"),
        perNode("picked_kept") - perNode("drawn_kept"));
  }

 private:
  // Peak bytes by node count, then by stage.
  std::map<unsigned long, std::map<std::string, double>> peaks;
};

}  // namespace

BENCHMARK(BM_PeakResidentMemory)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly()
    ->Unit(benchmark::kMillisecond);

// The widget needs a QApplication, on an X server (Xvfb when headless).
int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], measureOption) == 0)
    return measure(argc, argv, unsigned(std::stoul(argv[2])));
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  MemoryRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
