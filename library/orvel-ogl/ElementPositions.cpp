#include "ElementPositions.h"

namespace orv {

namespace {

// A table holds at most this many entries per element, beyond a few pages.
constexpr std::size_t entriesPerElement = 4;
constexpr std::size_t smallTable = 4096;

}  // namespace

void ElementPositions::clear() {
  std::vector<unsigned int>().swap(table);
  std::unordered_map<unsigned int, unsigned int>().swap(sparse);
  dense = true;
}

void ElementPositions::prepare(unsigned int largestId, std::size_t count) {
  clear();
  const std::size_t length = std::size_t(largestId) + 1;
  dense = count == 0 || length <= entriesPerElement * count + smallTable;
  if (dense)
    table.assign(count == 0 ? 0 : length, UINT_MAX);
  else
    sparse.reserve(count);
}

void ElementPositions::set(unsigned int id, unsigned int position) {
  if (dense)
    table[id] = position;
  else
    sparse[id] = position;
}

}  // namespace orv
