// Text items from a tree walk: the HTML and Markdown readers hand it runs
// of text as they meet them, each visible (kind 0) or hidden of a kind
// (ENGINE_HIDDEN_*), and it makes the items: a run ends its item when the
// kind changes, a line ends at a block's end, and
// in running text white space collapses to one space as a browser shows
// it.
#ifndef READERS_ITEM_WRITER_H
#define READERS_ITEM_WRITER_H

#include <cstdint>
#include <string>
#include <string_view>

#include "reader.h"

namespace readers {

class ItemWriter {
 public:
  explicit ItemWriter(DocumentBuilder& builder) : builder_(builder) {}

  // Running text: white space collapses to one space, and none is kept at
  // the start or the end of a line.
  void collapsed(std::string_view text, uint32_t hidden);
  // Preformatted text, kept as it is: each line break ends its item.
  void verbatim(std::string_view text, uint32_t hidden);
  // Ends the current item with `terminator` ("\t" after a table cell),
  // also when it is empty.
  void endItem(std::string_view terminator);
  // A hard line break: the line ends here, also when it is empty.
  void lineBreak() { endItem("\n"); }
  // A block ends: the line ends unless it holds nothing yet.
  void endLine();
  // An object between the runs.
  void object(std::string_view name);
  // Writes what is pending; call at the end.
  void finish() { endLine(); }

 private:
  void flush();
  void take(uint32_t hidden);  // makes `hidden` the pending run's kind
  // Writes the space waiting before a character of kind `hidden`.
  void spaceBefore(uint32_t hidden);

  DocumentBuilder& builder_;
  std::string pending_;         // the current item's UTF-8 text
  uint32_t pendingHidden_ = 0;  // the kind of text pending_ is
  bool lineStart_ = true;       // nothing but breaks since the last line ended
  bool lineSeen_ = false;       // the line holds visible text or an object
  // A collapsed space waits for the next character: one before visible text
  // or an object (space_), one inside a hidden run (hiddenSpace_). Hidden
  // text takes no visible space, so none is lost between the words a
  // reader sees.
  bool space_ = false;
  bool hiddenSpace_ = false;
};

}  // namespace readers

#endif  // READERS_ITEM_WRITER_H
