// The engine's loaders (a fixture when the first non-blank byte is '{',
// else plain text, as EngineOpenFile decides), then a walk of what they
// loaded and a character-position round trip through ANMapPosition.
#include "fuzz_support.h"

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
  if (ANDeInit(doc) != ANERR_OK) fuzz::finding("ANDeInit failed");
  EngineCloseDocument(doc);
  if (EngineLiveBlocks() != blocks)
    fuzz::finding("host blocks leaked: " + std::to_string(EngineLiveBlocks() - blocks));
  return 0;
}
