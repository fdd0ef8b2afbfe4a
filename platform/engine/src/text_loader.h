// The plain-text loader: a UTF-8 text becomes a document of text items, one
// per line with its line break, sections separated by form feeds.
#ifndef ENGINE_TEXT_LOADER_H
#define ENGINE_TEXT_LOADER_H

#include <cstddef>
#include <memory>

#include "document.h"

namespace engine {

// Lines end after "\n", "\r\n" or a lone "\r"; a form feed ends its line
// and the section (a new page). Sections started because one ran out of
// ids are continuations of the page (DocumentBuilder). A leading byte order mark is not part of the
// text, so character positions are the UTF-16 offsets into the text after it. Throws LoadError
// ("invalid UTF-8 at byte offset N") for invalid UTF-8.
std::unique_ptr<Document> loadText(const char* utf8, size_t length);

}  // namespace engine

#endif  // ENGINE_TEXT_LOADER_H
