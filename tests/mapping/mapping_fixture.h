// Shared by the position mapping tests: a multi-section document with
// hidden text, objects, breaks, tags, invisible items and a second
// numbering, and the engine's own view of it (which item holds which
// character), against which the module's answers are checked.
#ifndef ANNO_TESTS_MAPPING_MAPPING_FIXTURE_H
#define ANNO_TESTS_MAPPING_MAPPING_FIXTURE_H

#include <string>
#include <vector>

#include "util/record_builders.h"
#include "util/testutil.h"

namespace mapping_test {

constexpr uint32_t kAll = 0xFFFFFFFFu;

// Sections: 0 mixed items, 1 a break, a second numbering and two objects,
// 2 empty, 3 only a break, 4 one line, 5 text ending in hidden text.
inline std::string mappingFixture(const std::string& options = "") {
  std::string json = R"({"sections":[
    {"type":0,"items":["Hello ",{"object":1},{"text":"hidden","hidden":true},
      {"tag":"0x8003000C"},"tagged",{"endtag":"0x8003000C"},{"invisible":240}," end\n"]},
    {"type":0,"items":[{"break":0},"Second ",{"text":"numbered","second":1000},
      {"object":1},{"object":1},"x"]},
    {"type":0,"items":[]},
    {"type":0,"items":[{"break":0}]},
    {"type":0,"items":["Third section\n"]},
    {"type":0,"items":["Fourth",{"text":"tail","hidden":true}]}
  ])";
  if (!options.empty()) json += R"(,"options":)" + options;
  return json + "}";
}

// Section numbers of the fixture that hold characters.
constexpr uint32_t kMixed = 0, kNumbered = 1, kLine = 4, kHiddenTail = 5;

// The engine's answer for one character position.
struct CharAt {
  uint32_t pos;  // document character position
  uint32_t section;
  uint32_t itemId;
  uint32_t charId;  // the id a walk visits (the second numbering when the
                    // item has one); all ones for a non-text item
  uint32_t sectionChars;
};

inline std::vector<ENGINEITEM> itemsOfSection(uint64_t doc, uint32_t section) {
  uint32_t type = 0, items = 0, chars = 0;
  std::vector<ENGINEITEM> out;
  if (EngineSectionInfo(doc, section, &type, &items, &chars) != 0) return out;
  for (uint32_t i = 0; i < items; ++i) {
    ENGINEITEM item{};
    if (EngineGetItem(doc, (section << 16) | i, &item) == 0) out.push_back(item);
  }
  return out;
}

// Every item of the document in chunker order.
inline std::vector<ENGINEITEM> allItems(uint64_t doc) {
  uint32_t sections = 0;
  EngineSectionCount(doc, &sections);
  std::vector<ENGINEITEM> out;
  for (uint32_t s = 0; s < sections; ++s) {
    for (const ENGINEITEM& item : itemsOfSection(doc, s)) out.push_back(item);
  }
  return out;
}

// Every character position of the document, in order.
inline std::vector<CharAt> allChars(uint64_t doc) {
  std::vector<CharAt> out;
  uint32_t sections = 0;
  EngineSectionCount(doc, &sections);
  for (uint32_t s = 0; s < sections; ++s) {
    uint32_t type = 0, items = 0, chars = 0;
    EngineSectionInfo(doc, s, &type, &items, &chars);
    for (const ENGINEITEM& item : itemsOfSection(doc, s)) {
      for (uint32_t k = 0; k < item.chars; ++k) {
        const uint32_t first = item.value[2] != kAll ? item.value[2] : item.value[0];
        uint32_t charId = item.type == 7 ? first + k : kAll;
        out.push_back({item.firstPos + k, s, item.itemId, charId, chars});
      }
    }
  }
  return out;
}

// Mapping requests (util/record_builders.h).
using record_builders::toChar;
using record_builders::toChunker;

// The first character position of a section.
inline uint32_t sectionStart(uint64_t doc, uint32_t section) {
  for (const CharAt& c : allChars(doc))
    if (c.section == section) return c.pos;
  ADD_FAILURE() << "section " << section << " holds no character";
  return 0;
}

}  // namespace mapping_test

#endif  // ANNO_TESTS_MAPPING_MAPPING_FIXTURE_H
