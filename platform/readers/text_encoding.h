// The text of a source as UTF-8: what a byte-order mark says, or the
// encoding the caller names, converted with an ICU converter.
#ifndef READERS_TEXT_ENCODING_H
#define READERS_TEXT_ENCODING_H

#include <string>
#include <string_view>

#include "reader.h"

namespace readers {

// A name the caller gave that names nothing (a format, an encoding).
class UnknownName : public LoadError {
 public:
  using LoadError::LoadError;
};

// The encoding a byte-order mark at the start of `bytes` names ("UTF-16LE",
// "UTF-16BE", "UTF-8"), with its length in *markLength; null without one.
const char* byteOrderMark(std::string_view bytes, size_t* markLength);

// True when ICU has a converter named `encoding`.
bool isKnownEncoding(const char* encoding);

// `bytes` in `encoding` (an ICU converter name) as UTF-8. Throws
// UnknownName for a name ICU does not know, LoadError ("not valid cp1252
// at byte offset N", counted from `base`) for bytes the encoding has no
// character for.
std::string toUtf8(std::string_view bytes, const char* encoding, size_t base);

// Throws LoadError ("invalid UTF-8 at byte offset N") unless `bytes` is
// well-formed UTF-8; offsets count from `base`. With `suggest`, the
// message says which --encoding would read the text.
void checkUtf8(std::string_view bytes, size_t base, bool suggest);

}  // namespace readers

#endif  // READERS_TEXT_ENCODING_H
