// The entries of the JSON key map and the look-ups the handlers use.
#include "json/key_map.h"

#include <cstring>

#include "json/global_maps.h"
#include "json/json_parser.h"

namespace anno {

namespace {

// Pairs each accepted spelling with a token and loads the pairs into one trie that lives as long
// as the module. Look-ups reach that trie through g_jsonStringMap, which the module initialiser
// sets from getKeyMap. Member names go straight to keyToken, while keyword values pass a length
// check first and then take the same path.
struct KeyEntry {
  const char* key;
  JSONTokentag token;
};

// A spelling needs a row here to be found: a token constant alone still resolves to -1. Synonyms
// repeat the token, so "x1" and "left" both give 17.
constexpr KeyEntry kKeys[] = {
    {"hl-text", kTokHlText},   {"hl-rect", kTokHlRect},
    {"hl-cell", kTokHlCell},   {"redaction", kTokRedaction},
    {"stamp", kTokStamp},      {"sdef", kTokSdef},
    {"style", kTokStyle},      {"range", kTokRange},
    {"properties", kTokProperties}, {"comments", kTokComments},
    {"label", kTokLabel},      {"type", kTokType},
    {"acc", kTokAcc},          {"accend", kTokAccEnd},
    {"page", kTokPage},        {"section", kTokSection},
    {"x1", kTokLeft},          {"left", kTokLeft},
    {"x2", kTokRight},         {"right", kTokRight},
    {"y1", kTokTop},           {"top", kTokTop},
    {"y2", kTokBottom},        {"bottom", kTokBottom},
    {"c1", kTokC1},            {"r1", kTokR1},
    {"c2", kTokC2},            {"r2", kTokR2},
    {"text", kTokText},        {"rect", kTokRect},
    {"cell", kTokCell},        {"units", kTokUnits},
    {"px", kTokPx},            {"tw", kTokTwips},
    {"twips", kTokTwips},      {"comment", kTokComment},
    {"visibility", kTokVisibility}, {"hidden", kTokHidden},
    {"always", kTokAlways},    {"onclick", kTokOnClick},
    {"onhover", kTokOnHover},  {"url", kTokUrl},
    {"file", kTokFile},        {"opacity", kTokOpacity},
    {"sizing", kTokSizing},    {"scale", kTokScale},
    {"stretch", kTokStretch},  {"image", kTokImage},
    {"embedId", kTokEmbedId},  {"pct", kTokPct},
    {"compound", kTokCompound}, {"ttrects", kTokTTRects},
};

}  // namespace

nuk::IntegerTrie& JSONAnnoParser::getKeyMap() {
  static nuk::IntegerTrie trie(kTokNotFound, nuk::KeyStringMap::urnMap);
  static bool filled = false;
  if (!filled) {
    for (const KeyEntry& e : kKeys) trie.put(e.key, e.token);
    filled = true;
  }
  return trie;
}

JSONTokentag keyToken(const char* name) {
  // Until the module initialiser has set the map, every name counts as not found.
  if (name == nullptr || g_jsonStringMap == nullptr) return kTokNotFound;
  return g_jsonStringMap->get(name);
}

JSONTokentag keywordToken(const nuk::String& value) {
  // The units 'p', 'x', NUL, 'a' have length 4 but strlen 2, so they are rejected here instead of
  // matching "px".
  if (std::strlen(value.chars()) != static_cast<size_t>(value.length()))
    return kTokNotFound;
  return keyToken(value.chars());
}

}  // namespace anno
