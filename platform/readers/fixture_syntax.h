// The fixture reader's words for a JSON text that the DOM parser refused:
// where the first fault is and what it is, found by nuk's grammar check.
#ifndef READERS_FIXTURE_SYNTAX_H
#define READERS_FIXTURE_SYNTAX_H

#include <cstddef>
#include <string>

namespace readers {

// "line L, column C: what" of the first fault of `json` (columns count
// characters, only LF ends a line); "" when the check finds none. Invalid
// UTF-8 anywhere is the first fault; nesting depth and number ranges are
// left to the parser's own message.
std::string describeJsonSyntaxError(const char* json, size_t length);

}  // namespace readers

#endif  // READERS_FIXTURE_SYNTAX_H
