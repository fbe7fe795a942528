#include "PackedBoxTree.h"

#include <algorithm>
#include <iterator>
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
  decltype(blocks)().swap(blocks);
  std::vector<unsigned int>().swap(levelStart);
  decltype(items)().swap(items);
  std::vector<unsigned int>().swap(largestItem);
  decltype(marks)().swap(marks);
  markShift = 32;
  itemMask = ~0u;
  bounds = Box::empty();
}

void PackedBoxTree::pack(std::vector<std::uint64_t>& keyedItems) {
  std::sort(keyedItems.begin(), keyedItems.end());
  const unsigned int count = unsigned(keyedItems.size());
  // The slots past the last entry, up to a whole block, hold empty boxes and item 0.
  items.assign(wholeBlocks(count), 0);
  for (unsigned int slot = 0; slot < count; ++slot)
    items[slot] = unsigned(keyedItems[slot]);
  std::vector<std::uint64_t>().swap(keyedItems);
  levelStart.push_back(0);
  unsigned int total = wholeBlocks(count), levelSize = count;
  do {
    levelStart.push_back(total);
    levelSize = (levelSize + fanOut - 1) / fanOut;
    total += wholeBlocks(levelSize);
  } while (levelSize > 1);
  levelStart.push_back(total);
  const Box empty = Box::empty();
  Block emptyBlock;
  std::fill(std::begin(emptyBlock.minX), std::end(emptyBlock.minX), empty.minX);
  std::fill(std::begin(emptyBlock.minY), std::end(emptyBlock.minY), empty.minY);
  std::fill(std::begin(emptyBlock.maxX), std::end(emptyBlock.maxX), empty.maxX);
  std::fill(std::begin(emptyBlock.maxY), std::end(emptyBlock.maxY), empty.maxY);
  blocks.assign(total / fanOut, emptyBlock);
  largestItem.resize(total - levelStart[1]);
}

void PackedBoxTree::packMarks(unsigned int count) {
  unsigned int largest = 0;
  unsigned char markBits = 0;
  for (unsigned int slot = 0; slot < count; ++slot) {
    largest = std::max(largest, items[slot]);
    markBits |= marks[slot];
  }
  // Marks all 0 are none.
  if (markBits == 0) {
    decltype(marks)().swap(marks);
    return;
  }
  const unsigned int shift = 32 - unsigned(absl::bit_width(markBits));
  if (unsigned(absl::bit_width(largest)) > shift)
    return;
  for (unsigned int slot = 0; slot < count; ++slot)
    items[slot] |= unsigned(marks[slot]) << shift;
  decltype(marks)().swap(marks);
  markShift = shift;
  itemMask = (1u << shift) - 1;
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
