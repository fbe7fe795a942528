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
  // A NaN in other compares false, so the current bound stays.
  minX = std::min(minX, other.minX);
  minY = std::min(minY, other.minY);
  maxX = std::max(maxX, other.maxX);
  maxY = std::max(maxY, other.maxY);
}

void PackedBoxTree::clear() {
  decltype(blocks)().swap(blocks);
  std::vector<unsigned int>().swap(levelStart);
  decltype(marks)().swap(marks);
  markShift = 32;
  itemMask = ~0u;
  bounds = Box::empty();
}

void PackedBoxTree::pack(std::vector<std::uint64_t>& keyedItems) {
  std::sort(keyedItems.begin(), keyedItems.end());
  const unsigned int count = unsigned(keyedItems.size());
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
  std::fill(std::begin(emptyBlock.item), std::end(emptyBlock.item), 0u);
  blocks.assign(total / fanOut, emptyBlock);
  // The slots past the last entry, up to a whole block, hold empty boxes and item 0.
  for (unsigned int slot = 0; slot < count; ++slot)
    itemSlot(slot) = unsigned(keyedItems[slot]);
  std::vector<std::uint64_t>().swap(keyedItems);
}

void PackedBoxTree::packMarks(unsigned int count) {
  unsigned int largest = 0;
  unsigned char markBits = 0;
  for (unsigned int slot = 0; slot < count; ++slot) {
    largest = std::max(largest, itemSlot(slot));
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
    itemSlot(slot) |= unsigned(marks[slot]) << shift;
  decltype(marks)().swap(marks);
  markShift = shift;
  itemMask = (1u << shift) - 1;
}

namespace {

// The 16 low bits of value, each moved to twice its place: the even bits of the result.
std::uint32_t spreadBits(std::uint32_t value) {
  value &= 0xFFFF;
  value = (value | (value << 8)) & 0x00FF00FF;
  value = (value | (value << 4)) & 0x0F0F0F0F;
  value = (value | (value << 2)) & 0x33333333;
  value = (value | (value << 1)) & 0x55555555;
  return value;
}

}  // namespace

// The curve turns each quadrant by a transformation that depends on the quadrants above it:
// the transformations of all 16 levels are composed at once, as a prefix scan in bitwise
// operations, the bit of each level in a row of its own. No branch depends on the point, whose
// bits are as hard to guess as the box centres of a build in the graph's order.
std::uint32_t hilbertKey(std::uint32_t x, std::uint32_t y) {
  x &= 0xFFFF;
  y &= 0xFFFF;
  std::uint32_t A, B, C, D;
  {
    const std::uint32_t a = x ^ y;
    const std::uint32_t b = 0xFFFF ^ a;
    const std::uint32_t c = 0xFFFF ^ (x | y);
    const std::uint32_t d = x & (y ^ 0xFFFF);
    A = a | (b >> 1);
    B = (a >> 1) ^ a;
    C = ((c >> 1) ^ (b & (d >> 1))) ^ c;
    D = ((a & (c >> 1)) ^ (d >> 1)) ^ d;
  }
  for (const int shift : {2, 4, 8}) {
    const std::uint32_t a = A, b = B, c = C, d = D;
    A = (a & (a >> shift)) ^ (b & (b >> shift));
    B = (a & (b >> shift)) ^ (b & ((a ^ b) >> shift));
    C ^= (a & (c >> shift)) ^ (b & (d >> shift));
    D ^= (b & (c >> shift)) ^ ((a ^ b) & (d >> shift));
  }
  const std::uint32_t a = C ^ (C >> 1);
  const std::uint32_t b = D ^ (D >> 1);
  const std::uint32_t low = x ^ y;
  const std::uint32_t high = b | (0xFFFF ^ (low | a));
  return (spreadBits(high) << 1) | spreadBits(low);
}

}  // namespace orv
