/*
 * Exercises Graphviz layouts that run in a child process, and the choice of engine made before one
 * starts. A progress object, installed for a test by LayoutProgress::Scope, receives reports while
 * the child works and can ask for cancellation; some tests use it to interfere with the child in
 * mid-run. The outcome is a drawing in DOT form, placements, or an exception whose message is
 * checked, and the process tests then count children to see that none is left behind. The memory
 * limit and the time budget for dot outlive a test, so tests that change them put the old value
 * back.
 */
#include "ChildProcesses.h"
#include "layout/GraphvizLayout.h"
#include "layout/LayoutProcess.h"
#include "layout/LayoutProgress.h"

#include <QByteArray>

#include <graphviz/cgraph.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using navigator::GraphvizLayout;
using navigator::LayoutCancelled;
using navigator::LayoutProcess;
using navigator::LayoutProgress;

namespace {

// A graph shaped like a real one: chains of neighbours with a few long edges.
QByteArray largeDot(int nodes) {
  // A fixed seed gives the same graph, and so about the same amount of work, on each run.
  std::mt19937 random(7);
  QByteArray dot = "digraph big {\n";
  for (int i = 1; i < nodes; ++i) {
    // Every 50th node hangs on a random earlier one, the others on their predecessor: 51 on 50,
    // but 100 on something from 0 to 99. As the other end is always smaller than i, there are no
    // loops and the graph stays a connected tree of nodes - 1 edges.
    const int other = i % 50 == 0 ? static_cast<int>(random() % static_cast<unsigned>(i)) : i - 1;
    dot += QByteArray::number(other) + " -> " + QByteArray::number(i) + ";\n";
  }
  return dot + "}\n";
}

// Keeps the reported lines and, if asked, requests cancellation from the first report on. The lock
// and the atomic flag let reports and cancellation checks come from different threads.
class RecordingProgress : public LayoutProgress {
 public:
  explicit RecordingProgress(bool cancelOnFirstReport) : cancelOnFirstReport(cancelOnFirstReport) {}

  void report(const std::string& text) override {
    const std::lock_guard<std::mutex> lock(mutex);
    reports.push_back(text);
    if (cancelOnFirstReport)
      cancelled = true;
  }
  // Reads the flag without the mutex, which is why it is atomic.
  bool cancelRequested() const override { return cancelled; }

  // Tests read this without the lock, so only after the layout call has returned.
  std::vector<std::string> reports;

 private:
  bool cancelOnFirstReport;
  std::atomic<bool> cancelled{false};
  std::mutex mutex;
};

TEST(LayoutProcess, ReportsProgressAndReturnsTheDrawing) {
  // Declared before the scope, so it is destroyed after the scope has ended and is never pointed
  // to once gone.
  RecordingProgress progress(false);
  const LayoutProgress::Scope scope(&progress);
  // A second or two of work, reported every half second.
  const QByteArray drawn =
      LayoutProcess::run(largeDot(10000), LayoutProcess::Engine::ForceDirected, "10000 nodes");
  EXPECT_TRUE(drawn.contains("pos=")) << drawn.left(200).toStdString();
  // The checks below call front(), which needs at least one report.
  ASSERT_FALSE(progress.reports.empty());
  // Searching backwards from position 0 can only match at the start, so this asks whether the line
  // begins with the text. The "0 s" means that the first report comes within the first second.
  EXPECT_EQ(progress.reports.front().rfind("Laying out 10000 nodes with sfdp: 0 s, ", 0), 0u)
      << progress.reports.front();
  EXPECT_EQ(childProcesses(), 0);
}

// The first report sets the cancel flag, and the run must then end with LayoutCancelled instead of
// waiting for dot to finish.
TEST(LayoutProcess, CancelKillsTheChildAtOnce) {
  RecordingProgress progress(true);
  const LayoutProgress::Scope scope(&progress);
  const auto started = std::chrono::steady_clock::now();
  // Far more than a second of work for the layered layout.
  EXPECT_THROW(LayoutProcess::run(largeDot(20000), LayoutProcess::Engine::Layered, "big"),
               LayoutCancelled);
  // A generous bound for slow machines.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_EQ(childProcesses(), 0);
}

TEST(LayoutProcess, ChildPassingTheMemoryLimitIsKilledWithAClearMessage) {
  const std::size_t previous = LayoutProcess::memoryLimit();
  // 8 shifted left by 20 bits is 8,388,608 bytes, the "8 MiB" of the expected message.
  LayoutProcess::setMemoryLimit(std::size_t(8) << 20);
  try {
    LayoutProcess::run(largeDot(20000), LayoutProcess::Engine::Layered, "20000 nodes");
    // Records a failure without leaving the test, so the old limit is still restored below.
    ADD_FAILURE() << "laid out within 8 MiB";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what())
                  .find("laying out 20000 nodes with dot needs more than "
                        "8 MiB of memory"),
              std::string::npos)
        << error.what();
  }
  LayoutProcess::setMemoryLimit(previous);
  EXPECT_EQ(childProcesses(), 0);
}

