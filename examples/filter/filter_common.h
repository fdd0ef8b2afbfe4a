/* filter_common.h: what every step of the filter tutorial shares, so that
 * each step shows only what it adds: reading a file, importing an
 * annotation file so that a doubtful redaction stops the filter, knowing
 * where the redactions are, and writing UTF-16 as UTF-8.
 * docs/writing-a-filter.md walks through it. */
#ifndef FILTER_COMMON_H
#define FILTER_COMMON_H

#define _POSIX_C_SOURCE 200809L /* open_memstream */

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <anno/anno.h>
#include <anno/engine.h>

/* The whole file at `path`, zero-terminated, or null with a message. */
static char *filter_read_file(const char *path, size_t *length) {
  FILE *f = fopen(path, "rb");
  char *data = NULL;
  size_t size = 0, cap = 0, n;
  if (f == NULL) {
    perror(path);
    return NULL;
  }
  do {
    if (size + 4096 + 1 > cap) {
      char *grown = realloc(data, cap = (size + 4096 + 1) * 2);
      if (grown == NULL) break;
      data = grown;
    }
    n = fread(data + size, 1, cap - size - 1, f);
    size += n;
  } while (n > 0);
  if (ferror(f) || data == NULL) {
    fprintf(stderr, "%s: cannot read the file\n", path);
    free(data);
    data = NULL;
  } else {
    data[size] = 0;
    *length = size;
  }
  fclose(f);
  return data;
}

/* Imports the annotation file at `path`. A filter that redacts must not
 * go on when any element was skipped or warned about: the element might
 * have been a redaction. Returns 0 when every element was added. */
static int filter_import(uint64_t doc, const char *path) {
  ANNOPARSEREPORT report;
  size_t length = 0;
  char *json = filter_read_file(path, &length);
  uint32_t rc;
  if (json == NULL) return 1;
  memset(&report, 0, sizeof report);
  report.size = sizeof report;
  rc = ANParseAnnosWithReport(doc, json, length, &report);
  free(json);
  if (rc != ANERR_OK) {
    fprintf(stderr, "%s: %s\n", path, report.message);
    return 1;
  }
  if (report.elementsSkipped != 0 || report.warnings != 0) {
    fprintf(stderr, "%s: %u element(s) skipped, %u warning(s); nothing written\n", path,
            report.elementsSkipped, report.warnings);
    return 1;
  }
  return 0;
}

/* The redactions of a document, sorted by start. A highlight drawn over a
 * redaction can hide it from the tracking record, so a filter asks the
 * list itself which positions are redacted. */
typedef struct FilterRedactions {
  ANNOPOS *start, *end;
  size_t count;
} FilterRedactions;

static int filter_compare_start(const void *a, const void *b) {
  return ANCompPos((const ANNOPOS *)a, (const ANNOPOS *)b);
}

static int filter_load_redactions(uint64_t doc, FilterRedactions *r) {
  ANNOGETRECORD out;
  size_t i, n = 0;
  memset(r, 0, sizeof *r);
  while (ANGetAnno(doc, (uint32_t)n, &out) == 2 && out.type <= 7) ++n;
  r->start = calloc(n + 1, 2 * sizeof(ANNOPOS));
  if (r->start == NULL) return 1;
  for (i = 0; i < n; ++i) {
    if (ANGetAnno(doc, (uint32_t)i, &out) != 2) return 1;
    if (out.type == ANTYPE_HILITE && (out.anno.list.data.hilite.display & ANDISPLAY_REDACTION)) {
      r->start[2 * r->count] = out.anno.list.start;
      r->start[2 * r->count + 1] = out.anno.list.end;
      ++r->count;
    }
  }
  /* Pairs (start, end) sorted by start; end is read beside its start. */
  qsort(r->start, r->count, 2 * sizeof(ANNOPOS), filter_compare_start);
  r->end = r->start + 1;
  return 0;
}

/* True when `pos` lies inside a redaction. The walk only moves forward, so
 * `*next` remembers how far the redactions have been passed. */
