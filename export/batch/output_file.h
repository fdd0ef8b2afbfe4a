// An output of the tool and the way it is written, decided before any
// input is read. A regular file, or a name that does not exist yet, gets a
// temporary file renamed into its place (an existing file keeps its mode),
// so that it never holds a partial output; a device, a FIFO or a terminal
// is written in place, since replacing it would put a plain file where the
// device was; standard output is written as it is.
#ifndef ANNO_EXPORT_OUTPUT_FILE_H
#define ANNO_EXPORT_OUTPUT_FILE_H

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace annoexport {

class TemporaryOutput;

class OutputFile {
 public:
  // Decides how `path` ("-": standard output) is written. False with
  // `error` when it cannot be (a directory) or when it is the same file
  // (device and inode) as one of `inputs` ("-": standard input), which
  // the output would overwrite.
  bool plan(const std::string& path, const std::vector<std::string>& inputs, std::string& error);
  // Writes `data` whole in the planned way. False with `error`.
  bool write(std::string_view data, std::string& error) const;
  // Whether the output goes into a temporary file renamed into place, which
  // can be written as the output is made: begin() creates it.
  bool replaces() const { return way_ == Way::Replace; }
  bool begin(TemporaryOutput& temporary, std::string& error) const;

 private:
  enum class Way {
    Standard,  // standard output, also when `path` names the same file
    Replace,   // a temporary file renamed to target_
    InPlace,   // opened and written, created when a dangling link points on
  };
  bool replace(std::string_view data, std::string& error) const;
  bool inPlace(std::string_view data, std::string& error) const;

  std::string path_;    // as given, for messages
  std::string target_;  // the name written: for a symbolic link, the file it names
  Way way_ = Way::Standard;
  bool keepMode_ = false;  // an existing file's mode, kept by its replacement
  mode_t mode_ = 0;
};

}  // namespace annoexport

#endif  // ANNO_EXPORT_OUTPUT_FILE_H