// Kills the layout's helper with a signal at its first report, as the user or the system may.
class KillingProgress : public LayoutProgress {
 public:
  // Inside the class the name signal means this member, not the C library function.
  explicit KillingProgress(int signal) : signal(signal) {}
  // Reports arrive while the helper is running, so the process list contains it at this point.
  // Every child of the test process gets the signal.
  void report(const std::string&) override {
    for (pid_t child : childProcessIds())
      kill(child, signal);
  }
  bool cancelRequested() const override { return false; }

 private:
  int signal;
};

// The parameter is the number of the signal to send.
class KilledHelper : public ::testing::TestWithParam<int> {};

// A helper killed by a signal is named so, with the signal; it is no memory limit.
TEST_P(KilledHelper, IsReportedWithItsSignal) {
#if defined(__SANITIZE_ADDRESS__)
  // The address sanitizer in the helper takes SIGSEGV for a fault of its own and exits.
  if (GetParam() == SIGSEGV)
    GTEST_SKIP() << "the sanitizer handles SIGSEGV in the helper";
#endif
  KillingProgress killer(GetParam());
  const LayoutProgress::Scope scope(&killer);
  try {
    // The graph has to be large enough for the helper to be still at work at the first report; a
    // layout finished earlier would never be killed.
    LayoutProcess::run(largeDot(20000), LayoutProcess::Engine::Layered, "20000 nodes");
    ADD_FAILURE() << "laid out";
  } catch (const std::runtime_error& error) {
    const std::string message = error.what();
    // Only the beginning is compared, so the message may go on after the signal's number and
    // description.
    EXPECT_EQ(message.rfind("Graphviz could not lay out 20000 nodes: the layout helper was "
                            "killed (signal " +
                                std::to_string(GetParam()) + ", " + strsignal(GetParam()) + ")",
                            0),
              0u)
        << message;
    // Being killed must not be taken for passing the memory limit, which also ends with a killed
    // child.
    EXPECT_EQ(message.find("memory"), std::string::npos) << message;
  }
  EXPECT_EQ(childProcesses(), 0);
}

