#include "render/LevelCache.h"

#include <orvel/Graph.h>

#include <algorithm>

namespace orv {

namespace {

// Past this many stale parts, a picture is drawn again as a whole.
constexpr std::size_t largestStalePartCount = 256;
// A changed edge is drawn again in this many pieces along its length.
constexpr int edgePieces = 8;

}  // namespace

LevelCache::LevelCache(Graph* cachedGraph, unsigned long long madeAt)
    : graph(cachedGraph), made(madeAt) {
  graph->addObserver(this);
}

LevelCache::~LevelCache() {
  forgetSources();
}

void LevelCache::forgetSources() {
  for (auto* list : {&watchedIndexed, &watchedDrawn})
    for (const Watched& watched : *list)
      if (watched.object != graph)
        watched.object->removeObserver(this);
  watchedIndexed.clear();
  watchedDrawn.clear();
  if (graph)
    graph->removeObserver(this);
}

void LevelCache::treatEvent(const Event& event) {
  if (event.type() != Event::DELETE)
    return;
  // The sender is half destroyed: forget it without calling it.
  Observable* sender = event.sender();
  for (auto* list : {&watchedIndexed, &watchedDrawn})
    list->erase(std::remove_if(list->begin(), list->end(),
                               [&](const Watched& watched) { return watched.object == sender; }),
                list->end());
  if (sender == graph) {
    graph = nullptr;
    forgetSources();
    index.clear();
  }
  markAllStale();
}

void LevelCache::watch(std::vector<Watched>& list, const std::vector<Observable*>& objects) {
  for (const Watched& watched : list)
    if (watched.object != graph)
      watched.object->removeObserver(this);
  list.clear();
  for (Observable* object : objects) {
    list.push_back({object, object->eventCount()});
    object->addObserver(this);
  }
}

void LevelCache::rebuild(const Sources& sources, const LevelIndex::Properties& properties) {
  watch(watchedIndexed, sources.indexed);
  watch(watchedDrawn, sources.drawnOnly);
  index.rebuild(graph, properties);
  markAllStale();
}

void LevelCache::markAllStale() {
  for (LevelPicture& picture : pictures) {
    picture.wholeStale = true;
    picture.staleParts.clear();
  }
}

void LevelCache::markStale(const BoundingBox& part, node skipped) {
  if (!part.isValid())
    return;
  for (LevelPicture& picture : pictures) {
    if (picture.wholeStale || (skipped.isValid() && picture.leftOut == skipped))
      continue;
    // Parts that overlap much are drawn again as one.
    auto area = [](const BoundingBox& box) { return double(box.width()) * box.height(); };
    bool merged = false;
    for (BoundingBox& stale : picture.staleParts) {
      BoundingBox joined = stale;
      joined.expand(part);
      if (area(joined) <= 1.5 * (area(stale) + area(part))) {
        stale = joined;
        merged = true;
        break;
      }
    }
    if (merged)
      continue;
    if (picture.staleParts.size() >= largestStalePartCount) {
      picture.wholeStale = true;
      picture.staleParts.clear();
    } else {
      picture.staleParts.push_back(part);
    }
  }
}

void LevelCache::markStaleAlong(edge e) {
  markStaleMetaNodesShowing([e](const Graph* content) { return content->contains(e); });
  if (!graph->contains(e))
    return;
  // A long edge changes a thin band only: its pieces' boxes, not the box of its whole length.
  const std::pair<node, node>& ends = graph->endsOfOwnEdge(e);
  unsigned int from = index.positionOf(ends.first), to = index.positionOf(ends.second);
  if (from == UINT_MAX || to == UINT_MAX)
    return;
  Coord a = index.nodeBox(from).center(), b = index.nodeBox(to).center();
  for (int piece = 0; piece < edgePieces; ++piece) {
    BoundingBox part;
    part.expand(a + (b - a) * (float(piece) / edgePieces));
    part.expand(a + (b - a) * (float(piece + 1) / edgePieces));
    markStale(part);
  }
}

void LevelCache::markStaleWhereShown(node n, bool appearanceOnly) {
  unsigned int position = index.positionOf(n);
  if (position != UINT_MAX && graph->contains(n))
    markStale(index.nodeBox(position), appearanceOnly ? n : node());
  markStaleMetaNodesShowing([n](const Graph* content) { return content->contains(n); });
}

void LevelCache::markStaleMetaNodesShowing(const std::function<bool(const Graph*)>& shows) {
  for (unsigned int metaNode : index.metaNodes()) {
    const Graph* content = graph->getMetaGraph(index.nodeAt(metaNode));
    if (content && shows(content))
      markStale(index.nodeBox(metaNode));
  }
}

bool LevelCache::synchronize(const Sources& sources, const LevelIndex::Properties& properties) {
  if (!graph)
    return false;
  auto sameObjects = [](const std::vector<Watched>& watched,
                        const std::vector<Observable*>& objects) {
    return watched.size() == objects.size() &&
           std::equal(watched.begin(), watched.end(), objects.begin(),
                      [](const Watched& w, Observable* o) { return w.object == o; });
  };
  if (!sameObjects(watchedIndexed, sources.indexed)) {
    rebuild(sources, properties);
    return true;
  }
  // Other properties or contents drawn change the pictures, not where the elements lie.
  if (!sameObjects(watchedDrawn, sources.drawnOnly)) {
    watch(watchedDrawn, sources.drawnOnly);
    markAllStale();
  }

  // A single setNodeValue or setEdgeValue raises two events, its announcement and its report.
  auto singleChange = [](const Watched& watched, Event::Detail& detail, unsigned int& element) {
    unsigned long long raised = watched.object->eventCount() - watched.count;
    detail = watched.object->lastEventDetail();
    element = watched.object->lastEventElement();
    if (raised == 2)
      return detail == Event::AFTER_SET_NODE_VALUE || detail == Event::AFTER_SET_EDGE_VALUE;
    return raised == 1 && (detail == Event::ADD_EDGE || detail == Event::DEL_EDGE);
  };

  for (Watched& watched : watchedIndexed) {
    if (watched.object->eventCount() == watched.count)
      continue;
    Event::Detail detail;
    unsigned int element;
    if (!singleChange(watched, detail, element) || detail != Event::AFTER_SET_NODE_VALUE) {
      rebuild(sources, properties);
      return true;
    }
    watched.count = watched.object->eventCount();
    // A moved or reshaped node: where it was, and where it and its edges are now.
    node n(element);
    markStaleWhereShown(n);
    if (index.positionOf(n) != UINT_MAX) {
      std::vector<edge> edges = graph->incidentEdges(n);
      for (edge e : edges)
        markStaleAlong(e);
      if (!index.updateNode(n)) {
        rebuild(sources, properties);
        return true;
      }
      for (edge e : edges)
        markStaleAlong(e);
      markStaleWhereShown(n);
    }
  }

  for (Watched& watched : watchedDrawn) {
    if (watched.object->eventCount() == watched.count)
      continue;
    Event::Detail detail;
    unsigned int element;
    bool single = singleChange(watched, detail, element);
    // A node's look set again and again (a fade of its colour drawn every few steps, or set
    // back and then changed anew) still changes that node alone.
    single = single || (detail == Event::AFTER_SET_NODE_VALUE &&
                        watched.count >= watched.object->nodeValueRunStart());
    watched.count = watched.object->eventCount();
    if (!single) {
      markAllStale();
      continue;
    }
    if (detail == Event::AFTER_SET_NODE_VALUE)
      markStaleWhereShown(node(element), true);
    else
      markStaleAlong(edge(element));
  }
  return false;
}

}  // namespace orv
