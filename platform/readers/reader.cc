// What every reader may use.
#include "reader.h"

#include <cctype>

namespace readers {

bool startsWithNoCase(std::string_view text, std::string_view lower) {
  if (text.size() < lower.size()) return false;
  for (size_t i = 0; i < lower.size(); ++i) {
    // The cast matters: tolower is undefined for a negative char. `lower` is not folded, so a
    // capital in it never matches.
    if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i]) return false;
  }
  return true;
}

bool hasExtension(std::string_view fileName, std::initializer_list<std::string_view> extensions) {
  for (std::string_view extension : extensions) {
    // The size check keeps the subtraction from wrapping. "NOTES.MD" with ".md" compares from
    // position 5.
    if (fileName.size() >= extension.size() &&
        equalsNoCase(fileName.substr(fileName.size() - extension.size()), extension)) {
      return true;
    }
  }
  return false;
}

}  // namespace readers
