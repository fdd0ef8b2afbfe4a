// Text classes of the core object library.
//
// AbstractString<C> holds a counted, zero-terminated run of code units of
// type C; AbstractMutableString<C> adds the editing operations. String holds
// 8-bit text (UTF-8 where it matters), WString UTF-16 code units as uint16_t.
// Lengths are counts of code units; texts given with an explicit length may
// contain NUL units, which are kept. chars() is never null and always
// zero-terminated (a terminator follows the last unit).
#ifndef NUK_STRING_H_
#define NUK_STRING_H_

#include <cstdint>
#include <cstring>

#include "anno/nuk/config.h"
#include "anno/nuk/exception.h"
#include "anno/nuk/object.h"

namespace nuk {

template <class C>
class NUK_API AbstractString : public Object {
 public:
  AbstractString() = default;
  AbstractString(const AbstractString& other) : Object(other) {
    assign(other.chars(), other.length());
  }
  AbstractString& operator=(const AbstractString& other) {
    if (this != &other) {
      if (other.length_ > capacity_) {
        AbstractString tmp(other);
        swapStorage(tmp);
      } else {
        assign(other.chars(), other.length());
      }
    }
    return *this;
  }
  ~AbstractString() override { delete[] data_; }

  // Number of code units.
  int length() const { return length_; }
  bool isEmpty() const { return length_ == 0; }
  // The units, zero-terminated; never null.
  const C* chars() const { return data_ ? data_ : emptyText(); }
  // The unit at `index`; throws Exception 137 outside 0 .. length()-1.
  C charAt(int index) const {
    if (index < 0 || index >= length_)
      throw Exception(137, "String.charAt(): requested index is out of range");
    return data_[index];
  }

  // Position of the first occurrence of the zero-terminated `text` at or
  // after `from` (a negative `from` counts as 0), or -1 when absent. An
  // empty `text` is found at `from` when from <= length(). A null `text`
  // is never found.
  int indexOf(const C* text, int from) const {
    if (!text) return -1;
    int n = 0;
    while (text[n]) ++n;
    return indexOf(text, n, from);
  }
  // As above with an explicit length of `text` (may contain NUL units).
  int indexOf(const C* text, int textLength, int from) const {
    if (!text || textLength < 0) return -1;
    if (from < 0) from = 0;
    if (from > length_ || textLength > length_ - from) return -1;
    const C* s = chars();
    for (int i = from; i + textLength <= length_; ++i) {
      int k = 0;
      while (k < textLength && s[i + k] == text[k]) ++k;
      if (k == textLength) return i;
    }
    return -1;
  }
  // Position of the first unit `ch` at or after `from`, or -1.
  int indexOf(C ch, int from) const {
    if (from < 0) from = 0;
    const C* s = chars();
    for (int i = from; i < length_; ++i)
      if (s[i] == ch) return i;
    return -1;
  }

 protected:
  // Replace the content by `length` units of `text` (which may point into
  // this string's own storage).
  void assign(const C* text, int length) {
    if (length <= 0 || !text) {
      length_ = 0;
      if (data_) data_[0] = 0;
      return;
    }
    if (length > capacity_) {
      C* fresh = new C[static_cast<size_t>(length) + 1];
      std::memcpy(fresh, text, sizeof(C) * static_cast<size_t>(length));
      delete[] data_;
      data_ = fresh;
      capacity_ = length;
    } else {
      std::memmove(data_, text, sizeof(C) * static_cast<size_t>(length));
    }
    length_ = length;
    data_[length_] = 0;
  }
  // Make room for at least `n` units (plus the terminator), keeping content.
  void reserveUnits(int n) {
    if (n <= capacity_) return;
    int cap = capacity_ < 8 ? 8 : capacity_;
    while (cap < n) cap = cap > (0x7fffffff / 2) ? n : cap * 2;
    C* fresh = new C[static_cast<size_t>(cap) + 1];
    if (length_) std::memcpy(fresh, data_, sizeof(C) * static_cast<size_t>(length_));
    fresh[length_] = 0;
    delete[] data_;
    data_ = fresh;
    capacity_ = cap;
  }
  void swapStorage(AbstractString& other) {
    C* d = data_;
    data_ = other.data_;
    other.data_ = d;
    int l = length_;
    length_ = other.length_;
    other.length_ = l;
    int c = capacity_;
    capacity_ = other.capacity_;
    other.capacity_ = c;
  }
  static const C* emptyText() {
    static const C empty[1] = {0};
    return empty;
  }

  C* data_ = nullptr;  // null or capacity_ + 1 units
  int length_ = 0;     // units in use
  int capacity_ = 0;   // units that fit before the terminator
};

template <class C>
class NUK_API AbstractMutableString : public AbstractString<C> {
 public:
  AbstractMutableString() = default;
  AbstractMutableString(const AbstractMutableString&) = default;
  AbstractMutableString& operator=(const AbstractMutableString&) = default;
  ~AbstractMutableString() override {}

