// DocumentText: the document's text as the position mapping numbers it
// (one UTF-16 unit a character position, an object as U+FFFC, text that is
// not delivered as U+0000), read once per import through a view of its own
// over the host's content services. Quote anchoring compares and searches
// in it.
#ifndef ANNO_JSON_DOCUMENT_TEXT_H
#define ANNO_JSON_DOCUMENT_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace anno {

class DocumentText {
 public:
  explicit DocumentText(uint64_t doc) : doc_(doc) {}

  // Reads the text at the first call; 0, or the code of the host call that
  // failed (every later call gives the same code).
  uint32_t load();
  // REQUIRES: load() gave 0.
  const std::u16string& units() const { return units_; }

  // Positions counted in another unit (ANPOSUNIT_*) than the text's own.
  // kInside and kPastEnd are the answers of toUnits for a position inside
  // a character and one past the text's end.
  static constexpr int64_t kInside = -1;
  static constexpr int64_t kPastEnd = -2;
  // The UTF-16 position of `pos` (>= 0) counted in `unit`.
  // REQUIRES: load() gave 0.
  int64_t toUnits(uint32_t unit, int64_t pos);
  // The position in `unit` of UTF-16 position `pos` (0 .. the length), and
  // the text's length in `unit`.
  int64_t fromUnits(uint32_t unit, int64_t pos);
  int64_t length(uint32_t unit) { return fromUnits(unit, static_cast<int64_t>(units_.size())); }

 private:
  uint32_t read();
  // For each UTF-16 position (and the end), the count in `unit` of the
  // characters before it; built at the first need.
  const std::vector<uint32_t>& countsIn(uint32_t unit);

  uint64_t doc_;
  bool loaded_ = false;
  uint32_t code_ = 0;
  std::u16string units_;
  std::vector<uint32_t> codePoints_;
  std::vector<uint32_t> utf8Bytes_;
};

// The starts of the occurrences of `quote` (non-empty) directly preceded
// by `prefix` and followed by `suffix`, in order, at most `limit` of them
// (overlapping ones included).
std::vector<int64_t> findQuotes(const std::u16string& text, const std::u16string& quote,
                                const std::u16string& prefix, const std::u16string& suffix,
                                size_t limit);

}  // namespace anno

#endif  // ANNO_JSON_DOCUMENT_TEXT_H
