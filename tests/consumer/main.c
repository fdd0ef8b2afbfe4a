/* Opens a text document through the installed libraries and closes it, and
 * finds the exported version marker under its name. */
#include <stdio.h>
#include <string.h>

#include <anno/anno.h>
#include <anno/anno_data.h>
#include <anno/engine.h>

int main(void) {
  static const char text[] = "A document outside the build tree.\n";
  uint64_t doc = 0;
  if (version[0] != '\0' || strncmp(version + 1, "NUK_VER=", 8) != 0 ||
      strcmp(version + 9, ANVersion()) != 0) {
    fprintf(stderr, "consumer: the version marker does not give ANVersion()\n");
    return 1;
  }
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
