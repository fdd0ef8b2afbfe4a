// A temporary file next to an output's target, written as the output is
// made and renamed into place only when it is kept: the target never
// holds a partial output, and a temporary file not kept (a failed check,
// a write that failed, running out of memory) is removed.
#ifndef ANNO_EXPORT_TEMPORARY_OUTPUT_H
#define ANNO_EXPORT_TEMPORARY_OUTPUT_H

#include <sys/types.h>

#include <string>
#include <string_view>

#include "document_session.h"

namespace annoexport {

// "PATH: cannot write the file: REASON" for the errno `error`.
std::string cannotWrite(const std::string& path, int error);
// Writes `data` whole to `fd`: 0, or the errno of the write that failed.
int writeAll(int fd, std::string_view data);

class TemporaryOutput : public StreamedOutput {
 public:
  TemporaryOutput() = default;
  TemporaryOutput(const TemporaryOutput&) = delete;
  TemporaryOutput& operator=(const TemporaryOutput&) = delete;
  ~TemporaryOutput() override;

  // Creates the temporary file for `target` (`path`: its name in
  // messages), with `mode` when `keepMode` (set before any byte is
  // written, so that a private file is never readable). False with `error`.
  bool open(const std::string& path, const std::string& target, bool keepMode, mode_t mode,
            std::string& error);
  // Writes what is pending, closes the file and renames it to the target.
  // False with `error`; the temporary file is gone either way.
  bool keep(std::string& error);

  std::string failure() const override;
  bool readBack(std::string& bytes, std::string& error) override;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  bool drain();  // false with failure_ set
  void remove();

  int fd_ = -1;
  int failure_ = 0;  // the errno of the first write that failed
  std::string path_, target_, temp_;
  char pending_[65536];
};

}  // namespace annoexport

#endif  // ANNO_EXPORT_TEMPORARY_OUTPUT_H
