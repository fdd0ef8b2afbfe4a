// String and WString: construction, widening (UTF-8 decoding), narrowing,
// hashing and equality.
#include "anno/nuk/string.h"

#include <cstring>

#include "anno/nuk/utf8_encoder.h"
#include "utf8_decode.h"

namespace nuk {

namespace {

// Builds, compares and hashes the 8-bit String and the 16-bit WString. Constructors first settle a
// length, by scanning for the terminator or checking the given range, and then pass it to assign.
// UTF-8 enters a WString through appendUTF8 and leaves it through toString, so a round trip
// replaces ill-formed input by U+FFFD.
template <class C>
int zeroTerminatedLength(const C* text) {
  if (!text) return 0;
  size_t n = 0;
  while (text[n]) ++n;
  // Lengths are kept as int, so a longer text is refused before the cast could change its value.
  if (n > 0x7fffffff) throw Exception(15, "String: text too long");
  return static_cast<int>(n);
}

// A raw pointer carries no length, so the caller must make sure that start + length stays within
// the text.
void checkRange(const void* text, int start, int length) {
  if (start < 0 || length < 0) throw Exception(15, "String: negative start or length");
  if (!text && length > 0) throw Exception(15, "String: null text with a non-zero length");
}

}  // namespace

// ---- String ----

String::String(const char* text) { assign(text, zeroTerminatedLength(text)); }

String::String(const char* text, int start, int length) {
  checkRange(text, start, length);
  // An empty range skips assign, so no offset is added to a pointer that may be null.
  if (length > 0) assign(text + start, length);
}

String::~String() {}

// FNV-1a over the bytes, read as unsigned so that the result does not depend on the signedness of
// char.
uint32_t String::hashCode() const {
  uint32_t h = 2166136261u;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(chars());
  for (int i = 0; i < length_; ++i) {
    h ^= s[i];
    h *= 16777619u;
  }
  return h;
}

bool String::operator==(const String& other) const {
  return length_ == other.length_ &&
         (length_ == 0 || std::memcmp(data_, other.data_, static_cast<size_t>(length_)) == 0);
}

bool String::equals(const Object& other) const {
  if (&other == this) return true;
  // An object of another class gives a null pointer here and compares unequal.
  const String* s = dynamic_cast<const String*>(&other);
  return s && *this == *s;
}

String String::toString() const { return *this; }

// ---- WString ----

WString::WString(const uint16_t* text) { assign(text, zeroTerminatedLength(text)); }

WString::WString(const uint16_t* text, int start, int length) {
  checkRange(text, start, length);
  if (length > 0) assign(text + start, length);
}

WString::WString(const String& text) { appendUTF8(text.chars(), text.length()); }

WString::WString(const char* text) {
  if (text) appendUTF8(text, zeroTerminatedLength(text));
}

WString::WString(const WString& other, int start, int length) : AbstractMutableString<uint16_t>() {
  // Subtracting avoids the int overflow that start + length could cause. Of 10 units, start 4 with
  // length 7 fails as 7 > 6, while start 10 with length 0 gives an empty string.
  if (start < 0 || length < 0 || start > other.length() || length > other.length() - start)
    throw Exception(137, "WString: requested range is out of range");
  if (length > 0) assign(other.chars() + start, length);
}

WString::~WString() {}

void WString::appendUTF8(const char* text, int length) {
  if (!text || length <= 0) return;
  // A UTF-8 text never needs more UTF-16 units than it has bytes.
  insureCapacity(length_ + length);
  int n = internal::decodeUTF8(reinterpret_cast<const unsigned char*>(text),
                               static_cast<size_t>(length), data_ + length_);
  // Grows by the units written, not the bytes read: a two-byte character adds one.
  length_ += n;
  data_[length_] = 0;
}

String WString::toString() const {
  String out;
  int n = UTF8Encoder::encodedLength(chars(), length_);
  if (n == 0) return out;
  out.insureCapacity(n);
  // Encode into a temporary block, then append (String has no raw writer).
  char* buffer = new char[static_cast<size_t>(n)];
  int written = UTF8Encoder::encode(buffer, n, chars(), length_);
  // append may throw, and the temporary block has no owner to free it.
  try {
    out.append(buffer, written);
  } catch (...) {
    delete[] buffer;
    throw;
  }
  delete[] buffer;
  return out;
}

// Mixes whole 16-bit units, so ASCII text hashes as in String, while other text generally does
// not.
uint32_t WString::hashCode() const {
  uint32_t h = 2166136261u;
  const uint16_t* s = chars();
  for (int i = 0; i < length_; ++i) {
    h ^= s[i];
    h *= 16777619u;
  }
  return h;
}

bool WString::operator==(const WString& other) const {
  return length_ == other.length_ &&
         (length_ == 0 ||
          std::memcmp(data_, other.data_, sizeof(uint16_t) * static_cast<size_t>(length_)) == 0);
}

bool WString::equals(const Object& other) const {
  if (&other == this) return true;
  const WString* s = dynamic_cast<const WString*>(&other);
  return s && *this == *s;
}

}  // namespace nuk
