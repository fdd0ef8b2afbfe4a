// Loader of the --styles file:
//   {"styles": [{"id": 4100, "color": "#1565c0", "background-color": "#fff59d",
//                "font-weight": "bold", "font-style": "italic",
//                "text-decoration": "underline" | "line-through",
//                "label": true}]}
// (a top-level array of styles is accepted too). Colours are #rgb or
// #rrggbb.
#include "styles_file.h"

#include <simdjson.h>

#include <cstdio>
#include <string_view>

namespace annoexport {
namespace {

// Builds a shared highlight style table from a JSON list. loadStyles parses the file, accepts
// either root shape, creates the table and passes each array element to readStyle, which fills one
// VTRANNOHILITESTYLE81 and uses parseHex for its colours. Errors travel outward as text: readStyle
// gives the reason, and loadStyles puts the path and element index in front. The first element
// that fails ends the load and tears the table down, so a partly filled table is not handed out as
// a success.
bool parseHex(std::string_view text, uint32_t& bgr) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (text.empty() || text[0] != '#') return false;
  text.remove_prefix(1);
  int v[6];
  if (text.size() == 3) {
    for (int k = 0; k < 3; ++k) {
      int d = digit(text[k]);
      if (d < 0) return false;
      // The short form doubles each digit, so #fa0 reads as #ffaa00.
      v[2 * k] = v[2 * k + 1] = d;
    }
  } else if (text.size() == 6) {
    for (int k = 0; k < 6; ++k)
      if ((v[k] = digit(text[k])) < 0) return false;
  } else {
    return false;
  }
  // Red ends up in the low byte: "#1565c0" gives r = 0x15, g = 0x65, b = 0xc0 and so bgr =
  // 0xC06515.
  uint32_t r = v[0] * 16 + v[1], g = v[2] * 16 + v[3], b = v[4] * 16 + v[5];
  bgr = r | g << 8 | b << 16;
  return true;
}

bool readStyle(simdjson::dom::object obj, VTRANNOHILITESTYLE81& s,
               std::string& why) {
  // The caller passes an uninitialised struct, so clearing it here is what makes absent members
  // read as zero with their flag bits unset.
  s = VTRANNOHILITESTYLE81{};
  s.size = sizeof s;
  bool haveId = false;
  for (auto field : obj) {
    std::string_view key = field.key;
    std::string_view text;
    if (key == "id") {
      int64_t id;
      // get() returns an error code, nonzero when the value is not an integer, so the range tests
      // run only on an id that was really read.
      if (field.value.get(id) || id < 0 || id > 0xFFFF) {
        why = "\"id\" must be a number from 0 to 65535";
        return false;
      }
      s.styleId = static_cast<uint32_t>(id);
      haveId = true;
    } else if (key == "label") {
      // Handled before the string branch below, which would reject a boolean.
      bool on;
      if (field.value.get(on)) { why = "\"label\" must be true or false"; return false; }
      if (on) s.flags |= 0x80000000u;
    } else if (field.value.get(text)) {
      why = "\"" + std::string(key) + "\" must be a string";
      return false;
    } else if (key == "color" || key == "background-color") {
      uint32_t c;
      if (!parseHex(text, c)) {
        why = "\"" + std::string(key) + "\" must be #rgb or #rrggbb";
        return false;
      }
      // The flag bit records that the colour was given; without it "#000", stored as 0, would look
      // the same as no colour.
      if (key == "color") { s.textColor = c; s.flags |= 0x1; }
      else { s.backColor = c; s.flags |= 0x2; }
    } else if (key == "font-weight" || key == "font-style" || key == "text-decoration") {
      uint16_t bit = 0;
      if (text == "bold") bit = 0x4;
      else if (text == "italic") bit = 0x2;
      else if (text == "underline") bit = 0x1;
      else if (text == "line-through") bit = 0x8;
      // Attributes accumulate over the members: bold (0x4) with italic (0x2) leaves 0x6 in both
      // charAttrs and charAttrMask.
      if (bit != 0) { s.charAttrs |= bit; s.charAttrMask |= bit; s.flags |= 0x4; }
    } else {
      why = "unknown member \"" + std::string(key) + "\"";
      return false;
    }
  }
  // A separate marker is needed because 0 is an accepted id and also the cleared value of styleId.
  if (!haveId) { why = "a style needs an \"id\""; return false; }
  return true;
}

}  // namespace

bool loadStyles(const std::string& path, HighlightStyleTable** table,
                std::string& error) {
  *table = nullptr;
  // Must outlive root, list and every element taken from them, since those only refer to memory
  // the parser owns.
  simdjson::dom::parser parser;
  simdjson::padded_string text;
  if (simdjson::padded_string::load(path).get(text)) {
    error = path + ": cannot read the file";
    return false;
  }
  simdjson::dom::element root;
  if (auto err = parser.parse(text).get(root)) {
    error = path + ": not valid JSON (" + simdjson::error_message(err) + ")";
    return false;
  }
  simdjson::dom::array list;
  simdjson::dom::object top;
  if (!root.get(top)) {
    // A missing "styles" member and one that is not an array both end here, because the lookup
    // error carries through get().
    if (top["styles"].get(list)) {
      error = path + ": expected {\"styles\": [...]}";
      return false;
    }
  } else if (root.get(list)) {
    error = path + ": expected an array of styles";
    return false;
  }
  // Created only once the list is known to be an array, so the returns above have no table to
  // release.
  ANInitGlobalHiliteStyles(table);
  size_t index = 0;
  for (auto item : list) {
    simdjson::dom::object obj;
    VTRANNOHILITESTYLE81 style;
    std::string why = "a style must be an object";
    if (item.get(obj) || !readStyle(obj, style, why) ||
        ANAddGlobalHiliteStyle(*table, &style) != ANERR_OK) {
      error = path + ": styles[" + std::to_string(index) + "]: " + why;
      ANDeInitGlobalHiliteStyles(table);
      return false;
    }
    ++index;
  }
  return true;
}

}  // namespace annoexport
