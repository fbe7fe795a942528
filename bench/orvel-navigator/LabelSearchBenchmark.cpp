// Finding a node by a part of its label over the whole hierarchy of a 100k-node file, as the
// find box does at every key typed, against the loop a Qt program would otherwise write: each
// label kept as a QString and tested with QString::contains(text, Qt::CaseInsensitive).
#include "RatioReporter.h"
#include "files/Hierarchy.h"
#include "window/LabelIndex.h"

#include <orvel/StringProperty.h>
#include <orvel/ViewProperties.h>

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using navigator::Hierarchy;
using navigator::LabelIndex;

namespace {

constexpr int outerGroups = 20;
constexpr int middleGroups = 50;
constexpr int leaves = 100;

// Three levels below the top: 20 groups of 50 groups of 100 nodes, named like the parts of a
// large program ("net.codec", "PacketParser17"), so that words recur as they do in real files.
std::unique_ptr<Hierarchy> makeHierarchy() {
  static const char* const areas[] = {"net",  "storage", "render", "audio", "ui",
                                      "core", "script",  "io",     "db",    "sync"};
  static const char* const words[] = {"Packet", "Buffer", "Parser", "Reader",  "Writer",
                                      "Queue",  "Cache",  "Index",  "Monitor", "Timer",
                                      "Codec",  "Stream", "Table",  "Handle",  "Pool"};
  std::mt19937 random(42);
  std::uniform_int_distribution<int> word(0, static_cast<int>(std::size(words)) - 1);
  auto root = std::make_unique<orv::Graph>("root");
  auto* labels = root->getProperty<orv::StringProperty>(orv::VIEW_LABEL);
  std::vector<Hierarchy::Level> levels;
  orv::Graph* top = root->addSubGraph("top");
  levels.push_back({top, -1, orv::node()});
  auto addNode = [&](orv::Graph* level, const std::string& label) {
    const orv::node n = root->addNode();
    level->addNode(n);
    labels->setNodeValue(n, label);
    return n;
  };
  for (int a = 0; a < outerGroups; ++a) {
    const std::string area = std::string(areas[a % 10]) + std::to_string(a / 10);
    const orv::node outer = addNode(top, area);
    orv::Graph* outerLevel = root->addSubGraph(area);
    top->setMetaGraph(outer, outerLevel);
    const int outerIndex = static_cast<int>(levels.size());
    levels.push_back({outerLevel, 0, outer});
    for (int b = 0; b < middleGroups; ++b) {
      const std::string module = area + "." + words[word(random)] + std::to_string(b);
      const orv::node middle = addNode(outerLevel, module);
      orv::Graph* middleLevel = root->addSubGraph(module);
      outerLevel->setMetaGraph(middle, middleLevel);
      levels.push_back({middleLevel, outerIndex, middle});
      for (int c = 0; c < leaves; ++c)
        addNode(middleLevel,
                std::string(words[word(random)]) + words[word(random)] + std::to_string(c));
    }
  }
  return std::make_unique<Hierarchy>(std::move(root), std::move(levels));
}

const Hierarchy& hierarchy() {
  static const std::unique_ptr<Hierarchy> shared = makeHierarchy();
  return *shared;
}

const LabelIndex& index() {
  static const LabelIndex shared(hierarchy());
  return shared;
}

// The baseline's labels, level after level as the index holds them.
const QStringList& qtLabels() {
  static const QStringList shared = [] {
    QStringList all;
    auto* labels = hierarchy().root()->getProperty<orv::StringProperty>(orv::VIEW_LABEL);
    for (const Hierarchy::Level& level : hierarchy().levels())
      for (orv::node n : level.graph->nodes())
        all << QString::fromStdString(labels->getNodeValue(n));
    return all;
  }();
  return shared;
}

// Typed texts: a common word, a rarer part, a single letter (most labels hold it), a miss.
const char* const queries[] = {"parser", "packetparser7", "e", "qzx"};

void BM_FindLabels_Orvel(benchmark::State& state) {
  const QString text = queries[state.range(0)];
  std::size_t total = 0;
  for (auto _ : state) {
    const LabelIndex::Result result = index().find(text, 200);
    total = result.total;
    benchmark::DoNotOptimize(result.hits.data());
  }
  state.SetLabel(std::string(queries[state.range(0)]) + ": " + std::to_string(total) + " hits");
}
BENCHMARK(BM_FindLabels_Orvel)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_FindLabels_QStringContains(benchmark::State& state) {
  const QString text = queries[state.range(0)];
  std::size_t total = 0;
  for (auto _ : state) {
    std::vector<int> hits;
    const QStringList& labels = qtLabels();
    for (int i = 0; i < labels.size(); ++i)
      if (labels[i].contains(text, Qt::CaseInsensitive))
        hits.push_back(i);
    total = hits.size();
    benchmark::DoNotOptimize(hits.data());
  }
  state.SetLabel(std::string(queries[state.range(0)]) + ": " + std::to_string(total) + " hits");
}
BENCHMARK(BM_FindLabels_QStringContains)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Paid once per file, at the first key typed in the find box.
void BM_BuildLabelIndex(benchmark::State& state) {
  for (auto _ : state) {
    LabelIndex built(hierarchy());
    benchmark::DoNotOptimize(built.size());
  }
  state.SetLabel(std::to_string(index().size()) + " labels");
}
BENCHMARK(BM_BuildLabelIndex)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (int query = 0; query < static_cast<int>(std::size(queries)); ++query) {
    const std::string suffix = "/" + std::to_string(query);
    const auto orvel = reporter.seconds.find("BM_FindLabels_Orvel" + suffix);
    const auto qt = reporter.seconds.find("BM_FindLabels_QStringContains" + suffix);
    if (orvel == reporter.seconds.end() || qt == reporter.seconds.end())
      continue;
    std::printf(
        "ratio find \"%s\" in %zu labels, orvel / QString::contains: %.3f (%.2f ms / "
        "%.2f ms)\n",
        queries[query], index().size(), orvel->second / qt->second, orvel->second * 1e3,
        qt->second * 1e3);
  }
  benchmark::Shutdown();
  return 0;
}
