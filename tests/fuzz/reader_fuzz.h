// What every reader's fuzz target does with a document its reader made:
// the annotation state over it, a bounded walk, and the checks that no
// lock, misuse or host block is left.
#ifndef ANNO_TESTS_FUZZ_READER_FUZZ_H
#define ANNO_TESTS_FUZZ_READER_FUZZ_H

#include <string>

#include "fuzz_support.h"

namespace fuzz {

// Opens `bytes` as `format` (a refusal is an answer too) and walks what
// the reader made.
inline void readAndWalk(const std::string& bytes, const char* name, const char* format) {
  const uint64_t blocks = EngineLiveBlocks();
  uint64_t doc = 0;
  if (EngineOpenMemory(bytes.data(), bytes.size(), name, format, nullptr, &doc) != 0) return;
  if (ANInit(doc, nullptr, nullptr, 0) != ANERR_OK) finding("ANInit failed");
  boundedWalk(doc);
  checkDoc(doc, "the walk");
  if (ANDeInit(doc) != ANERR_OK) finding("ANDeInit failed");
  EngineCloseDocument(doc);
  if (EngineLiveBlocks() != blocks)
    finding("host blocks leaked: " + std::to_string(EngineLiveBlocks() - blocks));
}

}  // namespace fuzz

#endif  // ANNO_TESTS_FUZZ_READER_FUZZ_H
