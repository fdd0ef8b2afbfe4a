// One export job, from loading to writing.
#include "export_job.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <new>
#include <sstream>

#include "anno/engine.h"
#include "document_hint.h"
#include "export_model.h"
#include "finder.h"
#include "input_file.h"
#include "output_check.h"
#include "output_file.h"
#include "pdf_answer.h"
#include "pdf_helper.h"
#include "redaction_scan.h"
#include "render.h"
#include "utf.h"

namespace annoexport {
namespace {

uint32_t redactionCount(const ExportModel& model) {
  uint32_t n = 0;
  for (const auto& h : model.highlights) n += h.second.redaction ? 1 : 0;
  for (const Section& s : model.sections)
    for (const AnnoInfo& a : s.areas) n += a.redaction ? 1 : 0;
  return n;
}

// A warning or notice of an import, as the library handed it over.
struct Diagnostic {
  uint32_t severity;
  std::string line;
};

std::string reportLine(const std::string& file, const ANNOPARSEREPORT& r, size_t warnings,
                       size_t notices) {
  char counts[200];
  std::snprintf(counts, sizeof counts,
                "%u element(s), %u annotation(s) added, %u skipped, %zu warning(s)", r.elementsRead,
                r.annotationsAdded, r.elementsSkipped, warnings);
  return file + ": " + counts + (notices != 0 ? ", " + std::to_string(notices) + " notice(s)" : "");
}

bool hasAstralCharacters(const std::vector<uint16_t>& text) {
  return std::any_of(text.begin(), text.end(), [](uint16_t u) { return (u & 0xFC00) == 0xD800; });
}

// How the import of one annotation file went.
enum class Import {
  Clean,     // every element read and added
  Doubtful,  // warnings in a file without redactions: exported with --keep-going
  Refused,   // not read, stopped before its end, elements skipped (a mistyped
             // "type" may hide a redaction), or doubtful redactions: never exported
};

// Imports the annotation file `text` named `file`, whose positions count
// in `unit` unless it says otherwise, adding the redaction ranges it gives
// to `redacted`. Every warning and notice is reported, so that a refusal
// always says why; notices refuse only with --strict.
Import importText(uint64_t doc, const std::string& file, const std::string& text, uint32_t unit,
                  const JobOptions& options, JobResult& result,
                  std::vector<std::pair<int64_t, int64_t>>& redacted) {
  ANNOPARSEREPORT report{};
  report.size = sizeof report;
  std::vector<Diagnostic> heard;
  ANNOPARSEOPTIONS parse{};
  parse.size = sizeof parse;
  parse.unit = unit;
  parse.fn = [](void* context, uint32_t severity, const char* line) {
    static_cast<std::vector<Diagnostic>*>(context)->push_back(Diagnostic{severity, line});
  };
  parse.context = &heard;
  uint32_t rc = ANParseAnnosWithOptions(doc, text.data(), text.size(), &parse, &report);
  std::string lines;
  for (const Diagnostic& d : heard) lines += file + ": " + d.line + "\n";
  if (rc != ANERR_OK) {
    result.messages += lines + file + ": " +
                       (report.message[0] != 0 ? std::string(report.message)
                                               : "import failed with code " + std::to_string(rc)) +
                       "\n";
    return Import::Refused;
  }
  result.annotations += report.annotationsAdded;
  const size_t notices =
      static_cast<size_t>(std::count_if(heard.begin(), heard.end(), [](const Diagnostic& d) {
        return d.severity == ANSEVERITY_NOTICE;
      }));
  const size_t warnings = heard.size() - notices;
  bool doubtful = warnings != 0 || report.elementsSkipped != 0 || (options.strict && notices != 0);
  if (options.check || !heard.empty())
    result.messages += reportLine(file, report, warnings, notices) + "\n";
  result.messages += lines;
  annofind::DocumentText text16;
  std::string error;
  if (!annofind::documentText(doc, text16, error)) {
    result.messages += file + ": its redactions cannot be checked (" + error + ")\n";
    return Import::Refused;
  }
  const std::vector<uint16_t> units = text16.readerUnits();
  RedactionScan scan = scanRedactions(text, units, unit);
  if (!scan.problem.empty()) {
    result.messages += file + ": " + scan.problem + "\n";
    return Import::Refused;
  }
  if (options.check && !scan.namesUnit && unit == ANPOSUNIT_UTF16 && hasAstralCharacters(units))
    result.messages += file +
                       ": notice: the document has characters outside the Basic Multilingual "
                       "Plane (an emoji, for one) and the file names no \"unit\": its positions "
                       "count UTF-16 units, in which such a character counts 2; a file of Python "
                       "string indices says \"unit\": \"codepoint\" (or use --unit codepoint)\n";
  redacted.insert(redacted.end(), scan.ranges.begin(), scan.ranges.end());
  if (!doubtful) return Import::Clean;
  if (report.elementsSkipped != 0) return Import::Refused;
  // A warning may be a lost redaction range: --keep-going does not cover it.
  if (options.keepGoing && scan.any) {
    result.messages += file + ": warnings in a file with redactions\n";
    return Import::Refused;
  }
  return Import::Doubtful;
}

Import importFile(uint64_t doc, const std::string& file, Origin origin, const JobOptions& options,
                  JobResult& result, std::vector<std::pair<int64_t, int64_t>>& redacted) {
  std::string text, error;
  if (!readAnnotationFile(file, origin, text, error)) {
    result.messages += error + "\n";
    return Import::Refused;
  }
  return importText(doc, file, text, options.unit, options, result, redacted);
}

// Imports the annotations of the search options' hits. A search that fails
// is refused even with --keep-going: its redactions would be missing.
Import importFound(uint64_t doc, const std::string& document, const JobOptions& options,
                   JobResult& result, std::vector<std::pair<int64_t, int64_t>>& redacted) {
  std::string json, error;
  if (!options.finder->annotate(doc, json, error, redacted)) {
    result.messages += document + ": " + error + "\n";
    return Import::Refused;
  }
  // The searches write UTF-16 positions, whatever --unit says of the files.
  return importText(doc, document + " (search)", json, ANPOSUNIT_UTF16, options, result, redacted);
}

// The output in the chosen format; false with a message when it could not
// be made.
bool render(uint64_t doc, const ExportModel& model, const std::string& document,
            const JobOptions& options, std::string& data, std::string& error) {
  std::ostringstream out;
  // A stream keeps quiet about memory it cannot have and goes on short:
  // that must refuse the export, not write a partial one.
  out.exceptions(std::ios::badbit);
  switch (options.format) {
    case Format::Html:
      renderHtml(model, out, document);
      break;
    case Format::Text:
      renderText(model, out, options.color);
      break;
    case Format::Trace:
      renderTrace(model, out);
      break;
    case Format::Json:
      renderJson(model, out, document);
      break;
    case Format::Pdf: {
      uint64_t first = 1;
      PdfOptions sheets = options.sheets;
      // A PDF input is written as its own pages, drawn again from the bytes
      // it was read from.
      size_t length = 0;
      const char* bytes = nullptr;
      if (EngineSourceBytes(doc, &bytes, &length) == ENGINE_OK) {
        sheets.sourcePdf = std::string_view(bytes, length);
        if (options.pdf != nullptr) sheets.password = options.pdf->password;
      }
      if (!renderPdf(model, out, document, sheets,
                     options.batesNext != nullptr ? options.batesNext : &first, error)) {
        error = document + ": " + error + "; nothing is written";
        return false;
      }
      break;
    }
  }
  data = out.str();
  return true;
}

// The text of a PDF output as the PDF reader reads it back: every word,
// hidden or not, and every property.
bool pdfText(const std::string& pdf, std::string& text, std::string& error) {
  std::string helper = readers::findPdfHelper();
  if (helper.empty()) {
    error = "the PDF helper anno-pdf is not installed (see docs/pdf-helper.md)";
    return false;
  }
  readers::HelperRun run =
      readers::runHelper(helper, {"-"}, pdf, readers::helperLimitsFromEnvironment());
  if (!run.startError.empty() || run.exitStatus != 0) {
    error = run.startError.empty() ? "the PDF helper failed: " + run.err : run.startError;
    return false;
  }
  try {
    readers::PdfAnswer answer = readers::parsePdfAnswer(run.out);
    std::u16string units;
    for (const readers::PdfPage& page : answer.pages)
      for (const readers::PdfWord& word : page.words) {
        units += word.text;
        units += word.after == readers::PdfAfter::kNone ? u"" : u"\n";
      }
    text = utf8(reinterpret_cast<const uint16_t*>(units.data()), units.size());
    for (const readers::PdfProperty& p : answer.properties) text += "\n" + p.name + "\n" + p.value;
  } catch (const readers::PdfAnswerError& e) {
    error = e.what();
    return false;
  }
  return true;
}

// The document's text as the export shows it: its characters and inserted
// text, each redacted one a line break, so that no stretch joins across.
std::u32string keptText(const ExportModel& model) {
  const Glyphs& g = model.glyphs;
  std::u32string kept;
  kept.reserve(g.size());
  for (size_t r = 0; r < g.runs().size(); ++r) {
    bool redacted = g.runs()[r].look.redacted;
    for (size_t i = g.runs()[r].first, end = g.runEnd(r); i < end; ++i) {
      GlyphKind kind = g.kind(i);
      char32_t c = g.unit(i);
      if (redacted || kind == GlyphKind::Object || kind == GlyphKind::Break ||
          kind == GlyphKind::InsertMark) {
        c = U'\n';
      } else if (c >= 0xD800 && c < 0xDC00 && i + 1 < end && g.unit(i + 1) >= 0xDC00 &&
                 g.unit(i + 1) < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (g.unit(++i) - 0xDC00);
      }
      kept += c;
    }
  }
  return kept;
}

// Reads the output back as its reader would and searches it for every
// redacted stretch; false with a message when one can still be read.
bool checkWritten(const ExportModel& model, const JobOptions& options, const std::string& data,
                  const std::string& output, std::string& error) {
  Readback kind = options.format == Format::Html   ? Readback::Html
                  : options.format == Format::Json ? Readback::Json
                                                   : Readback::Plain;
  std::string bytes = data;
  if (options.format == Format::Pdf && !pdfText(data, bytes, error)) {
    error = output + ": cannot read the PDF back to check it: " + error + "; nothing is written";
    return false;
  }
  Leak leak;
  const std::u32string kept = keptText(model);
  for (const std::u32string& text : readBack(kind, bytes)) {
    if (!findLeak(text, model.redactedStretches, kept, leak)) continue;
    error = output + ": redacted stretch " + std::to_string(leak.stretch + 1) +
            " can still be read in the output (at character " + std::to_string(leak.offset) +
            " of what a reader reads there); nothing is written. This is a fault of the writer: "
            "please report it";
    return false;
  }
  return true;
}

// What of `text` an export leaves out, for standard error:
// "2 tracked deletions, 1 hidden run not written; --show-hidden writes
// them"; empty when nothing is hidden.
std::string hiddenSummary(const annofind::DocumentText& text) {
  std::string counts;
  for (size_t kind = 1; kind < text.hiddenItems.size(); ++kind) {
    const size_t n = text.hiddenItems[kind];
    const char* name = n == 0 ? nullptr : EngineHiddenKindName(static_cast<uint32_t>(kind), n);
    if (name != nullptr) counts += (counts.empty() ? "" : ", ") + std::to_string(n) + " " + name;
  }
  return counts.empty() ? "" : counts + " not written; --show-hidden writes them";
}

// The first character of the files' redaction ranges that the export
// would show, or -1.
int64_t firstUnredacted(const ExportModel& model,
                        const std::vector<std::pair<int64_t, int64_t>>& ranges) {
  for (const auto& [from, to] : ranges)
    if (int64_t at = firstClearChar(model, from, to); at >= 0) return at;
  return -1;
}

// `rc`, unless the module ran out of memory: that refuses the job.
uint32_t unlessOutOfMemory(uint32_t rc) {
  if (rc == ANERR_ALLOCFAILED) throw std::bad_alloc();
  return rc;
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

// Takes the document's annotation state down and closes it however the
// job ends.
struct OpenDocument {
  uint64_t doc;
  ~OpenDocument() {
    ANClearUserData(doc);
    ANDeInit(doc);
    EngineCloseDocument(doc);
  }
};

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
  uint64_t doc = 0;
  const uint32_t opened = EngineOpenFileWith(document.c_str(), options.readAs.c_str(),
                                             options.encoding.c_str(), options.pdf, &doc);
  if (opened == ENGINE_ENOMEM) throw std::bad_alloc();
  if (opened != ENGINE_OK) {
    // The engine's messages name the file already, but not always first.
    std::string why = EngineLastError();
    result.messages +=
        (why.compare(0, document.size() + 1, document + ":") == 0 ? why : document + ": " + why) +
        "\n";
    if (options.readAs.empty()) result.messages += documentHint(document, true);
    result.status = 1;
    return;
  }
  const OpenDocument open{doc};
  uint64_t record = 0;
  if (unlessOutOfMemory(ANInit(doc, options.styles, nullptr, 0)) != ANERR_OK ||
      GetAnnoFromDoc(doc, &record) != ANERR_OK) {
    result.messages += document + ": the document has no chunker, so it cannot carry annotations\n";
    result.status = 1;
    return;
  }
  // Exported only when every redaction is known to be in place.
  bool exportable = true;
  if (options.tags) {
    if (uint32_t rc = unlessOutOfMemory(ANBuildAnnos(doc))) {
      result.messages += document + ": cannot build the annotations of its tags (code " +
                         std::to_string(rc) + ")\n";
      exportable = false;
    }
  }
  std::vector<std::pair<int64_t, int64_t>> redacted;  // as the files give them
  auto take = [&](Import outcome) {
    if (outcome == Import::Refused || (outcome == Import::Doubtful && !options.keepGoing))
      exportable = false;
  };
  progress.step("importing the annotations");
  std::vector<std::pair<const std::string*, Origin>> files;
  for (const std::string& f : annotationFiles) files.emplace_back(&f, Origin::Named);
  for (const std::string& f : companions) files.emplace_back(&f, Origin::Companion);
  for (size_t i = 0; i < files.size() && (exportable || options.keepGoing); ++i)
    take(importFile(doc, *files[i].first, files[i].second, options, result, redacted));
  if (options.finder != nullptr && (exportable || options.keepGoing))
    take(importFound(doc, document, options, result, redacted));
  // --check stops only before the output is rendered: the walk and its
  // checks decide its status as they decide the export's.
  progress.step(options.check ? "checking" : "exporting");
  ExportModel model;
  int64_t shown = -1;
  if (!exportable) {
    if (!options.check) result.messages += document + ": nothing is written\n";
  } else if (uint32_t rc = unlessOutOfMemory(collectExport(doc, model, options.showHidden))) {
    result.messages += document + ": the export could not be completed (code " +
                       std::to_string(rc) + "); nothing is written\n";
    exportable = false;
  } else if ((shown = firstUnredacted(model, redacted)) >= 0) {
    result.messages += document + ": character " + std::to_string(shown) +
                       " of a redaction is not redacted; nothing is written\n";
    exportable = false;
  } else {
    result.redactions = redactionCount(model);
    std::string data;
    if (!options.check) {
      // Written only once the output, read back, shows no redacted text.
      bool ok =
          render(doc, model, document, options, data, error) &&
          checkWritten(model, options, data, output == "-" ? "standard output" : output, error) &&
          out.write(data, error);
      if (!ok) result.messages += error + "\n";
      exportable = ok;
    }
    annofind::DocumentText text;
    if (exportable && !options.check && !options.showHidden &&
        annofind::documentText(doc, text, error)) {
      std::string left = hiddenSummary(text);
      if (!left.empty()) result.messages += document + ": " + left + "\n";
    }
  }
  if (!exportable) result.status = 1;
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
