// The redaction check of an annotation file, on simdjson's DOM.
#include "redaction_scan.h"

#include <simdjson.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace annoexport {
namespace {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::object;

bool isInteger(element e) {
  return e.type() == simdjson::dom::element_type::INT64 ||
         e.type() == simdjson::dom::element_type::UINT64;
}

int64_t integer(element e) {
  int64_t v = 0;
  uint64_t u = 0;
  if (!e.get(v)) return v;
  return e.get(u) ? 0 : INT64_MAX;  // beyond int64: past any document's end
}

// Empty when `e` is a well-written character range (or an area); the
// problem otherwise. With `whole` false only the members' types count.
std::string checkRange(element e, bool whole) {
  object range;
  if (e.get(range)) return "a range must be an object";
  std::string_view type = "text";
  bool hasEnd = false;
  int64_t acc = 0, accend = 0;
  for (auto field : range) {
    if (field.key == "type") {
      if (field.value.get(type)) return "the \"type\" of a range must be a string";
    } else if (field.key == "acc" || field.key == "accend") {
      if (!isInteger(field.value))
        return "\"" + std::string(field.key) + "\" must be written as an integer";
      (field.key == "acc" ? acc : accend) = integer(field.value);
      hasEnd = hasEnd || field.key == "accend";
    }
  }
  if (!whole || type != "text") return "";
  if (!hasEnd) return "a character range needs \"accend\"";
  if (accend <= acc) return "the range covers no text (\"accend\" must be greater than \"acc\")";
  return "";
}

std::string checkRanges(element list) {
  array items;
  if (list.get(items)) return "a list of ranges must be an array";
  for (element item : items)
    if (std::string why = checkRange(item, true); !why.empty()) return why;
  return "";
}

std::string checkRedaction(object o) {
  element range, compound, ttrects;
  bool hasRange = !o["range"].get(range), hasCompound = !o["compound"].get(compound),
       hasTtrects = !o["ttrects"].get(ttrects);
  std::string why;
  if (hasRange) why = checkRange(range, !hasCompound);
  if (why.empty() && hasCompound) why = checkRanges(compound);
  if (why.empty() && hasTtrects) why = checkRanges(ttrects);
  return why;
}

bool isRedaction(object o) {
  for (auto field : o) {
    std::string_view type;
    if (field.key == "type" && !field.value.get(type) && type == "redaction") return true;
  }
  return false;
}

}  // namespace

RedactionScan scanRedactions(const std::string& json) {
  RedactionScan scan;
  simdjson::dom::parser parser;
  element root;
  if (auto err = parser.parse(json).get(root)) {
    scan.any = true;
    scan.problem = std::string("its redactions cannot be checked (") +
                   simdjson::error_message(err) + ")";
    return scan;
  }
  // Elements are the objects in the (nested) arrays, in document order.
  std::vector<element> pending{root};
  uint32_t index = 0;
  while (!pending.empty()) {
    element e = pending.back();
    pending.pop_back();
    array items;
    object o;
    if (!e.get(items)) {
      size_t first = pending.size();
      for (element item : items) pending.push_back(item);
      std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
    } else if (!e.get(o)) {
      uint32_t number = index++;
      if (!isRedaction(o)) continue;
      scan.any = true;
      std::string why = checkRedaction(o);
      if (!why.empty() && scan.problem.empty())
        scan.problem = "element " + std::to_string(number) + " (\"redaction\"): " + why;
    }
  }
  return scan;
}

}  // namespace annoexport
