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

#include "anno/export_api.h"

namespace anno {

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
