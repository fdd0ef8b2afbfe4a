// The hash that tells a batch job whose inputs are unchanged since its
// recorded run: 64-bit FNV-1a over the job's options, then each input's
// name and bytes. It finds changes, not forgeries: a job skipped by it is
// one whose files and options are the same as when it was exported.
#ifndef ANNO_EXPORT_JOB_HASH_H
#define ANNO_EXPORT_JOB_HASH_H

#include <cstdint>
#include <string>

namespace annoexport {

class JobHash {
 public:
  // Adds `text` and its length, so that "ab"+"c" differs from "a"+"bc".
  void add(const std::string& text);
  // Adds the name `path` and the bytes of the file; false when it cannot
  // be read or is no regular file (the hash then stands for no content,
  // and the job is not to be skipped by it).
  bool addFile(const std::string& path);
  // 16 lower-case hex digits.
  std::string hex() const;

 private:
  void bytes(const void* data, size_t size);
  uint64_t h_ = 14695981039346656037ull;
};

}  // namespace annoexport

#endif  // ANNO_EXPORT_JOB_HASH_H
