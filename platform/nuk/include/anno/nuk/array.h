// Container templates: the fixed-length Array, the growing ArrayList and
// its iterator. Callers match the error texts, so they are fixed.
// Header-only.
#ifndef NUK_ARRAY_H_
#define NUK_ARRAY_H_

#include <cstdint>

#include "anno/nuk/config.h"
#include "anno/nuk/exception.h"
#include "anno/nuk/iterator.h"
#include "anno/nuk/object.h"

namespace nuk {

// A fixed number of slots of T (T is meant to be a pointer or plain value).
template <class T>
class NUK_API Array : public Object {
 public:
  // `length` zero-filled slots (new[]). Throws Exception 15 when negative.
  explicit Array(int length) : length_(0), slots_(nullptr), borrowed_(false) {
    if (length < 0) throw Exception(15, "Array: negative length");
    if (length > 0) slots_ = new T[static_cast<size_t>(length)]();
    length_ = length;
  }
  // Over existing storage of `length` slots. When `borrowed` the storage
  // belongs to someone else and is not freed; otherwise the array takes it
  // over (it must come from new T[]).
  Array(T* storage, int length, bool borrowed)
      : length_(storage && length > 0 ? length : 0), slots_(storage), borrowed_(borrowed) {}
  Array(const Array&) = delete;
  Array& operator=(const Array&) = delete;
  ~Array() override {
    if (!borrowed_) delete[] slots_;
  }

  int length() const { return length_; }
  bool isBorrowed() const { return borrowed_; }
  // The slot storage (null for an empty array).
  T* data() { return slots_; }
  const T* data() const { return slots_; }

  T get(int index) const {
    if (index < 0 || index >= length_)
      throw Exception(137, "Array.get(): requested index is out of range");
    return slots_[index];
  }
  void set(int index, T value) {
    if (index < 0 || index >= length_)
      throw Exception(137, "Array.set: requested index is out of range");
    slots_[index] = value;
  }

  // Copies all slots of `source` into slots 0 .. source.length()-1.
  // Throws when the source is longer than this array.
  void copyFromArray(const Array& source) {
    if (source.length_ > length_)
      throw Exception(137,
                      "Array.copyFromArray: copy operation would exceed destination array length");
    if (&source == this) return;
    for (int i = 0; i < source.length_; ++i) slots_[i] = source.slots_[i];
  }

  // True for the same object; false when `other` is not an Array of this
  // element type or its length differs; true for two empty arrays;
  // otherwise true exactly when every slot holds the same value.
  bool equals(const Object& other) const override {
    if (&other == this) return true;
    const Array* a = dynamic_cast<const Array*>(&other);
    if (!a || a->length_ != length_) return false;
    for (int i = 0; i < length_; ++i)
      if (!(slots_[i] == a->slots_[i])) return false;
    return true;
  }

 protected:
  int32_t length_;  // number of slots
  T* slots_;        // slot storage (new[]), null when length_ is 0
  bool borrowed_;   // storage belongs to someone else; not freed
};

// A list of T in the first `count` slots of an Array that grows on demand.
template <class T>
class NUK_API ArrayList : public Object {
 public:
  // No array yet.
  ArrayList() : array_(nullptr), count_(0) {}
  // An array of `initialSlots` null slots (0 gives an empty array).
  explicit ArrayList(int initialSlots) : array_(new Array<T>(initialSlots)), count_(0) {}
  ArrayList(const ArrayList&) = delete;
  ArrayList& operator=(const ArrayList&) = delete;
  ~ArrayList() override { delete array_; }

  // Elements in use.
  int size() const { return count_; }
  // Slots of the current array (0 when there is none).
  int capacity() const { return array_ ? array_->length() : 0; }

  T get(int index) const {
    if (index < 0 || index >= count_) throw Exception(137, "ArrayList.get(): invalid parameter");
    return array_->get(index);
  }
  void set(int index, T value) {
    if (index < 0 || index >= count_) throw Exception(137, "ArrayList.set(): invalid parameter");
    array_->set(index, value);
  }

  // Appends `value`. Growth rule: with
  // n = count + 1 and an array of L > 0 slots, grow when n >= L to L',
  // doubling while below 4096 and adding 4096 above, until n < L'. An array
  // of 0 slots, or none, is replaced by one of exactly n slots.
  void add(T value) {
    int n = count_ + 1;
    if (array_ && array_->length() > 0) {
      int len = array_->length();
      if (n >= len) {
        int grown = len;
        while (!(n < grown)) {
          if (grown < 4096)
            grown *= 2;
          else if (grown > 0x7fffffff - 4096)
            throw Exception(13, "ArrayList.add(): list too long");
          else
            grown += 4096;
        }
        Array<T>* fresh = new Array<T>(grown);
        try {
          fresh->copyFromArray(*array_);
        } catch (...) {
          delete fresh;
          throw;
        }
        delete array_;
        array_ = fresh;
      }
    } else {
      Array<T>* fresh = new Array<T>(n);
      delete array_;
      array_ = fresh;
    }
    count_ = n;
    array_->set(n - 1, value);
  }

  // Removes the element at `index` and closes the gap: later elements move
  // down by one; the last old slot keeps its (stale) value. Returns the
  // removed element. Throws for an index outside 0 .. size()-1.
  T remove(int index) {
    if (index < 0 || index >= count_) throw Exception(137, "ArrayList.remove(): invalid parameter");
    T removed = array_->get(index);
    T* slots = array_->data();
    for (int i = index; i + 1 < count_; ++i) slots[i] = slots[i + 1];
    --count_;
    return removed;
  }

  // Forgets all elements (the slots keep their stale values).
  void clear() { count_ = 0; }

 protected:
  Array<T>* array() { return array_; }
  const Array<T>* array() const { return array_; }
  // Replaces the array (the old one is deleted); count is kept, and must
  // not exceed the new array's length.
  void setArray(Array<T>* array) {
    if (array != array_) {
      delete array_;
      array_ = array;
    }
  }

  Array<T>* array_;  // may be null
  int32_t count_;    // elements in use, in slots 0 .. count_-1
};

// Forward iteration over an ArrayList, by index.
template <class T>
class NUK_API ArrayListIterator : public Iterator<T> {
 public:
  explicit ArrayListIterator(const ArrayList<T>* list = nullptr) : list_(list), index_(0) {}
  ~ArrayListIterator() override {}

  // index < list count.
  bool hasNext() const override { return list_ && index_ < list_->size(); }
  // The element at index (through ArrayList::get, so past the end it throws
  // "ArrayList.get(): invalid parameter"), then index + 1.
  T next() override {
    if (!list_) throw Exception(137, "ArrayList.get(): invalid parameter");
    T value = list_->get(index_);
    ++index_;
    return value;
  }
  void reset() override { index_ = 0; }

  // Points the iterator at `list`, index 0.
  void setList(const ArrayList<T>* list) {
    list_ = list;
    index_ = 0;
  }
  const ArrayList<T>* list() const { return list_; }
  int index() const { return index_; }

 protected:
  const ArrayList<T>* list_;  // the list walked (not owned)
  int32_t index_;             // next element to return
};

}  // namespace nuk

#endif  // NUK_ARRAY_H_
