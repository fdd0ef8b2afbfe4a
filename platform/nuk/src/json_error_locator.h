// Private: explains why a JSON text is malformed, with the place of the
// fault.
//
// simdjson's DOM parser validates a text fully but reports no position. When
// it refuses a text, JSONReader asks this locator for the first fault in
// document order: the grammar check of anno/nuk/json_syntax.h (structure,
// literals, numbers, strings, escapes, UTF-8, nesting depth), whose fault it
// names in words a JSON author understands. Should the check find nothing
// (it and simdjson disagree), simdjson's On-Demand parser is walked over the
// text and its current_location() gives the place, with simdjson's own
// message.
#ifndef NUK_SRC_JSON_ERROR_LOCATOR_H_
#define NUK_SRC_JSON_ERROR_LOCATOR_H_

#include <cstddef>
#include <string>

namespace nuk {
namespace internal {

struct JSONFault {
  size_t offset = 0;  // byte offset of the fault in the text
  std::string what;   // what is wrong, e.g. "missing ':' after the member name"
};

// Finds the first fault of `text` (`length` bytes) by the grammar check,
// number ranges included, and words it. `maxDepth`: deepest nesting
// accepted. Returns false when the text looks well formed.
bool findJSONFault(const unsigned char* text, size_t length, int maxDepth, JSONFault* fault);

// Finds a fault with simdjson's On-Demand parser. REQUIRES: `text` has
// SIMDJSON_PADDING readable bytes past `length`. Returns false when it finds
// none. REQUIRES: the nesting of the text is at most 1024 deep (the On-Demand
// walk recurses once per level).
bool findJSONFaultOnDemand(const char* text, size_t length, JSONFault* fault);

// "line L, column C: <what>" (1-based; the column counts characters, so
// UTF-8 continuation bytes are not counted; CR LF, LF and CR end a line).
std::string describeJSONFault(const unsigned char* text, size_t length, const JSONFault& fault);

}  // namespace internal
}  // namespace nuk

#endif  // NUK_SRC_JSON_ERROR_LOCATOR_H_
