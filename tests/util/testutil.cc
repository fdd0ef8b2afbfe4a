// Shared test fixture: engine state reset, document set-up and the final
// leak check.
#include "testutil.h"

namespace anno_test {

void AnnoTest::SetUp() {
  EngineClearFaults();
  EngineResetMisuse();
  EngineResetCallCounts();
  // Taken after the resets and before the test opens anything, so TearDown compares against what
  // was already live and blocks from outside this test do not count as its leaks.
  baselineBlocks_ = EngineLiveBlocks();
}

void AnnoTest::TearDown() {
  // Faults a test left armed must go first, or they could fail the clean-up calls below and be
  // reported as errors of the test.
  EngineClearFaults();
  // The list also holds documents from the raw openers, so ANDeInit is expected to answer ANERR_OK
  // even where the test itself never called ANInit. The leak checks come after this loop because
  // open documents may still own blocks.
  for (uint64_t doc : docs_) {
    EXPECT_EQ(ANERR_OK, AN(ANDeInit(doc)));
    EngineCloseDocument(doc);
  }
  docs_.clear();
  EXPECT_EQ(0u, EngineHeldLocks()) << "locks still held at the end of the test";
  EXPECT_EQ(baselineBlocks_, EngineLiveBlocks()) << "host blocks leaked by the test";
  EXPECT_EQ(0u, EngineMisuseCount()) << EngineLastMisuse();
}

uint64_t AnnoTest::openRawFixture(const std::string& json) {
  uint64_t doc = 0;
  uint32_t rc = EngineOpenFixture(json.data(), json.size(), &doc);
  EXPECT_EQ(0u, rc) << EngineLastError();
  // Only a successful open is recorded for TearDown. The failed expectation does not stop the
  // test, so the caller still gets `doc` back, 0 unless the engine wrote to it.
  if (rc == 0) docs_.push_back(doc);
  return doc;
}

uint64_t AnnoTest::openRawText(const std::string& utf8) {
  uint64_t doc = 0;
  uint32_t rc = EngineOpenText(utf8.data(), utf8.size(), &doc);
  EXPECT_EQ(0u, rc) << EngineLastError();
  if (rc == 0) docs_.push_back(doc);
  return doc;
}

namespace {

// Gives an opened document (0: none) its annotation state.
uint64_t annotated(uint64_t doc, HighlightStyleTable* shared, ANCALLBACK cb, uint64_t cbData) {
  // A failed open has already been reported, so 0 passes through without a second failure from
  // ANInit.
  if (doc != 0) {
    EXPECT_EQ(ANERR_OK, AN(ANInit(doc, shared, cb, cbData)));
  }
  return doc;
}

}  // namespace

uint64_t AnnoTest::openFixture(const std::string& json, HighlightStyleTable* shared, ANCALLBACK cb,
                               uint64_t cbData) {
  return annotated(openRawFixture(json), shared, cb, cbData);
}

uint64_t AnnoTest::openText(const std::string& utf8, HighlightStyleTable* shared, ANCALLBACK cb,
                            uint64_t cbData) {
  return annotated(openRawText(utf8), shared, cb, cbData);
}

std::u16string u16(const std::string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp;
    size_t n;
    if (c < 0x80) {
      cp = c;
      n = 1;
    } else if ((c >> 5) == 6) {
      cp = c & 0x1F;
      n = 2;
    } else if ((c >> 4) == 14) {
      cp = c & 0x0F;
      n = 3;
    } else {
      cp = c & 0x07;
      n = 4;
    }
    // A sequence cut off by the end of the string yields the bits read so far; `i += n` then
    // passes the end and stops the outer loop.
    for (size_t k = 1; k < n && i + k < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    if (cp >= 0x10000) {
      // U+1D11E leaves 0xD11E here: the upper bits 0x34 give 0xD834, the lower ten 0x11E give
      // 0xDD1E.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string u8(const uint16_t* t) {
  if (t == nullptr) return "<null>";
  std::string out;
  for (; *t != 0; ++t) {
    uint32_t cp = *t;
    // Reading t[1] stays within the text, since *t is not the terminator. An unpaired surrogate
    // fails this test and is written as three bytes like any other unit.
    if (cp >= 0xD800 && cp < 0xDC00 && t[1] >= 0xDC00 && t[1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (t[1] - 0xDC00);
      ++t;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::vector<std::string> engineServices() {
  std::vector<std::string> names;
  // The engine ends its list with a null name, so no count is needed here.
  for (uint32_t i = 0; const char* name = EngineServiceName(i); ++i) names.emplace_back(name);
  return names;
}

}  // namespace anno_test
