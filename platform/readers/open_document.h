// Reading a source into a document: choosing the reader (the caller's
// format, or the highest bid), decoding text, refusing what the build
// cannot read, then running the reader.
#ifndef READERS_OPEN_DOCUMENT_H
#define READERS_OPEN_DOCUMENT_H

#include <string_view>

#include "reader.h"
#include "text_encoding.h"

namespace readers {

struct OpenRequest {
  std::string_view bytes;
  std::string_view name;                 // the file's name, for the extension; may be empty
  std::string_view format;               // a reader's name; empty: find it
  std::string_view encoding;             // an ICU converter name; empty: UTF-8 or a byte-order mark
  bool suggestEncoding;                  // refusals of non-UTF-8 text say which --encoding to give
  const ReadOptions* options = nullptr;  // for the readers that take options; may be null
};

// Throws UnknownName for a format or encoding that names nothing, LoadError
// for a source that is refused (a format the build cannot read names
// itself: "a Word 97-2003 document; this build reads ...").
void readDocument(const OpenRequest& request, DocumentBuilder& builder);

}  // namespace readers

#endif  // READERS_OPEN_DOCUMENT_H
