// The input of the office package fuzz targets. A zip archive is taken as
// it is; anything else is read as parts written out as text, each opened
// by a line "=== NAME" and holding the lines up to the next one, and
// packed into a zip here. The seeds are written that way, so they stay
// readable, and most mutations reach the XML instead of breaking the zip.
#ifndef ANNO_TESTS_FUZZ_PACKAGE_INPUT_H
#define ANNO_TESTS_FUZZ_PACKAGE_INPUT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/zip_writer.h"

namespace fuzz {

inline std::string packageOf(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.substr(0, 2) == "PK") return std::string(input);
  test_zip::ZipWriter zip;
  std::string name, content;
  bool open = false;
  size_t at = 0;
  while (at < input.size()) {
    size_t end = input.find('\n', at);
    if (end == std::string_view::npos) end = input.size();
    std::string_view line = input.substr(at, end - at);
    if (line.substr(0, 4) == "=== ") {
      if (open) zip.add(name, content);
      name = line.substr(4);
      content.clear();
      open = true;
    } else if (open) {
      content.append(line);
      content += '\n';
    }
    at = end + 1;
  }
  if (open) zip.add(name, content);
  return zip.finish();
}

}  // namespace fuzz

#endif  // ANNO_TESTS_FUZZ_PACKAGE_INPUT_H
