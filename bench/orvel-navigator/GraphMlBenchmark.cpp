#include "GraphMlSamples.h"
#include "RatioReporter.h"
#include "files/GraphFileLoader.h"
#include "window/NavigatorWindow.h"

#include <orvel/GlMainWidget.h>
#include <orvel/PluginLister.h>

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>
#include <igraph.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr int flatNodes = 100000;

QTemporaryDir& scratch() {
  static QTemporaryDir folder;
  return folder;
}

// 100k nodes and 200k edges in one graph, positions and labels given.
const std::string& flatFile() {
  static const std::string path = [] {
    const std::string file = scratch().filePath("flat.graphml").toStdString();
    graphml_samples::writeFlat(file, flatNodes);
    return file;
  }();
  return path;
}

// The nested file of about nodes nodes and its flat twin for igraph (see writeNested).
struct NestedFiles {
  std::string nested;
  std::string flatTwin;
};

const NestedFiles& nestedFiles(int nodes) {
  static std::map<int, NestedFiles> files;
  NestedFiles& paths = files[nodes];
  if (!paths.nested.empty())
    return paths;
  paths.nested = scratch().filePath(QStringLiteral("nested-%1.graphml").arg(nodes)).toStdString();
  paths.flatTwin = scratch().filePath(QStringLiteral("twin-%1.graphml").arg(nodes)).toStdString();
  graphml_samples::writeNested(paths.nested, paths.flatTwin, nodes);
  return paths;
}

long kibibytesOf(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0)
      return std::stol(line.substr(std::string(field).size()));
  return -1;
}

// Extra peak resident memory, in MiB, of one read in a fresh process: this program run with
// --peak-of=READER FILE, which reports how far its peak rose during the read.
double peakMebibytes(const char* reader) {
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--peak-of=%1").arg(reader), QString::fromStdString(flatFile())});
  if (!child.waitForFinished(600000) || child.exitCode() != 0)
    return -1;
  return child.readAllStandardOutput().trimmed().toDouble() / 1024.0;
}

// The numbers of nodes and edges read, so that the table shows both sides read the same.
std::pair<double, double> readWithOrvel(const std::string& path) {
  const navigator::Hierarchy hierarchy = navigator::GraphFileLoader::load(path);
  std::size_t edges = 0;
  for (orv::edge e : hierarchy.root()->edges())
    edges += hierarchy.isStandIn(e) ? 0 : 1;
  return {hierarchy.root()->numberOfNodes(), static_cast<double>(edges)};
}

// igraph with its attribute handler, so that it keeps the positions as the model does.
std::pair<double, double> readWithIgraph(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "r");
  igraph_t graph;
  if (igraph_read_graph_graphml(&graph, file, 0) != IGRAPH_SUCCESS)
    std::abort();
  std::fclose(file);
  const std::pair<double, double> counts(igraph_vcount(&graph), igraph_ecount(&graph));
  igraph_destroy(&graph);
  return counts;
}

void countElements(benchmark::State& state, std::pair<double, double> counts) {
  state.counters["nodes"] = counts.first;
  state.counters["edges"] = counts.second;
}

std::map<std::string, double>& peaks() {
  static std::map<std::string, double> values;
  return values;
}

void BM_ReadFlatGraphMl_Orvel(benchmark::State& state) {
  flatFile();
  for (auto _ : state)
    benchmark::DoNotOptimize(readWithOrvel(flatFile()));
  peaks()["orvel"] = peakMebibytes("orvel");
  state.counters["peak_MiB"] = peaks()["orvel"];
}

void BM_ReadFlatGraphMl_Igraph(benchmark::State& state) {
  flatFile();
  for (auto _ : state)
    benchmark::DoNotOptimize(readWithIgraph(flatFile()));
  peaks()["igraph"] = peakMebibytes("igraph");
  state.counters["peak_MiB"] = peaks()["igraph"];
}

