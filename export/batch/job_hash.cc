// 64-bit FNV-1a: h = offset basis; for each byte b: h = (h ^ b) * prime.
#include "job_hash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace annoexport {

void JobHash::bytes(const void* data, size_t size) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  uint64_t h = h_;
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  h_ = h;
}

void JobHash::add(const std::string& text) {
  uint64_t size = text.size();
  bytes(&size, sizeof size);
  bytes(text.data(), text.size());
}

bool JobHash::addFile(const std::string& path) {
  add(path);
  // Non-blocking, and only a regular file is read: the bytes of a FIFO
  // would be taken from the export.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info;
  bool ok = fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  char buffer[1 << 16];
  uint64_t total = 0;
  while (ok) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    bytes(buffer, static_cast<size_t>(n));
    total += static_cast<uint64_t>(n);
  }
  if (fd >= 0) close(fd);
  add(ok ? std::to_string(total) : std::string("unreadable"));
  return ok;
}

std::string JobHash::hex() const {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h_));
  return text;
}

}  // namespace annoexport
