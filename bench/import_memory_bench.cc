// The import alone, as one process, for bench/records_memory.py:
// `import_memory_bench DOCUMENT ANNOTATIONS.json` opens the document as
// anno-export does, reads the annotation file into memory, imports it
// (ANParseAnnosWithOptions, positions in UTF-16 units), lets go of the
// file's text and prints the heap the import keeps (mallinfo2: the arena
// and the blocks mapped apart) and the process's peak resident size.
#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "anno/anno.h"
#include "anno/engine.h"

namespace {

size_t heapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: import_memory_bench DOCUMENT ANNOTATIONS.json\n");
    return 2;
  }
  uint64_t doc = 0;
  if (EngineOpenFileWith(argv[1], nullptr, nullptr, nullptr, &doc) != ENGINE_OK ||
      ANInit(doc, nullptr, nullptr, 0) != ANERR_OK) {
    std::fprintf(stderr, "%s: %s\n", argv[1], EngineLastError());
    return 1;
  }
  const size_t before = heapInUse();
  ANNOPARSEREPORT report{};
  report.size = sizeof report;
  uint32_t rc;
  {
    std::ifstream in(argv[2], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ANNOPARSEOPTIONS options{};
    options.size = sizeof options;
    options.unit = ANPOSUNIT_UTF16;
    rc = ANParseAnnosWithOptions(doc, text.data(), text.size(), &options, &report);
  }
  if (rc != ANERR_OK || report.elementsSkipped != 0) {
    std::fprintf(stderr, "%s: code %u, %u skipped: %s\n", argv[2], rc, report.elementsSkipped,
                 report.message);
    return 1;
  }
  const double kept = static_cast<double>(heapInUse()) - static_cast<double>(before);
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%u annotations; heap kept %.0f bytes (%.0f per annotation); peak %ld KiB\n",
              report.annotationsAdded, kept,
              report.annotationsAdded != 0 ? kept / report.annotationsAdded : 0.0, usage.ru_maxrss);
  ANClearUserData(doc);
  ANDeInit(doc);
  EngineCloseDocument(doc);
  return 0;
}
