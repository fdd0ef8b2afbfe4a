/* export_loop.c: the loop every export filter runs.
 *
 * 1. ANStartAnnoTrack at the first position; ANStartAnnoTextTrack for the
 *    inserted-text cache.
 * 2. At each position: ANTrackAnno (what starts, continues or ends here),
 *    and at an inserted-text position ANGetAnnoText (the inserted
 *    character, or 6 for a mark without text).
 * 3. ANNextPos to the next position, inserted-text positions included,
 *    until it answers ANERR_NOTFOUND; any other failure, or a step that
 *    does not go forward, ends the walk with an error.
 * 4. ANEndAnnoTextTrack and ANEndAnnoTrack.
 * The caller reads the document's own character at a plain position from
 * its engine. */
#include "export_loop.h"

#include <string.h>

uint32_t anExportWalk(uint64_t doc, AnExportSink sink, void *context) {
  ANNOTRACK track;
  ANNOTEXTTRACK textTrack;
  AnExportStep step;
  ANNOPOS pos = {0, ANPOS_NONE, 0, 0}; /* the first item as a whole */
  ANNOPOS next;
  uint32_t tracking, rc, answer = 0;

  tracking = ANStartAnnoTrack(doc, &pos, &track);
  rc = ANStartAnnoTextTrack(doc, &textTrack);
  if (rc != ANERR_OK) return rc;

  for (;;) {
    memset(&step, 0, sizeof step);
    step.pos = pos;
    step.track = &track;
    /* 0 means there is nothing to track at all; 1 and 2 track. */
    step.flags = tracking != 0 ? ANTrackAnno(doc, &pos, &track) : 0;
    if (ANIsAnnoTextPos(&pos)) {
      step.inserted = 1;
      step.insertResult = ANGetAnnoText(doc, &textTrack, &pos, &step.insertChar);
    }
    answer = (uint32_t)sink(&step, context);
    if (answer != 0) break;
    rc = ANNextPos(doc, &pos, &next, 0);
    if (rc == ANERR_NOTFOUND) break; /* the end */
    if (rc != ANERR_OK) {
      answer = rc;
      break;
    }
    /* Positions only grow: a walk that came round again would not end. */
    if (ANCompPos(&next, &pos) <= 0) {
      answer = ANERR_FAILED;
      break;
    }
    pos = next;
  }

  ANEndAnnoTextTrack(doc, &textTrack);
  ANEndAnnoTrack(doc, &track);
  return answer;
}
