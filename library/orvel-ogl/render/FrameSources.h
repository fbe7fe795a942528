#ifndef ORVEL_OGL_RENDER_FRAMESOURCES_H
#define ORVEL_OGL_RENDER_FRAMESOURCES_H

#include <orvel/Node.h>
#include <orvel/Observable.h>

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orv {

class Graph;

// The graphs and properties a frame read, with their event counts once it was drawn; it
// observes them to learn of their deletion. What the frame before read stays observed while the
// next frame reads it again, so that frames of the same graphs leave the observer lists alone:
// those are searched and shifted on every change, which costs a frame of a graph with many
// metanodes the square of their number.
class FrameSources : public Observable {
 public:
  // Newest first, as the observer lists are searched from their ends.
  ~FrameSources() override;

  // Starts what a new frame reads.
  void startFrame();
  void add(Observable* object);
  // The graph and every property visible from it: the local ones of the graph and of its
  // ancestors, shadowed or not. A graph read already in this frame has them all read.
  void addGraph(Graph* graph);
  // Follows what other followed too.
  void adopt(const FrameSources& other);
  // Ends the frame: what it did not read is no longer observed.
  void takeCounts();
  // Whether anything read has changed or gone since the counts were taken; true before.
  bool changed() const;
  // The source and the node of the one node value set since the counts were taken, when that is
  // the only change; null otherwise. Setting a value raises its announcement and its report.
  std::pair<const Observable*, node> nodeValueSetAlone() const;
  void treatEvent(const Event& event) override;

 private:
  struct Source {
    Observable* object;
    unsigned long long count;
    // The frame that last read it.
    unsigned long long frame;
  };

  // Forgets read[i], the last source taking its place.
  void drop(std::size_t i);

  std::vector<Source> read;
  std::unordered_map<const Observable*, std::size_t> positions;
  unsigned long long frame = 0;
  bool countsTaken = false;
  bool gone = false;
};

}  // namespace orv

#endif
