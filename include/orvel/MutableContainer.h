#ifndef ORVEL_MUTABLECONTAINER_H
#define ORVEL_MUTABLECONTAINER_H

#include <orvel/DataMem.h>
#include <orvel/Iterator.h>
#include <orvel/SignatureText.h>
#include <orvel/StoredType.h>
#include <orvel/TypedValueContainer.h>

#include <QtGlobal>

#include <absl/container/flat_hash_map.h>

#include <deque>
#include <utility>

namespace orv {

// Grants tests read and write access to a container's internal state; defined by the tests only.
template <typename TYPE>
struct MutableContainerInspector;

// An iterator over container indices that can also hand out the value of the index it returns.
struct IteratorValue : public Iterator<unsigned int> {
  // Stores the current value into val, which must be a TypedValueContainer of the stored type,
  // then returns the index as next() does.
  virtual unsigned int nextValue(DataMem& val) = 0;
};

// Gives every unsigned 32-bit index a value of TYPE. Indices that hold a value other than the
// default live either in a deque over the contiguous range set so far (the vector form) or in a
// hash map holding only those indices (the hash form); each store of a non-default value checks
// the density of the range and switches form when it crosses a threshold.
//
// Index 4294967295 (the invalid element id) marks the empty range and is never stored.
// Iterators from findAll walk the storage in place: finish with them before changing the
// container.
template <typename TYPE>
class MutableContainer {
 public:
  typedef typename StoredType<TYPE>::Value Value;
  typedef std::deque<Value> VectorStorage;
  // Chosen for its find speed and its one control byte per slot (see bench/orvel-core).
  typedef absl::flat_hash_map<unsigned int, Value> HashStorage;

  MutableContainer();
  ~MutableContainer();

  // Forgets every stored value; value becomes the default of every index.
  void setAll(const TYPE& value);
  // Gives index i the value; storing the default removes i's own value.
  void set(const unsigned int i, const TYPE& value);
  typename StoredType<TYPE>::ReturnedConstValue get(const unsigned int i) const;
  // As get(i); notDefault tells whether the value differs from the default.
  typename StoredType<TYPE>::ReturnedValue get(const unsigned int i, bool& notDefault) const;
  // A new iterator over the indices whose value equals value (equal true) or differs from it
  // (equal false); the caller deletes it. Ascending in the vector form, in hash order otherwise.
  Iterator<unsigned int>* findAll(const TYPE& value, bool equal = true) const;

 private:
  MutableContainer(const MutableContainer&);
  MutableContainer& operator=(const MutableContainer&);

  // A fixed underlying type keeps a corrupted state value well defined, so it can be reported.
  enum State : unsigned char { VECT = 0, HASH = 1 };

  // The density below which the hash form is the smaller: a cell costs sizeof(Value), a hash
  // entry about twice its key and value once the map's free slots are counted. 0.25 for Color.
  static constexpr double densityRatio() {
    return double(sizeof(Value)) / (2.0 * double(sizeof(std::pair<unsigned int, Value>)));
  }

  // Kept out of the inline reads, which only pass their signature.
  Q_DECL_COLD_FUNCTION static void reportUnexpectedState(const char* signature);
  void vectset(const unsigned int i, Value value);
  void vecttohash();
  void hashtovect();
  void compress(unsigned int min, unsigned int max, unsigned int nbElements);
  IteratorValue* findAllValues(const TYPE& value, bool equal = true) const;

  VectorStorage* vData;
  HashStorage* hData;
  unsigned int minIndex;
  unsigned int maxIndex;
  Value defaultValue;
  State state;
  unsigned int elementInserted;
  double ratio;
  bool compressing;

  template <typename>
  friend struct MutableContainerInspector;
};

// Walks the cells of a vector form, yielding the indices whose value matches.
template <typename TYPE>
class IteratorVect : public IteratorValue {
 public:
  IteratorVect(const TYPE& value, bool equal, std::deque<typename StoredType<TYPE>::Value>* vData,
               unsigned int minIndex);
  unsigned int next() override;
  bool hasNext() override;
  unsigned int nextValue(DataMem& val) override;

 private:
  bool matches() const;
  void advance();

  const TYPE _value;
  bool _equal;
  unsigned int _pos;
  std::deque<typename StoredType<TYPE>::Value>* vData;
  typename std::deque<typename StoredType<TYPE>::Value>::const_iterator it;
};

// Walks the entries of a hash form, yielding the keys whose value matches.
template <typename TYPE>
class IteratorHash : public IteratorValue {
 public:
  IteratorHash(const TYPE& value, bool equal, typename MutableContainer<TYPE>::HashStorage* hData);
  unsigned int next() override;
  bool hasNext() override;
  unsigned int nextValue(DataMem& val) override;

 private:
  void skipUnmatched();

  const TYPE _value;
  bool _equal;
  typename MutableContainer<TYPE>::HashStorage* hData;
  typename MutableContainer<TYPE>::HashStorage::const_iterator it;
};

}  // namespace orv

#include <orvel/cxx/MutableContainer.cxx>

#endif
