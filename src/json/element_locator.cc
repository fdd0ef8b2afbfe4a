// The location scanner of the import's error messages.
#include "json/element_locator.h"

namespace anno {

namespace {

// Line and column counting over the bytes passed to step().
class Cursor {
 public:
  explicit Cursor(const char* text, size_t length) : text_(text), length_(length) {}
  // Moves past byte k.
  void step(size_t k) {
    const unsigned char c = static_cast<unsigned char>(text_[k]);
    if (c == '\n' || (c == '\r' && !(k + 1 < length_ && text_[k + 1] == '\n'))) {
      ++at_.line;
      at_.column = 1;
    } else if (c != '\r' && (c & 0xC0) != 0x80) {
      ++at_.column;  // continuation bytes belong to the character before
    }
  }
  TextLocation at() const { return at_; }

 private:
  const char* text_;
  size_t length_;
  TextLocation at_{1, 1};
};

}  // namespace

TextLocation locateOffset(const char* text, size_t length, size_t offset) {
  Cursor cursor(text, length);
  for (size_t k = 0; k < offset && k < length; ++k) cursor.step(k);
  return cursor.at();
}

TextLocation locateElement(const char* text, size_t length, uint32_t index) {
  return locateElements(text, length, {index}).front();
}

std::vector<TextLocation> locateElements(const char* text, size_t length,
                                         const std::vector<uint32_t>& indices) {
  std::vector<TextLocation> out(indices.size());
  size_t want = 0;  // the next entry of `indices` to find
  Cursor cursor(text, length);
  size_t openObjects = 0;
  uint32_t seen = 0;
  bool inString = false, escaped = false;
  for (size_t k = 0; k < length && want < indices.size(); ++k) {
    const char c = text[k];
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{') {
      if (openObjects == 0) {
        while (want < indices.size() && indices[want] == seen) out[want++] = cursor.at();
        ++seen;
      }
      ++openObjects;
    } else if (c == '}' && openObjects > 0) {
      --openObjects;
    }
    cursor.step(k);
  }
  return out;
}

}  // namespace anno
