// Opening a DOT file of 30k nodes without positions, up to its laid-out first frame, against
// Graphviz laying out the same file on its own (what a user would otherwise run), with the
// peak memory of each; beside them the viewer's layout helper alone, to tell the layout's share
// of the opening from the reading, building and drawing around it.
#include "layout/GraphvizLayout.h"
#include "layout/LayoutProcess.h"
#include "window/NavigatorWindow.h"

#include <orvel/GlMainWidget.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>
#include <graphviz/gvc.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <tuple>

#include <sys/resource.h>

namespace {

constexpr int nodeCount = 30000;

QTemporaryDir& scratch() {
  static QTemporaryDir folder;
  return folder;
}

// Shaped like a real dependency graph: each node hangs off one of the few nodes just before
// it, one in forty off any earlier node (the long edges), and one in a hundred has a label.
const QByteArray& largeDot() {
  static const QByteArray text = [] {
    std::mt19937 random(3);
    QByteArray dot = "digraph modules {\n  node [shape=box];\n";
    for (int i = 1; i < nodeCount; ++i) {
      const int parent = i % 40 == 0 ? static_cast<int>(random() % static_cast<unsigned>(i))
                                     : i - 1 - static_cast<int>(random() % std::min(i, 5));
      dot += "  n" + QByteArray::number(parent) + " -> n" + QByteArray::number(i) + ";\n";
    }
    for (int i = 0; i < nodeCount; i += 100)
      dot += "  n" + QByteArray::number(i) + " [label=\"module " + QByteArray::number(i) +
             "\\nversion 2\"];\n";
    return dot + "}\n";
  }();
  return text;
}

const QString& largeDotFile() {
  static const QString path = [] {
    const QString file = scratch().filePath("modules.dot");
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(largeDot()) != largeDot().size())
      std::abort();
    return file;
  }();
  return path;
}

long kibibytesOf(const char* field) {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field))
      return line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed().split(' ')[0].toLong();
  return 0;
}

// The rise of this process's peak resident size since rss, plus the largest peak of the
// children it waited for (the layout helper), in MiB.
double peakSince(long rssAtStart) {
  rusage children{};
  getrusage(RUSAGE_CHILDREN, &children);
  return (kibibytesOf("VmHWM:") - rssAtStart + children.ru_maxrss) / 1024.0;
}

// The viewer: read, lay out (in its child process), build, show, draw the first frame.
void openInViewer(const QString& path) {
  navigator::NavigatorWindow window;
  window.show();
  while (!window.windowHandle()->isExposed())
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  if (window.openFile(path))
    std::abort();
  window.glWidget()->draw();
  QApplication::processEvents();
}

// The viewer's layout of the file as it opens it: the engine it picks, in its helper process,
// returning Graphviz's drawing operations.
void layOutInHelper(const QByteArray& text) {
  Agraph_t* graph = agmemread(text.constData());
  if (!graph)
    std::abort();
  const auto nodes = static_cast<std::size_t>(agnnodes(graph));
  const auto edges = static_cast<std::size_t>(agnedges(graph));
  agclose(graph);
  navigator::LayoutProcess::Options options;
  options.output = navigator::LayoutProcess::Output::Drawing;
  if (navigator::LayoutProcess::run(text, navigator::GraphvizLayout::engineFor(nodes, edges),
                                    "the benchmark's graph", options)
          .isEmpty())
    std::abort();
}

// Graphviz alone: parse, lay out with sfdp, write the drawing out; with its own settings
// (overlaps left) or with the overlap removal the viewer asks for.
void layOutWithGraphviz(const QByteArray& text, bool removeOverlaps) {
  GVC_t* context = gvContext();
  FILE* sink = std::fopen("/dev/null", "w");
  Agraph_t* graph = agmemread(text.constData());
  if (graph && removeOverlaps)
    agsafeset(graph, const_cast<char*>("overlap"), const_cast<char*>("prism"),
              const_cast<char*>(""));
  if (!graph || gvLayout(context, graph, "sfdp") != 0 || gvRender(context, graph, "dot", sink))
    std::abort();
  gvFreeLayout(context, graph);
  agclose(graph);
  std::fclose(sink);
  gvFreeContext(context);
}

