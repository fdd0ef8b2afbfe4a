// One format's reader as the table of readers (reader_table.cc) holds it:
// a name, a bid on the source and a read into the engine's document
// builder. A reader knows nothing of the others, of the engine's model or
// of the module; everything it gives the document goes through the builder
// (anno/engine_builder.h).
#ifndef READERS_READER_H
#define READERS_READER_H

#include <initializer_list>
#include <string>
#include <string_view>

#include "anno/engine_builder.h"

namespace readers {

using engine::DocumentBuilder;
using engine::LoadError;

// What a reader reads.
struct Source {
  // The whole file. For a text format (Reader::text) it is well-formed
  // UTF-8 without a byte-order mark: the open path decoded it.
  std::string_view bytes;
  std::string_view name;  // the file's name as given; may be empty
};

// Bids: how sure a reader is that a source is its format. The highest bid
// wins; a tie goes to the reader listed first.
constexpr int kNoBid = 0;
constexpr int kBidFallback = 1;     // any input: plain text
constexpr int kBidExtension = 10;   // the file's name says so, the content does not
constexpr int kBidContent = 50;     // the first bytes look like it
constexpr int kBidSignature = 100;  // bytes that only this format has

struct Reader {
  const char* name;  // as --as names it: "html"
  const char* what;  // the format in messages: "an HTML page"
  // REQUIRES: `bytes` the whole source (a bid reads only what it needs).
  int (*bid)(std::string_view bytes, std::string_view fileName);
  // Throws LoadError naming the part and the place. Null: the build knows
  // the format but cannot read it, and refuses it by its `what`.
  void (*read)(const Source& source, DocumentBuilder& builder);
  bool text;    // the input is text: decoded to UTF-8 before `read`
  bool listed;  // named in messages among the formats this build reads
  // For a text format that can name its own encoding (HTML's <meta
  // charset>): the ICU name of the encoding the bytes declare, or "". Used
  // when neither the caller nor a byte-order mark names one.
  std::string (*declaredEncoding)(std::string_view bytes) = nullptr;
};

// True when `text` begins with `lower` (in lower case), in any case.
bool startsWithNoCase(std::string_view text, std::string_view lower);
// True when `text` is `lower` (in lower case), in any case.
inline bool equalsNoCase(std::string_view text, std::string_view lower) {
  return text.size() == lower.size() && startsWithNoCase(text, lower);
}
// True when `fileName` ends in one of `extensions` (".md", ...), in any case.
bool hasExtension(std::string_view fileName, std::initializer_list<std::string_view> extensions);

}  // namespace readers

#endif  // READERS_READER_H
