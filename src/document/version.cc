// The exported version marker: a zero byte, then "NUK_VER=" and the build's
// version number, so that tools scanning a binary find it after a NUL; and
// ANVersion, the number alone for callers who link.
#include "anno/anno_data.h"

namespace anno {

namespace {
const char kVersionMarker[] = "\0NUK_VER=" ANNO_VERSION_TEXT;
}  // namespace

extern "C" ANNO_API const char *const version = kVersionMarker;

extern "C" ANNO_API const char *ANVersion(void) { return kVersionMarker + sizeof "\0NUK_VER=" - 1; }

}  // namespace anno
