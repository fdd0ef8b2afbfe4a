// Helpers of the readers' tests: a document opened from bytes made in the
// test, shown as its sections and items in words that a table of expected
// results can spell out.
#ifndef ANNO_TESTS_READERS_READERS_TEST_SUPPORT_H
#define ANNO_TESTS_READERS_READERS_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "../platform/engine/testing/engine_test_support.h"
#include "anno/engine.h"
#include "anno/nuk/utf8_encoder.h"

namespace readers_test {

// One section as a test expects it: its type and its items, each written
// as its text ("Hello\n"); hidden text with its kind in front: "hidden:TEXT"
// (ENGINE_HIDDEN_TEXT), "deleted:", "field:", "link:" or "markup:";
// "object:NAME" ("object:" when it has none), "break", "tag:TYPE",
// "endtag:TYPE" or "invisible:TYPE".
struct Section {
  uint32_t type = 0;
  std::vector<std::string> items;

  bool operator==(const Section& o) const { return type == o.type && items == o.items; }
};

inline std::ostream& operator<<(std::ostream& os, const Section& s) {
  os << "{type " << s.type << ":";
  for (const std::string& item : s.items) os << " [" << item << "]";
  return os << "}";
}

inline std::string utf8(const uint16_t* text, uint32_t units) {
  std::string out;
  for (uint32_t i = 0; i < units; ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    nuk::UTF8Encoder::appendCodePoint(&out, c);
  }
  return out;
}

// Every section of `doc` in the words above.
inline std::vector<Section> sections(uint64_t doc) {
  std::vector<Section> out;
  uint32_t count = 0;
  EngineSectionCount(doc, &count);
  for (uint32_t s = 0; s < count; ++s) {
    Section section;
    uint32_t items = 0, chars = 0;
    EngineSectionInfo(doc, s, &section.type, &items, &chars);
    for (uint32_t i = 0; i < items; ++i) {
      ENGINEITEM item;
      EXPECT_EQ(ENGINE_OK, EngineGetItem(doc, (s << 16) | i, &item));
      std::string text;
      if (item.type == 7) {
        static const char* const kKinds[] = {
            "", "hidden:", "deleted:", "field:", "link:", "markup:"};
        uint32_t kind = 0;
        EXPECT_EQ(ENGINE_OK, EngineGetHiddenKind(doc, item.itemId, &kind));
        EXPECT_EQ(item.hidden != 0, kind != 0);
        text = (kind < 6 ? kKinds[kind] : "hidden?:") + utf8(item.text, item.chars);
      } else if (item.type == 0 && item.value[0] == 1) {
        const char* name = nullptr;
        EXPECT_EQ(ENGINE_OK, EngineGetObjectName(doc, item.itemId, &name));
        text = std::string("object:") + name;
      } else if (item.type == 0) {
        text = "break";
      } else if (item.type == 66 || item.type == 68) {
        text = (item.type == 66 ? "tag:" : "endtag:") + std::to_string(item.value[0]);
      } else {
        text = "invisible:" + std::to_string(item.type);
      }
      section.items.push_back(text);
    }
    out.push_back(section);
  }
  return out;
}

// Opens documents from memory and closes them at the end of the test.
class ReaderTest : public engine_test::EngineTest {
 protected:
  // The document read from `bytes` (its file name `name`, as `format`);
  // 0 after a failed test expectation when it was refused.
  uint64_t open(const std::string& bytes, const char* name, const char* format = nullptr,
                const char* encoding = nullptr) {
    uint64_t doc = 0;
    uint32_t rc = EngineOpenMemory(bytes.data(), bytes.size(), name, format, encoding, &doc);
    EXPECT_EQ(ENGINE_OK, rc) << EngineLastError();
    if (rc == ENGINE_OK) opened_.push_back(doc);
    return doc;
  }

  // The message with which `bytes` is refused ("" when it is read), and
  // the code in *code.
  static std::string refusal(const std::string& bytes, const char* name,
                             const char* format = nullptr, const char* encoding = nullptr,
                             uint32_t* code = nullptr) {
    uint64_t doc = 0;
    uint32_t rc = EngineOpenMemory(bytes.data(), bytes.size(), name, format, encoding, &doc);
    if (code != nullptr) *code = rc;
    if (rc == ENGINE_OK) {
      EngineCloseDocument(doc);
      return "";
    }
    return EngineLastError();
  }

  void TearDown() override {
    for (uint64_t doc : opened_) EngineCloseDocument(doc);
    EngineTest::TearDown();
  }

 private:
  std::vector<uint64_t> opened_;
};

}  // namespace readers_test

#endif  // ANNO_TESTS_READERS_READERS_TEST_SUPPORT_H
