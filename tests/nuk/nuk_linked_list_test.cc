// nuk::LinkedList and nuk::LinkedListIterator : order,
// both directions, and the four error texts.
#include <gtest/gtest.h>

#include "anno/nuk/exception.h"
#include "anno/nuk/linked_list.h"

namespace {

// Runs f and expects the list's out-of-range error, code 137 with exactly this text. Returning
// normally is a failure as well.
template <class F>
void expectOutOfRange(F f, const char* message) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected: " << message;
  } catch (const nuk::Exception& e) {
    EXPECT_EQ(137u, e.code());
    EXPECT_STREQ(message, e.message());
  }
}

TEST(NukLinkedList, AppendKeepsOrderBothWays) {
  nuk::LinkedList<int*> list;
  int v[3] = {1, 2, 3};
  // The loop variable is a reference, so the list receives the addresses of the array's own
  // elements, which the checks below compare.
  for (int& x : v) list.append(&x);
  EXPECT_EQ(3, list.size());
  nuk::LinkedListIterator<int*> it(list);
  EXPECT_FALSE(it.hasPrev());
  EXPECT_EQ(&v[0], it.next());
  EXPECT_EQ(&v[1], it.next());
  EXPECT_EQ(&v[2], it.next());
  EXPECT_FALSE(it.hasNext());
  EXPECT_TRUE(it.hasPrev());
  // The iterator stands between elements, so turning round at the end returns the last element a
  // second time.
  EXPECT_EQ(&v[2], it.prev());
  EXPECT_EQ(&v[1], it.prev());
  EXPECT_EQ(&v[0], it.prev());
  EXPECT_FALSE(it.hasPrev());
  EXPECT_TRUE(it.hasNext());
  EXPECT_EQ(&v[0], it.next());
  it.reset();
  EXPECT_FALSE(it.hasPrev());
  EXPECT_EQ(&v[0], it.next());
}

TEST(NukLinkedList, EmptyListErrors) {
  nuk::LinkedList<int*> list;
  nuk::LinkedListIterator<int*> it(list);
  EXPECT_FALSE(it.hasNext());
  EXPECT_FALSE(it.hasPrev());
  // An empty list has its own text, different from the one for running off the end of a list with
  // elements.
  expectOutOfRange([&] { it.next(); }, "LinkedList.next(): List is empty");
  expectOutOfRange([&] { it.prev(); }, "LinkedList.prev(): List is empty");
}

TEST(NukLinkedList, EndErrors) {
  nuk::LinkedList<int*> list;
  int a = 1, b = 2;
  list.append(&a);
  nuk::LinkedListIterator<int*> it(list);
  expectOutOfRange([&] { it.prev(); }, "LinkedList.prev(): At beginning of list or list is empty");
  EXPECT_EQ(&a, it.next());
  // A failed next() must leave the position unchanged, since the walk goes on from here after the
  // append.
  expectOutOfRange([&] { it.next(); }, "LinkedList.next(): At end of list or list is empty");
  list.append(&b);  // appending during a walk: the new tail is next
  ASSERT_TRUE(it.hasNext());
  EXPECT_EQ(&b, it.next());
}

TEST(NukLinkedList, ClearAndManyNodes) {
  nuk::LinkedList<int> list;
  for (int i = 0; i < 10000; ++i) list.append(i);
  EXPECT_EQ(10000, list.size());
  EXPECT_EQ(0, list.head()->value);
  EXPECT_EQ(9999, list.tail()->value);
  // Clearing has to reset head as well as the count, or the list would still point to removed
  // nodes.
  list.clear();
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(nullptr, list.head());
}

}  // namespace
