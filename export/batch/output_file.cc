// Planning and writing an output.
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "temporary_output.h"

namespace annoexport {
namespace {

// Decides how an output path is to be written and then writes it that way. plan() comes first: it
// examines the path, turns down an output that is also an input, and leaves its choice in way_,
// target_, keepMode_ and mode_. write() acts on that choice, either directly or through replace()
// and inPlace(). A caller that makes its output piecemeal takes begin() instead and fills the
// temporary file itself.
bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The file `path` names ("-": standard input, or `fd` for standard output).
bool identify(const std::string& path, int fd, struct stat& info) {
  return path == "-" ? fstat(fd, &info) == 0 : stat(path.c_str(), &info) == 0;
}

}  // namespace

bool OutputFile::plan(const std::string& path, const std::vector<std::string>& inputs,
                      std::string& error) {
  path_ = target_ = path;
  struct stat info, out;
  bool exists = identify(path, STDOUT_FILENO, info);
  // ENOENT is no error here, since the output may still have to be created; it also covers a
  // symbolic link whose target is missing.
  if (!exists && path != "-" && errno != ENOENT) {
    error = cannotWrite(path, errno);
    return false;
  }
  // Only a regular file can be read back: a terminal or a device may well
  // be both an input and the output.
  if (exists && S_ISREG(info.st_mode)) {
    for (const std::string& input : inputs) {
      struct stat in;
      // An input that cannot be examined is passed over here and does not stop the plan.
      if (identify(input, STDIN_FILENO, in) && sameFile(in, info)) {
        error = (path == "-" ? std::string("standard output") : path) +
                ": is the same file as the input " +
                (input == "-" ? std::string("(standard input)") : input) +
                "; writing it would overwrite the input, so nothing is read or written";
        return false;
      }
    }
  }
  // This catches a path such as /dev/stdout, and has to come before Replace is chosen: a rename
  // would leave standard output attached to the old file.
  if (path == "-" || (exists && fstat(STDOUT_FILENO, &out) == 0 && sameFile(out, info))) {
    way_ = Way::Standard;
    return true;
  }
  if (exists && S_ISDIR(info.st_mode)) {
    error = cannotWrite(path, EISDIR);
    return false;
  }
  struct stat link;
  bool linked = lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
  if (!exists) {
    // stat() follows links and lstat() does not, so a link that exists while its target doesn't is
    // dangling. Opening it with O_CREAT creates the target, whereas a rename would replace the
    // link itself.
    way_ = linked ? Way::InPlace : Way::Replace;
    return true;
  }
  if (!S_ISREG(info.st_mode)) {
    way_ = Way::InPlace;
    return true;
  }
  way_ = Way::Replace;
  keepMode_ = true;
  // Drops the file type bits and keeps the permission, set-id and sticky bits: 0100644 becomes
  // 0644.
  mode_ = info.st_mode & 07777;
  if (linked) {
    // The link stays; the file it names is replaced.
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) {
      error = cannotWrite(path, errno);
      return false;
    }
    target_ = real;
    std::free(real);
  }
  return true;
}

bool OutputFile::write(std::string_view data, std::string& error) const {
  switch (way_) {
    case Way::Standard:
      std::cout.write(data.data(), static_cast<std::streamsize>(data.size()));
      // Flushed before the stream is tested, so that a failure on buffered bytes is seen too.
      std::cout.flush();
      if (!std::cout) error = "standard output: cannot write the output";
      return static_cast<bool>(std::cout);
    case Way::Replace:
      return replace(data, error);
    case Way::InPlace:
      return inPlace(data, error);
  }
  return false;
}

bool OutputFile::begin(TemporaryOutput& temporary, std::string& error) const {
  return temporary.open(path_, target_, keepMode_, mode_, error);
}

bool OutputFile::replace(std::string_view data, std::string& error) const {
  TemporaryOutput temporary;
  if (!begin(temporary, error)) return false;
  // The count returned needs no test: a failed write stays in the temporary's failure_, and keep()
  // then reports it instead of renaming.
  temporary.sputn(data.data(), static_cast<std::streamsize>(data.size()));
  return temporary.keep(error);
}

bool OutputFile::inPlace(std::string_view data, std::string& error) const {
  int fd = open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = cannotWrite(path_, errno);
    return false;
  }
  int failure = writeAll(fd, data);
  // The descriptor is closed whatever happened, but an error from close() counts only when the
  // writing succeeded, so the first cause is the one reported.
  if (close(fd) != 0 && failure == 0) failure = errno;
  if (failure != 0) error = cannotWrite(path_, failure);
  return failure == 0;
}

}  // namespace annoexport
