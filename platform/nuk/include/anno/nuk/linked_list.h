// A doubly linked list and its two-way iterator. Callers match the
// iterator's error texts, so they are fixed. Header-only.
#ifndef NUK_LINKED_LIST_H_
#define NUK_LINKED_LIST_H_

#include <cstdint>

#include "anno/nuk/config.h"
#include "anno/nuk/exception.h"
#include "anno/nuk/iterator.h"

namespace nuk {

template <class T>
class NUK_API LinkedList {
 public:
  struct Node {
    T value;
    Node* prev;  // toward the head, null at the head
    Node* next;  // toward the tail, null at the tail
  };

  LinkedList() : head_(nullptr), tail_(nullptr), count_(0) {}
  LinkedList(const LinkedList&) = delete;
  LinkedList& operator=(const LinkedList&) = delete;
  // Frees the nodes only, not what the values point to.
  virtual ~LinkedList() { clear(); }

  // Appends `value` at the tail.
  void append(T value) {
    Node* node = new Node{value, tail_, nullptr};
    if (tail_)
      tail_->next = node;
    else
      head_ = node;
    tail_ = node;
    ++count_;
  }
  int size() const { return count_; }
  bool isEmpty() const { return count_ == 0; }
  const Node* head() const { return head_; }
  const Node* tail() const { return tail_; }
  // Frees all nodes (not the values).
  void clear() {
    Node* n = head_;
    while (n) {
      Node* next = n->next;
      delete n;
      n = next;
    }
    head_ = tail_ = nullptr;
    count_ = 0;
  }

 private:
  Node* head_;
  Node* tail_;
  int32_t count_;
};

// A cursor between elements (like Java's ListIterator): next() returns the
// element after the cursor and moves past it; prev() the one before it.
// Appending to the list while iterating is allowed.
template <class T>
class NUK_API LinkedListIterator : public Iterator<T> {
 public:
  explicit LinkedListIterator(const LinkedList<T>& list) : list_(&list), before_(nullptr) {}
  explicit LinkedListIterator(const LinkedList<T>* list) : list_(list), before_(nullptr) {}
  ~LinkedListIterator() override {}

  bool hasNext() const override { return after() != nullptr; }
  T next() override {
    if (!list_ || list_->size() == 0) throw Exception(137, "LinkedList.next(): List is empty");
    const Node* n = after();
    if (!n) throw Exception(137, "LinkedList.next(): At end of list or list is empty");
    before_ = n;
    return n->value;
  }
  bool hasPrev() const { return before_ != nullptr; }
  T prev() {
    if (!list_ || list_->size() == 0) throw Exception(137, "LinkedList.prev(): List is empty");
    if (!before_) throw Exception(137, "LinkedList.prev(): At beginning of list or list is empty");
    const Node* n = before_;
    before_ = n->prev;
    return n->value;
  }
  // Back before the head.
  void reset() override { before_ = nullptr; }

 private:
  using Node = typename LinkedList<T>::Node;
  const Node* after() const {
    if (before_) return before_->next;
    return list_ ? list_->head() : nullptr;
  }
  const LinkedList<T>* list_;  // not owned
  const Node* before_;         // node just before the cursor, null at the head
};

}  // namespace nuk

#endif  // NUK_LINKED_LIST_H_
