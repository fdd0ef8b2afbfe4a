// The entries of the JSON key map and the look-ups the handlers use.
#include "json/key_map.h"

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

// The import's own look-up of the same entries: the keys grouped by their
// first byte, fixed at compile time, so that a name is compared with the
// few keys that start as it does (at most seven), each only up to the
// first byte that differs, where the trie walks a node list per character.
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

struct KeyGroups {
  uint8_t start[257];         // keys of first byte c: order[start[c]] .. order[start[c + 1]]
  uint8_t order[kKeyCount];   // indices into kKeys, by first byte
  uint8_t length[kKeyCount];  // of each key
};

constexpr KeyGroups buildKeyGroups() {
  KeyGroups groups{};
  for (const KeyEntry& e : kKeys) ++groups.start[static_cast<unsigned char>(e.key[0]) + 1];
  for (size_t c = 1; c < 257; ++c) groups.start[c] += groups.start[c - 1];
  uint8_t next[256] = {};
  for (size_t k = 0; k < kKeyCount; ++k) {
    const unsigned char c = static_cast<unsigned char>(kKeys[k].key[0]);
    groups.order[groups.start[c] + next[c]++] = static_cast<uint8_t>(k);
    while (kKeys[k].key[groups.length[k]] != 0) ++groups.length[k];
  }
  return groups;
}

constexpr KeyGroups kKeyGroups = buildKeyGroups();

// Whether the zero-terminated texts a and b are equal.
bool sameText(const char* a, const char* b) {
  for (; *a == *b; ++a, ++b)
    if (*a == 0) return true;
  return false;
}

// The index in kKeys of zero-terminated `name`; kKeyCount when it is no key.
size_t keyIndex(const char* name) {
  if (name == nullptr || g_jsonStringMap == nullptr || name[0] == 0) return kKeyCount;
  const unsigned char c = static_cast<unsigned char>(name[0]);
  for (size_t i = kKeyGroups.start[c]; i < kKeyGroups.start[c + 1]; ++i) {
    const size_t k = kKeyGroups.order[i];
    if (sameText(kKeys[k].key + 1, name + 1)) return k;
  }
  return kKeyCount;
}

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
  const size_t k = keyIndex(name);
  return k < kKeyCount ? kKeys[k].token : kTokNotFound;
}

JSONTokentag keywordToken(const nuk::String& value) {
  // The look-up stops at a NUL unit: the key found must be the whole value.
  const size_t k = keyIndex(value.chars());
  return k < kKeyCount && kKeyGroups.length[k] == value.length() ? kKeys[k].token : kTokNotFound;
}

}  // namespace anno
