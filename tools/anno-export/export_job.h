// One export job: load a document through the reference engine, import its
// annotation files, walk it and write the chosen format. Shared by the
// single-document and the batch mode.
#ifndef ANNO_EXPORT_JOB_H
#define ANNO_EXPORT_JOB_H

#include <string>
#include <vector>

#include "anno/anno.h"

namespace annofind {
class Finder;
}

namespace annoexport {

enum class Format { Html, Text, Trace, Json };

struct JobOptions {
  Format format = Format::Text;
  bool color = false;      // ANSI colours in the text format
  bool tags = false;       // build annotations from the document's tags
  bool check = false;      // import and report only
  bool keepGoing = false;  // import what can be imported
  std::string readAs;      // --as: a reader's name ("html"); "": found by the engine
  std::string encoding;    // --encoding: an ICU converter name; "": UTF-8 or a byte-order mark
  HighlightStyleTable* styles = nullptr;  // shared style table, or null
  // --highlight, --redact and --detect: their hits are imported after the
  // annotation files, as one more file. Null when none was given.
  const annofind::Finder* finder = nullptr;
};

struct JobResult {
  int status = 0;            // 0 ok, 1 an input was refused
  std::string messages;      // for standard error, one line each
  uint32_t annotations = 0;  // annotations the files added
  uint32_t redactions = 0;   // redactions in the export (text and areas)
};

// Exports `document` with `annotationFiles` to `output` ("-": standard
// output). With options.check nothing is written.
JobResult runJob(const std::string& document, const std::vector<std::string>& annotationFiles,
                 const std::string& output, const JobOptions& options);

}  // namespace annoexport

#endif  // ANNO_EXPORT_JOB_H
