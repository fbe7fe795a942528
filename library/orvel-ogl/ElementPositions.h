#ifndef ORVEL_OGL_ELEMENTPOSITIONS_H
#define ORVEL_OGL_ELEMENTPOSITIONS_H

#include <climits>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace orv {

// Where each element of a graph lies in a list of them, found by its id. Ids are shared by the
// whole hierarchy, so a small subgraph of a large graph may hold a few large ids: a table as
// long as the largest id serves dense ids, a hash map sparse ones, so that a thousand small
// contents do not each keep a table of the whole graph.
class ElementPositions {
 public:
  void clear();
  // Makes room for count elements whose ids are at most largestId, forgetting any others.
  void prepare(unsigned int largestId, std::size_t count);
  void set(unsigned int id, unsigned int position);
  // UINT_MAX when no element has the id.
  unsigned int at(unsigned int id) const {
    if (dense)
      return id < table.size() ? table[id] : UINT_MAX;
    const auto found = sparse.find(id);
    return found == sparse.end() ? UINT_MAX : found->second;
  }

 private:
  std::vector<unsigned int> table;
  std::unordered_map<unsigned int, unsigned int> sparse;
  bool dense = true;
};

}  // namespace orv

#endif
