/*
 * Maps unsigned ids to values, with one default for ids that hold nothing else. Values live either
 * in a deque with a cell for each id from minIndex to maxIndex, or in a hash table, and state says
 * which is live. A non-default write first lets compress choose the form by density, then stores.
 * elementInserted counts the non-default values, and both bounds at UINT_MAX mark an empty vector
 * form. The iterators walk the live storage itself.
 */
#include <QDebug>

#include <algorithm>
#include <climits>

namespace orv {

template <typename TYPE>
MutableContainer<TYPE>::MutableContainer()
    : vData(new VectorStorage()),
      hData(nullptr),
      minIndex(UINT_MAX),
      maxIndex(UINT_MAX),
      defaultValue(StoredType<TYPE>::defaultValue()),
      state(VECT),
      elementInserted(0),
      ratio(densityRatio()),
      compressing(false) {}

template <typename TYPE>
void MutableContainer<TYPE>::reportUnexpectedState(const char* signature) {
  qWarning() << signatureText(signature).c_str() << "unexpected state value (serious bug)";
}

template <typename TYPE>
MutableContainer<TYPE>::~MutableContainer() {
  switch (state) {
    case VECT:
      delete vData;
      vData = nullptr;
      break;
    case HASH:
      delete hData;
      hData = nullptr;
      break;
    default:
      reportUnexpectedState(Q_FUNC_INFO);
      delete vData;
      delete hData;
      break;
  }
  StoredType<TYPE>::destroy(defaultValue);
}

// Drops all stored values, makes value the default for every id and ends in the empty vector form.
template <typename TYPE>
void MutableContainer<TYPE>::setAll(const TYPE& value) {
  switch (state) {
    case VECT:
      vData->clear();
      break;
    case HASH:
      delete hData;
      hData = nullptr;
      vData = new VectorStorage();
      break;
    default:
      // Whichever form was live, start again from a sound empty vector form.
      reportUnexpectedState(Q_FUNC_INFO);
      delete hData;
      hData = nullptr;
      if (vData == nullptr)
        vData = new VectorStorage();
      vData->clear();
      break;
  }
  StoredType<TYPE>::destroy(defaultValue);
  defaultValue = StoredType<TYPE>::clone(value);
  state = VECT;
  maxIndex = UINT_MAX;
  minIndex = UINT_MAX;
  elementInserted = 0;
}

// Grows the deque with defaults at either end until i has a cell. With cells for 5 to 7, storing
// at 9 appends cells for 8 and 9, and the value lands at position 9 - 5 = 4.
template <typename TYPE>
void MutableContainer<TYPE>::vectset(const unsigned int i, Value value) {
  if (minIndex == UINT_MAX) {
    minIndex = i;
    maxIndex = i;
    vData->push_back(value);
    ++elementInserted;
    return;
  }
  while (i > maxIndex) {
    vData->push_back(defaultValue);
    ++maxIndex;
  }
  while (i < minIndex) {
    vData->push_front(defaultValue);
    --minIndex;
  }
  Value& cell = (*vData)[i - minIndex];
  const bool wasDefault = StoredType<TYPE>::equal(cell, defaultValue);
  cell = value;
  if (wasDefault)
    ++elementInserted;
}

template <typename TYPE>
void MutableContainer<TYPE>::set(const unsigned int i, const TYPE& value) {
  // The invalid element id is the empty-range mark: storing it would corrupt both bounds.
  if (i == UINT_MAX) {
    qWarning() << Q_FUNC_INFO << "index 4294967295 is the invalid element id: nothing stored";
    return;
  }
  const bool isDefault = StoredType<TYPE>::equal(value, defaultValue);
  if (!compressing && !isDefault) {
    // The form is chosen before the store, for the range as it will be with i in it. On an empty
    // vector form maxIndex is UINT_MAX, so std::max yields UINT_MAX and compress returns at once.
    compressing = true;
    compress(std::min(i, minIndex), std::max(i, maxIndex), elementInserted);
    compressing = false;
  }

  if (isDefault) {
    switch (state) {
      case VECT:
        // An id outside the range already reads as the default. Resetting a cell does not narrow
        // the bounds.
        if (i >= minIndex && i <= maxIndex) {
          Value& cell = (*vData)[i - minIndex];
          if (!StoredType<TYPE>::equal(cell, defaultValue)) {
            StoredType<TYPE>::destroy(cell);
            cell = defaultValue;
            --elementInserted;
          }
        }
        break;
      case HASH: {
        auto found = hData->find(i);
        if (found != hData->end()) {
          StoredType<TYPE>::destroy(found->second);
          hData->erase(found);
          --elementInserted;
        }
        break;
      }
      default:
        reportUnexpectedState(Q_FUNC_INFO);
        break;
    }
    return;
  }

  switch (state) {
    case VECT:
      vectset(i, StoredType<TYPE>::clone(value));
      break;
    case HASH: {
      auto found = hData->find(i);
      if (found == hData->end()) {
        ++elementInserted;
        hData->emplace(i, StoredType<TYPE>::clone(value));
      } else {
        StoredType<TYPE>::destroy(found->second);
        found->second = StoredType<TYPE>::clone(value);
      }
      // Look-ups in the hash form do not use the bounds; compress needs them to measure density.
      maxIndex = std::max(maxIndex, i);
      minIndex = std::min(minIndex, i);
      break;
    }
    default:
      reportUnexpectedState(Q_FUNC_INFO);
      break;
  }
}

// Reads are inline, also where the library holds the instance: a read is a direct look-up. The
// vector form is tested first, so a dense read makes one state test and one range test. An empty
// vector form has the range [UINT_MAX, UINT_MAX], which lets only index UINT_MAX through the
// range test; that index is never stored.
template <typename TYPE>
inline typename StoredType<TYPE>::ReturnedConstValue MutableContainer<TYPE>::get(
    const unsigned int i) const {
  // With bounds 5 and 9, index 7 gives 2, within 4, and reads position 2; index 3 wraps to
  // 4294967294 and gets the default.
  if (Q_LIKELY(state == VECT)) {
    // One unsigned comparison tests minIndex <= i <= maxIndex.
    if (i - minIndex > maxIndex - minIndex || i == UINT_MAX)
      return StoredType<TYPE>::get(defaultValue);
    return StoredType<TYPE>::get((*vData)[i - minIndex]);
  }
  if (state == HASH) {
    auto found = hData->find(i);
    if (found == hData->end())
      return StoredType<TYPE>::get(defaultValue);
    return StoredType<TYPE>::get(found->second);
  }
  // An empty container answers without looking at its state.
  if (maxIndex != UINT_MAX)
    reportUnexpectedState(Q_FUNC_INFO);
  return StoredType<TYPE>::get(defaultValue);
}

template <typename TYPE>
inline typename StoredType<TYPE>::ReturnedValue MutableContainer<TYPE>::get(
    const unsigned int i, bool& notDefault) const {
  notDefault = false;
  if (Q_LIKELY(state == VECT)) {
    if (i - minIndex > maxIndex - minIndex || i == UINT_MAX)
      return StoredType<TYPE>::get(defaultValue);
    const Value& cell = (*vData)[i - minIndex];
    // A cell inside the range may be mere filling, so it is compared. A hash entry needs no such
    // test, because set erases entries that return to the default.
    notDefault = !StoredType<TYPE>::equal(cell, defaultValue);
    return StoredType<TYPE>::get(cell);
  }
  if (state == HASH) {
    auto found = hData->find(i);
    if (found == hData->end())
      return StoredType<TYPE>::get(defaultValue);
    notDefault = true;
    return StoredType<TYPE>::get(found->second);
  }
  // An empty container answers without looking at its state.
  if (maxIndex != UINT_MAX)
    reportUnexpectedState(Q_FUNC_INFO);
  return StoredType<TYPE>::get(defaultValue);
}

// Carries only the non-default cells over, recounting them and tightening the bounds to the ids
// kept.
template <typename TYPE>
void MutableContainer<TYPE>::vecttohash() {
  hData = new HashStorage();
  hData->reserve(elementInserted);
  elementInserted = 0;
  unsigned int newMinIndex = UINT_MAX;
  unsigned int newMaxIndex = 0;
  // Needs maxIndex below UINT_MAX, or i would wrap to 0 and never pass it; compress returns early
  // when max is UINT_MAX.
  for (unsigned int i = minIndex; i <= maxIndex; ++i) {
    const Value& cell = (*vData)[i - minIndex];
    if (!StoredType<TYPE>::equal(cell, defaultValue)) {
      hData->emplace(i, cell);
      newMaxIndex = std::max(newMaxIndex, i);
      newMinIndex = std::min(newMinIndex, i);
      ++elementInserted;
    }
  }
  maxIndex = newMaxIndex;
  minIndex = newMinIndex;
  delete vData;
  vData = nullptr;
  state = HASH;
}

template <typename TYPE>
void MutableContainer<TYPE>::hashtovect() {
  vData = new VectorStorage();
  // vectset reads minIndex at UINT_MAX as empty, so bounds and count are reset before the first
  // entry and rebuilt by it. Entries arrive in no set order, which vectset handles by growing at
  // both ends.
  minIndex = UINT_MAX;
  maxIndex = UINT_MAX;
  elementInserted = 0;
  state = VECT;
  for (const auto& entry : *hData) {
    if (!StoredType<TYPE>::equal(entry.second, defaultValue))
      vectset(entry.first, entry.second);
  }
  delete hData;
  hData = nullptr;
}

// Spans of up to 10 ids keep their form. Were ratio 0.2, the range 0 to 99 would have the limit
// 20: a vector with fewer than 20 values becomes a hash, and a hash with more than 30 becomes a
// vector. The gap keeps the form from flipping back and forth.
template <typename TYPE>
void MutableContainer<TYPE>::compress(unsigned int min, unsigned int max, unsigned int nbElements) {
  if (max == UINT_MAX || (max - min) < 10)
    return;
  const double limitValue = (double(max) - double(min) + 1.0) * ratio;
  switch (state) {
    case VECT:
      if (double(nbElements) < limitValue)
        vecttohash();
      break;
    case HASH:
      if (double(nbElements) > limitValue * 1.5)
        hashtovect();
      break;
    default:
      reportUnexpectedState(Q_FUNC_INFO);
      break;
  }
}

template <typename TYPE>
Iterator<unsigned int>* MutableContainer<TYPE>::findAll(const TYPE& value, bool equal) const {
  return findAllValues(value, equal);
}

// The caller deletes the iterator and must not write to the container while using it, since it
// points into the storage. Only existing cells or entries are visited, so a search for the default
// does not list ids without one.
template <typename TYPE>
IteratorValue* MutableContainer<TYPE>::findAllValues(const TYPE& value, bool equal) const {
  switch (state) {
    case VECT:
      return new IteratorVect<TYPE>(value, equal, vData, minIndex);
    case HASH:
      return new IteratorHash<TYPE>(value, equal, hData);
    default:
      reportUnexpectedState(Q_FUNC_INFO);
      return nullptr;
  }
}

// _pos and it move in step, so _pos is the id of the cell at it. Stopping on the first match here
// lets hasNext test only for the end.
template <typename TYPE>
IteratorVect<TYPE>::IteratorVect(const TYPE& value, bool equal,
                                 std::deque<typename StoredType<TYPE>::Value>* vData,
                                 unsigned int minIndex)
    : _value(value), _equal(equal), _pos(minIndex), vData(vData), it(vData->begin()) {
  while (it != vData->end() && !matches()) {
    ++it;
    ++_pos;
  }
}

template <typename TYPE>
bool IteratorVect<TYPE>::matches() const {
  return StoredType<TYPE>::equal(*it, _value) == _equal;
}

template <typename TYPE>
void IteratorVect<TYPE>::advance() {
  // Steps at least once, because the current cell is the match being handed out.
  do {
    ++it;
    ++_pos;
  } while (it != vData->end() && !matches());
}

template <typename TYPE>
bool IteratorVect<TYPE>::hasNext() {
  return _pos != UINT_MAX && it != vData->end();
}

template <typename TYPE>
unsigned int IteratorVect<TYPE>::next() {
  const unsigned int current = _pos;
  advance();
  return current;
}

template <typename TYPE>
unsigned int IteratorVect<TYPE>::nextValue(DataMem& val) {
  // The value is read before next moves on. val must be a TypedValueContainer of TYPE.
  static_cast<TypedValueContainer<TYPE>&>(val).value = StoredType<TYPE>::get(*it);
  return next();
}

// Ids come in the hash table's own order, not ascending as from the vector form.
template <typename TYPE>
IteratorHash<TYPE>::IteratorHash(const TYPE& value, bool equal,
                                 typename MutableContainer<TYPE>::HashStorage* hData)
    : _value(value), _equal(equal), hData(hData), it(hData->cbegin()) {
  skipUnmatched();
}

template <typename TYPE>
void IteratorHash<TYPE>::skipUnmatched() {
  while (it != hData->cend() && StoredType<TYPE>::equal(it->second, _value) != _equal)
    ++it;
}

template <typename TYPE>
bool IteratorHash<TYPE>::hasNext() {
  return it != hData->cend();
}

template <typename TYPE>
unsigned int IteratorHash<TYPE>::next() {
  const unsigned int current = it->first;
  ++it;
  skipUnmatched();
  return current;
}

template <typename TYPE>
unsigned int IteratorHash<TYPE>::nextValue(DataMem& val) {
  static_cast<TypedValueContainer<TYPE>&>(val).value = StoredType<TYPE>::get(it->second);
  return next();
}

}  // namespace orv
