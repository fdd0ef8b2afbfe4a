// Text helpers of the export tool.
#include "utf.h"

#include <cstdio>

#include "anno/nuk/utf8_encoder.h"

namespace annoexport {

std::string utf8(const uint16_t* t, size_t length) { return nuk::UTF8Encoder::toUTF8(t, length); }

// A null pointer leaves the length at 0, so the other overload is then asked for no units.
std::string utf8(const uint16_t* t) {
  size_t length = 0;
  if (t != nullptr)
    while (t[length] != 0) ++length;
  return utf8(t, length);
}

// Works in one pass over the source, so the ampersands of the entities it writes are not escaped
// again.
std::string htmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The top byte counts transparency, so CSS alpha is 255 minus it: 0x800000FF has transparency 128
// and red 255 and gives "#ff00007f".
std::string colorHex(uint32_t c) {
  char b[16];
  uint32_t transparency = c >> 24;
  if (transparency == 0)
    std::snprintf(b, sizeof b, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  else
    std::snprintf(b, sizeof b, "#%02x%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF,
                  255 - transparency);
  return b;
}

std::string traceEscape(const std::string& text) {
  std::string out;
  // Bytes are taken unsigned so that those from 0x80 up do not compare as below 0x20; UTF-8
  // sequences pass through whole.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string terminalEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    unsigned code = c;
    size_t bytes = 1;
    // C1 controls are U+0080..U+009F, two bytes C2 80..C2 9F in UTF-8.
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      code = static_cast<unsigned char>(text[i + 1]);
      bytes = 2;
    }
    // A two-byte control has a code of 0x80 to 0x9F, which the first two tests miss, hence the
    // test on `bytes`: C2 9B becomes \x9b.
    if (code < 0x20 || code == 0x7F || bytes == 2) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", code);
      out += buf;
      // Steps over the second byte of a C1 control, which would otherwise be written raw.
      i += bytes - 1;
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace annoexport