static int filter_redacted(const FilterRedactions *r, const ANNOPOS *pos, size_t *next) {
  size_t i;
  while (*next < r->count && ANCompPos(&r->end[2 * *next], pos) <= 0) ++*next;
  for (i = *next; i < r->count && ANCompPos(&r->start[2 * i], pos) <= 0; ++i)
    if (ANCompPos(pos, &r->end[2 * i]) < 0) return 1;
  return 0;
}

/* Writes one UTF-16 unit as UTF-8, pairing surrogates through `*high`. */
static void filter_put_utf16(uint16_t unit, uint16_t *high, FILE *out) {
  uint32_t c = unit;
  if (unit >= 0xD800 && unit < 0xDC00) {
    *high = unit;
    return;
  }
  if (unit >= 0xDC00 && unit < 0xE000) {
    if (*high == 0) return;
    c = 0x10000u + (((uint32_t)*high - 0xD800u) << 10) + (unit - 0xDC00u);
  }
  *high = 0;
  if (c < 0x80) {
    fputc((int)c, out);
  } else if (c < 0x800) {
    fputc((int)(0xC0 | c >> 6), out);
    fputc((int)(0x80 | (c & 0x3F)), out);
  } else if (c < 0x10000) {
    fputc((int)(0xE0 | c >> 12), out);
    fputc((int)(0x80 | (c >> 6 & 0x3F)), out);
    fputc((int)(0x80 | (c & 0x3F)), out);
  } else {
    fputc((int)(0xF0 | c >> 18), out);
    fputc((int)(0x80 | (c >> 12 & 0x3F)), out);
    fputc((int)(0x80 | (c >> 6 & 0x3F)), out);
    fputc((int)(0x80 | (c & 0x3F)), out);
  }
}

/* The document's own UTF-16 unit at a plain position: 0 when there is none
 * to show (an object, a break, hidden text). `item` caches the item. */
static uint16_t filter_char_at(uint64_t doc, const ANNOPOS *pos, ENGINEITEM *item) {
  uint32_t index;
  if (item->itemId != pos->itemId || item->text == NULL) {
    if (EngineGetItem(doc, pos->itemId, item) != ENGINE_OK) return 0;
  }
  if (pos->charId == ANPOS_NONE || item->text == NULL || item->hidden) return 0;
  index = pos->charId - item->value[0];
  if (item->value[2] != ANPOS_NONE && pos->charId >= item->value[2] &&
      pos->charId - item->value[2] < item->chars)
    index = pos->charId - item->value[2]; /* the item's second numbering */
  return index < item->chars ? item->text[index] : 0;
}

/* What a step's main does before its walk: opens argv[1] through the
 * reference engine, gives it its annotation state, imports argv[2] when
 * given and finds the redactions. 0 when all went well; else the exit
 * status, after a message. */
static int filter_open(int argc, char **argv, uint64_t *doc, FilterRedactions *redactions) {
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: %s DOCUMENT [ANNOTATIONS.json]\n", argv[0]);
    return 2;
  }
  if (EngineOpenFile(argv[1], doc) != ENGINE_OK) {
    fprintf(stderr, "%s: %s\n", argv[1], EngineLastError());
    return 1;
  }
  if (ANInit(*doc, NULL, NULL, 0) != ANERR_OK || (argc == 3 && filter_import(*doc, argv[2])) ||
      filter_load_redactions(*doc, redactions)) {
    ANDeInit(*doc);
    EngineCloseDocument(*doc);
    return 1;
  }
  return 0;
}

/* What a step's main does after its walk: writes what it gathered in
 * memory through open_memstream(text, length) when the walk succeeded
 * (so that a failed walk writes nothing), and gives back the document. Returns the exit status. */
static int filter_close(uint64_t doc, FilterRedactions *redactions, FILE *out, char **text,
                        size_t *length, int failed) {
  fclose(out); /* sets *text and *length */
  if (!failed) fwrite(*text, 1, *length, stdout);
  free(*text);
  free(redactions->start);
  ANClearUserData(doc);
  ANDeInit(doc);
  EngineCloseDocument(doc);
  return failed;
}

#endif /* FILTER_COMMON_H */
