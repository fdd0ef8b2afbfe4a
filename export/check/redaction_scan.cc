// The redaction check of an annotation file, on simdjson's DOM.
#include "redaction_scan.h"

#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "anno/anno.h"

namespace annoexport {
namespace {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::object;

// A whole number written as an integer or a decimal (14, 14.0, 1.4e1).
bool wholeNumber(element e, int64_t& out) {
  // The order of the three reads matters: the signed read takes ordinary integers, the unsigned
  // one then succeeds only for values above INT64_MAX, and decimals come last.
  uint64_t u = 0;
  double d = 0;
  if (!e.get(out)) return true;
  if (!e.get(u)) {
    out = INT64_MAX;  // beyond int64: past any document's end
    return true;
  }
  // The limit of 9e15 lies just under 2^53, so each whole number let through is held exactly by a
  // double and the cast below cannot overflow. 1.4e1 gives 14; 14.5 is refused.
  if (e.get(d) || d != std::floor(d) || std::fabs(d) > 9e15) return false;
  out = static_cast<int64_t>(d);
  return true;
}

// The document's text and how the file counts its positions.
class Positions {
 public:
  // Keeps a reference to `text`, not a copy, so the vector must outlive this object and stay
  // unchanged once a count table is built.
  Positions(const std::vector<uint16_t>& text, uint32_t unit) : text_(text), unit_(unit) {}
  // Must run before the first range is converted. The cached tables stay valid, as each belongs to
  // a fixed unit and not to the file's.
  void setUnit(uint32_t unit) { unit_ = unit; }
  const std::vector<uint16_t>& text() const { return text_; }

  // The UTF-16 position of `pos` counted in `unit` (the file's when
  // empty); -1 inside a character or past the end.
  int64_t toUtf16(int64_t pos, std::string_view unit) {
    const uint32_t u = unit == "codepoint" ? ANPOSUNIT_CODEPOINT
                       : unit == "utf8"    ? ANPOSUNIT_UTF8
                       : unit == "utf16"   ? ANPOSUNIT_UTF16
                                           : unit_;
    const int64_t n = static_cast<int64_t>(text_.size());
    // A UTF-16 position equal to the length is accepted, because an exclusive end may stand there.
    if (pos < 0 || (u == ANPOSUNIT_UTF16 && pos > n)) return -1;
    // A position between the two halves of a surrogate pair would cut a character. The bounds
    // tests come first so that neither half is read outside the text.
    if (u == ANPOSUNIT_UTF16) return pos > 0 && pos < n && low(pos) && high(pos - 1) ? -1 : pos;
    std::vector<int64_t>& counts = u == ANPOSUNIT_UTF8 ? bytes_ : codePoints_;
    // A filled table has at least one entry, even for an empty text, so an empty one means it has
    // not been built yet.
    if (counts.empty()) count(u, counts);
    // The table never decreases, so a binary search works. For "a", a surrogate pair and "b" the
    // UTF-8 table is 0, 1, 1, 5, 6: position 5 gives index 3, position 1 gives the first of its
    // two entries, the pair's start, and 3 is missing, hence -1.
    const auto at = std::lower_bound(counts.begin(), counts.end(), pos);
    return at == counts.end() || *at != pos ? -1 : at - counts.begin();
  }

 private:
  bool low(int64_t i) const { return (text_[static_cast<size_t>(i)] & 0xFC00) == 0xDC00; }
  bool high(int64_t i) const { return (text_[static_cast<size_t>(i)] & 0xFC00) == 0xD800; }
  // For each UTF-16 position, the count in `unit` of the characters before
  // it (a pair counted after its second half).
  void count(uint32_t unit, std::vector<int64_t>& counts) const {
    const int64_t n = static_cast<int64_t>(text_.size());
    int64_t c = 0;
    for (int64_t i = 0; i < n; ++i) {
      counts.push_back(c);
      const uint16_t u = text_[static_cast<size_t>(i)];
      // The first half adds nothing, which gives both halves the same count; the second half then
      // adds the whole character.
      if (high(i) && i + 1 < n && low(i + 1)) continue;
      const bool pairEnd = low(i) && i > 0 && high(i - 1);
      // In UTF-8 a pair adds 4 bytes. A surrogate without its partner falls through to 3, and
      // counts as one code point.
      c += unit == ANPOSUNIT_CODEPOINT ? 1 : pairEnd ? 4 : u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
    }
    // The extra entry is the total, which lets a range end at the end of the text.
    counts.push_back(c);
  }

