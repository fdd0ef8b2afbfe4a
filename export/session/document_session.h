// The session's work on one open document: the imports and what they left
// in doubt, the searches, the walk into the export model, the render and
// the read-back of what it wrote. anno::Session (anno/export.h) is its
// public face, and the batch's job (export_job.h) drives it with the
// searches and sheets a batch shares. Its calls let std::bad_alloc out;
// the callers decide what running out of memory refuses.
#ifndef ANNO_EXPORT_DOCUMENT_SESSION_H
#define ANNO_EXPORT_DOCUMENT_SESSION_H

#include <cstdint>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "anno/export.h"
#include "engine_document_source.h"
#include "export_model.h"
#include "finder.h"
#include "render.h"

namespace annoexport {

// What decides how the walk's model is written.
struct WriteSettings {
  anno::Format format = anno::Format::Text;
  std::string title;          // the document's name in the output
  bool color = false;         // ANSI colours in the text format
  PdfOptions sheets;          // the pdf format's sheets
  uint64_t* bates = nullptr;  // with sheets.bates: the next number
  std::string output;         // the output's name in messages ("standard output")
};

// An output written as it is rendered (the tool's temporary file), so
// that a large one is never held whole in memory.
class StreamedOutput : public std::streambuf {
 public:
  // Why a write failed, naming the file; asked after a failed write.
  virtual std::string failure() const = 0;
  // What was written, whole, for the checks that read it back (a PDF, or
  // a document with redactions). False with `error`.
  virtual bool readBack(std::string& bytes, std::string& error) = 0;
};

class DocumentSession {
 public:
  // Opens `path` (bytes: the document's bytes in memory, named `path`).
  // Null with the engine's refusal in `why`; a session that is not
  // exportable with the reason in `why` when the document cannot carry
  // annotations or its tags' cannot be built.
  static std::unique_ptr<DocumentSession> open(const std::string& path, const char* bytes,
                                               size_t length, const anno::OpenOptions& options,
                                               anno::Diagnostic& why);
  ~DocumentSession();
  DocumentSession(const DocumentSession&) = delete;
  DocumentSession& operator=(const DocumentSession&) = delete;

  const std::string& name() const { return name_; }
  anno::DocumentSource& source() { return source_; }
  // The document's text; throws nothing but std::bad_alloc, and refuses
  // with false when the source refuses a read.
  bool text(annofind::DocumentText*& text, std::string& error);

  // Imports the annotation text `json` named `name`; `unit` is how its
  // positions count unless it says otherwise (ANPOSUNIT_*).
  anno::Outcome importText(const std::string& name, std::string_view json, uint32_t unit,
                           const anno::ImportOptions& options);
  // Imports the hits of `finder` (compiled) as the text "NAME (search)".
  anno::Outcome search(const annofind::Finder& finder, const anno::ImportOptions& options);
  // The finder of public search options, compiled; null with `error`.
  static std::unique_ptr<annofind::Finder> finderOf(const anno::SearchOptions& options,
                                                    std::string& error);

  bool exportable() const { return exportable_; }
  // Why the document cannot carry annotations (it can still be searched), or "".
  const std::string& uncarried() const { return uncarried_; }
  // Marks the session as not to be rendered (an outcome's refusal).
  void refuse() { exportable_ = false; }
  // Walks the document into the model and checks that every redaction
  // range of the imports is redacted there; refused when an import left a
  // redaction in doubt (with `quietRefusal` nothing is said of that). The
  // trace is kept only when `traced`.
  anno::Outcome walk(bool showHidden, bool traced, bool quietRefusal = false);
  // Renders the walked model, reads it back and hands it to `sink`. A
  // redacted stretch found in the output refuses every later render too.
  anno::Outcome write(const WriteSettings& settings, const anno::Sink& sink);
  // As write, rendered into `out` as it is made; the caller keeps `out`
  // only when the outcome is ok.
  anno::Outcome writeInto(const WriteSettings& settings, StreamedOutput& out);

  uint32_t annotations() const { return annotations_; }
  uint32_t redactions() const { return redactions_; }
  // What the export leaves out, or "": "2 tracked deletions, 1 hidden run
  // not written; --show-hidden writes them".
  std::string hiddenSummary();

 private:
  // `settings` with the source's own pages for a paged input's pdf.
  WriteSettings withSourcePages(const WriteSettings& settings);

  DocumentSession(std::string name, uint64_t doc) : name_(std::move(name)), source_(doc) {}

  std::string name_;
  anno::EngineDocumentSource source_;
  std::string password_;                          // a PDF's, to draw its pages again
  std::unique_ptr<annofind::DocumentText> text_;  // read once, when first needed
  std::string uncarried_;
  bool exportable_ = true;
  uint32_t annotations_ = 0, redactions_ = 0;
  std::vector<std::pair<int64_t, int64_t>> redacted_;  // the imports' redaction ranges
  std::unique_ptr<ExportModel> model_;                 // the last walk's
};

// The diagnostic `message` of `source` with severity Error.
anno::Diagnostic errorOf(const std::string& source, const std::string& message);

}  // namespace annoexport

#endif  // ANNO_EXPORT_DOCUMENT_SESSION_H
