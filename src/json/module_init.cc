// The module's load-time initialiser: builds the colour-name map and then
// the key map of the JSON import, before any entry point can be called.
#include "json/global_maps.h"
#include "json/jpo_style.h"
#include "json/json_parser.h"

// Exported by these plain names (anno/anno_data.h), so outside namespace anno.
nuk::IntegerTrie* g_cssColorMap = nullptr;
nuk::IntegerTrie* g_jsonStringMap = nullptr;

namespace anno {

namespace {

struct ModuleInit {
  ModuleInit() {
    g_cssColorMap = &JPOStyle::getColorMap();
    g_jsonStringMap = &JSONAnnoParser::getKeyMap();
  }
};

const ModuleInit moduleInit;

}  // namespace

}  // namespace anno
