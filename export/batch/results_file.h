// The results of a batch run: one JSON object a line, a line a job,
//   {"job": 0, "document": "a/b/report.txt", "status": "ok", "output":
//    "a/b/report.html", "counts": {"annotations": 3, "redactions": 1},
//    "message": "", "seconds": 0.012, "hash": "89ab..."}
// status ok, failed or skipped. Each line is written with one write call
// as its job ends, so that a run that is killed leaves whole lines.
#ifndef ANNO_EXPORT_RESULTS_FILE_H
#define ANNO_EXPORT_RESULTS_FILE_H

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace annoexport {

struct JobRecord {
  size_t job = 0;        // the job's place in the manifest or among the documents, from 0
  std::string document;  // as the manifest or the command line names it
  std::string status;    // "ok", "failed" or "skipped"
  std::string output;    // relative to the output folder
  uint32_t annotations = 0, redactions = 0;
  std::string message;  // the job's messages, one a line
  double seconds = 0;
  std::string hash;  // of the job's inputs and options (see job_hash.h); "" when unknown
};

// The record as one line of JSON, newline included.
std::string recordLine(const JobRecord& record);

// The records of `path` that a resumed run may skip by: the last one of
// each output whose status is ok or skipped and whose hash is known. A
// missing file has none; a line that is cut short (a killed run's last)
// or not a record is passed over. False with `error` when the file exists
// but cannot be read.
bool readRecords(const std::string& path, std::map<std::string, JobRecord>& records,
                 std::string& error);

class ResultsFile {
 public:
  ~ResultsFile();
  // Opens `path` to add lines: emptied first unless `keep`. False with
  // `error`.
  bool open(const std::string& path, bool keep, std::string& error);
  // Adds `record` as a line; safe from several threads. False with `error`.
  bool write(const JobRecord& record, std::string& error);

 private:
  std::string path_;
  int fd_ = -1;
  std::mutex mutex_;
};

}  // namespace annoexport

#endif  // ANNO_EXPORT_RESULTS_FILE_H
