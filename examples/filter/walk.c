/* walk.c: the smallest complete export filter.
 *
 *   walk DOCUMENT [ANNOTATIONS.json]
 *
 * Opens DOCUMENT through the reference engine, imports the annotation
 * file, walks every position and writes the text to standard output:
 * a redacted character as a block, a highlighted stretch between [ and ].
 * The text is gathered in memory and written only once the walk has
 * ended well: exit status 1, with nothing written, when anything could
 * leave a redaction out. */
#include "filter_common.h"

int main(int argc, char **argv) {
  uint64_t doc;
  FilterRedactions redactions;
  ANNOTRACK track;
  ANNOPOS pos = {0, ANPOS_NONE, 0, 0}, next; /* the first item as a whole */
  ENGINEITEM item = {0};
  size_t passed = 0, length = 0;
  uint16_t high = 0;
  uint32_t tracking, rc;
  int highlighted = 0, failed = 0;
  char *text = NULL;
  FILE *out;

  if ((rc = (uint32_t)filter_open(argc, argv, &doc, &redactions)) != 0) return (int)rc;
  if ((out = open_memstream(&text, &length)) == NULL) return 1;

  tracking = ANStartAnnoTrack(doc, &pos, &track);
  for (;;) {
    uint32_t flags = tracking ? ANTrackAnno(doc, &pos, &track) : 0;
    if (flags & ANTRACK_HILITE) { /* a highlight starts or ends here */
      int now = track.hilite != ANPOS_NONE;
      if (now != highlighted) fputs(now ? "[" : "]", out);
      highlighted = now;
    }
    if (!ANIsAnnoTextPos(&pos)) { /* inserted text is the next step's */
      uint16_t unit = filter_char_at(doc, &pos, &item);
      if (unit != 0 && filter_redacted(&redactions, &pos, &passed))
        fputs("\u2588", out);
      else if (unit != 0)
        filter_put_utf16(unit, &high, out);
    }
    rc = ANNextPos(doc, &pos, &next, 0);
    if (rc == ANERR_NOTFOUND) break; /* the end of the document */
    if (rc != ANERR_OK) {
      fprintf(stderr, "%s: the walk stopped (code %u)\n", argv[1], rc);
      failed = 1;
      break;
    }
    pos = next;
  }
  if (highlighted) fputs("]", out);
  ANEndAnnoTrack(doc, &track);
  return filter_close(doc, &redactions, out, &text, &length, failed);
}
