// The entries of the JSON key map and the look-ups the handlers use.
#include "json/key_map.h"

#include <cstring>

#include "json/global_maps.h"
#include "json/json_parser.h"

namespace anno {

namespace {

struct KeyEntry {
  const char* key;
  JSONTokentag token;
};

constexpr KeyEntry kKeys[] = {
    {"hl-text", kTokHlText},
    {"hl-rect", kTokHlRect},
    {"hl-cell", kTokHlCell},
    {"redaction", kTokRedaction},
    {"stamp", kTokStamp},
    {"sdef", kTokSdef},
    {"style", kTokStyle},
    {"range", kTokRange},
    {"properties", kTokProperties},
    {"comments", kTokComments},
    {"label", kTokLabel},
    {"type", kTokType},
    {"acc", kTokAcc},
    {"accend", kTokAccEnd},
    {"page", kTokPage},
    {"section", kTokSection},
    {"x1", kTokLeft},
    {"left", kTokLeft},
    {"x2", kTokRight},
    {"right", kTokRight},
    {"y1", kTokTop},
    {"top", kTokTop},
    {"y2", kTokBottom},
    {"bottom", kTokBottom},
    {"c1", kTokC1},
    {"r1", kTokR1},
    {"c2", kTokC2},
    {"r2", kTokR2},
    {"text", kTokText},
    {"rect", kTokRect},
    {"cell", kTokCell},
    {"units", kTokUnits},
    {"px", kTokPx},
    {"tw", kTokTwips},
    {"twips", kTokTwips},
    {"comment", kTokComment},
    {"visibility", kTokVisibility},
    {"hidden", kTokHidden},
    {"always", kTokAlways},
    {"onclick", kTokOnClick},
    {"onhover", kTokOnHover},
    {"url", kTokUrl},
    {"file", kTokFile},
    {"opacity", kTokOpacity},
    {"sizing", kTokSizing},
    {"scale", kTokScale},
    {"stretch", kTokStretch},
    {"image", kTokImage},
    {"embedId", kTokEmbedId},
    {"pct", kTokPct},
    {"compound", kTokCompound},
    {"ttrects", kTokTTRects},
};

// The import's own look-up of the same entries: an open-addressing table
// of their indices by FNV-1a hash, fixed at compile time, which costs one
// pass over the name and one comparison where the trie walks a node list
// per character.
constexpr uint32_t kKeySlots = 128;  // a power of two, over twice the entries
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];
static_assert(kKeyCount < kKeySlots / 2, "the key table must stay sparse");

constexpr uint32_t nameHash(const char* name) {
  uint32_t h = 2166136261u;
  for (; *name != 0; ++name) {
    h ^= static_cast<unsigned char>(*name);
    h *= 16777619u;
  }
  return h;
}

struct KeyTable {
  int8_t slot[kKeySlots];  // index into kKeys; -1 for an empty slot
};

constexpr KeyTable buildKeyTable() {
  KeyTable table{};
  for (uint32_t i = 0; i < kKeySlots; ++i) table.slot[i] = -1;
  for (size_t k = 0; k < kKeyCount; ++k) {
    uint32_t i = nameHash(kKeys[k].key) & (kKeySlots - 1);
    while (table.slot[i] >= 0) i = (i + 1) & (kKeySlots - 1);
    table.slot[i] = static_cast<int8_t>(k);
  }
  return table;
}

constexpr KeyTable kKeyTable = buildKeyTable();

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
  if (name == nullptr || g_jsonStringMap == nullptr) return kTokNotFound;
  for (uint32_t i = nameHash(name) & (kKeySlots - 1);; i = (i + 1) & (kKeySlots - 1)) {
    const int8_t k = kKeyTable.slot[i];
    if (k < 0) return kTokNotFound;
    if (std::strcmp(kKeys[k].key, name) == 0) return kKeys[k].token;
  }
}

JSONTokentag keywordToken(const nuk::String& value) {
  if (std::strlen(value.chars()) != static_cast<size_t>(value.length())) return kTokNotFound;
  return keyToken(value.chars());
}

}  // namespace anno
