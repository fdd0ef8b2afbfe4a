// A session's work, from opening the document to the read-back of what
// was rendered.
#include "document_session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <ostream>

#include "anno/engine.h"
#include "diagnostics.h"
#include "output_check.h"
#include "pdf_answer.h"
#include "pdf_helper.h"
#include "redaction_scan.h"
#include "string_output.h"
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

std::string reportLine(const ANNOPARSEREPORT& r, size_t warnings, size_t notices) {
  char counts[200];
  std::snprintf(counts, sizeof counts,
                "%u element(s), %u annotation(s) added, %u skipped, %zu warning(s)", r.elementsRead,
                r.annotationsAdded, r.elementsSkipped, warnings);
  return counts + (notices != 0 ? ", " + std::to_string(notices) + " notice(s)" : "");
}

bool hasAstralCharacters(const std::vector<uint16_t>& text) {
  return std::any_of(text.begin(), text.end(), [](uint16_t u) { return (u & 0xFC00) == 0xD800; });
}

// `rc`, unless the module ran out of memory: that refuses the session.
uint32_t unlessOutOfMemory(uint32_t rc) {
  if (rc == ANERR_ALLOCFAILED) throw std::bad_alloc();
  return rc;
}

anno::Diagnostic noticeOf(const std::string& source, const std::string& message) {
  anno::Diagnostic d = errorOf(source, message);
  d.severity = anno::Severity::Notice;
  return d;
}

// The output in the chosen format into `out`; false with a message when it
// could not be made.
bool render(const ExportModel& model, const WriteSettings& settings, std::ostream& out,
            std::string& error) {
  // A stream keeps quiet about memory it cannot have and goes on short:
  // that must refuse the export, not write a partial one.
  out.exceptions(std::ios::badbit);
  switch (settings.format) {
    case anno::Format::Html:
      renderHtml(model, out, settings.title);
      break;
    case anno::Format::Text:
      renderText(model, out, settings.color);
      break;
    case anno::Format::Trace:
      renderTrace(model, out);
      break;
    case anno::Format::Json:
      renderJson(model, out, settings.title);
      break;
    case anno::Format::Pdf: {
      uint64_t first = 1;
      if (!renderPdf(model, out, settings.title, settings.sheets,
                     settings.bates != nullptr ? settings.bates : &first, error)) {
        error += "; nothing is written";
        return false;
      }
      break;
    }
  }
  out.flush();
  return true;
}

