/* export_loop.h: the export loop of a filter, on the public API alone.
 *
 * anExportWalk visits every position of a document in chunker order, the
 * characters that annotations insert included, and reports to a sink what
 * ANTrackAnno says at each position. Copy export_loop.c into a filter of
 * your own and replace the sink. */
#ifndef ANNO_EXPORT_LOOP_H
#define ANNO_EXPORT_LOOP_H

#include <stdint.h>

#include "anno/anno.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What the walk tells the filter at one position. */
typedef struct AnExportStep {
  ANNOPOS pos;            /* where the walk stands */
  uint32_t flags;         /* ANTrackAnno's flags here (0: nothing changes) */
  const ANNOTRACK *track; /* the tracking record (fields valid by flags) */
  int inserted;           /* 1: an inserted-text position */
  uint32_t insertResult;  /* ANGetAnnoText's answer there: 5 text, 6 mark */
  uint16_t insertChar;    /* the inserted UTF-16 unit (result 5) */
} AnExportStep;

/* Called once per visited position; a non-zero answer stops the walk. */
typedef int (*AnExportSink)(const AnExportStep *step, void *context);

/* Walks `doc` from its first item to its end. Returns 0, the first
 * non-zero answer of the sink, or the module result code that cut the walk
 * short. */
uint32_t anExportWalk(uint64_t doc, AnExportSink sink, void *context);

#ifdef __cplusplus
}
#endif

#endif /* ANNO_EXPORT_LOOP_H */
