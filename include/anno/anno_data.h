/* anno_data.h: the data the annotation module exports under plain names.
 *
 * Hosts look these up by name in the loaded library, so the names cannot
 * carry the AN prefix; <anno/anno.h> therefore leaves them undeclared, and a
 * caller's own `version` or `cssNamedColors` compiles beside it. Include
 * this header to reach the module's ones. ANVersion() in <anno/anno.h>
 * gives the version without it.
 */
#ifndef ANNO_DATA_H
#define ANNO_DATA_H

#include "anno/anno.h"

#ifdef __cplusplus
namespace nuk {
class IntegerTrie;
}
/* The process-wide maps built when the library loads and only read
 * afterwards: CSS colour names (lower case) to colours, and the member
 * names and keyword values of the JSON format to token numbers; both
 * answer -1 for other names. */
ANNO_API extern nuk::IntegerTrie *g_cssColorMap;
ANNO_API extern nuk::IntegerTrie *g_jsonStringMap;
extern "C" {
#endif

typedef struct ANCSSNAMEDCOLOR {
  const char *name; /* lower case */
  uint32_t color;   /* red in the low byte, transparency 0 */
} ANCSSNAMEDCOLOR;

#define ANCSS_NAMED_COLORS 140
/* The CSS colour keywords the import knows, in alphabetical order. */
ANNO_API extern const ANCSSNAMEDCOLOR cssNamedColors[ANCSS_NAMED_COLORS];
/* A zero byte followed by "NUK_VER=" and the version number. */
ANNO_API extern const char *const version;

#ifdef __cplusplus
}
#endif

#endif /* ANNO_DATA_H */