  const std::vector<uint16_t>& text_;
  uint32_t unit_;
  std::vector<int64_t> codePoints_, bytes_;
};

// Expects valid UTF-8, which simdjson has already checked while parsing; the lead byte alone
// decides the length of a sequence.
std::u16string utf16(std::string_view utf8) {
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three following
    // bytes.
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + static_cast<size_t>(k) < utf8.size(); ++k)
      cp = cp << 6 | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3F);
    i += static_cast<size_t>(extra) + 1;
    // Beyond the 16-bit range a pair is needed: U+1F600 less 0x10000 is 0xF600, which gives 0xD83D
    // and 0xDE00.
    if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

// Where `quote` (with its context) lies in the text: at [acc, accend) when
// it is there, else its one occurrence; -1 when there is none or several.
int64_t placeQuote(const std::vector<uint16_t>& text, const std::u16string& quote,
                   const std::u16string& prefix, const std::u16string& suffix, int64_t acc,
                   int64_t accend) {
  const auto at = [&](int64_t from, const std::u16string& s) {
    return from >= 0 && static_cast<size_t>(from) + s.size() <= text.size() &&
           std::equal(s.begin(), s.end(), text.begin() + from);
  };
  // Matching offsets settle the place even if the quote occurs elsewhere too, and the context is
  // not consulted then.
  if (acc >= 0 && accend - acc == static_cast<int64_t>(quote.size()) && at(acc, quote)) return acc;
  const std::u16string pattern = prefix + quote + suffix;
  int64_t found = -1;
  // Each search resumes one unit after the last hit, so overlapping occurrences count as several:
  // "aba" in "ababa" gives -1.
  for (auto it = text.begin();
       (it = std::search(it, text.end(), pattern.begin(), pattern.end())) != text.end(); ++it) {
    if (found >= 0) return -1;
    // The hit is where the prefix starts; adding its length gives the start of the quote itself.
    found = (it - text.begin()) + static_cast<int64_t>(prefix.size());
  }
  return found;
}

// Empty when `e` is a well-written character range (added to `ranges`) or
// an area; the problem otherwise. With `used` false only the members'
// types count.
std::string checkRange(element e, bool used, RedactionScan& scan, Positions& positions) {
  object range;
  if (e.get(range)) return "a range must be an object";
  std::string_view type = "text", unit, quote, prefix, suffix;
  bool hasAcc = false, hasEnd = false, hasQuote = false;
  int64_t acc = 0, accend = 0;
  for (auto field : range) {
    if (field.key == "type") {
      if (field.value.get(type)) return "the \"type\" of a range must be a string";
    } else if (field.key == "acc" || field.key == "accend") {
      if (!wholeNumber(field.value, field.key == "acc" ? acc : accend))
        return "\"" + std::string(field.key) + "\" must be a whole number";
      hasEnd = hasEnd || field.key == "accend";
      hasAcc = hasAcc || field.key == "acc";
    } else if (field.key == "unit") {
      if (field.value.get(unit)) return "the \"unit\" of a range must be a string";
      scan.namesUnit = true;
    } else if (field.key == "quote") {
      if (field.value.get(quote)) return "the \"quote\" of a range must be a string";
      hasQuote = true;
    } else if (field.key == "prefix" || field.key == "suffix") {
      if (field.value.get(field.key == "prefix" ? prefix : suffix))
        return "the \"" + std::string(field.key) + "\" of a range must be a string";
    }
  }
  // A range without a "type" keeps the default "text" and is checked as characters.
  if (!used || type != "text") return "";
  if (!hasEnd && !hasQuote) return "a character range needs \"accend\" or a \"quote\"";
  const int64_t from = hasAcc ? positions.toUtf16(acc, unit) : 0;
  const int64_t to = hasEnd ? positions.toUtf16(accend, unit) : 0;
  // A quote decides before the offsets are judged, so offsets that do not convert are no problem
  // as long as the quote is found exactly once.
  if (hasQuote) {
    const std::u16string q = utf16(quote);
    const int64_t at =
        placeQuote(positions.text(), q, utf16(prefix), utf16(suffix), hasAcc ? from : -1, to);
    if (q.empty() || at < 0)
      return "its quote is not at its offsets and not in the document exactly once";
    // The length is in UTF-16 units, like the place found, whatever unit the file counts in.
    scan.ranges.emplace_back(at, at + static_cast<int64_t>(q.size()));
    return "";
  }
  if (from < 0 || to < 0) return "a position is inside a character or past the end of the document";
  if (to <= from) return "the range covers no text (\"accend\" must be greater than \"acc\")";
  scan.ranges.emplace_back(from, to);
  return "";
}

std::string checkRanges(element list, RedactionScan& scan, Positions& positions) {
  array items;
  if (list.get(items)) return "a list of ranges must be an array";
  for (element item : items)
    if (std::string why = checkRange(item, true, scan, positions); !why.empty()) return why;
  return "";
}

std::string checkRedaction(object o, RedactionScan& scan, Positions& positions) {
  element range, compound, ttrects;
  bool hasRange = !o["range"].get(range), hasCompound = !o["compound"].get(compound),
       hasTtrects = !o["ttrects"].get(ttrects);
  std::string why;
  // With a "compound" present, "range" is checked for its members' types only and adds no range;
  // the compound's entries count instead.
  if (hasRange) why = checkRange(range, !hasCompound, scan, positions);
  if (why.empty() && hasCompound) why = checkRanges(compound, scan, positions);
  if (why.empty() && hasTtrects && !hasCompound) why = checkRanges(ttrects, scan, positions);
  return why;
}

bool isRedaction(object o) {
  // Walks all members instead of looking the key up, since a lookup returns just the first match
  // and "type" may be repeated.
  for (auto field : o) {
    std::string_view type;
    if (field.key == "type" && !field.value.get(type) && type == "redaction") return true;
  }
  return false;
}

}  // namespace

