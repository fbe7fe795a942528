#ifndef ORVEL_OGL_RENDER_LEVELCACHE_H
#define ORVEL_OGL_RENDER_LEVELCACHE_H

#include "DrawnNodesBox.h"
#include "LevelIndex.h"

#include <orvel/BoundingBox.h>
#include <orvel/Observable.h>

#include <QOpenGLFramebufferObject>
#include <QRect>

#include <functional>
#include <memory>
#include <vector>

namespace orv {

class DoubleProperty;
class Graph;
class LayoutProperty;
class SizeProperty;

// A picture of a graph's whole drawing at one scale, on the GPU, with premultiplied colours on
// a transparent ground so that it lays over anything.
class LevelPicture {
 public:
  // Framebuffer pixels per unit of the graph's coordinates.
  double scale = 0;
  // What the picture covers, in the graph's coordinates, and its size in pixels.
  BoundingBox covered;
  int width = 0, height = 0;
  // How the picture was drawn: depth of the contents and the rendering switches.
  unsigned int signature = 0;
  // The node left out of the picture: a fading focus, drawn over it on its own.
  node leftOut;
  std::unique_ptr<QOpenGLFramebufferObject> framebuffer;
  // Parts of the graph's coordinates to draw again, or all of it.
  std::vector<BoundingBox> staleParts;
  bool wholeStale = true;
  // Tiles, in the picture's pixels, still to be drawn since it was started afresh: a picture
  // at a new scale is drawn over several frames, and the nearest whole one stands in meanwhile.
  std::vector<QRect> pendingTiles;
  unsigned long long lastUse = 0;

  bool isWhole() const { return framebuffer && !wholeStale && pendingTiles.empty(); }
};

// What the renderer keeps of one graph between frames: the index of where its elements lie and
// its pictures. It tells the changes of the graph and of the properties the drawing reads from
// their event counts, which move even while notifications are held: one changed node or edge
// (or one node's look set again and again) updates the index in place and marks its box stale in
// the pictures; anything else rebuilds the index and marks the pictures stale as a whole. It
// observes the graph and the properties only to learn of their deletion.
class LevelCache : public Observable {
 public:
  // What the drawing reads, in this order; contents are the meta-graphs of the metanodes.
  struct Sources {
    std::vector<Observable*> indexed;
    std::vector<Observable*> drawnOnly;
  };

  // made: the order in which the renderer made it.
  LevelCache(Graph* graph, unsigned long long made);
  ~LevelCache() override;

  Graph* getGraph() const { return graph; }
  unsigned long long madeAt() const { return made; }
  bool isAlive() const { return graph != nullptr; }
  // Brings the index up to date with the sources and marks stale what changed in the pictures;
  // true when it rebuilt the index.
  bool synchronize(const Sources& sources, const LevelIndex::Properties& properties);
  const LevelIndex& getIndex() const { return index; }
  std::vector<LevelPicture>& getPictures() { return pictures; }
  // The box of the graph's nodes as these properties draw them (see DrawnNodesBox): a
  // metanode's content box is asked for on every frame.
  BoundingBox nodesBox(LayoutProperty* layout, SizeProperty* size, DoubleProperty* rotation) {
    return graph ? drawnNodes.of(graph, layout, size, rotation) : BoundingBox();
  }

  void treatEvent(const Event& event) override;

 private:
  struct Watched {
    Observable* object;
    unsigned long long count;
  };

  void rebuild(const Sources& sources, const LevelIndex::Properties& properties);
  // In the pictures other than those that leave out the node skipped, when it is valid.
  void markStale(const BoundingBox& part, node skipped = node());
  void markAllStale();
  // Marks stale where a change of the element shows: the pieces of the edge's segment or the
  // node's box when it is drawn in this level, and every metanode whose content holds it (an
  // element may be both).
  void markStaleAlong(edge e);
  // A change of how the node looks, not of where it lies, does not show in a picture that leaves
  // it out: appearanceOnly spares those.
  void markStaleWhereShown(node n, bool appearanceOnly = false);
  void markStaleMetaNodesShowing(const std::function<bool(const Graph*)>& shows);
  // Follows objects in list from now on, in place of those it held.
  void watch(std::vector<Watched>& list, const std::vector<Observable*>& objects);
  void forgetSources();

  Graph* graph;
  unsigned long long made;
  LevelIndex index;
  std::vector<Watched> watchedIndexed, watchedDrawn;
  std::vector<LevelPicture> pictures;
  DrawnNodesBox drawnNodes;
};

}  // namespace orv

#endif