  // Removes tab, line feed, carriage return and space (exactly these four)
  // at both ends, in place.
  void trim() {
    C* s = this->data_;
    int end = this->length_;
    int start = 0;
    while (start < end && isBlank(s[start])) ++start;
    while (end > start && isBlank(s[end - 1])) --end;
    if (start == 0 && end == this->length_) return;
    this->assign(s + start, end - start);
  }
  // Appends `length` units of `text`; a negative length means "up to the
  // terminator". A null text appends nothing.
  void append(const C* text, int length) {
    if (!text) return;
    if (length < 0) {
      length = 0;
      while (text[length]) ++length;
    }
    if (length == 0) return;
    if (length > 0x7fffffff - this->length_) throw Exception(13, "String.append(): text too long");
    // `text` may point into our own storage: keep its offset across growth.
    const C* base = this->data_;
    bool inside = base && text >= base && text < base + this->capacity_ + 1;
    ptrdiff_t offset = inside ? text - base : 0;
    this->reserveUnits(this->length_ + length);
    if (inside) text = this->data_ + offset;
    std::memmove(this->data_ + this->length_, text, sizeof(C) * static_cast<size_t>(length));
    this->length_ += length;
    this->data_[this->length_] = 0;
  }
  // Appends one unit.
  void append(C unit) { append(&unit, 1); }
  // Makes sure that at least `n` units fit without reallocation.
  void insureCapacity(int n) { this->reserveUnits(n); }
  // Number of units that fit without reallocation.
  int capacity() const { return this->capacity_; }
  // Cuts the text to its first `n` units (no effect when n >= length()).
  void truncate(int n) {
    if (n < 0) n = 0;
    if (n < this->length_) {
      this->length_ = n;
      this->data_[n] = 0;
    }
  }

 private:
  static bool isBlank(C c) { return c == 0x09 || c == 0x0A || c == 0x0D || c == 0x20; }
};

// 8-bit text (UTF-8 where an encoding matters).
class NUK_API String : public AbstractMutableString<char> {
 public:
  String() = default;
  // From a zero-terminated text; null gives the empty string.
  String(const char* text);  // NOLINT(runtime/explicit): texts convert freely
  // `length` bytes of `text` starting at `start` (NUL bytes kept). Throws
  // Exception 15 for a negative start or length, or a null text with a
  // non-zero length.
  String(const char* text, int start, int length);
  String(const String& other) = default;
  String& operator=(const String& other) = default;
  ~String() override;

  void append(const char* text, int length) { AbstractMutableString<char>::append(text, length); }
  void append(char c) { AbstractMutableString<char>::append(c); }
  void append(const String& other) { append(other.chars(), other.length()); }

  // FNV-1a (32-bit) over the bytes; stable across runs and builds.
  uint32_t hashCode() const override;
  // True when `other` is a String with the same bytes.
  bool equals(const Object& other) const override;
  // A copy of this string.
  String toString() const override;

  bool operator==(const String& other) const;
  bool operator!=(const String& other) const { return !(*this == other); }
};

// UTF-16 text: code units as uint16_t.
class NUK_API WString : public AbstractMutableString<uint16_t> {
 public:
  WString() = default;
  // From zero-terminated UTF-16; null gives the empty string.
  WString(const uint16_t* text);  // NOLINT(runtime/explicit)
  // `length` units of `text` from `start` (NUL units kept). Throws
  // Exception 15 for a negative start or length, or a null text with a
  // non-zero length.
  WString(const uint16_t* text, int start, int length);
  // Widening: decodes UTF-8; each malformed sequence becomes U+FFFD.
  explicit WString(const String& text);
  // Widening of a zero-terminated UTF-8 text (null = empty), as above.
  explicit WString(const char* text);
  WString(const WString& other) = default;
  // `length` units of `other` from `start`; throws Exception 137 when the
  // range is not inside `other`.
  WString(const WString& other, int start, int length);
  WString& operator=(const WString& other) = default;
  ~WString() override;

  void append(const uint16_t* text, int length) {
    AbstractMutableString<uint16_t>::append(text, length);
  }
  void append(uint16_t unit) { AbstractMutableString<uint16_t>::append(unit); }
  void append(const WString& other) { append(other.chars(), other.length()); }

  // Decodes `length` bytes of UTF-8 (malformed sequences -> U+FFFD each,
  // following the W3C/WHATWG "maximal subpart" practice) and appends them.
  void appendUTF8(const char* text, int length);

  // Narrow conversion: encodes UTF-8 as UTF8Encoder does (lone surrogates
  // become U+FFFD).
  String toString() const override;
  // 32-bit FNV-1a over the UTF-16 units: h = 2166136261; for each unit u:
  // h ^= u; h *= 16777619. STABLE: the iteration order of the module's
  // text-keyed tables depends on it; do not change it.
  uint32_t hashCode() const override;
  // True when `other` is a WString with the same units.
  bool equals(const Object& other) const override;

  bool operator==(const WString& other) const;
  bool operator!=(const WString& other) const { return !(*this == other); }
};

}  // namespace nuk

#endif  // NUK_STRING_H_
