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
