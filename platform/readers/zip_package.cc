// ZipPackage over libzip: the archive is read from memory, every part is
// unpacked in chunks, so the bounds hold whatever sizes the archive claims.
#include "zip_package.h"

#include <zip.h>

#include <algorithm>

#include "anno/engine_builder.h"

namespace readers {

using engine::LoadError;

namespace {

// Opens a zip archive held in memory and unpacks its parts by name under two byte limits. The
// constructor either leaves an open archive_ or throws, so the other methods use it without a
// check. read adds what it unpacks to totalRead_, which lasts as long as the package: reading the
// same part twice counts twice.
std::string mebibytes(uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

ZipPackage::ZipPackage(std::string_view bytes, uint64_t partLimit, uint64_t totalLimit)
    : partLimit_(partLimit), totalLimit_(totalLimit) {
  if (bytes.empty()) throw LoadError("not a zip archive: the file is empty");
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source != nullptr) {
    archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    // libzip takes over the source only when the open succeeds; after a failure it is still ours
    // to free.
    if (archive_ == nullptr) zip_source_free(source);
  }
  if (archive_ == nullptr) {
    const int code = zip_error_code_zip(&error);
    // Copied before zip_error_fini, which may free the text.
    std::string what = zip_error_strerror(&error);
    zip_error_fini(&error);
    if (code == ZIP_ER_NOZIP) throw LoadError("not a zip archive");
    throw LoadError("a damaged zip archive: " + what);
  }
  zip_error_fini(&error);
}

ZipPackage::~ZipPackage() { zip_discard(archive_); }

int64_t ZipPackage::indexOf(std::string_view part) const {
  return zip_name_locate(archive_, std::string(part).c_str(), 0);
}

bool ZipPackage::has(std::string_view part) const { return indexOf(part) >= 0; }

std::string ZipPackage::readIfPresent(std::string_view part) {
  return has(part) ? read(part) : std::string();
}

std::string ZipPackage::read(std::string_view part) {
  const std::string name(part);
  int64_t index = indexOf(part);
  if (index < 0) throw LoadError(name + ": missing from the package");
  zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
  if (file == nullptr) {
    throw LoadError(name + ": cannot be unpacked: " + zip_strerror(archive_));
  }
  // Read in place, into room for the size the archive states (within the
  // bound); the bound holds whatever the stated size, as reading goes on
  // past it only to find the true end.
  zip_stat_t stat;
  uint64_t stated = zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
                            (stat.valid & ZIP_STAT_SIZE) != 0
                        ? stat.size
                        : 0;
  std::string bytes;
  // The extra byte lets the end be seen without growing: for a stated 1000 bytes the buffer has
  // 1001, and once 1000 are in, the next read asks for one and gets 0. At the limit it is the byte
  // that proves the part too long.
  bytes.resize(std::min(stated, partLimit_) + 1);
  size_t used = 0;
  for (;;) {
    // This always makes room: more than partLimit_ bytes would have thrown below, so a full buffer
    // is still smaller than the cap of partLimit_ + 1.
    if (used == bytes.size()) bytes.resize(std::min<uint64_t>(bytes.size() * 2, partLimit_ + 1));
    zip_int64_t n = zip_fread(file, bytes.data() + used, bytes.size() - used);
    if (n < 0) {
      std::string what = zip_error_strerror(zip_file_get_error(file));
      zip_fclose(file);
      throw LoadError(name + ": damaged: " + what);
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
    totalRead_ += static_cast<uint64_t>(n);
    if (used > partLimit_ || totalRead_ > totalLimit_) {
      zip_fclose(file);
      const bool part = used > partLimit_;
      throw LoadError(name + ": unpacks to more than " +
                      mebibytes(part ? partLimit_ : totalLimit_) +
                      (part ? " (the limit of one part)" : " (the limit of a whole package)") +
                      "; refused as a possible zip bomb");
    }
  }
  bytes.resize(used);
  zip_fclose(file);
  return bytes;
}

}  // namespace readers
