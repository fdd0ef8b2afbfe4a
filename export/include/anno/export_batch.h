// The batch: one shard of many export jobs, run in-process exactly as
// `anno-export --out-dir D [--manifest M] [--shard I/N]` runs it (the
// outputs under one folder mirroring the documents' paths, a results file
// of one JSON line per job, --resume), for runners that spread shards over
// processes or machines.
#ifndef ANNO_EXPORT_BATCH_API_H
#define ANNO_EXPORT_BATCH_API_H

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "anno/export.h"
#include "anno/export_api.h"

namespace anno {

// What decides a job's output beyond its files: anno-export's options.
struct JobSettings {
  OpenOptions open;
  ImportOptions import;
  SearchOptions search;
  RenderOptions render;   // render.batesStart: the first Bates number of the job or batch
  bool progress = false;  // a progress line on standard error for a large document
  // Files every job reads besides its own (--styles): no output may be one.
  std::vector<std::string> sharedInputs;
};

// One export job as `anno-export DOCUMENT [ANNOTATIONS ...] -o OUTPUT`
// runs it: the output ("-": standard output) planned before any input is
// read, written whole and only once read back and found to show no
// redacted text; with import.check nothing is written.
struct JobRequest {
  std::string document;                  // "-": standard input
  std::vector<std::string> annotations;  // imported in order
  std::string output = "-";
  JobSettings settings;
};

struct JobSummary {
  int status = 0;            // 0 exported, 1 an input was refused, 2 a search does not compile
  std::string messages;      // for standard error, a line each
  uint32_t annotations = 0;  // annotations the files and searches added
  uint32_t redactions = 0;   // redactions in the export (text and areas)
};

// Runs one job. Never throws.
ANNO_EXPORT_API JobSummary runJob(const JobRequest& request);

struct BatchRequest {
  std::string manifest;                // JSON Lines file (the manifest format of anno-export)
  std::vector<std::string> documents;  // or documents named directly
  std::string outDir, root, results;   // as --out-dir, --root, --results
  unsigned shard = 0, shards = 1, threads = 1;
  bool resume = false;
  // The defaults every job gets, as the manifest's members (anno-export's
  // long options without dashes): {"format", "html"}, {"detect", "email"},
  // {"redact", "..."} (a name given twice: both values), {"annotations",
  // FILE} (-a), {"tags", ""} (a flag: "", "true" or "false").
  std::vector<std::pair<std::string, std::string>> options;
  // Typed defaults (a command line's), which `options` then amend; null: none.
  const JobSettings* settings = nullptr;
  std::vector<std::string> annotations;  // imported into every job first (-a)
  std::string key;  // what else decides the outputs, for --resume's hash ("": the request's)
  // The messages go to standard error as they come, with a progress bar
  // on a terminal, instead of into the summary.
  bool toStandardError = false;
};

struct BatchSummary {
  int status = 0;  // 0 every job exported or skipped, 1 one failed, 2 the request was refused
  size_t jobs = 0, done = 0, skipped = 0, failed = 0;
  std::string messages;  // what anno-export writes on standard error, a line each
};

// Runs one shard of a batch. Never throws.
ANNO_EXPORT_API BatchSummary runBatch(const BatchRequest& request);

}  // namespace anno

#endif  // ANNO_EXPORT_BATCH_API_H
