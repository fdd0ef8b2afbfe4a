// A C++ caller with globals of its own under the names of the module's
// exported data: <anno/anno.h> leaves them free, and the module keeps
// reading its own (the colour names of an import among them).
#include <anno/anno.h>
#include <anno/engine.h>

#include <cstdio>
#include <cstring>
#include <string>

std::string version = "own";
int cssNamedColors[2] = {1, 2};

int main() {
  static const char text[] = "Red text.\n";
  static const char json[] =
      "[{\"type\":\"hl-text\",\"style\":\"background-color:red\","
      "\"range\":{\"acc\":0,\"accend\":3}}]";
  uint64_t doc = 0;
  ANNOPARSEREPORT report;
  std::memset(&report, 0, sizeof report);
  report.size = sizeof report;
  if (EngineOpenText(text, sizeof text - 1, &doc) != ENGINE_OK ||
      ANInit(doc, nullptr, nullptr, 0) != ANERR_OK ||
      ANParseAnnosWithReport(doc, json, sizeof json - 1, &report) != ANERR_OK ||
      report.annotationsAdded != 1 || report.warnings != 0) {
    std::fprintf(stderr, "own_names: the import failed: %s\n", report.message);
    return 1;
  }
  ANDeInit(doc);
  EngineCloseDocument(doc);
  const char* v = ANVersion();
  if (std::strchr(v, '.') == nullptr || version != "own" || cssNamedColors[1] != 2) {
    std::fprintf(stderr, "own_names: a name was taken\n");
    return 1;
  }
  std::printf("own_names: ok %s\n", v);
  return 0;
}
