/* export_loop.c: the loop every export filter runs, by runs.
 *
 * 1. ANStartAnnoTrack at the first position; ANStartAnnoTextTrack for the
 *    inserted-text cache.
 * 2. ANNextRun from each position: what tracking reports at the run's
 *    first position (nothing after it), the inserted character or mark of
 *    an inserted-text position, the units of a stretch of text.
 * 3. On to the run's next position until its step answers ANERR_NOTFOUND;
 *    any other failure, or a run that does not go forward, ends the walk
 *    with an error.
 * 4. ANEndAnnoTextTrack and ANEndAnnoTrack. */
#include "export_loop.h"

#include <string.h>

uint32_t anExportWalk(uint64_t doc, AnExportSink sink, void *context) {
  ANNOTRACK track;
  ANNOTEXTTRACK textTrack;
  ANNORUN run;
  AnExportStep step;
  ANNOPOS last;
  uint32_t tracking, rc, answer = 0;

  memset(&run, 0, sizeof run);
  run.size = ANNORUN_SIZE_V1;
  run.pos.charId = ANPOS_NONE; /* the first item as a whole */
  tracking = ANStartAnnoTrack(doc, &run.pos, &track);
  rc = ANStartAnnoTextTrack(doc, &textTrack);
  if (rc != ANERR_OK) return rc;

  for (;;) {
    /* 0 means there is nothing to track at all; 1 and 2 track. */
    rc = ANNextRun(doc, &run, tracking != 0 ? &track : NULL, &textTrack, 0);
    if (rc != ANERR_OK) {
      answer = rc;
      break;
    }
    memset(&step, 0, sizeof step);
    step.pos = run.pos;
    step.length = run.length;
    step.text = run.text;
    step.flags = run.trackFlags;
    step.track = &track;
    step.inserted = ANIsAnnoTextPos(&run.pos) ? 1 : 0;
    step.insertResult = run.insertResult;
    step.insertChar = run.insertChar;
    answer = (uint32_t)sink(&step, context);
    if (answer != 0) break;
    if (run.step == ANERR_NOTFOUND) break; /* the end */
    if (run.step != ANERR_OK) {
      answer = run.step;
      break;
    }
    /* Positions only grow: a walk that came round again would not end. */
    last = run.pos;
    last.charId += run.length - 1;
    if (ANCompPos(&run.next, &last) <= 0) {
      answer = ANERR_FAILED;
      break;
    }
    run.pos = run.next;
  }

  ANEndAnnoTextTrack(doc, &textTrack);
  ANEndAnnoTrack(doc, &track);
  return answer;
}
