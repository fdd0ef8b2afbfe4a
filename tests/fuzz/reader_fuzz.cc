// One reader of the table (READER_FORMAT, set by the build: html_fuzz,
// markdown_fuzz, csv_fuzz, ...) on any bytes (docx_fuzz and odt_fuzz on
// packages made of them, READER_PACKAGE): a refusal must name the file,
// an accepted document must walk within its bound, keep the list whole and
// give back every host block.
#include <cstring>

#include "fuzz_support.h"
#ifdef READER_PACKAGE
#include "package_input.h"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint64_t blocks = EngineLiveBlocks();
  uint64_t doc = 0;
#ifdef READER_PACKAGE
  const std::string input = fuzz::packageOf(data, size);
#else
  const std::string input(reinterpret_cast<const char*>(data), size);
#endif
  const uint32_t rc =
      EngineOpenMemory(input.data(), input.size(), "input", READER_FORMAT, nullptr, &doc);
  if (rc != ENGINE_OK) {
    if (std::strncmp(EngineLastError(), "input: ", 7) != 0)
      fuzz::finding(std::string("a refusal that does not name the file: ") + EngineLastError());
    return 0;
  }
  if (ANInit(doc, nullptr, nullptr, 0) != ANERR_OK) fuzz::finding("ANInit failed");
  fuzz::boundedWalk(doc);
  fuzz::checkDoc(doc, "the walk");
  if (ANDeInit(doc) != ANERR_OK) fuzz::finding("ANDeInit failed");
  EngineCloseDocument(doc);
  if (EngineLiveBlocks() != blocks)
    fuzz::finding("host blocks leaked: " + std::to_string(EngineLiveBlocks() - blocks));
  return 0;
}
