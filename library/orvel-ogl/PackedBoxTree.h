#ifndef ORVEL_OGL_PACKEDBOXTREE_H
#define ORVEL_OGL_PACKEDBOXTREE_H

#include <absl/numeric/bits.h>
#include "ClampedInteger.h"
#include "HugePageAllocator.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace orv {

// A static R-tree over the boxes of items 0 … n-1, bulk loaded in Hilbert order of the boxes'
// centres and packed in flat arrays: sixteen children per node, no pointers, one allocation for
// every level. It costs about 21 bytes per item, a third of a pointer-based tree, and is built
// in one sort. The sixteen children of a node lie in one block, each bound in a row of its own,
// so that all sixteen are tested against a query at once, and their items in a row after them,
// so that a leaf is read in one run of memory. An empty box (see Box::empty) is held but
// never met, so that an item whose geometry is unusable keeps its number without widening the boxes
// above it.
class PackedBoxTree {
 public:
  struct Box {
    float minX, minY, maxX, maxY;

    static Box empty();
    bool isEmpty() const { return !(minX <= maxX && minY <= maxY); }
    bool meets(const Box& other) const {
      return minX <= other.maxX && other.minX <= maxX && minY <= other.maxY && other.minY <= maxY;
    }
    void expand(const Box& other);
  };
  // An entry's box with a byte the tree keeps beside it for the caller's tests.
  struct MarkedBox {
    Box box;
    unsigned char mark;
  };

  // Holds count entries: entry i has the box boxOf(i) and the item itemOf(i), so that an item
  // can have several boxes (a long edge, in pieces). boxOf is called three times per entry, so
  // that the build holds no copy of the boxes besides the tree's own.
  template <typename BoxOf, typename ItemOf>
  void build(unsigned int count, BoxOf boxOf, ItemOf itemOf) {
    fill<false>(count, boxOf, itemOf, [&](unsigned int entry) {
      return MarkedBox{boxOf(entry), 0};
    });
  }
  // The same with a mark per entry: entry i has the box and mark markedBoxOf(i), called once,
  // and is placed by boundOf(i), called twice, a box that holds it and may be cheaper to tell.
  template <typename BoundOf, typename ItemOf, typename MarkedBoxOf>
  void build(unsigned int count, BoundOf boundOf, ItemOf itemOf, MarkedBoxOf markedBoxOf) {
    fill<true>(count, boundOf, itemOf, markedBoxOf);
  }
  // Entry i is item i.
  template <typename BoxOf>
  void build(unsigned int count, BoxOf boxOf) {
    build(count, boxOf, [](unsigned int entry) { return entry; });
  }
  void clear();

  // Calls visit(item, entryBox, mark) for every entry whose box meets box, in no particular
  // order; mark is 0 when the tree keeps none.
  template <typename Visit>
  void query(const Box& box, Visit visit) const;
  // The same over count trees at once, descended side by side a level at a time, so that the
  // fetches of all the blocks met at one level, in every tree, overlap: a small box meets a
  // few blocks per level in each tree, and a descent that waits for each in turn spends its
  // time waiting on memory.
  template <typename Visit>
  static void queryEach(const PackedBoxTree* const* trees, size_t count, const Box& box,
                        Visit visit);
  // The same with a box per tree, boxOf(i) for trees[i], and the tree told to
  // visit(i, item, entryBox, mark).
  template <typename BoxOf, typename Visit>
  static void queryEachIn(const PackedBoxTree* const* trees, size_t count, BoxOf boxOf,
                          Visit visit);
  // The largest item above floor with an entry whose box meets box and that
  // accept(item, entryBox, mark) takes; floor when none. Subtrees are visited largest items
  // first and skipped once they cannot beat the best found, so that few entries are offered to
  // accept even where many boxes overlap.
  template <typename Accept>
  long long queryLargest(const Box& box, long long floor, Accept accept) const;

 private:
  static constexpr unsigned int fanOut = 16;
  static_assert(fanOut <= 32, "a parent's children are told apart by the bits of an unsigned int");

