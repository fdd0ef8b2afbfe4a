// The JSON event reader and its callback interface.
//
// JSONReader validates a whole JSON text (UTF-8) and then reports every
// object, array and value to an NKJSON handler in document order. Object
// members carry their name as key (zero-terminated UTF-8); array elements
// have a null key.
#ifndef NUK_JSON_H_
#define NUK_JSON_H_

#include "anno/nuk/config.h"
#include "anno/nuk/input_stream.h"
#include "anno/nuk/object.h"
#include "anno/nuk/string.h"

namespace nuk {

// Callback interface. The slot order of the virtual operations is fixed:
// handlers built against it rely on it. The destructor slots follow slot 24.
//
// What JSONReader raises:
//   object            start_object(key, false) ... end_object()
//   array             start_array(key, false) ... end_array()
//   integer in int64  object_value(key, long long) / array_value(long long)
//   other numbers     object_value(key, double) / array_value(double)
//                     (uint64 values above INT64_MAX included)
//   true, false       object_value(key, bool) / array_value(bool)
//   null              object_value(key) / array_value()
//   ASCII-only string object_value(key, const char*, length) /
//                     array_value(const char*, length): the bytes and their
//                     count; may contain NUL bytes (from \u0000)
//   other string      object_value(key, const unsigned short*, length) /
//                     array_value(const unsigned short*, length): UTF-16
// The text pointers are valid only during the call. A scalar at the top
// level is reported like an array element (array_value, no key). Member
// names are zero-terminated, so a name holding \u0000 is cut there.
class NUK_API NKJSON {
 public:
  /* 1 */ virtual NKJSON* create_substream() = 0;
  /* 2 */ virtual void release_substream(NKJSON& substream) = 0;
  /* 3 */ virtual void start_object(const char* key, bool flag) = 0;
  /* 4 */ virtual void object_value(const char* key, const char* text, int length) = 0;
  /* 5 */ virtual void object_value(const char* key, const unsigned short* text, int length) = 0;
  /* 6 */ virtual void object_value(const char* key, const WString& value) = 0;
  /* 7 */ virtual void object_value(const char* key, int value) = 0;
  /* 8 */ virtual void object_value(const char* key, long long value) = 0;
  /* 9 */ virtual void object_value(const char* key, double value) = 0;
  /* 10 */ virtual void object_value(const char* key, bool value) = 0;
  /* 11 */ virtual void object_value(const char* key, const AbstractObject& value) = 0;
  /* 12 */ virtual void object_value(const char* key) = 0;  // null
  /* 13 */ virtual void end_object() = 0;
  /* 14 */ virtual void start_array(const char* key, bool flag) = 0;
  /* 15 */ virtual void array_value(const char* text, int length) = 0;
  /* 16 */ virtual void array_value(const unsigned short* text, int length) = 0;
  /* 17 */ virtual void array_value(const WString& value) = 0;
  /* 18 */ virtual void array_value(int value) = 0;
  /* 19 */ virtual void array_value(long long value) = 0;
  /* 20 */ virtual void array_value(double value) = 0;
  /* 21 */ virtual void array_value(bool value) = 0;
  /* 22 */ virtual void array_value(const AbstractObject& value) = 0;
  /* 23 */ virtual void array_value() = 0;  // null
  /* 24 */ virtual void end_array() = 0;
  virtual ~NKJSON();
};

// Reads a JSON text from a DataBufferInputStream.
//
// The text must be one JSON value (RFC 8259) in UTF-8; trailing NUL bytes
// at the very end are ignored (so a zero-terminated text may be passed with
// its terminator; see setIgnoreTrailingNul). Nesting deeper than kMaxDepth
// is refused. The whole text is validated before the first event is
// raised, so a malformed text raises no events at all. The reader does not
// call create_substream/release_substream: every event goes to the handler
// given to parse().
class NUK_API JSONReader {
 public:
  // Deepest nesting of arrays and objects accepted.
  static const int kMaxDepth = 1024;

  JSONReader() : stream_(nullptr), ignoreTrailingNul_(true) {}
  virtual ~JSONReader();

  // The stream to read (not owned; must stay valid during parse()).
  void setInputStream(DataBufferInputStream* stream) { stream_ = stream; }

  // Whether NUL bytes at the very end of the text are ignored (default
  // true: callers pass a zero-terminated text with its terminator). With
  // false every byte of the stream belongs to the text, so "123" followed
  // by a NUL byte is malformed, as RFC 8259 has it.
  void setIgnoreTrailingNul(bool ignore) { ignoreTrailingNul_ = ignore; }

  // Parses the stream's text and raises the events on `handler`; returns 0.
  // Throws nuk::Exception code 15 for malformed text (message
  // "line L, column C: <what is wrong>", both 1-based, the column counted in
  // characters, a tab as one)
  // or when no stream is set, and code 13 when memory runs out. Exceptions
  // thrown by the handler pass through unchanged.
  int parse(NKJSON& handler);

  // Checks `length` bytes of `text` as parse() checks its stream's text,
  // raising no events: returns for a well-formed text, throws what parse()
  // would throw for a malformed one. Trailing NUL bytes count as text.
  static void check(const unsigned char* text, size_t length);

 private:
  DataBufferInputStream* stream_;
  bool ignoreTrailingNul_;
};

}  // namespace nuk

#endif  // NUK_JSON_H_
