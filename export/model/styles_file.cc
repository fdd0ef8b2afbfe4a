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
#include <utility>

#include "json_place.h"

namespace annoexport {
namespace {

using annotools::placeOf;
using annotools::syntaxFault;

// Turns "#rgb" or "#rrggbb" into 0x00BBGGRR, red in the low byte: "#1565c0" gives 0x00C06515.
// Digits may be of either case. On false, `bgr` is left as it was.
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
      // A short form digit fills both halves of its byte, so "#fa0" reads as "#ffaa00".
      v[2 * k] = v[2 * k + 1] = d;
    }
  } else if (text.size() == 6) {
    for (int k = 0; k < 6; ++k)
      if ((v[k] = digit(text[k])) < 0) return false;
  } else {
    return false;
  }
  uint32_t r = v[0] * 16 + v[1], g = v[2] * 16 + v[3], b = v[4] * 16 + v[5];
  bgr = r | g << 8 | b << 16;
  return true;
}

// A refusal: what is wrong and where it starts.
struct Fault {
  // Points into the loaded JSON text, so it is valid only while that text lives; null when no
  // place is known.
  const char* at = nullptr;
  // Left empty when the JSON itself is broken: loadStyles() then reports a syntax fault instead of
  // a refusal.
  std::string why;
};

// The place of `v` before it is read.
const char* startOf(simdjson::ondemand::value& v) {
  const char* at = nullptr;
  return v.current_location().get(at) ? nullptr : at;
}

// Fills `s` from the members in the order they stand in the file. `fault.at` follows the value
// being read, so a refusal names its place. A repeated colour or id replaces the earlier one,
// while text attributes add up.
bool readStyle(simdjson::ondemand::object obj, VTRANNOHILITESTYLE81& s, Fault& fault) {
  s = VTRANNOHILITESTYLE81{};
  s.size = sizeof s;
  bool haveId = false;
  for (auto member : obj) {
    simdjson::ondemand::field field;
    std::string_view key;
    // Returns with `why` still empty, which marks broken JSON.
    if (std::move(member).get(field) || field.unescaped_key().get(key)) return false;
    simdjson::ondemand::value value = field.value();
    // Taken before the value is read, since reading moves the parser past it.
    fault.at = startOf(value);
    std::string_view text;
    if (key == "id") {
      int64_t id;
      if (value.get_int64().get(id) || id < 0 || id > 0xFFFF) {
        fault.why = "\"id\" must be a number from 0 to 65535";
        return false;
      }
      s.styleId = static_cast<uint32_t>(id);
      haveId = true;
    } else if (key == "label") {
      bool on;
      if (value.get_bool().get(on)) {
        fault.why = "\"label\" must be true or false";
        return false;
      }
      if (on) s.flags |= 0x80000000u;
    } else if (key != "color" && key != "background-color" && key != "font-weight" &&
               key != "font-style" && key != "text-decoration") {
      // Tested before the value is read as a string, so an unknown member is reported as such
      // whatever its type.
      fault.why = "unknown member \"" + std::string(key) + "\"";
      return false;
    } else if (value.get_string().get(text)) {
      fault.why = "\"" + std::string(key) + "\" must be a string";
      return false;
    } else if (key == "color" || key == "background-color") {
      uint32_t c;
      if (!parseHex(text, c)) {
        fault.why = "\"" + std::string(key) + "\" must be #rgb or #rrggbb";
        return false;
      }
      if (key == "color") {
        s.textColor = c;
        // The flag tells a given colour from none: "#000" stores 0, the same as an unset field.
        s.flags |= 0x1;
      } else {
        s.backColor = c;
        s.flags |= 0x2;
      }
    } else {
      uint16_t bit = 0;
      if (text == "bold")
        bit = 0x4;
      else if (text == "italic")
        bit = 0x2;
      else if (text == "underline")
        bit = 0x1;
      else if (text == "line-through")
        bit = 0x8;
      // Other words, such as "normal", are accepted and set nothing.
      if (bit != 0) {
        s.charAttrs |= bit;
        // Bold and underline together give 0x5 in both the attributes and the mask.
        s.charAttrMask |= bit;
        s.flags |= 0x4;
      }
    }
  }
  // A missing id has no value to point at; readStyles() puts the start of the style object here
  // instead.
  fault.at = nullptr;
  if (!haveId) {
    fault.why = "a style needs an \"id\"";
    return false;
  }
  return true;
}

