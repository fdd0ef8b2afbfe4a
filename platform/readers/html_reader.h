// The HTML reader's entry point for HTML met inside another format (the
// HTML part of a mail).
#ifndef READERS_HTML_READER_H
#define READERS_HTML_READER_H

#include <string_view>

#include "reader.h"

namespace readers {

// Appends the text of the HTML page `utf8` to the builder's current
// section, and its <title> and <meta name=author|description|keywords> as
// properties when `properties` is true. Never refuses: an HTML5 parser
// reads any text.
void readHtml(std::string_view utf8, DocumentBuilder& builder, bool properties = true);

}  // namespace readers

#endif  // READERS_HTML_READER_H
