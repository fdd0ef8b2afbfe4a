// One compiled search over a document's text: a pattern of --highlight or
// --redact, or a detector of --detect. PCRE2's 16-bit library with JIT, on
// UTF-16 text with Unicode properties.
#ifndef ANNO_FIND_SEARCH_H
#define ANNO_FIND_SEARCH_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "detectors.h"

namespace annofind {

enum class Action { Highlight, Redact };

struct PatternOptions {
  bool literal = false;     // the pattern is plain text
  bool ignoreCase = false;  // Unicode case folding
  bool word = false;        // whole words only
};

// A match: UTF-16 units [start, end) of the text searched.
struct Hit {
  size_t start, end;
};

class Search {
 public:
  // A pattern (UTF-8). Null with a message naming the pattern and the
  // character offset of the fault when it does not compile.
  static std::unique_ptr<Search> pattern(Action action, const std::string& pattern,
                                         const PatternOptions& options, std::string& error);
  // A detector; its hits are redacted. The pattern runs only in the
  // detector's windows, when it has them.
  static std::unique_ptr<Search> detector(const Detector& detector, std::string& error);
  ~Search();
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;

  Action action() const { return action_; }
  // The pattern or the detector's name.
  const std::string& name() const { return name_; }

  // Appends every match in `text` (non-empty, not overlapping, in order),
  // in one pass; a detector that splits its matches appends their parts.
  // False with a message when matching stopped (a match limit); throws
  // std::bad_alloc when memory runs out.
  bool findAll(const uint16_t* text, size_t length, std::vector<Hit>& hits,
               std::string& error) const;

 private:
  struct Compiled;
  Search(Action action, std::string name, Check check, Split split, Windows windows);
  bool compile(const std::vector<uint16_t>& pattern, uint32_t options, uint32_t extra,
               std::string& error);

  Action action_;
  std::string name_;
  Check check_;
  Split split_;
  Windows windows_;
  std::unique_ptr<Compiled> code_;
};

}  // namespace annofind

#endif  // ANNO_FIND_SEARCH_H