// Adds the styles of `list` to `table`; false with the fault of the first
// one refused (an empty `why`: the JSON text breaks off there).
bool readStyles(simdjson::ondemand::array list, HighlightStyleTable* table, Fault& fault) {
  size_t index = 0;
  for (auto element : list) {
    simdjson::ondemand::value item;
    if (std::move(element).get(item)) return false;
    fault.at = startOf(item);
    simdjson::ondemand::object obj;
    VTRANNOHILITESTYLE81 style;
    std::string at = "styles[" + std::to_string(index) + "]: ";
    if (item.get_object().get(obj)) {
      fault.why = at + "a style must be an object";
      return false;
    }
    // Kept because readStyle() overwrites `fault.at` with the place of each member, then clears
    // it.
    const char* start = fault.at;
    if (!readStyle(obj, style, fault)) {
      // An empty `why` must stay empty, or the prefix would turn a syntax fault into a refusal.
      if (!fault.why.empty()) fault.why = at + fault.why;
      if (fault.at == nullptr) fault.at = start;
      return false;
    }
    // Styles added before a later one fails stay in the table; loadStyles() drops the whole table
    // then.
    if (ANAddGlobalHiliteStyle(table, &style) != ANERR_OK) {
      fault.at = start;
      fault.why = at + "the style table refused it";
      return false;
    }
    ++index;
  }
  return true;
}

}  // namespace

// On true the caller holds the filled table; on false `error` has the path and the reason.
bool loadStyles(const std::string& path, HighlightStyleTable** table, std::string& error) {
  *table = nullptr;
  // Must outlive the parse and the error report, as the parser and `fault.at` both point into it.
  simdjson::padded_string text;
  if (simdjson::padded_string::load(path).get(text)) {
    error = path + ": cannot read the file";
    return false;
  }
  simdjson::ondemand::parser parser;
  simdjson::ondemand::document doc;
  if (auto err = parser.iterate(text).get(doc)) {
    error = path + ": " +
            syntaxFault(text, "not valid JSON (" + std::string(simdjson::error_message(err)) + ")");
    return false;
  }
  // The returns above come before a table exists; from here on each failure must reach the release
  // at the end.
  ANInitGlobalHiliteStyles(table);
  Fault fault;
  bool ok = false;
  simdjson::ondemand::json_type type;
  simdjson::ondemand::object top;
  simdjson::ondemand::array list;
  if (doc.type().get(type)) {
    // not valid JSON: reported below at the parser's place
  } else if (type == simdjson::ondemand::json_type::array) {
    // An empty array passes and leaves no styles added.
    ok = !doc.get_array().get(list) && readStyles(list, *table, fault);
  } else if (type == simdjson::ondemand::json_type::object && !doc.get_object().get(top)) {
    bool seen = false;
    ok = true;
    for (auto member : top) {
      simdjson::ondemand::field field;
      std::string_view key;
      if (std::move(member).get(field) || field.unescaped_key().get(key)) {
        ok = false;
        break;
      }
      simdjson::ondemand::value value = field.value();
      fault.at = startOf(value);
      // A second "styles" is refused like a member of another name.
      if (key != "styles" || seen || value.get_array().get(list)) {
        fault.why = "expected {\"styles\": [...]}";
        ok = false;
        break;
      }
      seen = true;
      if (!readStyles(list, *table, fault)) {
        ok = false;
        break;
      }
    }
    // Catches "{}", which passes the loop without a fault.
    if (ok && !seen) {
      fault.at = text.data();
      fault.why = "expected {\"styles\": [...]}";
      ok = false;
    }
  } else {
    fault.at = text.data();
    fault.why = "expected an array of styles or {\"styles\": [...]}";
  }
  const char* rest = nullptr;
  // At the end of the text the parser has no current location and gives an error, so success here
  // means something is left over.
  if (ok && !doc.current_location().get(rest)) {  // more after the styles
    fault.at = rest;
    fault.why = "not valid JSON: more text after the styles";
    ok = false;
  }
  if (ok) return true;
  if (fault.why.empty()) {  // the walk met a syntax fault
    error = path + ": " + syntaxFault(text, "not valid JSON");
  } else {
    error = path + ": " + placeOf(text, fault.at != nullptr ? fault.at : text.data()) + ": " +
            fault.why;
  }
  ANDeInitGlobalHiliteStyles(table);
  return false;
}

}  // namespace annoexport
