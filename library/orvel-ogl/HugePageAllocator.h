#ifndef ORVEL_OGL_HUGEPAGEALLOCATOR_H
#define ORVEL_OGL_HUGEPAGEALLOCATOR_H

#include <cstddef>
#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace orv {

// Allocates arrays of many megabytes that are read at random (the levels of a large spatial
// index) on 2 MiB boundaries and asks the kernel to back them with huge pages: a search reads a
// few hundred blocks scattered over tens of megabytes, and with 4 KiB pages nearly every block
// costs a page walk besides its cache miss. Only the whole huge pages inside the array are
// asked for, so that no memory past its end is ever made resident; where the kernel does not
// give huge pages, the array is an ordinary aligned one. Smaller arrays go to operator new.
template <typename T>
class HugePageAllocator {
 public:
  using value_type = T;

  HugePageAllocator() = default;
  template <typename U>
  HugePageAllocator(const HugePageAllocator<U>&) {}

  T* allocate(std::size_t count) {
    if (count > std::size_t(-1) / sizeof(T))
      throw std::bad_array_new_length();
    const std::size_t bytes = count * sizeof(T);
    if (bytes < hugePageBytes)
      return static_cast<T*>(::operator new(bytes, std::align_val_t(alignof(T))));
    void* memory = nullptr;
    if (posix_memalign(&memory, hugePageBytes, bytes) != 0)
      throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // A hint: refused, the pages are ordinary ones.
    madvise(memory, bytes / hugePageBytes * hugePageBytes, MADV_HUGEPAGE);
#endif
    return static_cast<T*>(memory);
  }
  void deallocate(T* memory, std::size_t count) {
    if (count * sizeof(T) < hugePageBytes)
      ::operator delete(memory, std::align_val_t(alignof(T)));
    else
      std::free(memory);
  }

  template <typename U>
  bool operator==(const HugePageAllocator<U>&) const {
    return true;
  }
  template <typename U>
  bool operator!=(const HugePageAllocator<U>&) const {
    return false;
  }

 private:
  static constexpr std::size_t hugePageBytes = std::size_t(2) << 20;
};

}  // namespace orv

#endif