void BM_ReadNestedGraphMl_Igraph(benchmark::State& state) {
  const std::string& file = nestedFiles(static_cast<int>(state.range(0))).flatTwin;
  std::pair<double, double> counts;
  for (auto _ : state)
    counts = readWithIgraph(file);
  countElements(state, counts);
}

// Read and build the levels, without a window.
void BM_ReadNestedGraphMl_Orvel(benchmark::State& state) {
  const std::string& file = nestedFiles(static_cast<int>(state.range(0))).nested;
  std::pair<double, double> counts;
  for (auto _ : state)
    counts = readWithOrvel(file);
  countElements(state, counts);
}

// Opening a file up to its first frame, as the viewer started on it does: a new window comes up
// while the file is read and its levels built, then the top level is drawn. Closing the window
// is not part of opening: it is left out of the time.
void BM_OpenNestedGraphMlToFirstFrame(benchmark::State& state) {
  const QString file = QString::fromStdString(nestedFiles(static_cast<int>(state.range(0))).nested);
  for (auto _ : state) {
    auto window = std::make_unique<navigator::NavigatorWindow>();
    if (window->showAndOpenFile(file)) {
      state.SkipWithError("the nested file did not open");
      return;
    }
    while (!window->windowHandle()->isExposed())
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    window->glWidget()->draw();
    QApplication::processEvents();
    state.PauseTiming();
    window.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_ReadFlatGraphMl_Orvel)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_ReadFlatGraphMl_Igraph)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_ReadNestedGraphMl_Igraph)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(BM_ReadNestedGraphMl_Orvel)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(BM_OpenNestedGraphMlToFirstFrame)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// The child of peakMebibytes: one read, then the rise of the peak resident size in KiB.
int measurePeak(const std::string& reader, const std::string& path) {
  igraph_set_attribute_table(&igraph_cattribute_table);
  const long before = kibibytesOf("VmHWM:");
  if (reader == "orvel")
    readWithOrvel(path);
  else
    readWithIgraph(path);
  std::printf("%ld\n", kibibytesOf("VmHWM:") - before);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]).rfind("--peak-of=", 0) == 0)
    return measurePeak(std::string(argv[1]).substr(10), argv[2]);
  QApplication application(argc, argv);
  orv::PluginLister::loadPluginsFromDir(ORVEL_PLUGIN_BUILD_DIR);
  igraph_set_attribute_table(&igraph_cattribute_table);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& times = reporter.seconds;
  auto timeOf = [&](const std::string& prefix) {
    for (const auto& [name, seconds] : times)
      if (name.rfind(prefix, 0) == 0)
        return seconds;
    return -1.0;
  };
  const double orvel = timeOf("BM_ReadFlatGraphMl_Orvel");
  const double igraph = timeOf("BM_ReadFlatGraphMl_Igraph");
  if (orvel > 0 && igraph > 0) {
    std::printf("ratio GraphML read time, orvel / igraph: %.2f (%.0f ms / %.0f ms)\n",
                orvel / igraph, orvel * 1e3, igraph * 1e3);
    std::printf("ratio GraphML read peak memory, orvel / igraph: %.2f (%.0f MiB / %.0f MiB)\n",
                peaks()["orvel"] / peaks()["igraph"], peaks()["orvel"], peaks()["igraph"]);
  }
  for (const char* size : {"100000", "1000000"}) {
    const double open = timeOf(std::string("BM_OpenNestedGraphMlToFirstFrame/") + size);
    const double read = timeOf(std::string("BM_ReadNestedGraphMl_Orvel/") + size);
    const double baseline = timeOf(std::string("BM_ReadNestedGraphMl_Igraph/") + size);
    if (open > 0 && baseline > 0)
      std::printf(
          "ratio nested GraphML of %s nodes, open to first frame / igraph read of the same "
          "nodes and edges: %.2f (%.0f ms / %.0f ms; read and levels alone %.0f ms, %.2f of "
          "igraph)\n",
          size, open / baseline, open * 1e3, baseline * 1e3, read * 1e3, read / baseline);
  }
  benchmark::Shutdown();
  return 0;
}
