/* styled.c: the third step of the filter tutorial. The walk of walk.c
 * writing HTML: each highlight with the colours and attributes of its
 * style, redacted characters as black blocks, and after the text the area
 * annotations (highlighted or redacted rectangles, stamps) of every page.
 *
 *   styled DOCUMENT [ANNOTATIONS.json] > page.html */
#include "filter_common.h"

/* 0x00BBGGRR as #rrggbb. */
static void put_color(FILE *out, const char *property, uint32_t bgr) {
  fprintf(out, "%s:#%02x%02x%02x;", property, bgr & 0xFF, bgr >> 8 & 0xFF, bgr >> 16 & 0xFF);
}

/* Opens a span with what the tracking record says of the highlight. */
static void open_span(FILE *out, const ANNOTRACK *track) {
  fputs("<span style=\"", out);
  if (track->hasTextColor) put_color(out, "color", track->textColor);
  if (track->hasBackColor) put_color(out, "background", track->backColor);
  if (track->hasCharAttrs && (track->charAttrs & 0x4)) fputs("font-weight:bold;", out);
  if (track->hasCharAttrs && (track->charAttrs & 0x2)) fputs("font-style:italic;", out);
  if (track->hasCharAttrs && (track->charAttrs & 0x1)) fputs("text-decoration:underline;", out);
  fputs("\">", out);
}

/* The escaped character, or a block under a redaction. */
static void put_char(FILE *out, uint16_t unit, int redacted, uint16_t *high) {
  if (redacted)
    fputs("<span style=\"background:#000\">\u2588</span>", out);
  else if (unit == '<')
    fputs("&lt;", out);
  else if (unit == '>')
    fputs("&gt;", out);
  else if (unit == '&')
    fputs("&amp;", out);
  else
    filter_put_utf16(unit, high, out);
}

/* Every area annotation of the document, page by page: the query of mode 0
 * hands out all of them in reading order. */
static void put_areas(uint64_t doc, FILE *out) {
  ANNOAREAQUERY query;
  AreaAnnoTracker *tracker;
  const VTRANNOTYPES *rec;
  memset(&query, 0, sizeof query);
  if ((tracker = ANStartAreaAnnoTrack(doc, &query, 0)) == NULL) return; /* none */
  fputs("<ul>\n", out);
  while ((rec = ANNextAreaAnno(doc, tracker)) != NULL) {
    const char *what = rec->area.areaType == ANTYPE_STAMP ? "stamp"
                       : (rec->area.flags & 0x80000000u)  ? "redacted area"
                                                          : "highlighted area";
    fprintf(out, "<li>page %u: %s at %u,%u, %u by %u</li>\n", rec->area.page, what, rec->area.left,
            rec->area.top, rec->area.width, rec->area.height);
  }
  fputs("</ul>\n", out);
  ANEndAreaAnnoTrack(doc, tracker);
}

int main(int argc, char **argv) {
  uint64_t doc;
  FilterRedactions redactions;
  ANNOTRACK track;
  ANNOPOS pos = {0, ANPOS_NONE, 0, 0}, next;
  ENGINEITEM item = {0};
  size_t passed = 0, length = 0;
  uint16_t high = 0;
  uint32_t tracking, rc;
  int open = 0, failed = 0;
  char *text = NULL;
  FILE *out;

  if ((rc = (uint32_t)filter_open(argc, argv, &doc, &redactions)) != 0) return (int)rc;
  if ((out = open_memstream(&text, &length)) == NULL) return 1;
  fputs("<!DOCTYPE html>\n<meta charset=\"utf-8\">\n<pre>", out);

  tracking = ANStartAnnoTrack(doc, &pos, &track);
  for (;;) {
    uint32_t flags = tracking ? ANTrackAnno(doc, &pos, &track) : 0;
    if (flags & ANTRACK_HILITE) { /* the highlight in effect changes here */
      if (open) fputs("</span>", out);
      open = track.hilite != ANPOS_NONE;
      if (open) open_span(out, &track);
    }
    if (!ANIsAnnoTextPos(&pos)) {
      uint16_t unit = filter_char_at(doc, &pos, &item);
      if (unit != 0) put_char(out, unit, filter_redacted(&redactions, &pos, &passed), &high);
    }
    rc = ANNextPos(doc, &pos, &next, 0);
    if (rc == ANERR_NOTFOUND) break;
    if (rc != ANERR_OK) {
      fprintf(stderr, "%s: the walk stopped (code %u)\n", argv[1], rc);
      failed = 1;
      break;
    }
    pos = next;
  }
  if (open) fputs("</span>", out);
  fputs("</pre>\n", out);
  ANEndAnnoTrack(doc, &track);
  put_areas(doc, out);
  return filter_close(doc, &redactions, out, &text, &length, failed);
}
