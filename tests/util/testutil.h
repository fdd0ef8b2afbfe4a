// What every test of the module needs: documents opened from fixture
// strings with their annotation state, the after-call check that no lock is
// held and no misuse was reported, and the leak check at the end of a test.
#ifndef ANNO_TESTS_TESTUTIL_H
#define ANNO_TESTS_TESTUTIL_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "anno/anno.h"
#include "anno/engine_testing.h"

namespace anno_test {

// Checks, after a module call, that the call left no lock held and the
// engine saw no misuse; returns the call's value unchanged.
template <class T>
T afterCall(T value, const char* expr, const char* file, int line) {
  if (EngineHeldLocks() != 0 || EngineMisuseCount() != 0) {
    ADD_FAILURE_AT(file, line) << expr << " left " << EngineHeldLocks() << " lock(s) held, "
                               << EngineMisuseCount()
                               << " misuse report(s): " << EngineLastMisuse();
    EngineResetMisuse();
  }
  return value;
}

// Fixture base: resets the engine's fault and misuse state, and at the end
// de-initialises and closes every document it opened, then checks that no
// host block is left and no lock held.
class AnnoTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A document from a JSON fixture (or plain text), with ANInit done.
  uint64_t openFixture(const std::string& json, HighlightStyleTable* shared = nullptr,
                       ANCALLBACK cb = nullptr, uint64_t cbData = 0);
  uint64_t openText(const std::string& utf8, HighlightStyleTable* shared = nullptr,
                    ANCALLBACK cb = nullptr, uint64_t cbData = 0);
  // A document without ANInit (for tests of the record's life cycle).
  uint64_t openRawFixture(const std::string& json);
  uint64_t openRawText(const std::string& utf8);

 private:
  std::vector<uint64_t> docs_;
  uint64_t baselineBlocks_ = 0;
};

// UTF-16 from UTF-8, zero-terminated in the vector's storage.
std::u16string u16(const std::string& utf8);
// UTF-8 from zero-terminated UTF-16 (null gives "<null>").
std::string u8(const uint16_t* text);

// The names of every service the engine counts and can fail, in its order.
std::vector<std::string> engineServices();

inline ANNOPOS pos(uint32_t item, uint32_t ch, uint32_t kind = 0, uint32_t index = 0) {
  return ANNOPOS{item, ch, kind, index};
}

}  // namespace anno_test

// Runs a module call and checks that it left no lock held and no misuse.
#define AN(expr) (::anno_test::afterCall((expr), #expr, __FILE__, __LINE__))
#define EXPECT_AN_OK(expr) EXPECT_EQ(ANERR_OK, AN(expr))
#define ASSERT_AN_OK(expr) ASSERT_EQ(ANERR_OK, AN(expr))

#endif  // ANNO_TESTS_TESTUTIL_H
