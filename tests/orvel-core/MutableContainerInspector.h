#ifndef ORVEL_TESTS_MUTABLECONTAINERINSPECTOR_H
#define ORVEL_TESTS_MUTABLECONTAINERINSPECTOR_H

#include <orvel/MutableContainer.h>

#include <climits>
#include <cstddef>
#include <string>

namespace orv {

// Reads a container's internal state, checks its invariants and can corrupt its state field,
// so tests see which form is live and how the bounds and the count move.
template <typename TYPE>
struct MutableContainerInspector {
  enum Form { Vector, Hash, Corrupt };

  static Form form(const MutableContainer<TYPE>& c) {
    if (c.state == MutableContainer<TYPE>::VECT)
      return Vector;
    if (c.state == MutableContainer<TYPE>::HASH)
      return Hash;
    return Corrupt;
  }
  static unsigned int minIndex(const MutableContainer<TYPE>& c) { return c.minIndex; }
  static unsigned int maxIndex(const MutableContainer<TYPE>& c) { return c.maxIndex; }
  static unsigned int elementInserted(const MutableContainer<TYPE>& c) { return c.elementInserted; }
  static double ratio(const MutableContainer<TYPE>& c) { return c.ratio; }
  // Deque cells in the vector form, map entries in the hash form.
  static std::size_t cellCount(const MutableContainer<TYPE>& c) {
    return c.state == MutableContainer<TYPE>::VECT ? c.vData->size() : c.hData->size();
  }
  static void corruptState(MutableContainer<TYPE>& c) {
    c.state = static_cast<typename MutableContainer<TYPE>::State>(2);
  }

  // Empty when every invariant holds, else the first one broken.
  static std::string brokenInvariant(const MutableContainer<TYPE>& c) {
    typedef StoredType<TYPE> Traits;
    unsigned int nonDefault = 0;
    if (c.state == MutableContainer<TYPE>::VECT) {
      if (c.vData == nullptr || c.hData != nullptr)
        return "vector form without only a deque";
      if (c.minIndex == UINT_MAX || c.maxIndex == UINT_MAX) {
        if (c.minIndex != c.maxIndex || !c.vData->empty())
          return "empty mark on a live range";
      } else if (c.maxIndex < c.minIndex ||
                 c.vData->size() != std::size_t(c.maxIndex - c.minIndex) + 1) {
        return "cell count does not match the range";
      }
      for (const auto& cell : *c.vData)
        if (!Traits::equal(cell, c.defaultValue))
          ++nonDefault;
    } else if (c.state == MutableContainer<TYPE>::HASH) {
      if (c.hData == nullptr || c.vData != nullptr)
        return "hash form without only a map";
      for (const auto& entry : *c.hData) {
        if (Traits::equal(entry.second, c.defaultValue))
          return "default value in the map";
        if (entry.first < c.minIndex || entry.first > c.maxIndex)
          return "key outside range";
        ++nonDefault;
      }
    } else {
      return "unknown state";
    }
    if (nonDefault != c.elementInserted)
      return "elementInserted differs from the values held";
    return "";
  }
};

}  // namespace orv

#endif
