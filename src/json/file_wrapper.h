// The wrapper form of an annotation file: an object whose "annotations"
// member is the array of elements and whose "unit" says how the file's
// character positions count. Its unit applies to every element, also to
// those written before it, so it is read before the elements are.
#ifndef ANNO_JSON_FILE_WRAPPER_H
#define ANNO_JSON_FILE_WRAPPER_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace anno {

// The ANPOSUNIT_* of a unit's name ("utf16", "codepoint", "utf8"); -1 for
// another name.
int32_t unitOfName(const std::string& name);
// The name of an ANPOSUNIT_*, and how its positions are called in messages
// ("UTF-16 units", "code points", "UTF-8 bytes").
const char* unitName(uint32_t unit);
const char* unitWords(uint32_t unit);

// The ANPOSUNIT_* the wrapper's "unit" names, or -1 when it names none.
// Throws nuk::Exception 15 for a unit that is not a string or not one of
// the three names, for a wrapper member given twice, and (with
// kNotAnArrayMessage) for an object without "annotations".
// REQUIRES: `text` is well-formed JSON whose value is an object.
int32_t readWrapperUnit(const void* text, size_t length);

}  // namespace anno

#endif  // ANNO_JSON_FILE_WRAPPER_H
