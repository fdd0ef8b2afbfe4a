// Helpers of the engine's own tests (tests/engine_*_test.cc): a fixture
// base that resets the engine's test state and checks at the end that
// nothing leaked, and readers that turn a view's content into records that
// tests can compare. Header-only, as the tests include it by path.
#ifndef ENGINE_TESTING_ENGINE_TEST_SUPPORT_H
#define ENGINE_TESTING_ENGINE_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "anno/engine_testing.h"
#include "anno/host.h"

namespace engine_test {

constexpr uint32_t kNone = 0xFFFFFFFFu;

// Fixture base: clears faults, misuse reports and call counts; at the end
// closes the documents the test opened and checks that no misuse went
// unexpected and no host block, lock, view or content reader was left.
// A test that provokes misuse on purpose takes it with takeMisuse().
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineClearFaults();
    EngineResetMisuse();
    EngineResetCallCounts();
    blocks_ = EngineLiveBlocks();
    views_ = EngineOpenViewCount();
    contents_ = EngineOpenContentCount();
  }

  void TearDown() override {
    EngineClearFaults();
    for (uint64_t doc : docs_) EngineCloseDocument(doc);
    EXPECT_EQ(0u, EngineMisuseCount()) << EngineLastMisuse();
    EXPECT_EQ(0u, EngineHeldLocks());
    EXPECT_EQ(blocks_, EngineLiveBlocks());
    EXPECT_EQ(views_, EngineOpenViewCount());
    EXPECT_EQ(contents_, EngineOpenContentCount());
  }

  uint64_t openFixture(const std::string& json) {
    uint64_t doc = 0;
    uint32_t rc = EngineOpenFixture(json.data(), json.size(), &doc);
    EXPECT_EQ(ENGINE_OK, rc) << EngineLastError();
    if (rc == ENGINE_OK) docs_.push_back(doc);
    return doc;
  }

  uint64_t openText(const std::string& utf8) {
    uint64_t doc = 0;
    uint32_t rc = EngineOpenText(utf8.data(), utf8.size(), &doc);
    EXPECT_EQ(ENGINE_OK, rc) << EngineLastError();
    if (rc == ENGINE_OK) docs_.push_back(doc);
    return doc;
  }

  static uint64_t chunkerOf(uint64_t doc) {
    uint64_t chunker = 0;
    EXPECT_EQ(0u, DAGetHChunker(doc, &chunker));
    return chunker;
  }

  // The misuse reports since the last reset, which are then forgotten.
  static uint64_t takeMisuse(std::string* last = nullptr) {
    uint64_t count = EngineMisuseCount();
    if (last != nullptr) *last = EngineLastMisuse();
    EngineResetMisuse();
    return count;
  }

 private:
  std::vector<uint64_t> docs_;
  uint64_t blocks_ = 0, views_ = 0, contents_ = 0;
};

// UTF-16 units of an ASCII or UTF-8 text (no validation: test input).
inline std::u16string u16(const std::string& utf8) {
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    uint32_t cp = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    if (cp < 0x10000) {
      out += static_cast<char16_t>(cp);
    } else {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
    i += static_cast<size_t>(n);
  }
  return out;
}

// One read record as a test compares it.
struct Record {
  uint32_t type, attr, chars, charSet, itemId, written;
  std::string bytes;  // what the read wrote

  bool operator==(const Record& o) const {
    return type == o.type && attr == o.attr && chars == o.chars && charSet == o.charSet &&
           itemId == o.itemId && written == o.written && bytes == o.bytes;
  }
};

inline std::ostream& operator<<(std::ostream& os, const Record& r) {
  os << "{type " << r.type << ", attr 0x" << std::hex << r.attr << ", chars " << std::dec << r.chars
     << ", charSet 0x" << std::hex << r.charSet << ", item 0x" << r.itemId << std::dec
     << ", written " << r.written << ", " << r.bytes.size() << " bytes}";
  return os;
}

inline Record text(uint32_t itemId, const std::string& bytes, uint32_t chars, uint32_t charSet) {
  return Record{CAREC_TEXT, 0, chars, charSet, itemId, static_cast<uint32_t>(bytes.size()), bytes};
}

// UTF-16 bytes in host order of a UTF-8 text.
inline std::string utf16Bytes(const std::string& utf8) {
  std::u16string units = u16(utf8);
  return std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2);
}

// Reads one section of `doc` through a second view in `charSet` (0: the
// view's default), offering a fresh buffer of `room` bytes at each read.
// Stops at CAREC_END, at a failed read (its code in *failure) or after
// 10,000 records.
inline std::vector<Record> readSection(uint64_t doc, uint32_t section, uint32_t charSet,
                                       uint32_t room, uint32_t* failure = nullptr) {
  std::vector<Record> records;
  uint64_t chunker = 0, view = 0, content = 0;
  EXPECT_EQ(0u, DAGetHChunker(doc, &chunker));
  EXPECT_EQ(0u, DAOpenDocument(&view, 18, &chunker, 0));
  if (charSet != 0) {
    EXPECT_EQ(0u, DASetOption(view, DAOPT_VIEWCHARSET, &charSet, 4));
  }
  EXPECT_EQ(0u, CAOpenContent(view, &content));
  CAREADRECORD rec = {};
  EXPECT_EQ(0u, CAReadFirst(content, &rec));
  CAPOSITION at = {section << 16, kNone, 0, 0};
  EXPECT_EQ(0u, CASeek(content, &at));
  std::vector<unsigned char> buffer(room + 1);
  rec.size = sizeof rec;
  rec.zero = 0;
  if (failure != nullptr) *failure = 0;
  while (records.size() < 10000) {
    rec.room = room;
    rec.buffer = buffer.data();
    rec.written = 0xDEAD;
    uint32_t rc = CAReadNext(content, &rec);
    if (rc != 0) {
      if (failure != nullptr) *failure = rc;
      break;
    }
    Record r{rec.type, rec.attr, rec.chars, rec.charSet, rec.itemId, rec.written, std::string()};
    if (rec.written <= room) {
      r.bytes.assign(reinterpret_cast<const char*>(buffer.data()), rec.written);
    }
    records.push_back(r);
    if (rec.type == CAREC_END) break;
  }
  EXPECT_EQ(0u, CACloseContent(content));
  EXPECT_EQ(0u, DACloseDocument(view));
  return records;
}

}  // namespace engine_test

#endif  // ENGINE_TESTING_ENGINE_TEST_SUPPORT_H