RedactionScan scanRedactions(const std::string& json, const std::vector<uint16_t>& text,
                             uint32_t unit) {
  RedactionScan scan;
  Positions positions(text, unit);
  // The elements and string views used below point into the parser's memory, so it must live until
  // the walk is over.
  simdjson::dom::parser parser;
  element root;
  size_t length = json.size();
  while (length > 0 && json[length - 1] == '\0') --length;
  if (auto err = parser.parse(json.data(), length).get(root)) {
    scan.any = true;
    scan.problem =
        std::string("its redactions cannot be checked (") + simdjson::error_message(err) + ")";
    return scan;
  }
  // A wrapper holds the elements in "annotations" and may name the unit.
  if (object wrapper; !root.get(wrapper)) {
    std::string_view named;
    if (!wrapper["unit"].get(named)) {
      scan.namesUnit = true;
      positions.setUnit(named == "codepoint" ? ANPOSUNIT_CODEPOINT
                        : named == "utf8"    ? ANPOSUNIT_UTF8
                                             : ANPOSUNIT_UTF16);
    }
    element annotations;
    if (wrapper["annotations"].get(annotations)) return scan;
    root = annotations;
  }
  // Elements are the objects in the (nested) arrays, in document order.
  std::vector<element> pending{root};
  // Counts every object, redaction or not, so that the number in a problem is the element's place
  // in the file.
  uint32_t index = 0;
  while (!pending.empty()) {
    element e = pending.back();
    pending.pop_back();
    array items;
    object o;
    if (!e.get(items)) {
      size_t first = pending.size();
      for (element item : items) pending.push_back(item);
      // The stack is popped from its end, so new items are reversed to come out in file order: [A,
      // [B, C], D] is visited as A, B, C, D.
      std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
    } else if (!e.get(o)) {
      uint32_t number = index++;
      if (!isRedaction(o)) continue;
      scan.any = true;
      std::string why = checkRedaction(o, scan, positions);
      // Only the first problem is kept, but the walk goes on and collects the ranges of later
      // redactions.
      if (!why.empty() && scan.problem.empty())
        scan.problem = "element " + std::to_string(number) + " (\"redaction\"): " + why;
    }
  }
  return scan;
}

}  // namespace annoexport
