#ifndef ORVEL_ITERATOR_H
#define ORVEL_ITERATOR_H

namespace orv {

// The host's abstract iterator. Whoever receives one from an operation deletes it; next() is
// only called while hasNext() is true.
template <class T>
struct Iterator {
  virtual ~Iterator() {}
  virtual T next() = 0;
  virtual bool hasNext() = 0;
};

}  // namespace orv

#endif
