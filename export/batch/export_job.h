// One export job: a session (document_session.h) on a document named by
// its file, the annotation files read and imported, the output planned
// before any input is read and written whole. Shared by the
// single-document and the batch mode.
#ifndef ANNO_EXPORT_JOB_H
#define ANNO_EXPORT_JOB_H

#include <string>
#include <vector>

#include "anno/anno.h"
#include "anno/engine.h"
#include "anno/export.h"
#include "render.h"

namespace annofind {
class Finder;
}

namespace annoexport {

using Format = anno::Format;

struct JobOptions {
  Format format = Format::Text;
  bool color = false;               // ANSI colours in the text format
  bool progress = false;            // a progress line on standard error for a large document
  bool tags = false;                // build annotations from the document's tags
  bool check = false;               // import and report only
  bool keepGoing = false;           // import what can be imported
  bool strict = false;              // notices refuse a file as warnings do
  bool showHidden = false;          // hidden text is written, marked as such
  uint32_t unit = ANPOSUNIT_UTF16;  // how the files' positions count, unless they say
  std::string readAs;               // --as: a reader's name ("html"); "": found by the engine
  std::string encoding;  // --encoding: an ICU converter name; "": UTF-8 or a byte-order mark
  const ENGINEREADOPTIONS* pdf = nullptr;  // how a PDF is read (password, OCR), or null
  HighlightStyleTable* styles = nullptr;   // shared style table, or null
  // --highlight, --redact and --detect: their hits are imported after the
  // annotation files, as one more file. Null when none was given.
  const annofind::Finder* finder = nullptr;
  PdfOptions sheets;              // the sheets of the pdf format
  uint64_t* batesNext = nullptr;  // with sheets.bates: the next number, shared by a batch
  // Files every job reads besides its own (--styles): no output may be one.
  std::vector<std::string> sharedInputs;
};

struct JobResult {
  int status = 0;            // 0 ok, 1 an input was refused
  std::string messages;      // for standard error, one line each
  uint32_t annotations = 0;  // annotations the files added
  uint32_t redactions = 0;   // redactions in the export (text and areas)
};

// Exports `document` with `annotationFiles` (named by the user) and then
// `companions` (found beside the document: read only when they are regular
// files) to `output` ("-": standard output). With options.check nothing is
// written; every other decision, and so the status, is the export's.
JobResult runJob(const std::string& document, const std::vector<std::string>& annotationFiles,
                 const std::string& output, const JobOptions& options,
                 const std::vector<std::string>& companions = {});

// The refusal of a job that ran out of memory: status 1, and the message.
void refuseForMemory(const std::string& document, JobResult& result);

}  // namespace annoexport

#endif  // ANNO_EXPORT_JOB_H
