// The two process-wide maps of the JSON import, built once by the module's
// load-time initialiser (module_init.cc) and only read afterwards.
#ifndef ANNO_JSON_GLOBAL_MAPS_H
#define ANNO_JSON_GLOBAL_MAPS_H

// The maps are exported data, declared in the public anno_data.h
// (g_cssColorMap, g_jsonStringMap); the key numbers are key_map.h's.
#include "anno/anno_data.h"
#include "anno/nuk/integer_trie.h"

#endif  // ANNO_JSON_GLOBAL_MAPS_H
