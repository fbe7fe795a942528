#include "PackedBoxTree.h"

#include <algorithm>
#include <limits>

namespace orv {

PackedBoxTree::Box PackedBoxTree::Box::empty() {
  constexpr float infinity = std::numeric_limits<float>::infinity();
  return {infinity, infinity, -infinity, -infinity};
}

void PackedBoxTree::Box::expand(const Box& other) {
  minX = std::min(minX, other.minX);
  minY = std::min(minY, other.minY);
  maxX = std::max(maxX, other.maxX);
  maxY = std::max(maxY, other.maxY);
}

void PackedBoxTree::clear() {
  std::vector<Box>().swap(boxes);
  std::vector<unsigned int>().swap(levelStart);
  std::vector<unsigned int>().swap(items);
  std::vector<unsigned int>().swap(largestItem);
  std::vector<unsigned char>().swap(marks);
  bounds = Box::empty();
}

void PackedBoxTree::pack(std::vector<std::uint64_t>& keyedItems) {
  std::sort(keyedItems.begin(), keyedItems.end());
  const unsigned int count = unsigned(keyedItems.size());
  items.resize(count);
  for (unsigned int slot = 0; slot < count; ++slot)
    items[slot] = unsigned(keyedItems[slot]);
  std::vector<std::uint64_t>().swap(keyedItems);
  levelStart.push_back(0);
  unsigned int total = count, levelSize = count;
  do {
    levelStart.push_back(total);
    levelSize = (levelSize + fanOut - 1) / fanOut;
    total += levelSize;
  } while (levelSize > 1);
  levelStart.push_back(total);
  boxes.resize(total);
  largestItem.resize(total - count);
}

std::uint32_t hilbertKey(std::uint32_t x, std::uint32_t y) {
  std::uint32_t key = 0;
  for (std::uint32_t side = 1u << 15; side > 0; side >>= 1) {
    const std::uint32_t right = (x & side) ? 1 : 0;
    const std::uint32_t up = (y & side) ? 1 : 0;
    key += side * side * ((3 * right) ^ up);
    // Turns the quadrant so that the curve inside it starts and ends where its neighbours meet.
    if (up == 0) {
      if (right == 1) {
        x = side - 1 - x;
        y = side - 1 - y;
      }
      std::swap(x, y);
    }
  }
  return key;
}

}  // namespace orv
