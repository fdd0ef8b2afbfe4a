// Naming, sharding, running and recording the jobs of a batch.
#include "batch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "format_name.h"
#include "input_file.h"
#include "job_hash.h"
#include "results_file.h"

namespace annoexport {
namespace {

namespace fs = std::filesystem;

// Cuts the folders and the last extension only: "a/report.tar.gz" gives "report.tar". A name whose
// only dot comes first, such as ".profile", stays whole rather than becoming empty.
std::string baseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// DOCUMENT's own annotation files: NAME.annotations.json for NAME without
// and with its last extension, when anything has that name (a dangling
// link too: reading it refuses the document rather than skipping it),
// unless the job names that file already.
std::vector<std::string> companions(const BatchJob& job) {
  const std::string& path = job.document;
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = path.substr(dir.size());
  std::vector<std::string> found;
  // For "in/report.txt" the candidates are in/report.annotations.json and
  // in/report.txt.annotations.json. A name without an extension gives the same stem twice, which
  // the look at found.back() keeps from being listed twice.
  for (const std::string& stem : {baseName(path), name}) {
    std::string candidate = dir + stem + ".annotations.json";
    bool named = false;
    for (const std::string& a : job.annotations)
      named = named || fs::path(a).lexically_normal() == fs::path(candidate).lexically_normal();
    if (!named && (found.empty() || found.back() != candidate) && pathExists(candidate))
      found.push_back(candidate);
  }
  return found;
}

// Works on the text of the path alone, so the file need not exist and symbolic links are not
// resolved. The paths nameOutputs compares go through here, so that "a/../b" and "b" count as one
// place.
fs::path absoluteNormal(const std::string& path) {
  std::error_code ignored;
  return fs::absolute(path, ignored).lexically_normal();
}

// The folder that holds every document.
fs::path commonFolder(const std::vector<BatchJob>& jobs) {
  fs::path common;
  bool first = true;
  for (const BatchJob& job : jobs) {
    fs::path dir = absoluteNormal(job.document).parent_path();
    if (first) {
      common = dir;
      first = false;
      continue;
    }
    // Compared component by component, not as strings: /data/ab and /data/abc share /data, not
    // /data/ab. A single job leaves its own folder, and no jobs an empty path.
    fs::path shared;
    for (auto a = common.begin(), b = dir.begin(); a != common.end() && b != dir.end() && *a == *b;
         ++a, ++b)
      shared /= *a;
    common = shared;
  }
  return common;
}

std::string whereFrom(const BatchJob& job) {
  return job.origin.empty() ? job.label : job.origin + " (" + job.label + ")";
}

std::string outputOf(const BatchSettings& settings, const BatchJob& job) {
  return settings.outDir + "/" + job.output;
}

// Everything that decides the job's output, "" when an input cannot be read
// or is no regular file (such a job is never skipped).
std::string hashOf(const BatchJob& job, const std::vector<std::string>& found) {
  // The output's name is left out, as records are looked up by it. The order of the files counts,
  // and the companions are hashed too, so one that appears later makes the job run again.
  JobHash hash;
  hash.add(job.key);
  hash.add(job.label);
  bool ok = hash.addFile(job.document);
  for (const auto* list : {&job.options.sharedInputs, &job.annotations, &found})
    for (const std::string& file : *list) ok = hash.addFile(file) && ok;
  return ok ? hash.hex() : "";
}

// stat follows links, so a link to a regular file passes, while a folder, a dangling link or a
// missing file does not. The job then runs instead of being skipped.
bool isRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

// Leaves output and origin empty: nameOutputs fills in the first, and whereFrom shows a job
// without an origin by its label alone.
BatchPlan commandLineJobs(const std::vector<std::string>& documents,
                          const std::vector<std::string>& shared, const JobOptions& base,
                          const std::string& key) {
  BatchPlan plan;
  for (const std::string& doc : documents) {
    BatchJob job;
    job.document = job.label = doc;
    job.annotations = shared;
    job.options = base;
    job.key = key;
    plan.jobs.push_back(std::move(job));
  }
  return plan;
}

// Works in one pass over the jobs: each gets its name, which is then held against the documents,
// the results file and the names already taken. The maps keep pointers into plan.jobs, so no job
// may be added or removed while it runs.
bool nameOutputs(BatchPlan& plan, const BatchSettings& settings, std::string& error) {
  fs::path top = settings.root.empty() ? commonFolder(plan.jobs) : absoluteNormal(settings.root);
  fs::path outDir = absoluteNormal(settings.outDir);
  // Put in the form of job.output, relative to the output folder and normalized, so that the two
  // can be compared as plain strings.
  std::string resultsName =
      absoluteNormal(resultsPath(settings)).lexically_relative(outDir).string();
  std::map<std::string, const BatchJob*> taken, documents;
  for (const BatchJob& job : plan.jobs) documents.emplace(absoluteNormal(job.document), &job);
  // Every problem is told, up to a screenful, so that one run shows what to fix.
  const size_t kShown = 20;
  size_t problems = 0;
  // Counts each refusal but words only the first kShown: 25 problems give 20 lines and "... and 5
  // more".
  auto refuse = [&](const std::string& why) {
    if (problems++ < kShown) error += why + "\n";
  };
  for (BatchJob& job : plan.jobs) {
    if (job.output.empty()) {
      // With the root /data, /data/a/x.txt becomes a/x.txt, while /other/x.txt becomes
      // ../other/x.txt and is refused by its leading "..". A job refused here claims no name, so
      // it causes no clash with later ones.
      fs::path below = absoluteNormal(job.document).lexically_relative(top);
      if (below.empty() || *below.begin() == "..") {
        refuse(whereFrom(job) + ": the document is not below the root " + top.string() +
               (!job.origin.empty() ? "; give --root or the job's \"output\"" : "; give --root"));
        continue;
      }
      // Only the last extension goes, so x.txt and x.doc in one folder get the same output name,
      // and the second is refused below.
      job.output = (below.parent_path() / baseName(below.filename().string())).string() +
                   formatExtension(job.options.format);
    }
    // Names from a manifest may be spelled differently: "a/../b.html" must meet "b.html" in the
    // map. It is also the key by which a resumed run finds the job's record.
    job.output = fs::path(job.output).lexically_normal().string();
    // Checked by name here, as the files may not exist yet; the job itself
    // refuses an output that is one of its own inputs.
    auto other = documents.find((outDir / job.output).lexically_normal());
    // emplace leaves an earlier entry in place, so `at` then points to the job that claimed the
    // name first, which the message needs.
    auto [at, fresh] = taken.emplace(job.output, &job);
    if (other != documents.end() && other->second != &job)
      refuse(whereFrom(job) + ": its output " + job.output + " is the document of " +
             whereFrom(*other->second));
    else if (job.output == resultsName)
      refuse(whereFrom(job) + ": its output " + job.output + " is the results file");
    else if (!fresh)
      refuse("both " + whereFrom(*at->second) + " and " + whereFrom(job) + " would write " +
             job.output);
  }
  if (problems == 0) return true;
  if (problems > kShown) error += "... and " + std::to_string(problems - kShown) + " more\n";
  error += "nothing is run: " + std::to_string(problems) +
           " output(s) refused (name the outputs of such jobs with \"output\" in a manifest, "
           "or export them apart)";
  return false;
}

// A name given in the settings is used as it stands, not placed below outDir. Each shard has its
// own default name, so shards that share an output folder do not write to one file.
std::string resultsPath(const BatchSettings& settings) {
  if (!settings.results.empty()) return settings.results;
  if (settings.shards > 1)
    return settings.outDir + "/results-" + std::to_string(settings.shard) + "-of-" +
           std::to_string(settings.shards) + ".jsonl";
  return settings.outDir + "/results.jsonl";
}

// Expects outputs already named by nameOutputs, and at least one shard and one thread: the loop
// below steps by shards, and no thread would mean no worker. anno::runBatch raises a zero of
// either to 1.
int runBatch(const BatchPlan& plan, const BatchSettings& settings, BatchCounts* counts) {
  std::ostream& err = settings.log != nullptr ? *settings.log : std::cerr;
  const std::string& outDir = settings.outDir;
  std::error_code made;
  fs::create_directories(outDir, made);
  if (made) {
    err << "anno-export: " << outDir << ": cannot create the directory (" << made.message()
        << ")\n";
    return 1;
  }
  std::vector<const BatchJob*> mine;
  // Shard 1 of 3 takes jobs 1, 4 and 7 out of 8. Shards divide the work without talking to each
  // other, provided that they build the same plan in the same order.
  for (size_t j = settings.shard; j < plan.jobs.size(); j += settings.shards)
    mine.push_back(&plan.jobs[j]);
  std::string error, results = resultsPath(settings);
  std::map<std::string, JobRecord> recorded;
  // The old records are read before the log opens the same file for this run.
  if (settings.resume && !readRecords(results, recorded, error)) {
    err << "anno-export: " << error << "\n";
    return 1;
  }
  ResultsFile log;
  if (!log.open(results, settings.resume, error)) {
    err << "anno-export: " << error << "\n";
    return 1;
  }
  std::atomic<size_t> next{0}, done{0}, failed{0}, skipped{0};
  std::atomic<bool> logFailed{false};
  std::mutex errMutex;
  bool progress = settings.log == nullptr && isatty(STDERR_FILENO) != 0;
  auto start = std::chrono::steady_clock::now();
  auto worker = [&] {
    // The atomic increment gives each index to one worker only, so a slow document holds up no
    // other thread while jobs remain.
    for (size_t i; (i = next++) < mine.size();) {
      const BatchJob& job = *mine[i];
      auto began = std::chrono::steady_clock::now();
      std::string out = outputOf(settings, job);
      std::vector<std::string> found = companions(job);
      JobRecord record;
      // The position in the whole plan, not in this shard, so records of different shards can be
      // told apart.
      record.job = static_cast<size_t>(&job - plan.jobs.data());
      record.document = job.label;
      record.output = job.output;
      // Taken before the export, from the same companion list that runJob gets below.
      record.hash = hashOf(job, found);
      auto was = recorded.find(job.output);
      JobResult r;
      // An empty hash means an input could not be read, and must not match an empty one on record.
      // The output must also still be there, or a deleted file would never be made again.
      if (was != recorded.end() && !record.hash.empty() && was->second.hash == record.hash &&
          isRegularFile(out)) {
        record.status = "skipped";
        // The earlier counts are carried into the new record, which a skipped job gets as well.
        r.annotations = was->second.annotations;
        r.redactions = was->second.redactions;
        ++skipped;
      } else {
        std::error_code dir;
        if (!job.options.check) fs::create_directories(fs::path(out).parent_path(), dir);
        if (dir) {
          r.status = 1;
          r.messages = fs::path(out).parent_path().string() + ": cannot create the directory (" +
                       dir.message() + ")\n";
        } else {
          // runJob handles a lack of memory itself, but wording that refusal allocates too and may
          // throw again. An exception that left the worker would end the whole process.
          try {
            r = runJob(job.document, job.annotations, out, job.options, found);
          } catch (const std::bad_alloc&) {
            refuseForMemory(job.document, r);
          }
        }
        record.status = r.status == 0 ? "ok" : "failed";
        if (r.status != 0) ++failed;
      }
      record.annotations = r.annotations;
      record.redactions = r.redactions;
      record.message = r.messages;
      record.seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      std::string logError;
      bool logged = log.write(record, logError);
      size_t n = ++done;
      // Held for the job's messages and the bar together, so that the lines of two jobs do not
      // mix. The bar is wiped first and drawn again last.
      std::lock_guard<std::mutex> lock(errMutex);
      if (progress) err << "\r\x1b[K";
      err << r.messages;
      // exchange lets only the first failed write be told, though each one is tried.
      if (!logged && !logFailed.exchange(true)) err << "anno-export: " << logError << "\n";
      if (record.status == "skipped")
        err << "anno-export: " << job.document << " -> " << out
            << ": unchanged since its recorded export, skipped\n";
      else if (r.status == 0 && !job.options.check)
        err << "anno-export: " << job.document << " -> " << out << ": " << r.annotations
            << " annotation(s) imported, " << r.redactions << " redaction(s) applied\n";
      if (progress) {
        // Whole-number division: 5 of 20 documents fill 30 * 5 / 20 = 7 places and leave 23 dots.
        size_t width = 30, filled = width * n / mine.size();
        err << "[" << std::string(filled, '#') << std::string(width - filled, '.') << "] " << n
            << " of " << mine.size() << " documents" << std::flush;
      }
    }
  };
  // Threads that cannot be had (no memory for their stacks) leave the jobs
  // to those that run, or to this one.
  std::vector<std::thread> threads;
  try {
    for (unsigned t = 0; t < settings.threads; ++t) threads.emplace_back(worker);
  } catch (const std::system_error&) {
    if (threads.empty()) worker();
  }
  // The workers use this function's locals by reference, and the counters below are final only
  // once all have ended.
  for (auto& t : threads) t.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (progress) err << "\r\x1b[K";
  char took[32];
  std::snprintf(took, sizeof took, "%.2f", seconds);
  // Skipped jobs count as exported here: of 10 jobs with 1 failed and 4 skipped it says 9 of 10,
  // and the next line says 4 of them were skipped.
  err << "anno-export: exported " << mine.size() - failed.load() << " of " << mine.size()
      << " document(s) to " << outDir << " in " << took << " s" << (failed ? " (some failed)" : "")
      << "\n";
  if (skipped != 0)
    err << "anno-export: " << skipped.load() << " of them unchanged since " << results
        << ", skipped\n";
  err << std::flush;
  if (counts != nullptr)
    *counts = BatchCounts{mine.size(), done.load(), skipped.load(), failed.load()};
  // A record that could not be written fails the run even when each document was exported, since a
  // later resume relies on the records.
  return failed || logFailed ? 1 : 0;
}

}  // namespace annoexport
