// libFuzzer target for saving: whatever the viewer reads (any format it recognises) is written as
// GraphML, that file reads back to a hierarchy of the same shape and geometry, and written again
// it is the same bytes. Files that need a layout are left out: the layout runs in a child
// process, far slower than a reading, and saving does not depend on how positions came.
#include "DescriptionConsistency.h"
#include "files/GraphFileError.h"
#include "files/GraphFileLoader.h"
#include "files/GraphMlWriter.h"
#include "layout/LayoutProgress.h"

#include <orvel/LayoutProperty.h>
#include <orvel/SizeProperty.h>

#include <QBuffer>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using navigator::Hierarchy;
using navigator::fuzz::check;

class NoLayouts : public navigator::LayoutProgress {
 public:
  void report(const std::string&) override {}
  bool cancelRequested() const override { return true; }
};

QByteArray graphMlOf(const Hierarchy& hierarchy) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  navigator::GraphMlWriter::write(hierarchy, &buffer);
  return buffer.data();
}

// The hierarchy's shape and geometry in the order of its file: each level's nodes with their
// place, size and whether they hold a level, then the level's edges by their ends' places.
std::string shapeOf(const Hierarchy& hierarchy) {
  const auto& levels = hierarchy.levels();
  std::unordered_map<unsigned int, std::size_t> nested;
  for (std::size_t level = 1; level < levels.size(); ++level)
    nested.emplace(levels[level].metanode.id, level);
  const auto* layout = hierarchy.root()->getProperty<orv::LayoutProperty>("viewLayout");
  const auto* sizes = hierarchy.root()->getProperty<orv::SizeProperty>("viewSize");
  std::unordered_map<unsigned int, std::size_t> place;
  std::string text;
  std::vector<std::pair<std::size_t, std::size_t>> open{{0, 0}};
  std::vector<std::size_t> order;
  while (!open.empty()) {
    const auto [level, next] = open.back();
    const std::vector<orv::node> nodes(levels[level].graph->nodes().begin(),
                                       levels[level].graph->nodes().end());
    if (next == nodes.size()) {
      order.push_back(level);
      open.pop_back();
      continue;
    }
    ++open.back().second;
    const orv::node n = nodes[next];
    place.emplace(n.id, place.size());
    text += "node " + layout->getNodeStringValue(n) + " " + sizes->getNodeStringValue(n) +
            (nested.count(n.id) ? " holds\n" : "\n");
    if (const auto inner = nested.find(n.id); inner != nested.end())
      open.emplace_back(inner->second, 0);
  }
  for (std::size_t level : order)
    for (orv::edge e : levels[level].graph->edges())
      if (!hierarchy.isStandIn(e))
        text += "edge " + std::to_string(place.at(hierarchy.root()->source(e).id)) + " " +
                std::to_string(place.at(hierarchy.root()->target(e).id)) + "\n";
  return text + std::to_string(hierarchy.root()->numberOfEdges()) + " edges\n";
}

// A finding says what differs before libFuzzer keeps the input.
void checkSame(const std::string& first, const std::string& second, const char* what) {
  if (first == second)
    return;
  std::size_t at = 0;
  while (at < first.size() && at < second.size() && first[at] == second[at])
    ++at;
  const std::size_t line =
      first.rfind('\n', at) == std::string::npos ? 0 : first.rfind('\n', at) + 1;
  std::fprintf(stderr, "%s differ from byte %zu:\n--- %s\n+++ %s\n", what, at,
               first.substr(line, 300).c_str(), second.substr(line, 300).c_str());
  check(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NoLayouts noLayouts;
  const navigator::LayoutProgress::Scope scope(&noLayouts);
  const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  std::optional<Hierarchy> read;
  try {
    read.emplace(navigator::GraphFileLoader::load(content, "fuzz"));
  } catch (const navigator::GraphFileError& error) {
    check(error.what()[0] != '\0');
    return 0;
  } catch (const navigator::LayoutCancelled&) {
    return 0;
  }
  // Nothing the readers accept may fail to be written or read back.
  const QByteArray written = graphMlOf(*read);
  std::optional<Hierarchy> again;
  try {
    again.emplace(navigator::GraphFileLoader::load(written, "fuzz"));
  } catch (const navigator::GraphFileError& error) {
    std::fprintf(stderr, "the file written is refused: %s\n", error.what());
    check(false);
  }
  checkSame(shapeOf(*read), shapeOf(*again), "the shapes read and read back");
  checkSame(written.toStdString(), graphMlOf(*again).toStdString(), "the files written");
  return 0;
}
