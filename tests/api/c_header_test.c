/* The public headers (the host contract's layout checks among them)
 * compiled as plain C99 with warnings as errors, linked
 * against the shared libraries: a document is opened, annotated and closed
 * through the C interface alone. The program has globals of its own under
 * the names of the module's exported data, which anno/anno.h must leave
 * free. */
#include <stdio.h>
#include <string.h>

#include "anno/anno.h"
#include "anno/engine_testing.h"
#include "anno/host.h"

/* One main runs the whole scenario in order on a text document: open, attach annotations, track a
   highlight, walk the text by runs, parse JSON annotations twice, then close. A second, in-memory
   document is opened only after the first is closed. Failed checks are tallied in a shared counter
   that decides the exit status, and the two callbacks count what the parser reports. The leak
   checks rely on coming last, after both documents are closed. */
int version = 3;
const char *cssNamedColors = "own";

static int failures = 0;
static int warningsHeard = 0;

static void countWarning(void *context, const char *warning) {
  (void)context;
  /* Only lines containing "warning: " are counted, so other messages passed here would not disturb
     the expected total of 1. */
  if (warning != NULL && strstr(warning, "warning: ") != NULL) ++warningsHeard;
}

static int severitiesHeard[3] = {0, 0, 0};

static void countBySeverity(void *context, uint32_t severity, const char *line) {
  (void)context;
  /* The bound keeps an unexpected severity from writing past the three counters. */
  if (line != NULL && severity < 3) ++severitiesHeard[severity];
}

/* A failed check is counted and the program carries on. The do/while wrapper makes the macro a
   single statement, which the unbraced if in the run loop needs, and the condition is evaluated
   once, so calls with side effects can be checked directly. */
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

  CHECK(ANVersion()[0] >= '0' && ANVersion()[0] <= '9' && strchr(ANVersion(), '.') != NULL);
  /* Reads back the program's own values, showing that neither name resolved to the library's data. */
  CHECK(version == 3 && strcmp(cssNamedColors, "own") == 0);
  CHECK(strcmp(ANResultText(ANERR_NOTFOUND), "not found: no such item, annotation or position") ==
        0);
  CHECK(strcmp(ANResultText(1u), "unknown result code") == 0);
  CHECK(ANNOPARSEREPORT_SIZE_V1 == sizeof(ANNOPARSEREPORT));
  CHECK(EngineOpenText(text, sizeof text - 1, &doc) == ENGINE_OK);
  CHECK(ANInit(doc, NULL, NULL, 0) == ANERR_OK);

  memset(&hl, 0, sizeof hl);
  hl.size = sizeof hl;
  hl.annoId = 7;
  hl.start.itemId = 0;
  hl.start.charId = 7;
  hl.end.itemId = 0;
  /* The end is exclusive: 7 to 16 covers the nine letters of "annotated", characters 7 to 15. */
  hl.end.charId = 16;
  hl.display = 0x000000A1u;
  CHECK(ANAddAnno(doc, ANTYPE_HILITE, &hl) == ANERR_OK);

  at = hl.start;
  /* Success here is 2, not ANERR_OK. */
  CHECK(ANStartAnnoTrack(doc, &at, &track) == 2);
  CHECK((ANTrackAnno(doc, &at, &track) & ANTRACK_HILITE) != 0);
  CHECK(track.annoId == 7);
  CHECK(ANEndAnnoTrack(doc, &track) == ANERR_OK);

  {
    /* Walked by runs: before the highlight, the highlight, the rest. */
    ANNORUN run;
    ANNOTEXTTRACK tt;
    uint32_t runs = 0, units = 0;
    memset(&run, 0, sizeof run);
    run.size = ANNORUN_SIZE_V1;
    run.pos.itemId = 0;
    run.pos.charId = 0;
    CHECK(ANStartAnnoTrack(doc, &run.pos, &track) == 2);
    CHECK(ANStartAnnoTextTrack(doc, &tt) == ANERR_OK);
    for (;;) {
      CHECK(ANNextRun(doc, &run, &track, &tt, 0) == ANERR_OK);
      /* The counter is raised further down, so 1 means the second run, which is the highlight. */
      if (runs == 1) CHECK((run.trackFlags & ANTRACK_HILITE) != 0 && run.length == 9);
      CHECK(run.text != NULL && run.text[0] == (uint16_t)text[run.pos.charId]);
      ++runs;
      units += run.length;
      /* The step result says whether run.next can be used; anything but ANERR_OK ends the loop,
         and the check after it tells the document's end from an error. */
      if (run.step != ANERR_OK) break;
      run.pos = run.next;
    }
    CHECK(run.step == ANERR_NOTFOUND);
    /* The runs are 7, 9 and 8 units long, 24 in all, which is the text without its terminating
       NUL. */
    CHECK(runs == 3 && units == sizeof text - 1);
    CHECK(ANEndAnnoTextTrack(doc, &tt) == ANERR_OK);
  }

  {
    static const char json[] =
        "[{\"type\":\"redaction\",\"range\":{\"acc\":1,\"accend\":3,\"start\":1}},"
        "{\"type\":\"hl-text\",\"style\":\"colour:red\",\"range\":{\"acc\":1,\"accend\":3}}]";
    ANNOPARSEOPTIONS options;
    memset(&options, 0, sizeof options);
    options.size = sizeof options;
    options.unit = ANPOSUNIT_CODEPOINT;
    options.fn = countBySeverity;
    CHECK(ANParseAnnosWithWarnings(doc, json, sizeof json - 1, NULL, countWarning, NULL) ==
          ANERR_OK);
    CHECK(warningsHeard == 1);
    CHECK(ANClearUserData(doc) == ANERR_OK);
    CHECK(ANParseAnnosWithOptions(doc, json, sizeof json - 1, &options, NULL) == ANERR_OK);
    /* The same JSON now yields a notice as well, counted apart from the warning by its severity. */
    CHECK(severitiesHeard[ANSEVERITY_WARNING] == 1 && severitiesHeard[ANSEVERITY_NOTICE] == 1);
    CHECK(ANClearUserData(doc) == ANERR_OK);
  }

  {
    /* A text document has no geometry. */
    ENGINEBOX box;
    double width = 0, height = 0;
    CHECK(EngineSectionSize(doc, 0, &width, &height) == ENGINE_ENOTFOUND);
    CHECK(EngineCharBox(doc, 0, &box) == ENGINE_ENOTFOUND);
  }

  CHECK(ANDeInit(doc) == ANERR_OK);
  CHECK(EngineCloseDocument(doc) == ENGINE_OK);

  {
    /* A document read from memory by the format its name gives. */
    static const char markdown[] = "![Logo](logo.png)\n";
    const char *name = NULL;
    CHECK(EngineReaderName(0) != NULL);
    CHECK(EngineOpenMemory(markdown, sizeof markdown - 1, "a.md", NULL, NULL, &doc) == ENGINE_OK);
    /* The object's name comes from the image's alt text, not from its file name. */
    CHECK(EngineGetObjectName(doc, 0, &name) == ENGINE_OK && strcmp(name, "Logo") == 0);
    CHECK(EngineCloseDocument(doc) == ENGINE_OK);
  }
  CHECK(EngineLiveBlocks() == 0);
  CHECK(EngineHeldLocks() == 0);

  if (failures == 0) printf("1 passed, 0 failed\n");
  return failures == 0 ? 0 : 1;
}
