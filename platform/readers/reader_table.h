// The table of readers: every format this build knows, with how to
// recognise it and, when the build reads it, how to read it.
#ifndef READERS_READER_TABLE_H
#define READERS_READER_TABLE_H

#include <cstddef>
#include <string>
#include <string_view>

#include "reader.h"

namespace readers {

// Entry `index` of the table, or null past the last. The order is the one
// messages list the formats in; a tie of bids goes to the earlier entry.
const Reader* readerAt(size_t index);
// The entry named `name` ("html"), or null.
const Reader* readerNamed(std::string_view name);
// The entry with the highest bid on a source (plain text at least).
const Reader& bestReader(std::string_view bytes, std::string_view fileName);
// "docx, odt, html, markdown, eml, csv, text": the listed formats this
// build reads.
std::string readableFormats();

}  // namespace readers

#endif  // READERS_READER_TABLE_H
