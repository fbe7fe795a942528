#ifndef ORVEL_GRAPHELTITERATOR_H
#define ORVEL_GRAPHELTITERATOR_H

#include <orvel/Graph.h>
#include <orvel/Iterator.h>

// Yields the elements of another iterator that belong to a graph (all of them when the graph is
// null). The next accepted element is fetched ahead, so hasNext() is exact.
template <typename T>
class GraphEltIterator : public orv::Iterator<T> {
 public:
  // Takes ownership of itN.
  GraphEltIterator(const orv::Graph* g, orv::Iterator<T>* itN)
      : it(itN), graph(g), curElt(T()), _hasnext(false) {
    next();
  }
  ~GraphEltIterator() override { delete it; }
  GraphEltIterator(const GraphEltIterator&) = delete;
  GraphEltIterator& operator=(const GraphEltIterator&) = delete;

  T next() override {
    const T result = curElt;
    _hasnext = it->hasNext();
    if (!_hasnext)
      return result;
    do {
      curElt = it->next();
      if (graph == nullptr || graph->contains(curElt)) {
        _hasnext = true;
        return result;
      }
      _hasnext = false;
    } while (it->hasNext());
    return result;
  }

  bool hasNext() override { return _hasnext; }

 private:
  orv::Iterator<T>* it;
  const orv::Graph* graph;
  T curElt;
  bool _hasnext;
};

#endif
