// Randomized documents and annotation sets for the tests that compare two
// walks of one document: one to three sections of text items (with the
// surrogate pairs, line feeds and accented letters of real text), objects,
// hidden text, breaks, invisible items and second numberings; and
// annotations of every list type at the places a plain walk visits
// (overlapping, touching, inserted texts and marks, point values, spans,
// redactions, at positions of either numbering).
#ifndef ANNO_TESTS_UTIL_WALK_DOCUMENTS_H
#define ANNO_TESTS_UTIL_WALK_DOCUMENTS_H

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "anno/anno.h"
#include "anno/engine.h"
#include "edit/clear_support.h"
#include "util/testutil.h"
#include "util/walk_visits.h"

namespace walk_documents {

using anno_test::pos;

// More positions than any generated document has.
constexpr size_t kBound = 100000;
// The first item as a whole, where walks start.
constexpr ANNOPOS kStart{0, ANPOS_NONE, 0, 0};

inline std::string randomText(std::mt19937& rng) {
  // Beside letters: a line feed, a carriage return, a pair, a character
  // a reader does not see (U+200B), a C1 control (U+009B) and what html
  // escapes.
  static const char* const kUnits[] = {
      "a",       "b",   "c",       " ", "\\n", "\\u00e9", "\\u20ac", "\\ud834\\udd1e",
      "\\u200b", "\\r", "\\u009b", "&", "<"};
  constexpr size_t kKinds = sizeof kUnits / sizeof kUnits[0];
  std::string out;
  const int n = 1 + static_cast<int>(rng() % 9);
  for (int i = 0; i < n; ++i) out += kUnits[rng() % kKinds];
  return out;
}

// A fixture of one to three sections of up to seven items of every kind.
inline std::string randomDocument(std::mt19937& rng) {
  std::string json = R"({"sections": [)";
  const int sections = 1 + static_cast<int>(rng() % 3);
  for (int s = 0; s < sections; ++s) {
    if (s > 0) json += ", ";
    json += R"({"type": 0, "items": [)";
    const int items = 1 + static_cast<int>(rng() % 7);
    for (int i = 0; i < items; ++i) {
      if (i > 0) json += ", ";
      const std::string text = "\"" + randomText(rng) + "\"";
      switch (rng() % 8) {
        case 0:
          json += R"({"object": "x"})";
          break;
        case 1:
          json += R"({"text": )" + text + R"(, "hidden": true})";
          break;
        case 2:
          json += R"({"break": true})";
          break;
        case 3:
          json += R"({"invisible": 240})";
          break;
        case 4:
          json += R"({"text": )" + text + R"(, "second": )" +
                  std::to_string((s << 16) | (0x8000 + 0x100 * i)) + "}";
          break;
        default:
          json += text;
      }
    }
    json += "]}";
  }
  return json + "]}";
}

// Places to annotate: every position a plain walk visits, and for text
// items with a second numbering their main ids too.
inline std::vector<ANNOPOS> placesOf(uint64_t doc) {
  std::vector<ANNOPOS> out;
  for (const walk_visits::Visit& v : walk_visits::plainWalk(doc, kStart, false, 0, kBound).visits) {
    out.push_back(v.pos);
    ENGINEITEM item;
    if (v.pos.charId != ANPOS_NONE && EngineGetItem(doc, v.pos.itemId, &item) == ENGINE_OK &&
        item.type == 7 && item.value[2] != ANPOS_NONE)
      out.push_back(pos(v.pos.itemId, item.value[0] + (v.pos.charId - item.value[2])));
  }
  return out;
}

// Adds `count` annotations of random types at random places; what the
// module refuses is left out.
inline void annotate(uint64_t doc, std::mt19937& rng, const std::vector<ANNOPOS>& places,
                     int count) {
  using namespace clear_test;
  for (uint32_t s = 1; s <= 3; ++s) {
    const VTRANNOHILITESTYLE81 style =
        record_builders::style(s, s == 3 ? 0x80000000u | 0x7 : 0x7, 0xFF << s, 0xFF00, s, 0xF);
    ASSERT_EQ(ANERR_OK, AN(ANAddHiliteStyle(doc, &style)));
  }
  static const uint32_t kDisplays[] = {0xA1,
                                       0x30000000,
                                       ANDISPLAY_REDACTION,
                                       ANDISPLAY_STYLE | 1,
                                       ANDISPLAY_STYLE | 3,
                                       ANDISPLAY_STYLE | 9};
  for (int k = 0; k < count; ++k) {
    const uint32_t id = static_cast<uint32_t>(k + 1);
    const size_t i = rng() % places.size();
    const size_t j = std::min(places.size() - 1, i + rng() % 6);
    ANNOPOS at = places[i];
    const ANNOPOS end = places[j];
    if (rng() % 8 == 0)
      at = ANNOPOS{at.itemId, at.charId, ANPOS_INSERTED, static_cast<uint32_t>(rng() % 3)};
    switch (rng() % 9) {
      case 0:
      case 1:
      case 2:
        AN(addHilite(doc, at, end, id, kDisplays[rng() % 6]));
        break;
      case 3:
        AN(addValue(doc, ANTYPE_POINTVALUE, at, k, id));
        break;
      case 4:
        AN(addValue(doc, ANTYPE_POINTVALUE2, at, k, id));
        break;
      case 5:
        AN(addSpan(doc, at, end, id));
        break;
      case 6:
        AN(addText(doc, at, rng() % 4 == 0 ? "" : "ins", id));
        break;
      case 7:
        AN(addMark(doc, at, id));
        break;
      default:
        AN(addAt(doc, ANTYPE_POINTSPAN, at, id));
    }
  }
}

}  // namespace walk_documents

#endif  // ANNO_TESTS_UTIL_WALK_DOCUMENTS_H
