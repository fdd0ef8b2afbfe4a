// The JSON import on a fixed document of several sections (the bundled
// report: objects, hidden text, tags), then what a filter does with it: a
// full walk and the area annotations of every section, the clears in
// either order and the end of the document. Every call must leave the
// list consistent and nothing held.
#include "fuzz_support.h"

namespace {

const std::string& fixture() {
  static const std::string text = fuzz::readSourceFile("examples/report.json");
  return text;
}

void walkAreas(uint64_t doc) {
  uint32_t sections = 0;
  EngineSectionCount(doc, &sections);
  for (uint32_t s = 0; s < sections; ++s) {
    ANNOAREAQUERY q{};
    q.page = s;
    q.width = q.height = 0xFFFF;
    for (uint32_t mode : {0u, 1u, 2u}) {
      AreaAnnoTracker* t = ANStartAreaAnnoTrack(doc, &q, mode);
      if (t == nullptr) continue;
      uint32_t n = 0;
      while (ANNextAreaAnno(doc, t) != nullptr)
        if (++n > 100000) fuzz::finding("area walk does not end");
      ANEndAreaAnnoTrack(doc, t);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint64_t blocks = EngineLiveBlocks();
  uint64_t doc = 0;
  if (EngineOpenFixture(fixture().data(), fixture().size(), &doc) != 0)
    fuzz::finding(std::string("fixture refused: ") + EngineLastError());
  if (ANInit(doc, nullptr, nullptr, 0) != ANERR_OK) fuzz::finding("ANInit failed");
  ANNOPARSEREPORT report = {sizeof report, 0, 0, 0, 0, 0, 0, 0, 0, {0}};
  // Every unit of positions in turn, by the input's length; each problem
  // must come with a known severity.
  ANNOPARSEOPTIONS options{};
  options.size = sizeof options;
  options.unit = static_cast<uint32_t>(size / 2 % 3);
  options.fn = [](void*, uint32_t severity, const char* line) {
    if ((severity != ANSEVERITY_WARNING && severity != ANSEVERITY_NOTICE) || line == nullptr)
      fuzz::finding("a problem without a severity or a line");
  };
  ANParseAnnosWithOptions(doc, reinterpret_cast<const char*>(data), size, &options, &report);
  fuzz::checkDoc(doc, "ANParseAnnosWithOptions");
  fuzz::boundedWalk(doc);
  fuzz::checkRunWalk(doc);
  fuzz::checkDoc(doc, "the walk");
  walkAreas(doc);
  fuzz::checkDoc(doc, "the area walk");
  // Both orders of the clears, by the input's length: each must free the
  // import's user-data blocks exactly once.
  if (size % 2 == 0) {
    ANClearUserData(doc);
    fuzz::checkDoc(doc, "ANClearUserData");
  }
  ANClearAnnos(doc, 0, 0);
  fuzz::checkDoc(doc, "ANClearAnnos");
  ANClearUserData(doc);
  fuzz::checkDoc(doc, "ANClearUserData");
  if (ANDeInit(doc) != ANERR_OK) fuzz::finding("ANDeInit failed");
  EngineCloseDocument(doc);
  if (EngineLiveBlocks() != blocks)
    fuzz::finding("host blocks leaked: " + std::to_string(EngineLiveBlocks() - blocks));
  if (EngineHeldLocks() != 0 || EngineMisuseCount() != 0)
    fuzz::finding(std::string("engine misuse: ") + EngineLastMisuse());
  return 0;
}
