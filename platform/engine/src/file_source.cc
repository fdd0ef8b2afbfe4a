// readSource: stdio reads with the errno text in every failure message.
#include "file_source.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "anno/engine.h"

namespace engine {

namespace {

uint32_t failure(const char* path, const char* doing, int error, std::string* message) {
  *message = std::string("cannot ") + doing + " '" + path + "': " + std::strerror(error);
  return error == ENOENT || error == ENOTDIR ? ENGINE_ENOTFOUND : ENGINE_EFAILED;
}

}  // namespace

uint32_t readSource(const char* path, std::string* bytes, std::string* error) {
  bool isStdin = std::strcmp(path, "-") == 0;
  std::FILE* file = isStdin ? stdin : std::fopen(path, "rb");
  if (file == nullptr) return failure(path, "open", errno, error);
  // A directory or a device is no document; a pipe is read like a file.
  struct stat info;
  if (!isStdin && fstat(fileno(file), &info) == 0 && !S_ISREG(info.st_mode) &&
      !S_ISFIFO(info.st_mode)) {
    std::fclose(file);
    if (S_ISDIR(info.st_mode)) return failure(path, "read", EISDIR, error);
    *error = std::string("cannot read '") + path + "': not a regular file (a device or a socket)";
    return ENGINE_EFAILED;
  }
  bytes->clear();
  errno = 0;
  char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes->append(chunk, n);
  }
  int readError = std::ferror(file) ? (errno != 0 ? errno : EIO) : 0;
  if (!isStdin) std::fclose(file);
  if (readError != 0) return failure(path, "read", readError, error);
  return ENGINE_OK;
}

}  // namespace engine
