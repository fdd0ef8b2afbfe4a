// One export job, from the files named to the output written.
#include "export_job.h"

#include <filesystem>
#include <iostream>
#include <new>

#include "document_hint.h"
#include "document_session.h"
#include "input_file.h"
#include "output_file.h"
#include "temporary_output.h"

namespace annoexport {
namespace {

// The outcome's diagnostics, a line each, into the job's messages; false
// when it refuses the export.
bool take(const anno::Outcome& outcome, JobResult& result) {
  for (const anno::Diagnostic& d : outcome.diagnostics) result.messages += d.text() + "\n";
  return outcome.ok;
}

// The line on standard error (a terminal) that says which step a large
// document's export is at; each step overwrites it, and it is cleared at
// the end so that messages start on a clean line.
class ProgressLine {
 public:
  ProgressLine(const std::string& document, bool wanted) : document_(document) {
    std::error_code ec;
    uintmax_t size = wanted ? std::filesystem::file_size(document, ec) : 0;
    on_ = !ec && size >= kLargeDocument;
    if (on_) megabytes_ = std::to_string((size + (1 << 19)) >> 20) + " MB";
  }
  ~ProgressLine() {
    if (on_) std::cerr << "\r\x1b[K" << std::flush;
  }
  void step(const char* what) {
    if (on_)
      std::cerr << "\r\x1b[Kanno-export: " << document_ << " (" << megabytes_ << "): " << what
                << "..." << std::flush;
  }

 private:
  static constexpr uintmax_t kLargeDocument = 4u << 20;
  const std::string& document_;
  std::string megabytes_;
  bool on_ = false;
};

// The output written into its temporary file as it is rendered, kept
// only when the session's checks pass.
anno::Outcome streamed(DocumentSession& session, const WriteSettings& settings,
                       const OutputFile& out) {
  TemporaryOutput temporary;
  std::string error;
  anno::Outcome outcome;
  if (out.begin(temporary, error)) {
    outcome = session.writeInto(settings, temporary);
    if (!outcome.ok || temporary.keep(error)) return outcome;
  }
  outcome.ok = false;
  outcome.diagnostics.push_back(errorOf("", error));
  return outcome;
}

// The job; std::bad_alloc leaves it anywhere, the document closed.
void exportJob(const std::string& document, const std::vector<std::string>& annotationFiles,
               const std::string& output, const JobOptions& options,
               const std::vector<std::string>& companions, JobResult& result) {
  OutputFile out;
  std::string error;
  if (!options.check) {
    std::vector<std::string> inputs = options.sharedInputs;
    inputs.push_back(document);
    inputs.insert(inputs.end(), annotationFiles.begin(), annotationFiles.end());
    inputs.insert(inputs.end(), companions.begin(), companions.end());
    if (!out.plan(output, inputs, error)) {
      result.messages += error + "\n";
      result.status = 1;
      return;
    }
  }
  ProgressLine progress(document, options.progress);
  progress.step("reading");
  anno::OpenOptions open;
  open.format = options.readAs;
  open.encoding = options.encoding;
  if (options.pdf != nullptr) {
    open.password = options.pdf->password != nullptr ? options.pdf->password : "";
    open.ocr = options.pdf->ocr != 0;
    open.ocrLanguages = options.pdf->ocrLang != nullptr ? options.pdf->ocrLang : "";
  }
  open.tags = options.tags;
  open.styles = options.styles;
  anno::Diagnostic why;
  std::unique_ptr<DocumentSession> session = DocumentSession::open(document, nullptr, 0, open, why);
  if (session == nullptr) {
    result.messages += why.text() + "\n";
    // A code is the engine's: it could not read the file as it found its format.
    if (options.readAs.empty() && why.code != 0) result.messages += documentHint(document, true);
    result.status = 1;
    return;
  }
  if (!session->uncarried().empty()) {
    result.messages += why.text() + "\n";
    result.status = 1;
    return;
  }
  // Exported only when every redaction is known to be in place.
  if (!session->exportable()) result.messages += why.text() + "\n";
  anno::ImportOptions import;
  import.keepGoing = options.keepGoing;
  import.strict = options.strict;
  import.check = options.check;
  progress.step("importing the annotations");
  std::vector<std::pair<const std::string*, Origin>> files;
  for (const std::string& f : annotationFiles) files.emplace_back(&f, Origin::Named);
  for (const std::string& f : companions) files.emplace_back(&f, Origin::Companion);
  for (size_t i = 0; i < files.size() && (session->exportable() || options.keepGoing); ++i) {
    std::string text;
    if (!readAnnotationFile(*files[i].first, files[i].second, text, error)) {
      result.messages += error + "\n";
      session->refuse();
      continue;
    }
    take(session->importText(*files[i].first, text, options.unit, import), result);
  }
  if (options.finder != nullptr && (session->exportable() || options.keepGoing))
    take(session->search(*options.finder, import), result);
  result.annotations = session->annotations();
  // --check stops only before the output is rendered: the walk and its
  // checks decide its status as they decide the export's.
  progress.step(options.check ? "checking" : "exporting");
  if (take(session->walk(options.showHidden, options.format == anno::Format::Trace, options.check),
           result)) {
    result.redactions = session->redactions();
    if (!options.check) {
      WriteSettings settings;
      settings.format = options.format;
      settings.title = document;
      settings.color = options.color;
      settings.sheets = options.sheets;
      settings.bates = options.batesNext;
      settings.output = output == "-" ? "standard output" : output;
      if (!take(out.replaces() ? streamed(*session, settings, out)
                               : session->write(settings,
                                                [&out](std::string_view data, std::string& error) {
                                                  return out.write(data, error);
                                                }),
                result))
        session->refuse();
    }
    if (session->exportable() && !options.check && !options.showHidden) {
      std::string left = session->hiddenSummary();
      if (!left.empty()) result.messages += document + ": " + left + "\n";
    }
  }
  if (!session->exportable()) result.status = 1;
  if (options.readAs.empty()) result.messages += documentHint(document, false);
}

}  // namespace

JobResult runJob(const std::string& document, const std::vector<std::string>& annotationFiles,
                 const std::string& output, const JobOptions& options,
                 const std::vector<std::string>& companions) {
  JobResult result;
  try {
    exportJob(document, annotationFiles, output, options, companions, result);
  } catch (const std::bad_alloc&) {
    refuseForMemory(document, result);
  }
  return result;
}

void refuseForMemory(const std::string& document, JobResult& result) {
  result.status = 1;
  result.messages += "anno-export: not enough memory to export " + document +
                     "; nothing is written (give it more memory, or export a smaller document)\n";
}

}  // namespace annoexport
