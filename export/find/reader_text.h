// The text a reader sees: the document's text without its hidden text
// (U+0000, as DocumentText::readerUnits gives it) and without the characters that
// show nothing (Unicode's default ignorables: soft hyphen, zero-width
// space, joiner and non-joiner, word joiner, BOM, bidi controls), with the
// stored position of every unit. Searches run over it, so that what a
// reader sees joined is found joined; a match maps back to a stored range
// that takes in the hidden and invisible positions inside it.
#ifndef ANNO_FIND_READER_TEXT_H
#define ANNO_FIND_READER_TEXT_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search.h"

namespace annofind {

enum class Fold {
  None,       // the characters as stored: what patterns search
  Detectors,  // also digits of every script as ASCII digits, full-width
              // forms as ASCII, every space separator as ' ' and the
              // hyphens and minus signs of numbers as '-': what detectors read
};

// Whether a reader sees nothing of `c`: hidden text or a default ignorable.
bool unseen(uint32_t c);

class ReaderText {
 public:
  // Built once per document, in one pass over `stored`.
  ReaderText(const std::vector<uint16_t>& stored, Fold fold);

  const uint16_t* data() const { return units_.data(); }
  size_t size() const { return units_.size(); }
  // The stored range of the non-empty units [hit.start, hit.end).
  Hit stored(Hit hit) const;

 private:
  // From reader unit `at` on, units map to consecutive stored units from
  // `stored`: a shift where hidden or invisible text was left out, or a
  // pair of units became one.
  struct Shift {
    size_t at, stored;
  };
  // The stored position of the character of reader unit `at`.
  size_t origin(size_t at) const;

  const std::vector<uint16_t>& stored_;
  std::vector<uint16_t> units_;
  std::vector<Shift> shifts_;  // in order of `at`, the first at 0
};

}  // namespace annofind

#endif  // ANNO_FIND_READER_TEXT_H
