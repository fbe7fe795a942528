#include "render/LevelCaches.h"

#include <orvel/DoubleProperty.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/SizeProperty.h>
#include <orvel/ViewProperties.h>

#include <algorithm>
#include <vector>

namespace orv {

LevelCaches::~LevelCaches() {
  clear();
}

// The caches observe the graphs and properties drawn, whose observer lists are searched from
// their ends: newest first, each finds itself at the end of the lists it is in, however many
// contents the graph shows.
void LevelCaches::clear() {
  std::vector<std::unique_ptr<LevelCache>> oldestFirst;
  oldestFirst.reserve(caches.size());
  for (auto& [graph, cache] : caches)
    oldestFirst.push_back(std::move(cache));
  caches.clear();
  std::sort(oldestFirst.begin(), oldestFirst.end(),
            [](const auto& a, const auto& b) { return a->madeAt() < b->madeAt(); });
  while (!oldestFirst.empty())
    oldestFirst.pop_back();
}

LevelCache* LevelCaches::cacheOf(Graph* graph) {
  std::unique_ptr<LevelCache>& cache = caches[graph];
  if (!cache)
    cache = std::make_unique<LevelCache>(graph, ++made);
  return cache.get();
}

void LevelCaches::dropDeadGraphs() {
  for (auto it = caches.begin(); it != caches.end();)
    it = it->second->isAlive() ? std::next(it) : caches.erase(it);
}

BoundingBox LevelCaches::contentBox(Graph* metaGraph) {
  return cacheOf(metaGraph)->nodesBox(metaGraph->getProperty<LayoutProperty>(VIEW_LAYOUT),
                                      metaGraph->getProperty<SizeProperty>(VIEW_SIZE),
                                      metaGraph->getProperty<DoubleProperty>(VIEW_ROTATION));
}

}  // namespace orv
