// The manifest of a batch: one job a line, a JSON object whose members are
// the command line's options,
//   {"document": "a/b/report.txt", "annotations": ["a/b/report.json"],
//    "format": "html", "detect": "email,phone"}
// with paths relative to the manifest's folder and "output" relative to the
// output folder. What a line does not give comes from the command line;
// what it gives replaces the command line's option of that name.
#ifndef ANNO_EXPORT_MANIFEST_H
#define ANNO_EXPORT_MANIFEST_H

#include <string>
#include <utility>
#include <vector>

#include "batch.h"

namespace annoexport {

// A search option as the command line gave it (annofind's option code).
using SearchOption = annofind::Option;

// What the command line gives every job.
struct JobDefaults {
  JobOptions options;                    // options.finder: the command line's searches
  std::vector<std::string> annotations;  // -a files
  std::vector<SearchOption> searches;    // in the order given
  std::string key;                       // the options as given, for the hash
};

// Adds the jobs of the manifest `path` to `plan`. False with `error`
// naming the file, the line and the column (an unknown member, a value of
// the wrong kind, a line that is not a JSON object, a search that does not
// compile).
bool readManifest(const std::string& path, const JobDefaults& defaults, BatchPlan& plan,
                  std::string& error);

// The defaults of a batch given as the manifest's members (name, value),
// as a line of a manifest gives them: a flag's value "", "true" or
// "false", a name given twice an array. Their searches' finder goes into
// `plan`. False with `error`.
bool defaultsOfMembers(const std::vector<std::pair<std::string, std::string>>& members,
                       JobDefaults& defaults, BatchPlan& plan, std::string& error);

// Plans the batch of `documents` or of the manifest's jobs, names the
// outputs, and runs this shard (messages to settings.log). 2 when the plan
// is refused.
int planAndRunBatch(const std::vector<std::string>& documents, const std::string& manifest,
                    const JobDefaults& defaults, BatchSettings settings, BatchPlan plan = {},
                    BatchCounts* counts = nullptr);

}  // namespace annoexport

#endif  // ANNO_EXPORT_MANIFEST_H