  template <bool keepMarks, typename BoundOf, typename ItemOf, typename MarkedBoxOf>
  void fill(unsigned int count, BoundOf boundOf, ItemOf itemOf, MarkedBoxOf markedBoxOf);
  // Orders the entries by their Hilbert keys and lays the levels out above them.
  void pack(std::vector<std::uint64_t>& keyedItems);
  // Every level is held in whole blocks of a node's children, those past its last box empty.
  // Beside each box, a leaf's item or, above the leaves, the largest item under the box.
  struct alignas(64) Block {
    float minX[fanOut], minY[fanOut], maxX[fanOut], maxY[fanOut];
    unsigned int item[fanOut];
  };
  unsigned int& itemSlot(unsigned int slot) { return blocks[slot / fanOut].item[slot % fanOut]; }
  unsigned int itemSlot(unsigned int slot) const {
    return blocks[slot / fanOut].item[slot % fanOut];
  }
  static unsigned int wholeBlocks(unsigned int boxCount) {
    return (boxCount + fanOut - 1) / fanOut * fanOut;
  }
  Box boxAt(unsigned int slot) const {
    const Block& block = blocks[slot / fanOut];
    const unsigned int lane = slot % fanOut;
    return {block.minX[lane], block.minY[lane], block.maxX[lane], block.maxY[lane]};
  }
  void setBox(unsigned int slot, const Box& box) {
    Block& block = blocks[slot / fanOut];
    const unsigned int lane = slot % fanOut;
    block.minX[lane] = box.minX;
    block.minY[lane] = box.minY;
    block.maxX[lane] = box.maxX;
    block.maxY[lane] = box.maxY;
  }
  // The children of one parent, from the block's first slot, whose boxes meet box, as bits.
  unsigned int childrenMeeting(unsigned int first, const Box& box) const;
  // The first child of the box at slot of level, above the leaves.
  unsigned int firstChild(unsigned int level, unsigned int slot) const {
    return levelStart[level - 1] + (slot - levelStart[level]) * fanOut;
  }
  // Asks for what the children of slot will be tested on, without waiting for it.
  void prefetchChildren(unsigned int level, unsigned int slot) const;
  template <typename Visit>
  void visitChildren(unsigned int level, unsigned int first, const Box& box, Visit& visit) const;
  template <typename Accept>
  void largestAmongChildren(unsigned int level, unsigned int first, const Box& box, long long& best,
                            Accept& accept) const;
  unsigned int itemAt(unsigned int slot) const { return itemSlot(slot) & itemMask; }
  unsigned char markAt(unsigned int slot) const {
    if (markShift < 32)
      return static_cast<unsigned char>(itemSlot(slot) >> markShift);
    return marks.empty() ? 0 : marks[slot];
  }
  unsigned int largestItemAt(unsigned int level, unsigned int slot) const {
    return level == 0 ? itemAt(slot) : itemSlot(slot);
  }
  // Moves the marks into the items' top bits where both fit, so that a leaf's items and marks
  // are read together: a search meets dozens of leaves, each a fetch from memory.
  void packMarks(unsigned int count);

  // Every level's boxes, the leaves first, then each level above; levelStart[l] is the first
  // box of level l and levelStart.back() their total.
  std::vector<Block, HugePageAllocator<Block>> blocks;
  std::vector<unsigned int> levelStart;
  // Empty when there are none or when they are held in the items' bits from markShift up.
  std::vector<unsigned char, HugePageAllocator<unsigned char>> marks;
  unsigned int markShift = 32;
  unsigned int itemMask = ~0u;
  Box bounds = Box::empty();
};

// The key of a point on a 65536 x 65536 grid along the Hilbert curve, which keeps neighbours in
// the plane near each other in the order.
std::uint32_t hilbertKey(std::uint32_t x, std::uint32_t y);

template <bool keepMarks, typename BoundOf, typename ItemOf, typename MarkedBoxOf>
void PackedBoxTree::fill(unsigned int count, BoundOf boundOf, ItemOf itemOf,
                         MarkedBoxOf markedBoxOf) {
  clear();
  for (unsigned int entry = 0; entry < count; ++entry)
    bounds.expand(boundOf(entry));
  std::vector<std::uint64_t> keyedItems(count);
  // In double: the extent of tiny boxes is below a float's range of reciprocals, that of huge
  // ones above its range of sums.
  const double width = double(bounds.maxX) - bounds.minX,
               height = double(bounds.maxY) - bounds.minY;
  const double scaleX = width > 0 ? 65535 / width : 0, scaleY = height > 0 ? 65535 / height : 0;
  for (unsigned int entry = 0; entry < count; ++entry) {
    const Box box = boundOf(entry);
    // Empty boxes go last, where they share nodes with each other only.
    std::uint64_t key = UINT32_MAX;
    if (!box.isEmpty()) {
      const double centerX = (double(box.minX) + box.maxX) / 2 - bounds.minX;
      const double centerY = (double(box.minY) + box.maxY) / 2 - bounds.minY;
      key = hilbertKey(clampedInteger<std::uint32_t>(centerX * scaleX, 0, 65535),
                       clampedInteger<std::uint32_t>(centerY * scaleY, 0, 65535));
    }
    keyedItems[entry] = key << 32 | entry;
  }
  pack(keyedItems);
  if constexpr (keepMarks)
    marks.resize(levelStart[1]);
  for (unsigned int slot = 0; slot < count; ++slot) {
    const MarkedBox entry = markedBoxOf(itemSlot(slot));
    setBox(slot, entry.box);
    if constexpr (keepMarks)
      marks[slot] = entry.mark;
    itemSlot(slot) = itemOf(itemSlot(slot));
  }
  if constexpr (keepMarks)
    packMarks(count);
  for (unsigned int level = 1; level + 1 < levelStart.size(); ++level)
    for (unsigned int slot = levelStart[level]; slot < levelStart[level + 1]; ++slot) {
      const unsigned int child = firstChild(level, slot);
      const unsigned int end = std::min(child + fanOut, levelStart[level]);
      Box box = Box::empty();
      unsigned int largest = 0;
      for (unsigned int i = child; i < end; ++i) {
        box.expand(boxAt(i));
        largest = std::max(largest, largestItemAt(level - 1, i));
      }
      setBox(slot, box);
      itemSlot(slot) = largest;
    }
}

