// Places in a JSON text, for messages: simdjson's DOM parser says what is
// wrong but not where, so the tools name the line and column themselves.
#ifndef ANNO_TOOLS_JSON_PLACE_H
#define ANNO_TOOLS_JSON_PLACE_H

#include <simdjson.h>

#include <string>

namespace annotools {

// "line L, column C" of `at` in `text`; columns count characters.
std::string placeOf(const simdjson::padded_string& text, const char* at);

// "line L, column C: <what is wrong>" of a text the parser refused, from
// the JSON reader's grammar check; `fallback` when that check finds the
// text well formed.
std::string syntaxFault(const simdjson::padded_string& text, const std::string& fallback);

}  // namespace annotools

#endif  // ANNO_TOOLS_JSON_PLACE_H
