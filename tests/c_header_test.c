/* The public headers (the host contract's layout checks among them)
 * compiled as plain C99 with warnings as errors, linked
 * against the shared libraries: a document is opened, annotated and closed
 * through the C interface alone. */
#include <stdio.h>
#include <string.h>

#include "anno/anno.h"
#include "anno/engine_testing.h"
#include "anno/host.h"

/* CHECK adds to this count instead of stopping, so one run reports every failed check; main turns
   a non-zero count into exit code 1. */
static int failures = 0;
static int warningsHeard = 0;

/* Counts only messages that contain "warning: ", so a null or differently worded message leaves
   the total unchanged and the later check for exactly 1 fails. */
static void countWarning(void *context, const char *warning) {
  (void)context;
  if (warning != NULL && strstr(warning, "warning: ") != NULL) ++warningsHeard;
}

/* Evaluates the condition once, so calls with side effects can stand inside it. The do/while
   wrapper makes the macro a single statement that needs its own semicolon. */
#define CHECK(cond)                                                            \
  do {                                                                         \
    if (!(cond)) {                                                             \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                              \
    }                                                                          \
  } while (0)

int main(void) {
  static const char text[] = "Hello, annotated world.\n";
  uint64_t doc = 0;
  ANNOHILITE48 hl;
  ANNOTRACK track;
  ANNOPOS at;

  /* The string begins with a NUL byte, so the comparison has to start one byte in; from the start
     it would look empty. */
  CHECK(version[0] == '\0' && strncmp(version + 1, "NUK_VER=", 8) == 0);
  CHECK(strcmp(ANResultText(ANERR_NOTFOUND), "not found: no such item, annotation or position") ==
        0);
  CHECK(strcmp(ANResultText(1u), "unknown result code") == 0);
  CHECK(ANNOPARSEREPORT_SIZE_V1 == sizeof(ANNOPARSEREPORT));
  /* The length leaves out the literal's terminating NUL. */
  CHECK(EngineOpenText(text, sizeof text - 1, &doc) == ENGINE_OK);
  CHECK(ANInit(doc, NULL, NULL, 0) == ANERR_OK);

  memset(&hl, 0, sizeof hl);
  hl.size = sizeof hl;
  hl.annoId = 7;
  hl.start.itemId = 0;
  /* Counting from 0, character 7 is the "a" of "annotated" and 16 is the space after the word. */
  hl.start.charId = 7;
  hl.end.itemId = 0;
  hl.end.charId = 16;
  hl.display = 0x000000A1u;
  CHECK(ANAddAnno(doc, ANTYPE_HILITE, &hl) == ANERR_OK);

  at = hl.start;
  /* The walk starts on the highlight's first character, so the first ANTrackAnno call must already
     report it. */
  CHECK(ANStartAnnoTrack(doc, &at, &track) == 2);
  CHECK((ANTrackAnno(doc, &at, &track) & ANTRACK_HILITE) != 0);
  CHECK(track.annoId == 7);
  CHECK(ANEndAnnoTrack(doc, &track) == ANERR_OK);

  {
    static const char json[] =
        "[{\"type\":\"hl-text\",\"style\":\"color:red\","
        "\"range\":{\"acc\":1,\"accend\":3,\"start\":1}}]";
    /* One warning must not turn the import into a failure: the result stays ANERR_OK. */
    CHECK(ANParseAnnosWithWarnings(doc, json, sizeof json - 1, NULL, countWarning, NULL) ==
          ANERR_OK);
    CHECK(warningsHeard == 1);
    CHECK(ANClearUserData(doc) == ANERR_OK);
  }

  CHECK(ANDeInit(doc) == ANERR_OK);
  CHECK(EngineCloseDocument(doc) == ENGINE_OK);

  {
    /* A document read from memory by the format its name gives. */
    static const char markdown[] = "![Logo](logo.png)\n";
    const char *name = NULL;
    CHECK(EngineReaderName(0) != NULL);
    CHECK(EngineOpenMemory(markdown, sizeof markdown - 1, "a.md", NULL, NULL, &doc) == ENGINE_OK);
    CHECK(EngineGetObjectName(doc, 0, &name) == ENGINE_OK && strcmp(name, "Logo") == 0);
    CHECK(EngineCloseDocument(doc) == ENGINE_OK);
  }
  /* Both documents must be closed by now, or their blocks could still count as live. */
  CHECK(EngineLiveBlocks() == 0);
  CHECK(EngineHeldLocks() == 0);

  if (failures == 0) printf("1 passed, 0 failed\n");
  return failures == 0 ? 0 : 1;
}
