// The engine's loaders (a fixture when the first non-blank byte is '{',
// else plain text, as EngineOpenFile decides), then a walk of what they
// loaded and a character-position round trip through ANMapPosition.
#include "fuzz_support.h"

namespace {

// True when a second numbering of an item overlaps the main ids of an item
// of its section. Such a document hangs the engine's chunker (being
// mended: the loader is to refuse it), so it is not walked for now.
bool overlappingNumbering(uint64_t doc) {
  uint32_t sections = 0;
  EngineSectionCount(doc, &sections);
  uint32_t sectionStart = 0;
  for (uint32_t s = 0; s < sections; ++s) {
    uint32_t type = 0, items = 0, chars = 0;
    if (EngineSectionInfo(doc, s, &type, &items, &chars) != 0) return true;
    std::vector<std::pair<uint64_t, uint64_t>> main, second;
    for (uint32_t i = 0; i < items; ++i) {
      ENGINEITEM it{};
      if (EngineGetItem(doc, (s << 16) | i, &it) != 0 || it.chars == 0) continue;
      const uint64_t first = (static_cast<uint64_t>(s) << 16) | (it.firstPos - sectionStart);
      main.push_back({first, first + it.chars});
      if (it.type == 7 && it.value[2] != 0xFFFFFFFFu)
        second.push_back({it.value[2], static_cast<uint64_t>(it.value[2]) + it.chars});
    }
    for (const auto& b : second)
      for (const auto& a : main)
        if (a.first < b.second && b.first < a.second) return true;
    sectionStart += chars;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint64_t blocks = EngineLiveBlocks();
  size_t at = 0;
  while (at < size && (data[at] == ' ' || data[at] == '\t' || data[at] == '\n' || data[at] == '\r'))
    ++at;
  const char* text = reinterpret_cast<const char*>(data);
  uint64_t doc = 0;
  const uint32_t rc = at < size && data[at] == '{' ? EngineOpenFixture(text, size, &doc)
                                                   : EngineOpenText(text, size, &doc);
  if (rc != 0) return 0;
  if (ANInit(doc, nullptr, nullptr, 0) != ANERR_OK) fuzz::finding("ANInit failed");
  // A document without chunker gets no annotation record.
  uint64_t record = 0;
  const bool annotated = GetAnnoFromDoc(doc, &record) == ANERR_OK;
  if (!overlappingNumbering(doc)) {
    fuzz::boundedWalk(doc);
    if (annotated) fuzz::checkDoc(doc, "the walk");
    // Character positions to chunker positions and back.
    const uint64_t positions = fuzz::documentPositions(doc);
    for (uint32_t c = 0; c < positions && c < 2048; ++c) {
      ANNOMAPPOS m = {sizeof m, 0x1, {0, 0, 0, 0}, c, 0};
      if (ANMapPosition(doc, &m) != ANERR_OK) continue;
      ANNOMAPPOS back = {sizeof back, 0x2, m.pos, ANPOS_NONE, ANPOS_NONE};
      if (ANMapPosition(doc, &back) != ANERR_OK || back.charPos != c)
        fuzz::finding("character " + std::to_string(c) + " maps to " + fuzz::posText(m.pos) +
                      ", which maps back to " + std::to_string(back.charPos));
    }
    if (annotated) fuzz::checkDoc(doc, "ANMapPosition");
  }
  if (ANDeInit(doc) != ANERR_OK) fuzz::finding("ANDeInit failed");
  EngineCloseDocument(doc);
  if (EngineLiveBlocks() != blocks)
    fuzz::finding("host blocks leaked: " + std::to_string(EngineLiveBlocks() - blocks));
  return 0;
}
