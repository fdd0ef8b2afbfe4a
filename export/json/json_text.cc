/*
 * Appends quoted, escaped strings to the caller's buffer, byte by byte.
 */
#include "json_text.h"

#include <cstdio>

namespace annotools {

void appendJsonString(std::string& out, const char* text, size_t length) {
  out += '"';
  for (size_t i = 0; i < length; ++i) {
    // Unsigned, since where char is signed UTF-8 bytes from 0x80 up would compare below 0x20 and
    // be escaped.
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

void appendJsonString(std::string& out, const std::string& text) {
  appendJsonString(out, text.data(), text.size());
}

}  // namespace annotools