// Not SIGSEGV: in the sanitizer build the helper's sanitizer catches it and exits.
INSTANTIATE_TEST_SUITE_P(Signals, KilledHelper, ::testing::Values(SIGKILL, SIGTERM, SIGABRT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST(LayoutProcess, GraphvizFailureAndOversizedGraphsAreRefusedWithAMessage) {
  try {
    // The text breaks off after the arrow, without a target or closing brace, so parsing fails
    // before any layout.
    LayoutProcess::run("digraph { a -> ", LayoutProcess::Engine::Layered, "a broken graph");
    ADD_FAILURE() << "laid out";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what())
                  .find("Graphviz could not lay out a broken graph: "
                        "not a valid DOT graph"),
              std::string::npos)
        << error.what();
  }
  // One node over the limit: 250000 + 1 gives the 250001 in the message. The nodes need no
  // content, as the count alone is refused.
  const std::vector<GraphvizLayout::Node> tooMany(GraphvizLayout::largestLayout + 1);
  try {
    GraphvizLayout::layout(tooMany, {});
    ADD_FAILURE() << "laid out";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()),
              "a graph of 250001 nodes is too large to lay out (at most 250000): give its nodes "
              "positions in the file");
  }
}

TEST(GraphvizLayout, LargeLevelsAreLaidOutForceDirectedWithEveryNodePlaced) {
  // A plain chain of 2000 nodes and 1999 edges; by the engine table below, even 1501 sparsely
  // joined nodes go to the force-directed engine.
  std::vector<GraphvizLayout::Node> nodes(2000);
  std::vector<std::pair<int, int>> edges;
  for (int i = 1; i < 2000; ++i)
    edges.emplace_back(i - 1, i);
  const auto placements = GraphvizLayout::layout(nodes, edges);
  // The last check indexes element 1999, so a short result has to stop the test here.
  ASSERT_EQ(placements.size(), nodes.size());
  for (const auto& placement : placements) {
    EXPECT_TRUE(std::isfinite(placement.position.getX()) &&
                std::isfinite(placement.position.getY()));
    EXPECT_GT(placement.size.getW(), 0);
  }
  // The two ends of the chain must differ, which a result with all nodes on one point would fail.
  EXPECT_NE(placements[0].position, placements[1999].position);
}

// Pairs a graph size, and perhaps the graph's own quadtree setting, with the setting expected in
// the result.
struct RepulsionCase {
  const char* name;
  std::size_t nodes;
  // The graph's own setting, if any.
  const char* quadtree;
  // The scheme the layout ran with; empty: sfdp's default.
  std::string used;
};

void PrintTo(const RepulsionCase& row, std::ostream* os) {
  *os << row.name;
}

class LayoutProcessRepulsion : public ::testing::TestWithParam<RepulsionCase> {};

// The result carries the graph's attributes as the layout saw them. Overlaps are left in, so
// that only the force-directed phase runs.
TEST_P(LayoutProcessRepulsion, FastQuadtreeOnlyForLargeGraphsThatChooseNone) {
  QByteArray dot = largeDot(static_cast<int>(GetParam().nodes));
  QByteArray settings = "overlap=true;\n";
  if (GetParam().quadtree)
    settings += QByteArray("quadtree=") + GetParam().quadtree + ";\n";
  // The first line of the generated text is "digraph big {", so inserting after its line break
  // puts the settings inside the braces, ahead of the edges.
  dot.insert(dot.indexOf('\n') + 1, settings);
  const QByteArray drawn =
      LayoutProcess::run(dot, LayoutProcess::Engine::ForceDirected, GetParam().name);
  // Parses the result into a graph that this test owns and has to close.
  Agraph_t* graph = agmemread(drawn.constData());
  ASSERT_NE(graph, nullptr) << drawn.left(200).toStdString();
  // Null when the graph has no such attribute, which the next line turns into the empty text used
  // for sfdp's default. The cast is there because agget takes a non-const name.
  const char* used = agget(graph, const_cast<char*>("quadtree"));
  EXPECT_EQ(std::string(used ? used : ""), GetParam().used);
  agclose(graph);
}

// The limit itself still counts as small; one node more switches to "fast", unless the graph names
// a scheme, which then wins.
INSTANTIATE_TEST_SUITE_P(
    Sizes, LayoutProcessRepulsion,
    ::testing::Values(RepulsionCase{"AtTheLimit", LayoutProcess::exactRepulsionLimit, nullptr, ""},
                      RepulsionCase{"AboveTheLimit", LayoutProcess::exactRepulsionLimit + 1,
                                    nullptr, "fast"},
                      RepulsionCase{"AboveTheLimitWithItsOwnChoice",
                                    LayoutProcess::exactRepulsionLimit + 1, "normal", "normal"}),
    [](const auto& info) { return std::string(info.param.name); });

