// Keeping redacted text out of every output: the stretches a redaction
// covered are collected during the walk, and every text the output shows
// that does not come from the document itself (labels, comments,
// properties, stamp names, sources, titles) is scrubbed of them.
//
// Texts are compared as a reader sees them: NFKC with case folding,
// characters a reader does not see (zero-width characters, soft hyphens,
// bidi controls) ignored, combining marks after a letter ignored, runs of
// white space and control characters as one space, and each character by
// its confusable skeleton (Cyrillic "і" and dotless "ı" are "i"). A text
// under a bidi override is also read in the order it is shown.
#ifndef ANNO_EXPORT_SCRUB_H
#define ANNO_EXPORT_SCRUB_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace annoexport {

class Scrubber {
 public:
  // Adds a redacted stretch (UTF-8) as a reader sees it. The stretch, from
  // two characters on and whatever they are, is scrubbed wherever it
  // occurs; a single letter or digit where it stands as a word. Its words
  // (Unicode word breaks, with dictionaries for scripts written without
  // spaces) are scrubbed where they stand as whole words: from two
  // characters on in those scripts, from three in the others.
  void add(const std::string& text);

  // Builds the matcher over everything added; call once before scrub().
  void build();

  // `text` as an output may carry it: every occurrence of a redacted
  // stretch or word replaced by one U+2588 block per character, bidi
  // controls left out and other control characters as spaces.
  std::string scrub(const std::string& text) const;

 private:
  void insert(const std::u32string& pattern, bool word);

  struct Node {
    int fail = 0;
    uint32_t depth = 0;
    uint32_t longest = 0;  // longest stretch ending here (fail chain included)
    bool word = false;     // a word ends here
    int wordLink = -1;     // the next node on the fail chain where a word ends
  };
  std::vector<std::pair<std::u32string, bool>> patterns_;  // text, a word
  std::vector<Node> nodes_;
  std::unordered_map<uint64_t, int> next_;  // (node << 32 | code point) -> node
  std::vector<std::vector<std::pair<char32_t, int>>> children_;  // while building
};

}  // namespace annoexport

#endif  // ANNO_EXPORT_SCRUB_H
