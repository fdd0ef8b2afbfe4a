/* inserted.c: the second step of the filter tutorial. The walk of walk.c,
 * and the text that annotations insert: it has positions of its own,
 * which the walk visits in their place, and a redaction covers them like
 * the document's own characters. As a host application would, the
 * program first inserts "DRAFT: " before the document's first character.
 *
 *   inserted DOCUMENT [ANNOTATIONS.json] */
#include "filter_common.h"

/* Inserts a zero-terminated UTF-16 text before character 0 of the first
 * item; the module copies it. */
static int insert_at_start(uint64_t doc, const uint16_t *text) {
  ANNOINSERTTEXT48 record;
  memset(&record, 0, sizeof record);
  record.size = sizeof record;
  record.annoId = 1;
  record.start.itemId = 0;
  record.start.charId = 0;
  record.text = text;
  return ANAddAnno(doc, ANTYPE_INSERTTEXT, &record) != ANERR_OK;
}

int main(int argc, char **argv) {
  uint64_t doc;
  FilterRedactions redactions;
  ANNOTEXTTRACK inserts = {0}; /* the walk's cache of inserted text */
  ANNOPOS pos = {0, ANPOS_NONE, 0, 0}, next;
  ENGINEITEM item = {0};
  size_t passed = 0, length = 0;
  uint16_t high = 0;
  uint32_t rc;
  int failed = 0;
  char *text = NULL;
  FILE *out;

  if ((rc = (uint32_t)filter_open(argc, argv, &doc, &redactions)) != 0) return (int)rc;
  if ((out = open_memstream(&text, &length)) == NULL) return 1;
  {
    static const uint16_t draft[] = {'D', 'R', 'A', 'F', 'T', ':', ' ', 0};
    if (insert_at_start(doc, draft)) failed = 1;
  }

  /* Highlights are left out here: walk.c shows them. */
  if (!failed && ANStartAnnoTextTrack(doc, &inserts) != ANERR_OK) failed = 1;
  while (!failed) {
    uint16_t unit = 0;
    if (ANIsAnnoTextPos(&pos)) {
      /* 5: an inserted unit; 6: an insertion that holds no text. */
      if (ANGetAnnoText(doc, &inserts, &pos, &unit) != 5) unit = 0;
    } else {
      unit = filter_char_at(doc, &pos, &item);
    }
    /* A position inside a redaction is redacted, inserted text included. */
    if (unit != 0 && filter_redacted(&redactions, &pos, &passed))
      fputs("\u2588", out);
    else if (unit != 0)
      filter_put_utf16(unit, &high, out);
    rc = ANNextPos(doc, &pos, &next, 0);
    if (rc == ANERR_NOTFOUND) break;
    if (rc != ANERR_OK) {
      fprintf(stderr, "%s: the walk stopped (code %u)\n", argv[1], rc);
      failed = 1;
    }
    pos = next;
  }
  ANEndAnnoTextTrack(doc, &inserts);
  return filter_close(doc, &redactions, out, &text, &length, failed);
}
