// Writing an output into its temporary file.
#include "temporary_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace annoexport {

// Collects an output in a buffer and a temporary file, and puts it at its target only at the end.
// open() must succeed first; then bytes arrive through the stream buffer calls, and drain() passes
// what is pending to the descriptor. The first write error stays in failure_, after which nothing
// more is written. keep() renames the file into place, and remove() clears up whatever was not
// kept.
std::string cannotWrite(const std::string& path, int error) {
  return path + ": cannot write the file: " + std::generic_category().message(error);
}

int writeAll(int fd, std::string_view data) {
  for (size_t done = 0; done < data.size();) {
    // A write may take only part: of 10 bytes, 4 may go first and the other 6 on the next turn. An
    // interrupted write moves nothing and is tried again.
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno != EINTR) return errno;
    if (n > 0) done += static_cast<size_t>(n);
  }
  return 0;
}

TemporaryOutput::~TemporaryOutput() { remove(); }

bool TemporaryOutput::open(const std::string& path, const std::string& target, bool keepMode,
                           mode_t mode, std::string& error) {
  // Shared by all objects in the process, so that threads writing at once get different names.
  static std::atomic<unsigned> serial{0};
  path_ = path;
  target_ = target;
  // The file goes in the target's own directory, as rename() cannot cross file systems. With
  // process 42 and serial 0, "a/b/report.html" gives "a/b/.report.html.42-0.tmp".
  size_t slash = target.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
    temp_ = dir + "." + target.substr(dir.size()) + "." + std::to_string(getpid()) + "-" +
            std::to_string(serial++) + ".tmp";
    // O_EXCL refuses a name already in use, and the loop then tries the next serial. Read access
    // is needed by readBack().
    fd_ = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, keepMode ? 0600 : 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    error = cannotWrite(path_, errno);
    // The name may belong to a file this object did not create, so it is forgotten lest remove()
    // unlink it.
    temp_.clear();
    return false;
  }
  if (keepMode && fchmod(fd_, mode) != 0) {
    error = cannotWrite(path_, errno);
    remove();
    return false;
  }
  setp(pending_, pending_ + sizeof pending_);
  return true;
}

bool TemporaryOutput::drain() {
  if (failure_ == 0)
    failure_ = writeAll(fd_, std::string_view(pbase(), static_cast<size_t>(pptr() - pbase())));
  // The buffer is emptied even after a failure, so later output has room and is simply dropped.
  setp(pending_, pending_ + sizeof pending_);
  return failure_ == 0;
}

void TemporaryOutput::remove() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
}

bool TemporaryOutput::keep(std::string& error) {
  int failure = drain() ? 0 : failure_;
  // Closed before the rename, so an error that shows only at close still keeps the target
  // untouched.
  if (close(fd_) != 0 && failure == 0) failure = errno;
  fd_ = -1;
  if (failure == 0 && std::rename(temp_.c_str(), target_.c_str()) != 0) failure = errno;
  if (failure == 0) temp_.clear();  // it is the target now
  remove();
  if (failure != 0) error = cannotWrite(path_, failure);
  return failure == 0;
}

std::string TemporaryOutput::failure() const { return cannotWrite(path_, failure_); }

bool TemporaryOutput::readBack(std::string& bytes, std::string& error) {
  struct stat info;
  if (!drain() || fstat(fd_, &info) != 0) {
    error = "cannot read back " + path_ +
            " to check it: " + std::generic_category().message(failure_ != 0 ? failure_ : errno);
    return false;
  }
  bytes.resize(static_cast<size_t>(info.st_size));
  for (size_t done = 0; done < bytes.size();) {
    // pread() leaves the file offset alone, so writing can go on at the end afterwards.
    ssize_t n = pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    // End of file before the size fstat() gave means the file shrank; errno says nothing then,
    // hence EIO.
    if (n == 0 || (n < 0 && errno != EINTR)) {
      error = "cannot read back " + path_ +
              " to check it: " + std::generic_category().message(n == 0 ? EIO : errno);
      return false;
    }
    if (n > 0) done += static_cast<size_t>(n);
  }
  return true;
}

TemporaryOutput::int_type TemporaryOutput::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize TemporaryOutput::xsputn(const char* s, std::streamsize n) {
  if (n > epptr() - pptr()) {
    // Pending bytes go out first to keep the order. With 60000 pending, 10000 more exceed the 5536
    // free, so the buffer is drained and they are copied; 70000 would bypass it.
    if (!drain()) return 0;
    if (n >= epptr() - pptr()) {
      failure_ = writeAll(fd_, std::string_view(s, static_cast<size_t>(n)));
      return failure_ == 0 ? n : 0;
    }
  }
  std::memcpy(pptr(), s, static_cast<size_t>(n));
  pbump(static_cast<int>(n));
  return n;
}

int TemporaryOutput::sync() { return drain() ? 0 : -1; }

}  // namespace annoexport
