// The order in which the packed box trees lay out their entries.
#include "PackedBoxTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// The curve fills every aligned square of 256 x 256 cells in one run of keys, cell by
// neighbouring cell: at the origin, where it starts, and in the far corner, where the highest
// bits of both coordinates are set.
TEST(HilbertKey, WalksEachSquareCellByNeighbouringCell) {
  constexpr std::uint32_t side = 256;
  for (const std::uint32_t corner : {0u, 65536u - side}) {
    SCOPED_TRACE("square at " + std::to_string(corner));
    std::uint32_t first = UINT32_MAX;
    for (std::uint32_t y = 0; y < side; ++y)
      for (std::uint32_t x = 0; x < side; ++x)
        first = std::min(first, orv::hilbertKey(corner + x, corner + y));
    ASSERT_EQ(first % (side * side), 0u);
    std::vector<std::pair<int, int>> cellOfKey(side * side, {-1, -1});
    for (std::uint32_t y = 0; y < side; ++y)
      for (std::uint32_t x = 0; x < side; ++x) {
        const std::uint32_t key = orv::hilbertKey(corner + x, corner + y) - first;
        ASSERT_LT(key, side * side);
        ASSERT_EQ(cellOfKey[key].first, -1) << "two cells with key " << key;
        cellOfKey[key] = {int(x), int(y)};
      }
    for (size_t key = 1; key < cellOfKey.size(); ++key) {
      const auto [x, y] = cellOfKey[key];
      const auto [previousX, previousY] = cellOfKey[key - 1];
      ASSERT_EQ(std::abs(x - previousX) + std::abs(y - previousY), 1) << "at key " << key;
    }
  }
  // The curve starts at the origin and leaves the first square at its lower right.
  EXPECT_EQ(orv::hilbertKey(0, 0), 0u);
  EXPECT_EQ(orv::hilbertKey(65535, 0), 0xFFFFFFFFu);
}

}  // namespace
