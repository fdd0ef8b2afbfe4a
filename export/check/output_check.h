// The check after a write: an output, read back as its reader would read
// it, must not hold the text of any redacted stretch. It knows nothing of
// how the output was made (it shares no code with the renderers or the
// scrub), so that a fault in the writer cannot hide itself.
#ifndef ANNO_EXPORT_OUTPUT_CHECK_H
#define ANNO_EXPORT_OUTPUT_CHECK_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace annoexport {

enum class Readback { Plain, Html, Json };

struct Leak {
  size_t stretch = 0;  // index into the stretches searched for
  size_t offset = 0;   // where it stands, in code points of the text read back
};

// The texts a reader of `bytes` may see: for html the character data with
// references decoded and attribute values, once with tags joining what
// they separate (inline markup) and once with tags as line breaks (block
// markup); for json once the "text" members joined (the document's runs as
// one text) and once every string, keys included, each apart;
// for anything else the bytes as UTF-8.
std::vector<std::u32string> readBack(Readback kind, const std::string& bytes);
// How many texts readBack gives for `kind`, and the `index`-th of them
// alone, so that a check holds one at a time (four bytes a character).
size_t readBackCount(Readback kind);
std::u32string readBackText(Readback kind, const std::string& bytes, size_t index);

// Searches a text for every stretch (UTF-8) in the reader's view: NFKC
// with case folding, characters a reader does not see and combining marks
// left out, and runs of white space as one space. A stretch of fewer than
// three such characters (two in a script written without spaces) is not
// searched for, and a hit must not stand inside a longer word. A stretch
// that `kept`, the document's text as the export shows it, holds too is
// not searched for: a reader reads it there anyway, so finding it in the
// output proves nothing. Built once for every text an output is read as.
class LeakSearch {
 public:
  LeakSearch(const std::vector<std::string>& stretches, const std::u32string& kept);
  ~LeakSearch();
  LeakSearch(const LeakSearch&) = delete;
  LeakSearch& operator=(const LeakSearch&) = delete;

  // The first leak in `text`, or false.
  bool find(const std::u32string& text, Leak& leak) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace annoexport

#endif  // ANNO_EXPORT_OUTPUT_CHECK_H
