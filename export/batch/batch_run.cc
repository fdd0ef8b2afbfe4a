// A batch from its request to its summary: the plan of the command line's
// documents or of a manifest, the outputs named, this shard run.
#include <filesystem>
#include <iostream>
#include <new>
#include <sstream>

#include "anno/export_batch.h"
#include "job_request.h"
#include "manifest.h"

namespace annoexport {

// Returns 2 when the request is refused before anything runs, otherwise the 0 or 1 of runBatch.
// The settings are a copy, so filling in the root does not reach the caller.
int planAndRunBatch(const std::vector<std::string>& documents, const std::string& manifest,
                    const JobDefaults& defaults, BatchSettings settings, BatchPlan plan,
                    BatchCounts* counts) {
  std::ostream& err = settings.log != nullptr ? *settings.log : std::cerr;
  std::string error;
  if (manifest.empty()) {
    BatchPlan jobs =
        commandLineJobs(documents, defaults.annotations, defaults.options, defaults.key);
    // Only the jobs are moved over: the plan passed in may already hold finders, and replacing it
    // whole would drop them.
    plan.jobs = std::move(jobs.jobs);
  } else {
    if (!readManifest(manifest, defaults, plan, error)) {
      err << "anno-export: " << error << "\n";
      return 2;
    }
    // The manifest's own folder, so that a job added elsewhere renames no output.
    if (settings.root.empty()) settings.root = std::filesystem::path(manifest).parent_path();
    // A manifest named without a folder, such as "jobs.jsonl", has an empty parent path, which
    // nameOutputs would take as a request for the documents' common folder.
    if (settings.root.empty()) settings.root = ".";
  }
  if (!nameOutputs(plan, settings, error)) {
    // Gives each line of the error its own prefix. The last has no line break, so find returns
    // npos, min cuts it to the size, and the loop ends.
    for (size_t from = 0, to; from < error.size(); from = to + 1) {
      to = std::min(error.find('\n', from), error.size());
      err << "anno-export: " << error.substr(from, to - from) << "\n";
    }
    return 2;
  }
  return runBatch(plan, settings, counts);
}

}  // namespace annoexport

// Turns the request into defaults and settings, refusing a bad one with status 2 before the output
// folder is made, then hands over to planAndRunBatch.
anno::BatchSummary anno::runBatch(const BatchRequest& request) {
  BatchSummary summary;
  // Outside the try, so that messages gathered before memory ran out still reach the summary.
  std::ostringstream log;
  try {
    annoexport::JobSetup setup;
    std::string error;
    if (request.settings != nullptr && !annoexport::setUp(*request.settings, setup, error)) {
      summary.status = 2;
      summary.messages = "anno-export: " + error + "\n";
      return summary;
    }
    if (request.settings == nullptr) setup.options.format = Format::Html;
    // The key is hashed with each command-line job, so a resumed run under another key skips none
    // of them.
    annoexport::JobDefaults defaults{setup.options, request.annotations, setup.searches,
                                     request.key.empty() ? "anno-export batch" : request.key};
    annoexport::BatchPlan plan;
    // Must come before the test for Bates numbers below, as these options can change the defaults
    // it reads.
    if (!request.options.empty() &&
        !annoexport::defaultsOfMembers(request.options, defaults, plan, error)) {
      summary.status = 2;
      summary.messages = "anno-export: " + error + "\n";
      return summary;
    }
    annoexport::BatchSettings settings;
    settings.outDir = request.outDir;
    settings.root = request.root;
    settings.results = request.results;
    settings.threads = request.threads == 0 ? 1 : request.threads;
    // Bates numbers follow the order of the documents: one at a time.
    if (defaults.options.sheets.bates) settings.threads = 1;
    settings.shard = request.shard;
    settings.shards = request.shards == 0 ? 1 : request.shards;
    settings.resume = request.resume;
    if (!request.toStandardError) settings.log = &log;
    // Shards count from 0, so shard 3 of 3 is refused. The comparison of the two empty() results
    // holds when both a manifest and documents are given, and when neither is.
    if (settings.shard >= settings.shards || settings.outDir.empty() ||
        request.manifest.empty() == request.documents.empty()) {
      summary.status = 2;
      summary.messages =
          "anno-export: a batch takes an output folder, a manifest or documents (not both), and "
          "a shard below the number of shards\n";
      return summary;
    }
    // Stays at zero when the plan is refused, as only runBatch fills it.
    annoexport::BatchCounts counts;
    summary.status = annoexport::planAndRunBatch(request.documents, request.manifest, defaults,
                                                 settings, std::move(plan), &counts);
    summary.jobs = counts.jobs;
    summary.done = counts.done;
    summary.skipped = counts.skipped;
    summary.failed = counts.failed;
  } catch (const std::bad_alloc&) {
    summary.status = 1;
    log << "anno-export: not enough memory to go on\n";
  }
  summary.messages += log.str();
  return summary;
}