inline unsigned int PackedBoxTree::childrenMeeting(unsigned int first, const Box& box) const {
  // Without a branch per child: which children meet is hard to predict, and a wrong guess costs
  // more than the four comparisons. An empty box meets nothing, nor does a NaN bound.
  const Block& block = blocks[first / fanOut];
  unsigned int met = 0;
#ifdef __SSE2__
  const __m128 minX = _mm_set1_ps(box.minX), minY = _mm_set1_ps(box.minY);
  const __m128 maxX = _mm_set1_ps(box.maxX), maxY = _mm_set1_ps(box.maxY);
  for (unsigned int lane = 0; lane < fanOut; lane += 4) {
    const __m128 acrossX = _mm_and_ps(_mm_cmple_ps(_mm_load_ps(block.minX + lane), maxX),
                                      _mm_cmple_ps(minX, _mm_load_ps(block.maxX + lane)));
    const __m128 acrossY = _mm_and_ps(_mm_cmple_ps(_mm_load_ps(block.minY + lane), maxY),
                                      _mm_cmple_ps(minY, _mm_load_ps(block.maxY + lane)));
    met |= unsigned(_mm_movemask_ps(_mm_and_ps(acrossX, acrossY))) << lane;
  }
#else
  for (unsigned int lane = 0; lane < fanOut; ++lane) {
    const bool meets = (block.minX[lane] <= box.maxX) & (box.minX <= block.maxX[lane]) &
                       (block.minY[lane] <= box.maxY) & (box.minY <= block.maxY[lane]);
    met |= unsigned(meets) << lane;
  }
#endif
  return met;
}

// A descent waits on memory at each level, and a large tree is mostly out of the caches: asking
// for every subtree to be visited at once lets their fetches overlap.
inline void PackedBoxTree::prefetchChildren(unsigned int level, unsigned int slot) const {
  const unsigned int first = firstChild(level, slot);
  const char* block = reinterpret_cast<const char*>(&blocks[first / fanOut]);
  for (size_t line = 0; line < sizeof(Block); line += 64)
    __builtin_prefetch(block + line);
  // A leaf's marks, where they are not in its items' bits, may straddle two cache lines: both
  // ends are asked for. The list is held in whole blocks, so that the last of them is there.
  if (level == 1) {
    if (!marks.empty()) {
      __builtin_prefetch(&marks[first]);
      __builtin_prefetch(&marks[first + fanOut - 1]);
    }
  }
}

template <typename Visit>
void PackedBoxTree::query(const Box& box, Visit visit) const {
  const PackedBoxTree* const self = this;
  queryEach(&self, 1, box, visit);
}

template <typename Visit>
void PackedBoxTree::queryEach(const PackedBoxTree* const* trees, size_t count, const Box& box,
                              Visit visit) {
  queryEachIn(
      trees, count, [&](size_t) -> const Box& { return box; },
      [&](size_t, unsigned int item, const Box& entryBox, unsigned char mark) {
        visit(item, entryBox, mark);
      });
}

