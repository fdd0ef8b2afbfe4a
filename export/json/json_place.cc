/*
 * Finds a place by counting from the start of the text up to a pointer, and words a syntax fault
 * by running a second parser over the text and keeping its exception's message.
 */
#include "json_place.h"

#include <anno/nuk/exception.h>
#include <anno/nuk/json.h>

namespace annotools {

std::string placeOf(const simdjson::padded_string& text, const char* at) {
  size_t offset = static_cast<size_t>(at - text.data());
  if (offset > text.size()) offset = text.size();
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset; ++i) {
    unsigned char c = static_cast<unsigned char>(text.data()[i]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((c & 0xC0) != 0x80) {
      // Only a character's first byte counts, not UTF-8 continuation bytes: after a leading "é",
      // two bytes, the column is 2.
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string syntaxFault(const simdjson::padded_string& text, const std::string& fallback) {
  try {
    nuk::JSONReader::check(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  } catch (const nuk::Exception& e) {
    return e.message();
  }
  return fallback;
}

}  // namespace annotools
