// ANResultText: the names of the module's result codes, for messages.
#include "anno/anno.h"

namespace anno {

namespace {

struct CodeText {
  uint32_t code;
  const char* text;
};

// The lookup takes the first row whose code matches, so a repeated code would hide its later row.
constexpr CodeText kCodeTexts[] = {
    {ANERR_OK, "success"},
    {ANERR_ALLOCFAILED, "a host memory block could not be had or grown, or the list is full"},
    {ANERR_BADPARAM, "bad parameter: a null handle or pointer, an unknown type or record size"},
    {ANERR_FAILED, "failed: no annotation record, or the operation could not be done"},
    {ANERR_NOTFOUND, "not found: no such item, annotation or position"},
    {ANERR_OUTOFRANGE, "an index outside a container"},
};

}  // namespace

// The result is a string literal on both paths: never null, not to be freed, and valid while the
// module stays loaded.
extern "C" ANNO_API const char* ANResultText(uint32_t code) {
  for (const CodeText& c : kCodeTexts)
    if (c.code == code) return c.text;
  return "unknown result code";
}

}  // namespace anno
