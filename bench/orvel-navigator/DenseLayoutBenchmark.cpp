// Opening DOT files without positions that are dense (several edges per node), where a layered
// layout takes minutes: the viewer's reading (engine by size and density, dot's time budget,
// its child process, the hierarchy built) against Graphviz's sfdp laying out and drawing the
// same file on its own, which is what a user would otherwise run. Each size is paired with its
// baseline in the same run.
#include "RatioReporter.h"
#include "files/GraphFileLoader.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <graphviz/gvc.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

struct Shape {
  int nodes;
  int edges;
};

// Shaped like a real dense graph: most edges join nodes near each other in the file (modules
// of a package), one in ten joins any two, every node has a short label.
QByteArray denseDot(const Shape& shape) {
  std::mt19937 random(11);
  QByteArray dot = "digraph dense {\n";
  for (int i = 0; i < shape.nodes; ++i)
    dot += "  n" + QByteArray::number(i) + " [label=\"unit " + QByteArray::number(i) + "\"];\n";
  for (int i = 0; i < shape.edges; ++i) {
    const int from = static_cast<int>(random() % static_cast<unsigned>(shape.nodes));
    const int to = random() % 10 == 0
                       ? static_cast<int>(random() % static_cast<unsigned>(shape.nodes))
                       : (from + 1 + static_cast<int>(random() % 20)) % shape.nodes;
    dot += "  n" + QByteArray::number(from) + " -> n" + QByteArray::number(to) + ";\n";
  }
  return dot + "}\n";
}

void openInViewer(benchmark::State& state, const Shape& shape) {
  const QByteArray text = denseDot(shape);
  for (auto _ : state) {
    const navigator::Hierarchy hierarchy = navigator::GraphFileLoader::load(text, "dense.dot");
    benchmark::DoNotOptimize(hierarchy.root());
  }
}

void layOutWithSfdp(benchmark::State& state, const Shape& shape) {
  const QByteArray text = denseDot(shape);
  GVC_t* context = gvContext();
  for (auto _ : state) {
    FILE* sink = std::fopen("/dev/null", "w");
    Agraph_t* graph = agmemread(text.constData());
    if (!graph || gvLayout(context, graph, "sfdp") != 0 || gvRender(context, graph, "xdot", sink))
      std::abort();
    gvFreeLayout(context, graph);
    agclose(graph);
    std::fclose(sink);
  }
  gvFreeContext(context);
}

std::string nameOf(const char* what, const Shape& shape) {
  return std::string(what) + "/" + std::to_string(shape.nodes) + "n_" +
         std::to_string(shape.edges) + "e";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  // 300 × 8 and 1,300 × 5 edges per node: past dot's density, neato and sfdp at once; 1,000 × 3.5:
  // within it, where dot runs out of its budget and sfdp takes over.
  const std::vector<Shape> shapes = {{300, 2400}, {1300, 6500}, {1000, 3500}};
  for (const Shape& shape : shapes) {
    benchmark::RegisterBenchmark(nameOf("BM_OpenDenseDot_Orvel", shape).c_str(), openInViewer,
                                 shape)
        ->Unit(benchmark::kSecond)
        ->Iterations(1)
        ->UseRealTime();
    benchmark::RegisterBenchmark(nameOf("BM_LayOutDenseDot_SfdpAlone", shape).c_str(),
                                 layOutWithSfdp, shape)
        ->Unit(benchmark::kSecond)
        ->Iterations(1)
        ->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const Shape& shape : shapes) {
    const auto viewer = reporter.seconds.find(nameOf("BM_OpenDenseDot_Orvel", shape));
    const auto sfdp = reporter.seconds.find(nameOf("BM_LayOutDenseDot_SfdpAlone", shape));
    if (viewer != reporter.seconds.end() && sfdp != reporter.seconds.end())
      std::printf("ratio viewer / sfdp alone, %d nodes %d edges: %.2f (%.2f s vs %.2f s)\n",
                  shape.nodes, shape.edges, viewer->second / sfdp->second, viewer->second,
                  sfdp->second);
  }
  return 0;
}
