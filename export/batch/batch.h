// The batch mode: many export jobs, each with an output under one folder
// whose name mirrors the document's path below a root, run by threads,
// split into shards, recorded in a results file and resumable.
#ifndef ANNO_EXPORT_BATCH_H
#define ANNO_EXPORT_BATCH_H

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "export_job.h"
#include "finder.h"

namespace annoexport {

struct BatchJob {
  std::string document;                  // the name opened
  std::string label;                     // as the manifest or command line gives it
  std::vector<std::string> annotations;  // named annotation files, in order
  std::string output;                    // relative to the output folder; "" until named
  JobOptions options;
  std::string key;     // what else decides the output (options as given), for the hash
  std::string origin;  // "MANIFEST: line N", "" for a document of the command line
};

struct BatchPlan {
  std::vector<BatchJob> jobs;
  // The searches of jobs whose own search options differ from the command line's.
  std::vector<std::unique_ptr<annofind::Finder>> finders;
};

struct BatchSettings {
  std::string outDir;
  std::string root;     // outputs mirror the documents' paths below it ("": see nameOutputs)
  std::string results;  // "": DIR/results.jsonl, DIR/results-I-of-N.jsonl for a shard
  unsigned threads = 1;
  unsigned shard = 0, shards = 1;  // this run takes the jobs j with j % shards == shard
  bool resume = false;             // skip a job whose recorded hash is its inputs' hash
  std::ostream* log = nullptr;     // the messages; null: standard error, with a progress bar
                                   // on a terminal
};

// What a run of a shard did.
struct BatchCounts {
  size_t jobs = 0, done = 0, skipped = 0, failed = 0;
};

// The jobs of documents named on the command line: `shared` (-a) files
// first, `base` options, `key` the options as given.
BatchPlan commandLineJobs(const std::vector<std::string>& documents,
                          const std::vector<std::string>& shared, const JobOptions& base,
                          const std::string& key);

// Names each job's output that its manifest line does not name: the
// document's path below settings.root ("": the documents' common folder),
// its last extension replaced by the format's (a/b/copyright:
// a/b/copyright.html). False with `error` for a document outside the
// root, for two jobs that would write one file, and for an output that is
// the results file or another job's document: `error` has a line for each
// (the first 20) and a last one that sums them up; nothing has run then.
bool nameOutputs(BatchPlan& plan, const BatchSettings& settings, std::string& error);

// Runs this shard's jobs: 0 when each was exported (or skipped), 1 when
// any failed or the output folder or the results file could not be made.
// `counts` (may be null) gets what was done.
int runBatch(const BatchPlan& plan, const BatchSettings& settings, BatchCounts* counts = nullptr);

// The results file of a run as settings name it.
std::string resultsPath(const BatchSettings& settings);

}  // namespace annoexport

#endif  // ANNO_EXPORT_BATCH_H
