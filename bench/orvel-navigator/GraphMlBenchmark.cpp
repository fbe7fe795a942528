#include "GraphFileLoader.h"
#include "NavigatorWindow.h"
#include "RatioReporter.h"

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
#include <random>
#include <string>

namespace {

constexpr int flatNodes = 100000;
constexpr int flatEdges = 200000;

QTemporaryDir& scratch() {
  static QTemporaryDir folder;
  return folder;
}

const char* const header =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\">\n"
    "<key id=\"x\" for=\"node\" attr.name=\"x\" attr.type=\"double\"/>\n"
    "<key id=\"y\" for=\"node\" attr.name=\"y\" attr.type=\"double\"/>\n";

void writeNode(std::ofstream& out, const std::string& id, double x, double y) {
  out << "<node id=\"" << id << "\"><data key=\"x\">" << x << "</data><data key=\"y\">" << y
      << "</data></node>\n";
}

// 100k nodes on a grid and 200k random edges, positions given.
const std::string& flatFile() {
  static const std::string path = [] {
    const std::string file = scratch().filePath("flat.graphml").toStdString();
    std::ofstream out(file);
    out << header << "<graph id=\"G\" edgedefault=\"directed\">\n";
    for (int i = 0; i < flatNodes; ++i)
      writeNode(out, "n" + std::to_string(i), i % 400, i / 400);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> any(0, flatNodes - 1);
    for (int i = 0; i < flatEdges; ++i)
      out << "<edge source=\"n" << any(random) << "\" target=\"n" << any(random) << "\"/>\n";
    out << "</graph>\n</graphml>\n";
    return file;
  }();
  return path;
}

// 100k nodes in three levels: 20 groups of 50 groups of 100 nodes, positions given, edges
// inside each group and across groups.
const std::string& nestedFile() {
  static const std::string path = [] {
    const std::string file = scratch().filePath("nested.graphml").toStdString();
    std::ofstream out(file);
    out << header << "<graph id=\"G\" edgedefault=\"directed\">\n";
    std::mt19937 random(11);
    for (int a = 0; a < 20; ++a) {
      const std::string outer = "a" + std::to_string(a);
      out << "<node id=\"" << outer << "\"><data key=\"x\">" << (a % 5) * 100
          << "</data><data key=\"y\">" << (a / 5) * 100 << "</data><graph>\n";
      for (int b = 0; b < 50; ++b) {
        const std::string middle = outer + "b" + std::to_string(b);
        out << "<node id=\"" << middle << "\"><data key=\"x\">" << (b % 10) * 100
            << "</data><data key=\"y\">" << (b / 10) * 100 << "</data><graph>\n";
        for (int c = 0; c < 100; ++c)
          writeNode(out, middle + "c" + std::to_string(c), c % 10, c / 10);
        for (int c = 1; c < 100; ++c)
          out << "<edge source=\"" << middle << "c" << c - 1 << "\" target=\"" << middle << "c" << c
              << "\"/>\n";
        out << "</graph></node>\n";
      }
      out << "</graph></node>\n";
    }
    std::uniform_int_distribution<int> group(0, 19), sub(0, 49), leaf(0, 99);
    for (int i = 0; i < 20000; ++i)
      out << "<edge source=\"a" << group(random) << "b" << sub(random) << "c" << leaf(random)
          << "\" target=\"a" << group(random) << "b" << sub(random) << "c" << leaf(random)
          << "\"/>\n";
    out << "</graph>\n</graphml>\n";
    return file;
  }();
  return path;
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

void readWithOrvel(const std::string& path) {
  const navigator::Hierarchy hierarchy = navigator::GraphFileLoader::load(path);
  benchmark::DoNotOptimize(hierarchy.root()->numberOfEdges());
}

// igraph with its attribute handler, so that it keeps the positions as the model does.
void readWithIgraph(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "r");
  igraph_t graph;
  if (igraph_read_graph_graphml(&graph, file, 0) != IGRAPH_SUCCESS)
    std::abort();
  std::fclose(file);
  benchmark::DoNotOptimize(igraph_ecount(&graph));
  igraph_destroy(&graph);
}

std::map<std::string, double>& peaks() {
  static std::map<std::string, double> values;
  return values;
}

void BM_ReadFlatGraphMl_Orvel(benchmark::State& state) {
  flatFile();
  for (auto _ : state)
    readWithOrvel(flatFile());
  peaks()["orvel"] = peakMebibytes("orvel");
  state.counters["peak_MiB"] = peaks()["orvel"];
}

void BM_ReadFlatGraphMl_Igraph(benchmark::State& state) {
  flatFile();
  for (auto _ : state)
    readWithIgraph(flatFile());
  peaks()["igraph"] = peakMebibytes("igraph");
  state.counters["peak_MiB"] = peaks()["igraph"];
}

// Read, build the levels, show the window and draw the first frame.
void BM_OpenNestedFileToFirstFrame(benchmark::State& state) {
  nestedFile();
  for (auto _ : state) {
    navigator::NavigatorWindow window;
    if (window.openFile(QString::fromStdString(nestedFile()))) {
      state.SkipWithError("the nested file did not open");
      return;
    }
    window.show();
    while (!window.windowHandle()->isExposed())
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    window.glWidget()->draw();
    QApplication::processEvents();
  }
}

BENCHMARK(BM_ReadFlatGraphMl_Orvel)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_ReadFlatGraphMl_Igraph)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_OpenNestedFileToFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(3);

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
  const double open = timeOf("BM_OpenNestedFileToFirstFrame");
  if (orvel > 0 && igraph > 0) {
    std::printf("ratio GraphML read time, orvel / igraph: %.2f (%.0f ms / %.0f ms)\n",
                orvel / igraph, orvel * 1e3, igraph * 1e3);
    std::printf("ratio GraphML read peak memory, orvel / igraph: %.2f (%.0f MiB / %.0f MiB)\n",
                peaks()["orvel"] / peaks()["igraph"], peaks()["orvel"], peaks()["igraph"]);
  }
  if (open > 0)
    std::printf("figure: nested 100k-node file to first frame: %.0f ms\n", open * 1e3);
  benchmark::Shutdown();
  return 0;
}
