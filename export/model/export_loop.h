/* export_loop.h: the export loop of a filter, on the public API alone.
 *
 * anExportWalk walks a document by runs (ANNextRun) in chunker order, the
 * characters that annotations insert included, and hands each run to a
 * sink: a stretch of one text item's characters over which nothing
 * changes after its first position, with the item's own UTF-16 units, or
 * one position (inserted text, an object, a break, an item as a whole).
 * Copy export_loop.c into a filter of your own and replace the sink. */
#ifndef ANNO_EXPORT_LOOP_H
#define ANNO_EXPORT_LOOP_H

#include <stdint.h>

#include "anno/anno.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What the walk tells the filter about one run: positions pos, then
 * charId + 1, ... up to length of them. */
typedef struct AnExportStep {
  ANNOPOS pos;            /* the run's first position */
  uint32_t length;        /* positions in the run, at least 1 */
  const uint16_t *text;   /* a stretch of a text item: its length units; else null */
  uint32_t flags;         /* ANTrackAnno's flags at pos (0: nothing changes); none after it */
  const ANNOTRACK *track; /* the tracking record (fields valid by flags) */
  int inserted;           /* 1: an inserted-text position */
  uint32_t insertResult;  /* ANGetAnnoText's answer there: 5 text, 6 mark */
  uint16_t insertChar;    /* the inserted UTF-16 unit (result 5) */
} AnExportStep;

/* Called once per run; a non-zero answer stops the walk. */
typedef int (*AnExportSink)(const AnExportStep *step, void *context);

/* Walks `doc` from its first item to its end. Returns 0, the first
 * non-zero answer of the sink, or the module result code that cut the walk
 * short. */
uint32_t anExportWalk(uint64_t doc, AnExportSink sink, void *context);

#ifdef __cplusplus
}
#endif

#endif /* ANNO_EXPORT_LOOP_H */