// One case in a fresh process of this program, so that each peak starts from the same
// ground: its wall time in seconds and its peak in MiB.
std::pair<double, double> measureInFreshProcess(const char* kind) {
  QProcess process;
  process.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--measure=") + kind, largeDotFile()});
  if (!process.waitForFinished(-1) || process.exitCode() != 0)
    return {-1, -1};
  const QList<QByteArray> values = process.readAllStandardOutput().trimmed().split(' ');
  return {values.value(0).toDouble(), values.value(1).toDouble()};
}

std::map<std::string, double>& peaks() {
  static std::map<std::string, double> values;
  return values;
}

void runMeasured(benchmark::State& state, const char* kind) {
  for (auto _ : state) {
    const auto [seconds, peak] = measureInFreshProcess(kind);
    if (seconds < 0) {
      state.SkipWithError("the measuring process failed");
      return;
    }
    state.SetIterationTime(seconds);
    peaks()[kind] = peak;
  }
  state.counters["peak_MiB"] = peaks()[kind];
}

void BM_OpenLargeDotToFirstFrame_Orvel(benchmark::State& state) {
  runMeasured(state, "orvel");
}

void BM_LayOutLargeDot_ViewerLayoutHelper(benchmark::State& state) {
  runMeasured(state, "helper");
}

void BM_LayOutLargeDot_GraphvizDefaults(benchmark::State& state) {
  runMeasured(state, "graphviz");
}

void BM_LayOutLargeDot_GraphvizWithoutOverlaps(benchmark::State& state) {
  runMeasured(state, "graphviz-prism");
}

BENCHMARK(BM_OpenLargeDotToFirstFrame_Orvel)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK(BM_LayOutLargeDot_ViewerLayoutHelper)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK(BM_LayOutLargeDot_GraphvizDefaults)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK(BM_LayOutLargeDot_GraphvizWithoutOverlaps)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Plain text: scripts/bench picks the ratio lines out of the output.
  RatioReporter() : benchmark::ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        seconds[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

// The measuring process: one case, then "seconds peak-MiB" on standard output.
int measure(int argc, char** argv, const std::string& kind) {
  const long rssAtStart = kibibytesOf("VmRSS:");
  QFile file(argv[2]);
  if (!file.open(QIODevice::ReadOnly))
    return 1;
  const QByteArray text = file.readAll();
  const auto started = std::chrono::steady_clock::now();
  if (kind == "orvel") {
    QApplication application(argc, argv);
    openInViewer(QString::fromLocal8Bit(argv[2]));
  } else if (kind == "helper") {
    layOutInHelper(text);
  } else {
    layOutWithGraphviz(text, kind == "graphviz-prism");
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
  std::printf("%f %f\n", elapsed.count(), peakSince(rssAtStart));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]).rfind("--measure=", 0) == 0)
    return measure(argc, argv, std::string(argv[1]).substr(10));
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto timeOf = [&](const std::string& prefix) {
    for (const auto& [name, seconds] : reporter.seconds)
      if (name.rfind(prefix, 0) == 0)
        return seconds;
    return -1.0;
  };
  const double orvel = timeOf("BM_OpenLargeDotToFirstFrame_Orvel");
  const double helper = timeOf("BM_LayOutLargeDot_ViewerLayoutHelper");
  if (orvel > 0 && helper > 0)
    std::printf(
        "30k-node DOT to laid-out first frame: %.1f s, of which the layout helper (layout "
        "and Graphviz's drawing operations) %.1f s, the rest (start, reading, building, "
        "first frame) %.1f s\n",
        orvel, helper, orvel - helper);
  for (const auto& [benchmark, peak, label] :
       {std::tuple{"BM_LayOutLargeDot_GraphvizDefaults", "graphviz", "Graphviz sfdp alone"},
        std::tuple{"BM_LayOutLargeDot_GraphvizWithoutOverlaps", "graphviz-prism",
                   "Graphviz sfdp alone, overlaps removed"}}) {
    const double baseline = timeOf(benchmark);
    if (orvel <= 0 || baseline <= 0)
      continue;
    std::printf("ratio 30k-node DOT to laid-out first frame, orvel / %s: %.2f (%.1f s / %.1f s)\n",
                label, orvel / baseline, orvel, baseline);
    std::printf(
        "ratio 30k-node DOT peak memory, orvel (viewer + layout child) / %s: %.2f "
        "(%.0f MiB / %.0f MiB)\n",
        label, peaks()["orvel"] / peaks()[peak], peaks()["orvel"], peaks()[peak]);
  }
  benchmark::Shutdown();
  return 0;
}
