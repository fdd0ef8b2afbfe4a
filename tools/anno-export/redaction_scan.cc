// The redaction check of an annotation file, on simdjson's DOM.
#include "redaction_scan.h"

#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace annoexport {
namespace {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::object;

// A whole number written as an integer or a decimal (14, 14.0, 1.4e1).
bool wholeNumber(element e, int64_t& out) {
  // Plain integers take the first exit, since simdjson does not read a decimal as an int64. 14.0
  // and 1.4e1 fall through to the double branch.
  uint64_t u = 0;
  double d = 0;
  if (!e.get(out)) return true;
  if (!e.get(u)) {
    out = INT64_MAX;  // beyond int64: past any document's end
    return true;
  }
  // Below 9e15, which is under 2^53, a double holds each whole number exactly, so the cast loses
  // nothing. 14.5 fails the floor test.
  if (e.get(d) || d != std::floor(d) || std::fabs(d) > 9e15) return false;
  out = static_cast<int64_t>(d);
  return true;
}

// Empty when `e` is a well-written character range (added to `ranges`) or
// an area; the problem otherwise. With `used` false only the members'
// types count.
std::string checkRange(element e, bool used, RedactionScan& scan) {
  object range;
  if (e.get(range)) return "a range must be an object";
  std::string_view type = "text";
  bool hasEnd = false;
  // A missing "acc" counts as 0, so {"accend": 5} gives the range (0, 5).
  int64_t acc = 0, accend = 0;
  for (auto field : range) {
    if (field.key == "type") {
      if (field.value.get(type)) return "the \"type\" of a range must be a string";
    } else if (field.key == "acc" || field.key == "accend") {
      if (!wholeNumber(field.value, field.key == "acc" ? acc : accend))
        return "\"" + std::string(field.key) + "\" must be a whole number";
      hasEnd = hasEnd || field.key == "accend";
    }
  }
  // Comes after the loop, so a wrongly typed member is reported even for an area or an unused
  // range.
  if (!used || type != "text") return "";
  if (!hasEnd) return "a character range needs \"accend\"";
  if (accend <= acc) return "the range covers no text (\"accend\" must be greater than \"acc\")";
  scan.ranges.emplace_back(acc, accend);
  return "";
}

std::string checkRanges(element list, RedactionScan& scan) {
  array items;
  if (list.get(items)) return "a list of ranges must be an array";
  for (element item : items)
    if (std::string why = checkRange(item, true, scan); !why.empty()) return why;
  return "";
}

std::string checkRedaction(object o, RedactionScan& scan) {
  element range, compound, ttrects;
  // "compound" takes precedence: beside it, "range" is only checked for types and "ttrects" is not
  // looked at.
  bool hasRange = !o["range"].get(range), hasCompound = !o["compound"].get(compound),
       hasTtrects = !o["ttrects"].get(ttrects);
  std::string why;
  if (hasRange) why = checkRange(range, !hasCompound, scan);
  if (why.empty() && hasCompound) why = checkRanges(compound, scan);
  if (why.empty() && hasTtrects && !hasCompound) why = checkRanges(ttrects, scan);
  return why;
}

// Walks all the fields instead of looking up "type", so with a repeated key one "redaction" value
// among them is enough.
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
    scan.problem =
        std::string("its redactions cannot be checked (") + simdjson::error_message(err) + ")";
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
      // The stack is popped from the back, so the items just pushed are reversed to come off in
      // document order: [A, [B, C], D] numbers A to D as 0 to 3.
      std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
    } else if (!e.get(o)) {
      // Counted before the redaction test, so the number in a message is the position among all
      // elements, not among redactions.
      uint32_t number = index++;
      if (!isRedaction(o)) continue;
      scan.any = true;
      std::string why = checkRedaction(o, scan);
      // The first problem is kept, and the walk goes on to collect the ranges of later redactions.
      if (!why.empty() && scan.problem.empty())
        scan.problem = "element " + std::to_string(number) + " (\"redaction\"): " + why;
    }
  }
  return scan;
}

}  // namespace annoexport
