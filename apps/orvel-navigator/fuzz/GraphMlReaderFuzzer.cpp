// libFuzzer target: any bytes given to the GraphML reader either fail with GraphFileError or
// give a description whose indices all hold together.
#include "GraphFileError.h"
#include "GraphMlReader.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Aborts rather than throws, so that the catch in the fuzz target cannot swallow a failed check.
void check(bool condition) {
  if (!condition)
    std::abort();
}

// Relies on the first check for the rest: level 0 is the one level without an owner, and an index
// is tested against its range before it is used to reach a node.
void checkConsistent(const navigator::HierarchyDescription& description) {
  const int nodeCount = static_cast<int>(description.nodes.size());
  const int levelCount = static_cast<int>(description.levels.size());
  check(nodeCount > 0 && levelCount > 0 && description.levels[0].owner == -1);
  std::size_t members = 0;
  for (int level = 0; level < levelCount; ++level) {
    const auto& record = description.levels[static_cast<std::size_t>(level)];
    if (level > 0) {
      check(record.owner >= 0 && record.owner < nodeCount);
      const auto& owner = description.nodes[static_cast<std::size_t>(record.owner)];
      // The link must hold in both directions, and since an owner lies in a lower level, following
      // owners upwards ends at level 0 and cannot loop.
      check(owner.nestedLevel == level && owner.level < level);
    }
    for (int index : record.nodes) {
      check(index >= 0 && index < nodeCount);
      check(description.nodes[static_cast<std::size_t>(index)].level == level);
    }
    members += record.nodes.size();
  }
  // With three nodes listed as {0, 1} and {2} the sum is 3; were node 2 in no list, it would be 2
  // and abort.
  check(members == description.nodes.size());
  for (const auto& edge : description.edges)
    check(edge.source >= 0 && edge.source < nodeCount && edge.target >= 0 &&
          edge.target < nodeCount);
}

}  // namespace

// Only GraphFileError counts as a proper refusal, and it must carry a message; another exception
// leaves the function and ends the run as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  try {
    checkConsistent(navigator::GraphMlReader::read(content, "fuzz.graphml"));
  } catch (const navigator::GraphFileError& error) {
    check(error.what()[0] != '\0');
  }
  return 0;
}
