// A zip package (DOCX, ODT) opened from memory, its parts read by name with
// a bound on what they may unpack to: a small archive that unpacks to
// gigabytes (a zip bomb) is refused, not read.
#ifndef READERS_ZIP_PACKAGE_H
#define READERS_ZIP_PACKAGE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct zip;

namespace readers {

class ZipPackage {
 public:
  // Bounds on the unpacked bytes: of one part, and of all parts read.
  static constexpr uint64_t kPartLimit = 256u << 20;
  static constexpr uint64_t kTotalLimit = 512u << 20;

  // Opens `bytes` (kept by reference: they must outlive the package).
  // Throws LoadError ("not a zip archive: ...") when they are none.
  explicit ZipPackage(std::string_view bytes, uint64_t partLimit = kPartLimit,
                      uint64_t totalLimit = kTotalLimit);
  ~ZipPackage();
  ZipPackage(const ZipPackage&) = delete;
  ZipPackage& operator=(const ZipPackage&) = delete;

  bool has(std::string_view part) const;
  // The unpacked bytes of `part`. Throws LoadError naming the part when it
  // is missing, damaged (a CRC or inflate error), encrypted, or unpacks
  // beyond a bound.
  std::string read(std::string_view part);
  // The same, or an empty string when the package has no such part.
  std::string readIfPresent(std::string_view part);

 private:
  int64_t indexOf(std::string_view part) const;

  zip* archive_ = nullptr;
  uint64_t partLimit_, totalLimit_;
  uint64_t totalRead_ = 0;
};

}  // namespace readers

#endif  // READERS_ZIP_PACKAGE_H
