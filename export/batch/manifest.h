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
#include <vector>

#include "batch.h"

namespace annoexport {

// A search option as the command line gave it (annofind's option code).
struct SearchOption {
  int code;
  std::string value;
};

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

}  // namespace annoexport

#endif  // ANNO_EXPORT_MANIFEST_H
