// toUTF8String: UTF-16 text as an 8-bit UTF-8 string, for the stamp names
// and stamp definitions that the store and the host take in UTF-8.
#ifndef ANNO_JSON_UTF8_STRING_H
#define ANNO_JSON_UTF8_STRING_H

#include "anno/anno.h"
#include "anno/nuk/string.h"

namespace anno {

// A new string (the caller owns it) holding `w` in UTF-8 (lone surrogates
// become U+FFFD); null when the memory for it cannot be had.
nuk::String* toUTF8String(const nuk::WString& w);

}  // namespace anno

#endif  // ANNO_JSON_UTF8_STRING_H
