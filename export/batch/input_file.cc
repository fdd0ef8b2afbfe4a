// Reading annotation files: the kind of file is decided before it is
// opened and checked again on the open descriptor.
#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <iterator>
#include <system_error>

namespace annoexport {
namespace {

std::string reason(int error) { return std::generic_category().message(error); }

// Empty when a file of this kind may be read; why not otherwise. A
// character device is decided only once it is open (`fd` >= 0), since
// only a terminal is read.
std::string refusal(const struct stat& info, Origin origin, int fd) {
  if (S_ISREG(info.st_mode)) return "";
  if (S_ISDIR(info.st_mode)) return "is a directory, not an annotation file";
  if (origin == Origin::Companion)
    return std::string(S_ISFIFO(info.st_mode) ? "is a FIFO" : "is not a regular file") +
           "; a companion annotation file is read only when it is a regular file (name it on "
           "the command line to read it anyway)";
  if (S_ISFIFO(info.st_mode)) return "";
  if (S_ISCHR(info.st_mode) && (fd < 0 || isatty(fd))) return "";
  return "is a device or a socket, not an annotation file";
}

}  // namespace

bool pathExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

bool readAnnotationFile(const std::string& path, Origin origin, std::string& text,
                        std::string& error) {
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
    return true;
  }
  auto refuse = [&](const std::string& why) {
    error = path + ": " + why;
    return false;
  };
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    int failure = errno;
    struct stat link;
    if (failure == ENOENT && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
      return refuse("is a symbolic link to a file that does not exist");
    return refuse("cannot open the file: " + reason(failure));
  }
  if (std::string why = refusal(info, origin, -1); !why.empty()) return refuse(why);
  // A FIFO the user named waits for its writer; anything else opens at
  // once, so a FIFO put in the file's place meanwhile cannot hang the run.
  int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY;
  if (!S_ISFIFO(info.st_mode)) flags |= O_NONBLOCK;
  int fd = open(path.c_str(), flags);
  if (fd < 0) return refuse("cannot open the file: " + reason(errno));
  std::string why;
  if (fstat(fd, &info) != 0)
    why = "cannot open the file: " + reason(errno);
  else
    why = refusal(info, origin, fd);
  if (why.empty() && (flags & O_NONBLOCK) != 0)
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  text.clear();
  char buffer[65536];
  while (why.empty()) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0)
      text.append(buffer, static_cast<size_t>(n));
    else if (n == 0)
      break;
    else if (errno != EINTR)
      why = "cannot read the file: " + reason(errno);
  }
  close(fd);
  return why.empty() || refuse(why);
}

}  // namespace annoexport
