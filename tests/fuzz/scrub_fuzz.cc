// anno-export's scrubber on any input: the redacted stretches, then the
// free text, parted by 0x01 bytes (the last part is the text). Whatever
// the bytes, the scrubbed text holds no bidi control and no control
// character, and no stretch of two or more ASCII letters and digits is
// left in it as written.
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "scrub.h"

namespace {

bool plainWord(const std::string& s) {
  if (s.size() < 2) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0x01)
      parts.emplace_back();
    else
      parts.back() += static_cast<char>(data[i]);
  }
  const std::string text = parts.back();
  parts.pop_back();
  annoexport::Scrubber scrubber;
  for (const std::string& stretch : parts) scrubber.add(stretch);
  scrubber.build();
  const std::string out = scrubber.scrub(text);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(out.data());
  int32_t length = static_cast<int32_t>(out.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(p, i, length, c);
    if (c < 0) fuzz::finding("the scrubbed text is not UTF-8");
    if (u_charType(c) == U_CONTROL_CHAR || u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL))
      fuzz::finding("a control character in the scrubbed text");
  }
  for (const std::string& stretch : parts)
    if (plainWord(stretch) && out.find(stretch) != std::string::npos)
      fuzz::finding("a stretch is left in the scrubbed text");
  return 0;
}
