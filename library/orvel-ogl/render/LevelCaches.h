#ifndef ORVEL_OGL_RENDER_LEVELCACHES_H
#define ORVEL_OGL_RENDER_LEVELCACHES_H

#include "render/LevelCache.h"

#include <memory>
#include <unordered_map>

namespace orv {

class Graph;

// What is kept of every graph drawn, at any depth, one cache per graph.
class LevelCaches {
 public:
  LevelCaches() = default;
  LevelCaches(const LevelCaches&) = delete;
  LevelCaches& operator=(const LevelCaches&) = delete;
  // Pictures' framebuffers go with their caches: the context they were made in must be current
  // when there are any.
  ~LevelCaches();

  LevelCache* cacheOf(Graph* graph);
  // Caches of deleted graphs go; a graph at the same address later starts afresh.
  void dropDeadGraphs();
  // The box of the meta-graph's own drawing, kept in its cache until the meta-graph changes.
  BoundingBox contentBox(Graph* metaGraph);
  // Drops every cache, newest first (see the destructor).
  void clear();

 private:
  std::unordered_map<const Graph*, std::unique_ptr<LevelCache>> caches;
  unsigned long long made = 0;
};

}  // namespace orv

#endif
