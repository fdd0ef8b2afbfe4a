// The two process-wide maps of the JSON import, built once by the module's
// load-time initialiser (module_init.cc) and only read afterwards.
#ifndef ANNO_JSON_GLOBAL_MAPS_H
#define ANNO_JSON_GLOBAL_MAPS_H

#include "anno/anno.h"
#include "anno/nuk/integer_trie.h"

// CSS colour names (lower case) to colours; -1 for other names.
ANNO_API extern nuk::IntegerTrie* g_cssColorMap;
// Member names and keyword values of the JSON format to token numbers
// (key_map.h); -1 for other names.
ANNO_API extern nuk::IntegerTrie* g_jsonStringMap;

#endif  // ANNO_JSON_GLOBAL_MAPS_H