template <typename BoxOf, typename Visit>
void PackedBoxTree::queryEachIn(const PackedBoxTree* const* trees, size_t count, BoxOf boxOf,
                                Visit visit) {
  // The blocks still to test, each a parent's children. Past the frontier's capacity (a large
  // box), a block is descended on its own, depth first.
  struct Pending {
    size_t tree;
    unsigned int level, first;
  };
  constexpr size_t frontierCapacity = 256;
  Pending frontiers[2][frontierCapacity];
  Pending* current = frontiers[0];
  Pending* next = frontiers[1];
  size_t currentCount = 0;
  for (size_t i = 0; i < count; ++i) {
    const PackedBoxTree& tree = *trees[i];
    const Box& box = boxOf(i);
    if (tree.blocks.empty() || !box.meets(tree.bounds))
      continue;
    const unsigned int top = unsigned(tree.levelStart.size()) - 2;
    if (currentCount < frontierCapacity) {
      current[currentCount++] = {i, top, tree.levelStart[top]};
    } else {
      auto visitTree = [&](unsigned int item, const Box& entryBox, unsigned char mark) {
        visit(i, item, entryBox, mark);
      };
      tree.visitChildren(top, tree.levelStart[top], box, visitTree);
    }
  }
  while (currentCount > 0) {
    size_t nextCount = 0;
    for (size_t i = 0; i < currentCount; ++i) {
      const auto [index, level, first] = current[i];
      const PackedBoxTree& tree = *trees[index];
      const Box& box = boxOf(index);
      const unsigned int met = tree.childrenMeeting(first, box);
      for (unsigned int bits = met; bits != 0; bits &= bits - 1) {
        const unsigned int slot = first + unsigned(absl::countr_zero(bits));
        if (level == 0) {
          visit(index, tree.itemAt(slot), tree.boxAt(slot), tree.markAt(slot));
        } else if (nextCount < frontierCapacity) {
          tree.prefetchChildren(level, slot);
          next[nextCount++] = {index, level - 1, tree.firstChild(level, slot)};
        } else {
          auto visitTree = [&, index = index](unsigned int item, const Box& entryBox,
                                              unsigned char mark) {
            visit(index, item, entryBox, mark);
          };
          tree.visitChildren(level - 1, tree.firstChild(level, slot), box, visitTree);
        }
      }
    }
    std::swap(current, next);
    currentCount = nextCount;
  }
}

// Visits the boxes of level that begin at first and share its parent.
template <typename Visit>
void PackedBoxTree::visitChildren(unsigned int level, unsigned int first, const Box& box,
                                  Visit& visit) const {
  const unsigned int met = childrenMeeting(first, box);
  if (level > 0)
    for (unsigned int bits = met; bits != 0; bits &= bits - 1)
      prefetchChildren(level, first + unsigned(absl::countr_zero(bits)));
  for (unsigned int bits = met; bits != 0; bits &= bits - 1) {
    const unsigned int slot = first + unsigned(absl::countr_zero(bits));
    if (level == 0)
      visit(itemAt(slot), boxAt(slot), markAt(slot));
    else
      visitChildren(level - 1, firstChild(level, slot), box, visit);
  }
}

template <typename Accept>
long long PackedBoxTree::queryLargest(const Box& box, long long floor, Accept accept) const {
  long long best = floor;
  if (blocks.empty() || !box.meets(bounds))
    return best;
  const unsigned int top = unsigned(levelStart.size()) - 2;
  largestAmongChildren(top, levelStart[top], box, best, accept);
  return best;
}

template <typename Accept>
void PackedBoxTree::largestAmongChildren(unsigned int level, unsigned int first, const Box& box,
                                         long long& best, Accept& accept) const {
  const unsigned int met = childrenMeeting(first, box);
  if (level == 0) {
    for (unsigned int bits = met; bits != 0; bits &= bits - 1) {
      const unsigned int slot = first + unsigned(absl::countr_zero(bits));
      const unsigned int item = itemAt(slot);
      if (item > best && accept(item, boxAt(slot), markAt(slot)))
        best = item;
    }
    return;
  }
  // The children that meet the box, largest items first.
  unsigned int order[fanOut];
  unsigned int count = 0;
  for (unsigned int bits = met; bits != 0; bits &= bits - 1) {
    const unsigned int slot = first + unsigned(absl::countr_zero(bits));
    if (largestItemAt(level, slot) <= best)
      continue;
    unsigned int at = count++;
    for (; at > 0 && largestItemAt(level, order[at - 1]) < largestItemAt(level, slot); --at)
      order[at] = order[at - 1];
    order[at] = slot;
  }
  for (unsigned int i = 0; i < count; ++i)
    prefetchChildren(level, order[i]);
  for (unsigned int i = 0; i < count; ++i) {
    const unsigned int slot = order[i];
    if (largestItemAt(level, slot) <= best)
      break;
    largestAmongChildren(level - 1, firstChild(level, slot), box, best, accept);
  }
}

}  // namespace orv

#endif
