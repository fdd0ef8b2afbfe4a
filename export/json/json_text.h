// Writing JSON strings: what the tools that write annotation files share.
#ifndef ANNO_TOOLS_JSON_TEXT_H
#define ANNO_TOOLS_JSON_TEXT_H

#include <cstddef>
#include <string>

namespace annotools {

// Appends `length` bytes of UTF-8 as a JSON string: quotes, with '"', '\'
// and control characters escaped. REQUIRES: well-formed UTF-8.
void appendJsonString(std::string& out, const char* text, size_t length);
void appendJsonString(std::string& out, const std::string& text);

}  // namespace annotools

#endif  // ANNO_TOOLS_JSON_TEXT_H
