/* Opens a text document through the installed libraries and closes it. */
#include <stdio.h>

#include <anno/anno.h>
#include <anno/engine.h>

int main(void) {
  static const char text[] = "A document outside the build tree.\n";
  uint64_t doc = 0;
  if (EngineOpenText(text, sizeof text - 1, &doc) != ENGINE_OK) {
    fprintf(stderr, "consumer: %s\n", EngineLastError());
    return 1;
  }
  if (ANInit(doc, NULL, NULL, 0) != ANERR_OK || ANDeInit(doc) != ANERR_OK) {
    fprintf(stderr, "consumer: annotation state failed\n");
    return 1;
  }
  EngineCloseDocument(doc);
  puts("consumer: ok");
  return 0;
}
