// Opening a file as a user does: the viewer started on it as a whole process, from launch to
// its first frame written (--screenshot), against a process that reads the same GraphML with
// igraph (baseline). The two run in turn, pair by pair, so that a drift of the shared machine's
// speed falls on both; the ratio quoted is the median of the pairs' ratios. Beside them, what
// any Qt program pays to show one OpenGL frame, and the viewer on a file of two nodes, so that
// what is left of the viewer's own start-up can be told apart.
#include "GraphMlSamples.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

QTemporaryDir& scratch() {
  static QTemporaryDir folder;
  return folder;
}

std::string scratchPath(const std::string& name) {
  return scratch().filePath(QString::fromStdString(name)).toStdString();
}

// Wall seconds of the command run to its end, its output thrown away; negative when it could
// not be started or failed.
double secondsToRun(const std::vector<std::string>& command) {
  std::vector<char*> arguments;
  for (const std::string& argument : command)
    arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int started =
      posix_spawn(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (started != 0 || waitpid(child, &status, 0) != child)
    return -1;
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed.count() : -1;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Sample {
  std::string viewed;
  std::string readByIgraph;
};

enum Shape { Flat, Nested };

const Sample& sample(int nodes, Shape shape) {
  static std::map<std::pair<int, Shape>, Sample> samples;
  Sample& files = samples[{nodes, shape}];
  if (!files.viewed.empty())
    return files;
  const std::string size = std::to_string(nodes);
  if (shape == Flat) {
    files.viewed = files.readByIgraph = scratchPath("flat-" + size + ".graphml");
    graphml_samples::writeFlat(files.viewed, nodes);
  } else {
    files.viewed = scratchPath("nested-" + size + ".graphml");
    files.readByIgraph = scratchPath("twin-" + size + ".graphml");
    graphml_samples::writeNested(files.viewed, files.readByIgraph, nodes);
  }
  return files;
}

std::vector<std::string> viewerOn(const std::string& file) {
  return {ORVEL_NAVIGATOR, file, "--screenshot", scratchPath("first-frame.png")};
}

struct Figures {
  double seconds = 0, baselineSeconds = 0, ratio = 0;
};

std::map<std::string, Figures>& figures() {
  static std::map<std::string, Figures> byName;
  return byName;
}

// Each iteration runs the command and its baseline once each, the first of the two alternating;
// one pair before the timed ones warms the file cache and the dynamic loader's.
// What is told is kept under name for the ratio lines.
void runPaired(benchmark::State& state, const std::string& name,
               const std::vector<std::string>& command, const std::vector<std::string>& baseline) {
  if (secondsToRun(command) < 0 || secondsToRun(baseline) < 0) {
    state.SkipWithError("a command failed");
    return;
  }
  std::vector<double> commandTimes, baselineTimes, ratios;
  for (auto _ : state) {
    double pair[2];
    const bool baselineFirst = commandTimes.size() % 2;
    pair[baselineFirst ? 1 : 0] = secondsToRun(baselineFirst ? baseline : command);
    pair[baselineFirst ? 0 : 1] = secondsToRun(baselineFirst ? command : baseline);
    if (pair[0] < 0 || pair[1] < 0) {
      state.SkipWithError("a command failed");
      return;
    }
    state.SetIterationTime(pair[0]);
    commandTimes.push_back(pair[0]);
    baselineTimes.push_back(pair[1]);
    ratios.push_back(pair[0] / pair[1]);
  }
  Figures& result = figures()[name];
  result = {median(commandTimes), median(baselineTimes), median(ratios)};
  state.counters["median_s"] = result.seconds;
  state.counters["baseline_median_s"] = result.baselineSeconds;
  state.counters["ratio"] = result.ratio;
}

// The viewer opening the file up to its first frame, against igraph reading the same nodes and
// edges.
void BM_OpenToFirstFrameVsIgraphRead(benchmark::State& state) {
  const Sample& files = sample(static_cast<int>(state.range(0)), Shape(state.range(1)));
  const std::string name = std::string(state.range(1) == Nested ? "nested" : "flat") +
                           " GraphML of " + std::to_string(state.range(0)) + " nodes";
  runPaired(state, name, viewerOn(files.viewed), {IGRAPH_READ, files.readByIgraph});
}

// The viewer on a file of two nodes against a Qt program that shows one OpenGL frame and
// writes it: what the viewer adds to Qt's and the GL's start-up before any graph counts.
void BM_ViewerStartupVsQtGlStartup(benchmark::State& state) {
  const std::string tiny = scratchPath("two-nodes.graphml");
  {
    std::ofstream out(tiny);
    out << graphml_samples::header << "<graph id=\"G\" edgedefault=\"directed\">\n";
    graphml_samples::writeNode(out, "a", 0, 0);
    graphml_samples::writeNode(out, "b", 30, 10);
    out << "<edge source=\"a\" target=\"b\"/>\n</graph>\n</graphml>\n";
  }
  runPaired(state, "start-up", viewerOn(tiny), {FIRST_GL_FRAME, scratchPath("gl-frame.png")});
}

void sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"nodes", "nested"});
  for (int nodes : {10000, 100000, 1000000})
    for (Shape shape : {Flat, Nested})
      benchmark->Args({nodes, shape});
}

BENCHMARK(BM_ViewerStartupVsQtGlStartup)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenToFirstFrameVsIgraphRead)
    ->Apply(sizes)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  for (const auto& [name, result] : figures()) {
    const bool startup = name == "start-up";
    std::printf("ratio %s, %s: %.2f (medians %.0f ms / %.0f ms)\n", name.c_str(),
                startup ? "viewer on two nodes / Qt program showing one GL frame"
                        : "viewer to its first frame / igraph read, whole processes",
                result.ratio, result.seconds * 1e3, result.baselineSeconds * 1e3);
  }
  benchmark::Shutdown();
  return 0;
}