struct EngineCase {
  const char* name;
  std::size_t nodes;
  std::size_t edges;
  LayoutProcess::Engine engine;
};

void PrintTo(const EngineCase& row, std::ostream* os) {
  *os << row.name;
}

class EngineChoice : public ::testing::TestWithParam<EngineCase> {};

TEST_P(EngineChoice, GoesBySizeAndDensity) {
  EXPECT_EQ(GraphvizLayout::engineFor(GetParam().nodes, GetParam().edges), GetParam().engine);
}

// Edges per node in these rows are 4, 8, 5 and about 1. The last shows that size alone can rule
// out dot, and the second that a small dense graph gets the spring engine instead of the
// force-directed one.
INSTANTIATE_TEST_SUITE_P(
    Sizes, EngineChoice,
    ::testing::Values(
        EngineCase{"SparseAndSmall", 1000, 4000, LayoutProcess::Engine::Layered},
        EngineCase{"DenseAndSmall", 300, 2400, LayoutProcess::Engine::Spring},
        EngineCase{"DenseAndLarger", 1300, 6500, LayoutProcess::Engine::ForceDirected},
        EngineCase{"SparseButLarge", 1501, 1500, LayoutProcess::Engine::ForceDirected}),
    [](const auto& info) { return std::string(info.param.name); });

// A dense level dot would take minutes on: after its budget the level is laid out again with
// sfdp, every node placed, and the progress line says why.
TEST(GraphvizLayout, DotPastItsBudgetGivesWayToSfdp) {
  const auto budget = GraphvizLayout::layeredBudget();
  // Short enough for dot to run out of time on the graph below.
  GraphvizLayout::setLayeredBudget(std::chrono::milliseconds(700));
  RecordingProgress progress(false);
  const LayoutProgress::Scope scope(&progress);
  std::mt19937 random(3);
  std::vector<GraphvizLayout::Node> nodes(1000);
  std::vector<std::pair<int, int>> edges;
  for (int i = 0; i < 3500; ++i) {
    const int from = static_cast<int>(random() % 1000);
    // About one edge in ten goes to any node; the others go 1 to 20 places ahead and wrap around
    // at the end, so from 995 a step of 10 leads to 5.
    const int to = random() % 10 == 0 ? static_cast<int>(random() % 1000)
                                      : (from + 1 + static_cast<int>(random() % 20)) % 1000;
    edges.emplace_back(from, to);
  }
  // 3.5 edges per node on 1000 nodes must still select dot, or the test would never reach the
  // change of engine.
  ASSERT_EQ(GraphvizLayout::engineFor(nodes.size(), edges.size()), LayoutProcess::Engine::Layered);
  const auto started = std::chrono::steady_clock::now();
  const auto placements = GraphvizLayout::layout(nodes, edges);
  const auto took = std::chrono::steady_clock::now() - started;
  // Restored before the next ASSERT, which returns from the test when it fails.
  GraphvizLayout::setLayeredBudget(budget);
  ASSERT_EQ(placements.size(), nodes.size());
  EXPECT_LT(took, std::chrono::seconds(30));
  bool toldWhy = false;
  // The reason may stand in any of the reports, since the early ones can come from the dot run.
  // The 0.7 s is the budget of 700 ms set above.
  for (const std::string& line : progress.reports)
    toldWhy = toldWhy || line.find("with sfdp (dot took over 0.7 s)") != std::string::npos;
  EXPECT_TRUE(toldWhy) << (progress.reports.empty() ? "no report" : progress.reports.back());
}

}  // namespace