// The output in the chosen format as a string.
bool render(const ExportModel& model, const WriteSettings& settings, std::string& data,
            std::string& error) {
  // Room for a text or a page of mostly one-byte characters with a few
  // escapes, so that a large one is written without being moved.
  const size_t units = model.glyphs.size();
  StringOutput buffer(units + units / 4 + 65536);
  std::ostream out(&buffer);
  if (!render(model, settings, out, error)) return false;
  data = buffer.take();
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
// text, each redacted one a line break, so that no stretch joins across;
// then the same text broken again where the output may break words: where
// a look, a section or a placed line starts and where inserted text begins
// or ends (a tag or a marker there makes the part after it a word of its
// own to a reader, as "t chunker" of "comment chunker" under a highlight
// that starts at its "t").
std::u32string keptText(const ExportModel& model) {
  const Glyphs& g = model.glyphs;
  std::vector<size_t> breaks;
  for (const Glyphs::LookRun& r : g.runs()) breaks.push_back(r.first);
  for (const Glyphs::SectionRun& r : g.sectionRuns()) breaks.push_back(r.first);
  for (const LineStart& l : model.lineStarts) breaks.push_back(l.glyph);
  std::sort(breaks.begin(), breaks.end());
  std::u32string kept;
  kept.reserve(2 * g.size() + breaks.size() + 1);
  for (bool broken : {false, true}) {
    kept += U'\n';
    size_t next = 0;  // the first of `breaks` not passed
    for (size_t r = 0; r < g.runs().size(); ++r) {
      bool redacted = g.runs()[r].look.redacted;
      for (size_t i = g.runs()[r].first, end = g.runEnd(r); i < end; ++i) {
        if (broken) {
          bool at = false;
          while (next < breaks.size() && breaks[next] <= i) at = breaks[next++] == i || at;
          if (at || (i > 0 && g.inserted(i) != g.inserted(i - 1))) kept += U'\n';
        }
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
  }
  return kept;
}

// What a reader reads in every output of `format` whatever the document:
// the page's own words (its style sheet's comments, the JSON's member
// names). A redacted stretch found only there tells nothing, as one the
// document shows elsewhere, so it is kept text for the check. Made once
// per format from a document without characters.
const std::u32string& ownWords(anno::Format format) {
  auto make = [](anno::Format f, Readback k) {
    WriteSettings settings;
    settings.format = f;
    std::string data, error;
    std::u32string words;
    if (render(ExportModel(), settings, data, error))
      for (size_t i = 0; i < readBackCount(k); ++i) words += U'\n' + readBackText(k, data, i);
    return words;
  };
  // The JSON format's member names and fixed values (docs/export-format.md),
  // most of which an export without characters does not write.
  auto vocabulary = [] {
    static const char* const kNames[] = {
        "anno-export", "annotations", "areas",     "background", "bold",     "cells",     "color",
        "comment",     "document",    "format",    "height",     "hidden",   "highlight", "id",
        "inserted",    "italic",      "label",     "left",       "name",     "number",    "opacity",
        "pages",       "percent",     "pixels",    "properties", "redacted", "redaction", "runs",
        "sections",    "source",      "span",      "stamps",     "strike",   "text",      "top",
        "twips",       "type",        "underline", "units",      "version",  "width"};
    std::u32string words;
    for (const char* name : kNames) words += U'\n' + std::u32string(name, name + strlen(name));
    return words;
  };
  // The kinds of hidden text, which --show-hidden writes beside it.
  auto hiddenNames = [] {
    std::u32string words;
    for (uint32_t kind = 1; const char* name = EngineHiddenKindName(kind, 1); ++kind)
      words += U'\n' + std::u32string(name, name + strlen(name));
    return words;
  };
  static const std::u32string html = make(anno::Format::Html, Readback::Html) + hiddenNames();
  static const std::u32string json =
      make(anno::Format::Json, Readback::Json) + vocabulary() + hiddenNames();
  static const std::u32string text = make(anno::Format::Text, Readback::Plain);
  static const std::u32string none;
  switch (format) {
    case anno::Format::Html:
      return html;
    case anno::Format::Json:
      return json;
    case anno::Format::Text:
      return text;
    default:
      return none;  // the trace names no words; a PDF's sheets carry none of their own
  }
}

// Reads the output back as its reader would and searches it for every
// redacted stretch; false with a message when one can still be read.
bool checkWritten(const ExportModel& model, const WriteSettings& settings, const std::string& data,
                  std::string& error) {
  Readback kind = settings.format == anno::Format::Html   ? Readback::Html
                  : settings.format == anno::Format::Json ? Readback::Json
                                                          : Readback::Plain;
  // The output itself, or the text of a PDF: no copy of a large output.
  std::string pdf;
  if (settings.format == anno::Format::Pdf && !pdfText(data, pdf, error)) {
    error = "cannot read the PDF back to check it: " + error + "; nothing is written";
    return false;
  }
  if (model.redactedStretches.empty()) return true;  // no redacted text to look for
  const std::string& bytes = settings.format == anno::Format::Pdf ? pdf : data;
  Leak leak;
  const LeakSearch search(model.redactedStretches, keptText(model) + ownWords(settings.format));
  for (size_t i = 0; i < readBackCount(kind); ++i) {
    if (!search.find(readBackText(kind, bytes, i), leak)) continue;
    error = "redacted stretch " + std::to_string(leak.stretch + 1) +
            " can still be read in the output (at character " + std::to_string(leak.offset) +
            " of what a reader reads there); nothing is written. This is a fault of the writer: "
            "please report it";
    return false;
  }
  return true;
}

// How many hidden items of each kind (by kind number) the document has, as
// the document's text for a search counts them; false when the engine
// fails.
bool hiddenItemCounts(anno::DocumentSource& source, std::vector<size_t>& counts) {
  uint32_t sections = 0;
  uint32_t rc = source.sectionCount(&sections);
  for (uint32_t s = 0; rc == ENGINE_OK && s < sections; ++s) {
    uint32_t type = 0, items = 0, chars = 0;
    rc = source.sectionInfo(s, &type, &items, &chars);
    for (uint32_t i = 0; rc == ENGINE_OK && i < items; ++i) {
      anno::DocumentSource::Item item;
      rc = source.getItem(s << 16 | i, &item);
      if (rc != ENGINE_OK || item.text == nullptr || item.chars == 0 || !item.hidden) continue;
      uint32_t kind = 0;
      rc = annofind::hiddenKindOf(source, item.itemId, kind);
      if (counts.size() <= kind) counts.resize(kind + 1, 0);
      if (rc == ENGINE_OK) ++counts[kind];
    }
  }
  return rc == ENGINE_OK;
}

// The first character of the imports' redaction ranges that the export
// would show, or -1.
int64_t firstUnredacted(const ExportModel& model,
                        const std::vector<std::pair<int64_t, int64_t>>& ranges) {
  for (const auto& [from, to] : ranges)
    if (int64_t at = firstClearChar(model, from, to); at >= 0) return at;
  return -1;
}

}  // namespace

anno::Diagnostic errorOf(const std::string& source, const std::string& message) {
  anno::Diagnostic d;
  d.source = source;
  d.message = message;
  return d;
}

std::unique_ptr<DocumentSession> DocumentSession::open(const std::string& path, const char* bytes,
                                                       size_t length,
                                                       const anno::OpenOptions& options,
                                                       anno::Diagnostic& why) {
  ENGINEREADOPTIONS read{};
  read.size = sizeof read;
  read.ocr = options.ocr ? 1 : 0;
  read.password = options.password.empty() ? nullptr : options.password.c_str();
  read.ocrLang = options.ocrLanguages.empty() ? nullptr : options.ocrLanguages.c_str();
  const bool plain = !options.ocr && options.password.empty() && options.ocrLanguages.empty();
  uint64_t doc = 0;
  const uint32_t opened =
      bytes != nullptr
          ? EngineOpenMemory(bytes, length, path.c_str(), options.format.c_str(),
                             options.encoding.c_str(), &doc)
          : EngineOpenFileWith(path.c_str(), options.format.c_str(), options.encoding.c_str(),
                               plain ? nullptr : &read, &doc);
  if (opened == ENGINE_ENOMEM) throw std::bad_alloc();
  if (opened != ENGINE_OK) {
    why = errorOf(path, EngineLastError());
    why.code = opened;
    return nullptr;
  }
  std::unique_ptr<DocumentSession> session(new DocumentSession(path, doc));
  session->password_ = options.password;
  uint64_t record = 0;
  // Such a document can still be searched.
  if (unlessOutOfMemory(ANInit(doc, options.styles, nullptr, 0)) != ANERR_OK ||
      GetAnnoFromDoc(doc, &record) != ANERR_OK) {
    session->uncarried_ = "the document has no chunker, so it cannot carry annotations";
    why = errorOf(path, session->uncarried_);
    session->refuse();
    return session;
  }
  if (options.tags) {
    if (uint32_t rc = unlessOutOfMemory(ANBuildAnnos(doc))) {
      why = errorOf(path,
                    "cannot build the annotations of its tags (code " + std::to_string(rc) + ")");
      why.code = rc;
      why.codeName = codeName(rc);
      session->refuse();
    }
  }
  return session;
}

DocumentSession::~DocumentSession() {
  const uint64_t doc = source_.handle();
  ANClearUserData(doc);
  ANDeInit(doc);
  EngineCloseDocument(doc);
}

bool DocumentSession::text(annofind::DocumentText*& text, std::string& error) {
  if (text_ == nullptr) {
    auto read = std::make_unique<annofind::DocumentText>();
    if (!annofind::documentText(source_, *read, error)) return false;
    text_ = std::move(read);
  }
  text = text_.get();
  return true;
}

// Every warning and notice is reported, so that a refusal always says
// why; notices refuse only with `strict`. Refused: not read, stopped
// before its end, elements skipped (a mistyped "type" may hide a
// redaction), or doubtful redactions. Doubtful (warnings in a text
// without redactions): exported with `keepGoing`.
anno::Outcome DocumentSession::importText(const std::string& name, std::string_view json,
                                          uint32_t unit, const anno::ImportOptions& options) {
  anno::Outcome outcome;
  if (!uncarried_.empty()) {
    outcome.ok = false;
    outcome.diagnostics.push_back(errorOf(name_, uncarried_));
    return outcome;
  }
  const uint64_t doc = source_.handle();
  ANNOPARSEREPORT report{};
  report.size = sizeof report;
  std::vector<anno::Diagnostic> heard;
  struct Heard {
    const std::string& name;
    std::vector<anno::Diagnostic>& heard;
  } context{name, heard};
  ANNOPARSEOPTIONS parse{};
  parse.size = sizeof parse;
  parse.unit = unit;
  parse.fn = [](void* context, uint32_t severity, const char* line) {
    auto* c = static_cast<Heard*>(context);
    c->heard.push_back(importDiagnostic(c->name, severity, line));
  };
  parse.context = &context;
  uint32_t rc = ANParseAnnosWithOptions(doc, json.data(), json.size(), &parse, &report);
  auto refused = [&](anno::Diagnostic d) {
    outcome.diagnostics.push_back(std::move(d));
    outcome.ok = false;
    exportable_ = false;
    return outcome;
  };
  if (rc != ANERR_OK) {
    outcome.diagnostics = heard;
    return refused(failureDiagnostic(name, rc, report));
  }
  outcome.annotations = report.annotationsAdded;
  annotations_ += report.annotationsAdded;
  const size_t notices =
      static_cast<size_t>(std::count_if(heard.begin(), heard.end(), [](const anno::Diagnostic& d) {
        return d.severity == anno::Severity::Notice;
      }));
  const size_t warnings = heard.size() - notices;
  bool doubtful = warnings != 0 || report.elementsSkipped != 0 || (options.strict && notices != 0);
  if (options.check || !heard.empty())
    outcome.diagnostics.push_back(noticeOf(name, reportLine(report, warnings, notices)));
  outcome.diagnostics.insert(outcome.diagnostics.end(), heard.begin(), heard.end());
  annofind::DocumentText* text = nullptr;
  std::string error;
  if (!this->text(text, error))
    return refused(errorOf(name, "its redactions cannot be checked (" + error + ")"));
  const std::vector<uint16_t> units = text->readerUnits();
  RedactionScan scan = scanRedactions(std::string(json), units, unit);
  if (!scan.problem.empty()) return refused(errorOf(name, scan.problem));
  if (options.check && !scan.namesUnit && unit == ANPOSUNIT_UTF16 && hasAstralCharacters(units))
    outcome.diagnostics.push_back(
        noticeOf(name,
                 "notice: the document has characters outside the Basic Multilingual "
                 "Plane (an emoji, for one) and the file names no \"unit\": its positions "
                 "count UTF-16 units, in which such a character counts 2; a file of Python "
                 "string indices says \"unit\": \"codepoint\" (or use --unit codepoint)"));
  redacted_.insert(redacted_.end(), scan.ranges.begin(), scan.ranges.end());
  if (!doubtful) return outcome;
  if (report.elementsSkipped != 0) {
    outcome.ok = false;
    exportable_ = false;
    return outcome;
  }
  // A warning may be a lost redaction range: keepGoing does not cover it.
  if (options.keepGoing && scan.any)
    return refused(errorOf(name, "warnings in a file with redactions"));
  if (!options.keepGoing) {
    outcome.ok = false;
    exportable_ = false;
  }
  return outcome;
}

// A search that fails is refused even with keepGoing: its redactions
// would be missing.
anno::Outcome DocumentSession::search(const annofind::Finder& finder,
                                      const anno::ImportOptions& options) {
  std::string json, error;
  annofind::DocumentText* text = nullptr;
  if (!this->text(text, error) || !finder.annotate(*text, json, error, redacted_)) {
    anno::Outcome outcome;
    outcome.ok = false;
    exportable_ = false;
    outcome.diagnostics.push_back(errorOf(name_, error));
    return outcome;
  }
  // The searches write UTF-16 positions, whatever the files' unit.
  return importText(name_ + " (search)", json, ANPOSUNIT_UTF16, options);
}

std::unique_ptr<annofind::Finder> DocumentSession::finderOf(const anno::SearchOptions& options,
                                                            std::string& error) {
  auto finder = std::make_unique<annofind::Finder>();
  for (const annofind::Option& o : annofind::optionsOf(options))
    if (!finder->take(o.code, o.value.c_str(), error)) return nullptr;
  if (!finder->compile(error)) return nullptr;
  return finder;
}

anno::Outcome DocumentSession::walk(bool showHidden, bool traced, bool quietRefusal) {
  anno::Outcome outcome;
  auto refused = [&](const std::string& message) {
    outcome.ok = false;
    exportable_ = false;
    outcome.diagnostics.push_back(errorOf(name_, message));
    return outcome;
  };
  model_.reset();
  if (!uncarried_.empty()) return refused(uncarried_);
  if (!exportable_) {
    outcome.ok = false;
    if (!quietRefusal) outcome.diagnostics.push_back(errorOf(name_, "nothing is written"));
    return outcome;
  }
  auto model = std::make_unique<ExportModel>();
  model->traced = traced;  // two lines an annotation: only when they are written
  if (uint32_t rc = unlessOutOfMemory(collectExport(source_, *model, showHidden))) {
    outcome = refused("the export could not be completed (code " + std::to_string(rc) +
                      "); nothing is written");
    outcome.diagnostics.back().code = rc;
    outcome.diagnostics.back().codeName = codeName(rc);
    return outcome;
  }
  if (int64_t shown = firstUnredacted(*model, redacted_); shown >= 0)
    return refused("character " + std::to_string(shown) +
                   " of a redaction is not redacted; nothing is written");
  redactions_ = redactionCount(*model);
  model_ = std::move(model);
  return outcome;
}

WriteSettings DocumentSession::withSourcePages(const WriteSettings& settings) {
  WriteSettings own = settings;
  // A PDF input is written as its own pages, drawn again from the bytes
  // it was read from.
  const char* bytes = nullptr;
  size_t length = 0;
  if (settings.format == anno::Format::Pdf && source_.sourceBytes(&bytes, &length) == ENGINE_OK) {
    own.sheets.sourcePdf = std::string_view(bytes, length);
    own.sheets.password = password_.empty() ? nullptr : password_.c_str();
  }
  return own;
}

anno::Outcome DocumentSession::write(const WriteSettings& settings, const anno::Sink& sink) {
  anno::Outcome outcome;
  std::string data, error;
  // Handed over only once the output, read back, shows no redacted text.
  if (model_ == nullptr) {
    outcome.ok = false;
    outcome.diagnostics.push_back(errorOf(name_, "nothing is written"));
  } else if (!render(*model_, withSourcePages(settings), data, error)) {
    outcome.ok = false;
    outcome.diagnostics.push_back(errorOf(name_, error));
  } else if (!checkWritten(*model_, settings, data, error)) {
    // A writer's fault: no later render is trusted either.
    outcome.ok = false;
    exportable_ = false;
    outcome.diagnostics.push_back(errorOf(settings.output, error));
  } else if (!sink(data, error)) {
    outcome.ok = false;
    outcome.diagnostics.push_back(errorOf("", error));
  }
  return outcome;
}

anno::Outcome DocumentSession::writeInto(const WriteSettings& settings, StreamedOutput& out) {
  anno::Outcome outcome;
  std::string error;
  auto refused = [&](const std::string& source, const std::string& message) {
    outcome.ok = false;
    outcome.diagnostics.push_back(errorOf(source, message));
    return outcome;
  };
  if (model_ == nullptr) return refused(name_, "nothing is written");
  std::ostream stream(&out);
  try {
    if (!render(*model_, withSourcePages(settings), stream, error)) return refused(name_, error);
  } catch (const std::ios_base::failure&) {
    return refused("", out.failure());
  }
  // Only a PDF and a document with redactions have anything to look for.
  std::string data;
  if ((settings.format == anno::Format::Pdf || !model_->redactedStretches.empty()) &&
      !out.readBack(data, error))
    return refused("", error);
  if (!checkWritten(*model_, settings, data, error)) {
    exportable_ = false;  // a writer's fault: no later render is trusted either
    return refused(settings.output, error);
  }
  return outcome;
}

std::string DocumentSession::hiddenSummary() {
  // Read from the items when no search or import has made the text: a
  // copy of a large document's text only to count them would double it.
  std::vector<size_t> hidden;
  if (text_ != nullptr)
    hidden = text_->hiddenItems;
  else if (!hiddenItemCounts(source_, hidden))
    return "";
  std::string counts;
  for (size_t kind = 1; kind < hidden.size(); ++kind) {
    const size_t n = hidden[kind];
    const char* name =
        n == 0 ? nullptr
               : source_.hiddenKindName(static_cast<uint32_t>(kind), static_cast<uint32_t>(n));
    if (name != nullptr) counts += (counts.empty() ? "" : ", ") + std::to_string(n) + " " + name;
  }
  return counts.empty() ? "" : counts + " not written; --show-hidden writes them";
}

}  // namespace annoexport
