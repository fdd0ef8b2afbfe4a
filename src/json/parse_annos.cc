// The entry points of the JSON import. ANParseAnnos,
// ANParseAnnosWithReport, ANParseAnnosWithWarnings and
// ANParseAnnosWithOptions run the same import; the report tells a producer
// what was read and, when the import stopped, which element stopped it,
// where it begins and why; the callbacks hear every warning and notice. GetSectionType serves the
// import's choice between page and section numbers.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "anno/nuk/exception.h"
#include "document/anno_doc.h"
#include "document/guard.h"
#include "json/element_locator.h"
#include "json/json_parser.h"

namespace anno {

namespace {

// How an import ended.
struct Outcome {
  uint32_t code = ANERR_OK;
  uint32_t failedElement = ImportReport::kNoElement;
  TextLocation at;
  std::string message;
};

// "element N ("type") at line L, column C" for the report's messages.
std::string elementHead(uint32_t element, std::string_view typeName, TextLocation at) {
  std::string head = "element " + std::to_string(element);
  if (!typeName.empty()) {
    head += " (\"";
    head += typeName;
    head += "\")";
  }
  if (at.line != 0)
    head += " at line " + std::to_string(at.line) + ", column " + std::to_string(at.column);
  return head;
}

// The failure of the element the parser was reading.
void describeElementFailure(const char* text, size_t length, const ImportReport& report,
                            const std::string& what, Outcome* o) {
  o->failedElement = report.currentElement();
  o->at = locateElement(text, length, o->failedElement);
  const std::string head = elementHead(o->failedElement, report.typeName(), o->at);
  const bool hasCause = what == kAddFailureMessage && !report.cause().empty();
  o->message = head + ": " + (hasCause ? "Error adding annotations: " + report.cause() : what);
}

// A failure of the text as a whole: not an array, or malformed JSON (the
// reader's message begins with the place of the fault).
void describeTextFailure(const char* text, size_t length, const std::string& what, Outcome* o) {
  unsigned line = 0, column = 0;
  if (std::sscanf(what.c_str(), "line %u, column %u:", &line, &column) == 2) {
    o->at.line = line;
    o->at.column = column;
    o->message = what;
    return;
  }
  if (what == kNotAnArrayMessage) {
    const size_t first =
        JSONAnnoParser::firstNonBlank(reinterpret_cast<const unsigned char*>(text), length);
    o->at = locateOffset(text, length, first);
    o->message = "line " + std::to_string(o->at.line) + ", column " + std::to_string(o->at.column) +
                 ": " + what;
    return;
  }
  o->message = what;
}

void describe(const char* text, size_t length, const JSONAnnoParser* parser,
              const std::string& what, Outcome* o) {
  if (parser != nullptr && parser->report().inElement())
    describeElementFailure(text, length, parser->report(), what, o);
  else
    describeTextFailure(text, length, what, o);
}

// Every warning of the import as a line, each naming its element and where
// the element begins.
std::vector<std::string> warningLines(const char* text, size_t length, const ImportReport& report) {
  const std::vector<ImportReport::Warning>& warnings = report.warningList();
  std::vector<uint32_t> elements;
  elements.reserve(warnings.size());
  for (const ImportReport::Warning& w : warnings) elements.push_back(w.element);
  const std::vector<TextLocation> at = locateElements(text, length, elements);
  std::vector<std::string> lines;
  lines.reserve(warnings.size());
  for (size_t i = 0; i < warnings.size(); ++i) {
    const ImportReport::Warning& w = warnings[i];
    const std::string kind = w.severity == ANSEVERITY_NOTICE ? "notice: " : "warning: ";
    lines.push_back(w.element == ImportReport::kNoElement
                        ? kind + w.text
                        : elementHead(w.element, w.typeName, at[i]) + ": " + kind + w.text);
  }
  return lines;
}

// The report's message: the failure, or else one line per warning as far
// as they fit, then how many did not.
std::string reportMessage(const std::vector<std::string>& warnings, const std::string& failure,
                          size_t room) {
  if (!failure.empty()) return failure;
  constexpr size_t kTailRoom = 40;  // for the count of warnings left out
  std::string out;
  size_t shown = 0;
  for (; shown < warnings.size(); ++shown) {
    const std::string& line = warnings[shown];
    if (out.size() + 1 + line.size() + kTailRoom >= room) break;
    if (!out.empty()) out += '\n';
    out += line;
  }
  if (shown < warnings.size()) {
    if (!out.empty()) out += '\n';
    out += "(" + std::to_string(warnings.size() - shown) + " more warning(s))";
  }
  return out;
}

// Who hears the warnings and notices of an import: the callback of
// ANParseAnnosWithWarnings or the one of the options.
struct Listeners {
  ANWARNINGFN warn = nullptr;
  ANDIAGNOSTICFN diagnose = nullptr;
  void* context = nullptr;
  bool any() const { return warn != nullptr || diagnose != nullptr; }
};

// The one import behind the entry points.
uint32_t importAnnos(uint64_t doc, const char* text, size_t length, ANNOPARSEREPORT* report,
                     const Listeners& listeners = {}, uint32_t unit = ANPOSUNIT_UTF16) {
  if (report != nullptr && report->size != sizeof(ANNOPARSEREPORT)) return ANERR_BADPARAM;
  Outcome o;
  std::unique_ptr<JSONAnnoParser> parser;
  uint64_t record = 0;
  o.code = GetAnnoFromDoc(doc, &record);
  if (o.code != ANERR_OK) {
    o.message = "the document has no annotation record (code " + std::to_string(o.code) + ")";
  } else if (text == nullptr) {
    o.code = ANERR_BADPARAM;
    o.message = "no text was given";
  } else {
    try {
      parser.reset(new JSONAnnoParser(doc, text, length, unit));
      parser->parse();
    } catch (const nuk::Exception& e) {
      o.code = e.code();
      describe(text, length, parser.get(), e.message(), &o);
    } catch (const std::bad_alloc&) {
      o.code = ANERR_ALLOCFAILED;
      describe(text, length, parser.get(), "out of memory", &o);
    }
  }
  std::vector<std::string> warnings;
  if (parser && (report != nullptr || listeners.any()))
    warnings = warningLines(text, length, parser->report());
  for (size_t i = 0; i < warnings.size(); ++i) {
    if (listeners.warn != nullptr) listeners.warn(listeners.context, warnings[i].c_str());
    if (listeners.diagnose != nullptr)
      listeners.diagnose(listeners.context, parser->report().warningList()[i].severity,
                         warnings[i].c_str());
  }
  if (report != nullptr) {
    const uint32_t size = report->size;
    *report = ANNOPARSEREPORT{};
    report->size = size;
    std::string message = o.message;
    if (parser) {
      parser->report().fillCounts(report);
      message = reportMessage(warnings, o.message, sizeof report->message);
    }
    report->result = o.code;
    report->failedElement = o.failedElement;
    report->line = o.at.line;
    report->column = o.at.column;
    copyReportMessage(message, report->message, sizeof report->message);
  }
  return o.code;
}

}  // namespace

extern "C" ANNO_API uint32_t ANParseAnnos(uint64_t doc, const char* text) {
  return guardCall([&] {
    const size_t length = text != nullptr ? std::strlen(text) + 1 : 0;  // with the terminator
    return importAnnos(doc, text, length, nullptr);
  });
}

extern "C" ANNO_API uint32_t ANParseAnnosWithReport(uint64_t doc, const char* text, size_t length,
                                                    ANNOPARSEREPORT* report) {
  return guardCall([&] { return importAnnos(doc, text, length, report); });
}

extern "C" ANNO_API uint32_t ANParseAnnosWithWarnings(uint64_t doc, const char* text, size_t length,
                                                      ANNOPARSEREPORT* report, ANWARNINGFN fn,
                                                      void* context) {
  Listeners listeners;
  listeners.warn = fn;
  listeners.context = context;
  return guardCall([&] { return importAnnos(doc, text, length, report, listeners); });
}

extern "C" ANNO_API uint32_t ANParseAnnosWithOptions(uint64_t doc, const char* text, size_t length,
                                                     const ANNOPARSEOPTIONS* options,
                                                     ANNOPARSEREPORT* report) {
  return guardCall([&]() -> uint32_t {
    Listeners listeners;
    uint32_t unit = ANPOSUNIT_UTF16;
    if (options != nullptr) {
      if (options->size != sizeof(ANNOPARSEOPTIONS) || options->unit > ANPOSUNIT_UTF8)
        return ANERR_BADPARAM;
      listeners.diagnose = options->fn;
      listeners.context = options->context;
      unit = options->unit;
    }
    return importAnnos(doc, text, length, report, listeners, unit);
  });
}

extern "C" ANNO_API uint32_t GetSectionType(uint64_t doc, uint32_t sectionNumber, uint32_t* type) {
  return guardCall([&]() -> uint32_t {
    if (type == nullptr) return ANERR_BADPARAM;
    uint64_t handle = 0;
    GetAnnoFromDoc(doc, &handle);
    if (handle == 0) return ANERR_FAILED;
    uint64_t chunker = 0;
    {
      BlockLock<ANNODOC> rec(handle);
      if (!rec) return ANERR_FAILED;
      chunker = rec->hChunker;
    }
    uint32_t itemId = 0;
    uint32_t code = CHGetItemId(chunker, 1, sectionNumber, &itemId);
    if (code != ANERR_OK) return code;
    CHITEM item{};
    code = CHGetItem(chunker, 1, itemId, &item, 0);
    if (code == ANERR_OK) *type = item.type;
    return code;
  });
}

}  // namespace anno
