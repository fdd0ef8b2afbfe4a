// Finds where a JSON text breaks the grammar, for fixture error messages:
// the DOM parser tells that a text is malformed but not where.
#ifndef ENGINE_JSON_SYNTAX_H
#define ENGINE_JSON_SYNTAX_H

#include <cstddef>
#include <string>

namespace engine {

struct JsonSyntaxError {
  size_t offset = 0;  // byte offset of the offending place
  std::string what;   // e.g. "expected ',' or '}'"
};

// The first grammar error of `json` (RFC 8259, UTF-8); false when the text
// is well-formed.
bool findJsonSyntaxError(const char* json, size_t length, JsonSyntaxError* error);

// "line L, column C" of a byte offset; columns count characters.
std::string describeJsonPlace(const char* json, size_t length, size_t offset);

}  // namespace engine

#endif  // ENGINE_JSON_SYNTAX_H
