// The key map of the JSON annotation format: member names and keyword
// values resolve to token numbers once, and the handlers switch on the
// numbers. The map is exported as an integer trie (g_jsonStringMap); the
// import looks names up in a hash table of the same entries. The numbers are part of the format's
// contract with the handlers; two names on one number are synonyms.
#ifndef ANNO_JSON_KEY_MAP_H
#define ANNO_JSON_KEY_MAP_H

#include <cstdint>

#include "anno/nuk/string.h"

namespace anno {

// A token number: a key of the map, -1 for a name that is not in it, 0 for
// an object without a name (an element of an array).
typedef int32_t JSONTokentag;

constexpr JSONTokentag kTokNotFound = -1;
constexpr JSONTokentag kTokUnnamed = 0;
// Element types.
constexpr JSONTokentag kTokHlText = 1;
constexpr JSONTokentag kTokHlRect = 2;
constexpr JSONTokentag kTokHlCell = 3;
constexpr JSONTokentag kTokRedaction = 4;
constexpr JSONTokentag kTokStamp = 5;
constexpr JSONTokentag kTokSdef = 6;
// Element members.
constexpr JSONTokentag kTokStyle = 7;
constexpr JSONTokentag kTokRange = 8;
constexpr JSONTokentag kTokProperties = 9;
constexpr JSONTokentag kTokComments = 10;
constexpr JSONTokentag kTokLabel = 11;
constexpr JSONTokentag kTokType = 12;
// Range position.
constexpr JSONTokentag kTokAcc = 13;
constexpr JSONTokentag kTokAccEnd = 14;
constexpr JSONTokentag kTokPage = 15;
constexpr JSONTokentag kTokSection = 16;
// Range rectangle ("x1"/"left", "x2"/"right", "y1"/"top", "y2"/"bottom").
constexpr JSONTokentag kTokLeft = 17;
constexpr JSONTokentag kTokRight = 18;
constexpr JSONTokentag kTokTop = 19;
constexpr JSONTokentag kTokBottom = 20;
// Range cells.
constexpr JSONTokentag kTokC1 = 21;
constexpr JSONTokentag kTokR1 = 22;
constexpr JSONTokentag kTokC2 = 23;
constexpr JSONTokentag kTokR2 = 24;
// Range kind and units.
constexpr JSONTokentag kTokText = 25;
constexpr JSONTokentag kTokRect = 26;
constexpr JSONTokentag kTokCell = 27;
constexpr JSONTokentag kTokUnits = 28;
constexpr JSONTokentag kTokPx = 29;
constexpr JSONTokentag kTokTwips = 30;  // "tw" and "twips"
constexpr JSONTokentag kTokComment = 31;
constexpr JSONTokentag kTokVisibility = 32;
constexpr JSONTokentag kTokHidden = 33;
constexpr JSONTokentag kTokAlways = 34;
constexpr JSONTokentag kTokOnClick = 35;
constexpr JSONTokentag kTokOnHover = 36;
// Stamps and lists.
constexpr JSONTokentag kTokUrl = 37;
constexpr JSONTokentag kTokFile = 38;
constexpr JSONTokentag kTokOpacity = 39;
constexpr JSONTokentag kTokSizing = 40;
constexpr JSONTokentag kTokScale = 41;
constexpr JSONTokentag kTokStretch = 42;
constexpr JSONTokentag kTokImage = 43;
constexpr JSONTokentag kTokEmbedId = 44;
constexpr JSONTokentag kTokPct = 45;
constexpr JSONTokentag kTokCompound = 46;
constexpr JSONTokentag kTokTTRects = 47;

// The token of a member name (zero-terminated); kTokNotFound for a name
// that is not a key, and for null; as g_jsonStringMap answers, and
// kTokNotFound before the module's initialiser has built that map.
JSONTokentag keyToken(const char* name);
// The token of a keyword value. A value that holds a NUL unit is no
// keyword (a zero-terminated look-up would only see the part before it).
JSONTokentag keywordToken(const nuk::String& value);

}  // namespace anno

#endif  // ANNO_JSON_KEY_MAP_H
