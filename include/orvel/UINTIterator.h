#ifndef ORVEL_UINTITERATOR_H
#define ORVEL_UINTITERATOR_H

#include <orvel/Iterator.h>

namespace orv {

// Turns an iterator over element ids into one over the elements (node or edge) themselves.
template <typename T>
class UINTIterator : public Iterator<T> {
 public:
  // Takes ownership of it.
  explicit UINTIterator(Iterator<unsigned int>* it) : it(it) {}
  ~UINTIterator() override { delete it; }
  UINTIterator(const UINTIterator&) = delete;
  UINTIterator& operator=(const UINTIterator&) = delete;

  bool hasNext() override { return it->hasNext(); }
  T next() override { return T(it->next()); }

 private:
  Iterator<unsigned int>* it;
};

}  // namespace orv

#endif
