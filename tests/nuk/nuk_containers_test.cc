// nuk::Array, nuk::ArrayList and nuk::ArrayListIterator :
// growth rule, gap closing, equality and every error text.
#include <gtest/gtest.h>

#include <string>

#include "anno/nuk/array.h"
#include "anno/nuk/exception.h"

namespace {

// Stores the addresses of local Rec objects in the containers and compares addresses on the way
// out; the id is never read. Array is tested first, because ArrayList keeps its records in one.
// TestList opens that inner array to the tests, which shows slot counts and leftovers that size()
// and get() hide. Bounds errors go through expectOutOfRange, which checks code and text together,
// and the iterator's errors carry the text of ArrayList.get().
struct Rec {
  int id;
};

// Runs `f`, expecting a nuk::Exception with code 137 and `message`.
template <class F>
void expectOutOfRange(F f, const char* message) {
  try {
    f();
    // Reached only when f returns normally. An exception of another type is not caught here and
    // leaves the helper.
    ADD_FAILURE() << "no exception, expected: " << message;
  } catch (const nuk::Exception& e) {
    EXPECT_EQ(137u, e.code());
    EXPECT_STREQ(message, e.message());
  }
}

// Exposes the protected array for the growth checks.
class TestList : public nuk::ArrayList<Rec*> {
 public:
  using nuk::ArrayList<Rec*>::ArrayList;
  const nuk::Array<Rec*>* slots() const { return array(); }
  // -1 sets a list without an array apart from one whose array has zero slots.
  int slotCount() const { return array() ? array()->length() : -1; }
};

TEST(NukArray, ZeroFilledGetSet) {
  nuk::Array<Rec*> a(5);
  EXPECT_EQ(5, a.length());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(nullptr, a.get(i));
  Rec r{1};
  a.set(4, &r);
  EXPECT_EQ(&r, a.get(4));
  // Index 4 was the last valid one. The texts are compared exactly, and they differ in form: get
  // is followed by parentheses, set is not.
  expectOutOfRange([&] { a.get(5); }, "Array.get(): requested index is out of range");
  expectOutOfRange([&] { a.get(-1); }, "Array.get(): requested index is out of range");
  expectOutOfRange([&] { a.set(5, &r); }, "Array.set: requested index is out of range");
  expectOutOfRange([&] { a.set(-1, &r); }, "Array.set: requested index is out of range");
  nuk::Array<Rec*> empty(0);
  EXPECT_EQ(0, empty.length());
  expectOutOfRange([&] { empty.get(0); }, "Array.get(): requested index is out of range");
}

TEST(NukArray, CopyFromArray) {
  Rec r1{1}, r2{2};
  nuk::Array<Rec*> small(2), big(4);
  small.set(0, &r1);
  small.set(1, &r2);
  // Copies two slots into the front of four; slot 2 keeps its null. The other way round, four
  // slots do not fit into two, so the call throws.
  big.copyFromArray(small);
  EXPECT_EQ(&r1, big.get(0));
  EXPECT_EQ(&r2, big.get(1));
  EXPECT_EQ(nullptr, big.get(2));
  expectOutOfRange([&] { small.copyFromArray(big); },
                   "Array.copyFromArray: copy operation would exceed destination array length");
}

TEST(NukArray, BorrowedStorageIsNotFreed) {
  Rec* storage[3] = {nullptr, nullptr, nullptr};
  {
    nuk::Array<Rec*> a(storage, 3, true);
    EXPECT_TRUE(a.isBorrowed());
    Rec r{7};
    a.set(2, &r);
    // A write through the array lands in the caller's storage, so borrowing makes no copy.
    EXPECT_EQ(&r, storage[2]);
  }  // destructor must not delete[] the stack array
  SUCCEED();
}

TEST(NukArray, Equals) {
  Rec r1{1}, r2{2};
  nuk::Array<Rec*> a(2), b(2), c(3), e1(0), e2(0);
  EXPECT_TRUE(a.equals(a));
  EXPECT_TRUE(a.equals(b));  // all null
  a.set(0, &r1);
  EXPECT_FALSE(a.equals(b));
  b.set(0, &r1);
  EXPECT_TRUE(a.equals(b));
  b.set(1, &r2);
  EXPECT_FALSE(a.equals(b));
  EXPECT_FALSE(a.equals(c));   // other length
  EXPECT_TRUE(e1.equals(e2));  // two empty arrays
  nuk::Array<int*> otherType(2);
  EXPECT_FALSE(a.equals(otherType));
  nuk::Object plain;
  EXPECT_FALSE(a.equals(plain));
}

TEST(NukArrayList, GrowthFiveTenTwenty) {
  TestList list(5);
  Rec recs[25];
  EXPECT_EQ(5, list.slotCount());
  for (int i = 0; i < 4; ++i) list.add(&recs[i]);
  EXPECT_EQ(5, list.slotCount());  // four records in five slots
  list.add(&recs[4]);
  EXPECT_EQ(10, list.slotCount());  // grows with the fifth
  for (int i = 5; i < 9; ++i) list.add(&recs[i]);
  EXPECT_EQ(10, list.slotCount());
  list.add(&recs[9]);
  EXPECT_EQ(20, list.slotCount());  // and with the tenth
  for (int i = 10; i < 20; ++i) list.add(&recs[i]);
  EXPECT_EQ(40, list.slotCount());
  EXPECT_EQ(20, list.size());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(&recs[i], list.get(i));
}

TEST(NukArrayList, GrowthAbove4096AddsSteps) {
  TestList list(5);
  Rec r{0};
  // 5 -> 10 -> 20 -> ... -> 2560 -> 5120, then + 4096 each time.
  int lastLength = list.slotCount();
  std::string steps;
  // The last growth comes when record 13312 fills the array and the length goes to 17408. 13400
  // adds pass that point and stay short of the next.
  for (int i = 0; i < 13400; ++i) {
    list.add(&r);
    if (list.slotCount() != lastLength) {
      lastLength = list.slotCount();
      steps += std::to_string(lastLength) + " ";
      EXPECT_EQ(i + 2 <= lastLength, true);  // one slot stays free
    }
  }
  EXPECT_EQ("10 20 40 80 160 320 640 1280 2560 5120 9216 13312 17408 ", steps);
}

TEST(NukArrayList, Exactly4096DoesNotDoubleAgain) {
  TestList list(4096);
  Rec r{0};
  for (int i = 0; i < 4095; ++i) list.add(&r);
  EXPECT_EQ(4096, list.slotCount());
  list.add(&r);  // n = 4096 reaches L: L' = 4096 + 4096
  EXPECT_EQ(8192, list.slotCount());
}

TEST(NukArrayList, NoArrayOrEmptyArrayGetsExactlyN) {
  TestList none;
  EXPECT_EQ(-1, none.slotCount());
  Rec r{0};
  none.add(&r);
  EXPECT_EQ(1, none.slotCount());  // exactly n slots
  none.add(&r);                    // n = 2 >= L = 1: doubles to 2, n < 2 fails, 4
  EXPECT_EQ(4, none.slotCount());
  TestList empty(0);
  EXPECT_EQ(0, empty.slotCount());
  empty.add(&r);
  EXPECT_EQ(1, empty.slotCount());
  EXPECT_EQ(1, empty.size());
}

TEST(NukArrayList, RemoveClosesTheGapLeavingAStaleSlot) {
  TestList list(5);
  Rec a{1}, b{2}, c{3};
  list.add(&a);
  list.add(&b);
  list.add(&c);
  // With a, b and c stored, removing index 1 moves c down into slot 1 and drops the count to 2.
  // Slot 2 is not cleared, and the checks below show that get is bounded by the count, not by the
  // array's five slots.
  EXPECT_EQ(&b, list.remove(1));
  EXPECT_EQ(2, list.size());
  EXPECT_EQ(&a, list.get(0));
  EXPECT_EQ(&c, list.get(1));
  EXPECT_EQ(&c, list.slots()->get(2));  // stale, beyond count
  expectOutOfRange([&] { list.get(2); }, "ArrayList.get(): invalid parameter");
  expectOutOfRange([&] { list.get(-1); }, "ArrayList.get(): invalid parameter");
  expectOutOfRange([&] { list.remove(2); }, "ArrayList.remove(): invalid parameter");
  expectOutOfRange([&] { list.remove(-1); }, "ArrayList.remove(): invalid parameter");
  TestList none;
  expectOutOfRange([&] { none.get(0); }, "ArrayList.get(): invalid parameter");
  expectOutOfRange([&] { none.remove(0); }, "ArrayList.remove(): invalid parameter");
}

TEST(NukArrayListIterator, WalksInOrderAndThrowsPastTheEnd) {
  TestList list(5);
  Rec recs[5];
  for (Rec& r : recs) list.add(&r);
  nuk::ArrayListIterator<Rec*> it(&list);
  int n = 0;
  while (it.hasNext()) EXPECT_EQ(&recs[n++], it.next());
  EXPECT_EQ(5, n);
  EXPECT_EQ(5, it.index());
  // At index 5 of 5 records next() throws with the list's own text, so callers must ask hasNext()
  // first.
  expectOutOfRange([&] { it.next(); }, "ArrayList.get(): invalid parameter");
  it.reset();
  EXPECT_EQ(0, it.index());
  EXPECT_TRUE(it.hasNext());
  EXPECT_EQ(&recs[0], it.next());
  // Records added behind the index are seen.
  Rec extra{9};
  while (it.hasNext()) it.next();
  // hasNext() had answered false, and turns true again after the add: the end is taken from the
  // list's current size, not from its size when the iterator was made.
  list.add(&extra);
  ASSERT_TRUE(it.hasNext());
  EXPECT_EQ(&extra, it.next());
  nuk::Iterator<Rec*>& base = it;  // through the interface
  base.reset();
  EXPECT_TRUE(base.hasNext());
  // An iterator without a list behaves like one at the end of an empty list.
  nuk::ArrayListIterator<Rec*> unset;
  EXPECT_FALSE(unset.hasNext());
  expectOutOfRange([&] { unset.next(); }, "ArrayList.get(): invalid parameter");
}

}  // namespace
