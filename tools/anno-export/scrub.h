// Keeping redacted text out of every output: the stretches a redaction
// covered are collected during the walk, and every text the output shows
// that does not come from the document itself (labels, comments,
// properties, stamp names, sources, titles) is scrubbed of them.
//
// Texts are compared as a reader sees them: NFKC with case folding,
// zero-width characters and soft hyphens ignored, and combining marks
// after a letter ignored (so "é", "e" + U+0301 and "e" all match "e").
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
  // Adds the text a redaction covered (UTF-8): the whole stretch and each
  // of its words. Words of three or more letters are scrubbed wherever
  // they occur, also inside longer words; shorter ones only where they
  // stand as a token of their own.
  void add(const std::string& text);

  // Builds the matcher over everything added; call once before scrub().
  void build();

  // `text` with every occurrence of a redacted stretch or word replaced by
  // one U+2588 block per character.
  std::string scrub(const std::string& text) const;

 private:
  void insert(const std::u32string& pattern);

  struct Node {
    int fail = 0;
    uint32_t longest = 0;   // longest free pattern ending here (fail chain included)
    uint8_t shortLens = 0;  // bit n: a token-only pattern of length n ends here
  };
  std::vector<std::u32string> patterns_;
  std::vector<Node> nodes_;
  std::unordered_map<uint64_t, int> next_;  // (node << 32 | code point) -> node
  std::vector<std::vector<std::pair<char32_t, int>>> children_;  // while building
};

}  // namespace annoexport

#endif  // ANNO_EXPORT_SCRUB_H
