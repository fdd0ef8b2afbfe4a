// DocumentText: the document's text as the position mapping numbers it
// (one UTF-16 unit a character position, an object as U+FFFC, text that is
// not delivered as U+0000), read once per import through a view of its own
// over the host's content services. Quote anchoring compares and searches
// in it.
#ifndef ANNO_JSON_DOCUMENT_TEXT_H
#define ANNO_JSON_DOCUMENT_TEXT_H

#include <cstdint>
#include <string>

namespace anno {

class DocumentText {
 public:
  explicit DocumentText(uint64_t doc) : doc_(doc) {}

  // Reads the text at the first call; 0, or the code of the host call that
  // failed (every later call gives the same code).
  uint32_t load();
  // REQUIRES: load() gave 0.
  const std::u16string& units() const { return units_; }

 private:
  uint32_t read();

  uint64_t doc_;
  bool loaded_ = false;
  uint32_t code_ = 0;
  std::u16string units_;
};

// The start of the occurrence of `quote` (non-empty), directly preceded by
// `prefix` and followed by `suffix`, nearest to `near` (of two equally
// near, the earlier); -1 when there is none. Searches outwards from `near`
// in growing windows, so the work is linear in the distance found (in the
// text's length when there is none).
int64_t findQuote(const std::u16string& text, const std::u16string& quote,
                  const std::u16string& prefix, const std::u16string& suffix, int64_t near);

}  // namespace anno

#endif  // ANNO_JSON_DOCUMENT_TEXT_H
