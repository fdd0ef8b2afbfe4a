// Small text helpers of the export tool: UTF-16 to UTF-8 and escaping.
#ifndef ANNO_EXPORT_UTF_H
#define ANNO_EXPORT_UTF_H

#include <cstdint>
#include <string>

namespace annoexport {

// Zero-terminated UTF-16 (null gives "") to UTF-8; lone surrogates → U+FFFD.
std::string utf8(const uint16_t* text);
// `length` UTF-16 units to UTF-8, zero units included.
std::string utf8(const uint16_t* text, size_t length);
// Escapes &, <, >, " and ' for HTML text and attributes.
std::string htmlEscape(const std::string& text);

// How Utf8Writer writes a code point.
enum class Escape : uint8_t {
  None,
  Html,  // &, <, >, " and ' as references, as htmlEscape
  // Control characters as control pictures, so that a text cannot drive
  // the terminal it reaches: a C0 character c as U+2400 + c, DEL as
  // U+2421, a C1 character as U+241B followed by its 7-bit form (CSI
  // U+009B as U+241B '['). Tab, line feed, form feed and a carriage return
  // written just before a line feed stay: they only lay out the text.
  Controls,
};

// Code points to UTF-8 at the end of a string, escaped as it goes: one
// pass from the units to the output, ASCII gathered in a small buffer. A
// carriage return waits for what follows it; finish() (or the destructor)
// writes what waits.
class Utf8Writer {
 public:
  Utf8Writer(std::string& out, Escape escape) : out_(out), escape_(escape) {}
  ~Utf8Writer() { finish(); }
  Utf8Writer(const Utf8Writer&) = delete;
  Utf8Writer& operator=(const Utf8Writer&) = delete;

  void put(uint32_t cp) {
    if (cr_) settleReturn(cp == '\n');
    if (cp >= 0x20 && cp < 0x7F && (escape_ != Escape::Html || !special(cp))) {
      if (used_ == sizeof buffer_) flush();
      buffer_[used_++] = static_cast<char>(cp);
    } else {
      flush();
      cp >= 0x80 ? wide(cp) : escaped(cp);
    }
  }
  void finish() {
    if (cr_) settleReturn(false);
    flush();
  }

 private:
  static bool special(uint32_t cp) {
    return cp == '&' || cp == '<' || cp == '>' || cp == '"' || cp == '\'';
  }
  void flush() {
    out_.append(buffer_, used_);
    used_ = 0;
  }
  void wide(uint32_t cp);  // at or above U+0080
  void escaped(uint32_t cp);
  void settleReturn(bool beforeLineFeed);

  std::string& out_;
  Escape escape_;
  bool cr_ = false;  // a carriage return waits
  size_t used_ = 0;
  char buffer_[256];
};

// "#rrggbb" of a colour (red in the low byte, transparency in the top
// byte), or "#rrggbbaa" with the CSS alpha when it is not opaque.
std::string colorHex(uint32_t color);
// Escapes a string for the trace: \" \\ and control characters as \uXXXX.
std::string traceEscape(const std::string& text);
// A text for a terminal: C0 and C1 control characters (ESC, DEL included)
// as \xHH, backslash as \\, so that a text cannot drive the terminal.
std::string terminalEscape(const std::string& text);

}  // namespace annoexport

#endif  // ANNO_EXPORT_UTF_H
