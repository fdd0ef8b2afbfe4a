// anno::Session: the public face of a DocumentSession. Every call keeps
// running out of memory inside, as a refusal.
#include <algorithm>
#include <new>

#include "anno/export.h"
#include "detectors.h"
#include "diagnostics.h"
#include "document_session.h"
#include "finder.h"
#include "format_name.h"
#include "styles_file.h"

namespace anno {
namespace {

using annoexport::DocumentSession;
using annoexport::errorOf;

const char kOutOfMemory[] =
    "not enough memory; nothing is written (give it more memory, or take a smaller document)";

// The outcome holds exactly one diagnostic, so callers that need only a Diagnostic take
// `diagnostics.front()` without a check. The code and its name are set by hand after errorOf, and
// must be kept in step.
Outcome outOfMemory(const std::string& source) {
  Outcome outcome;
  outcome.ok = false;
  outcome.diagnostics.push_back(errorOf(source, kOutOfMemory));
  outcome.diagnostics.back().code = ANERR_ALLOCFAILED;
  outcome.diagnostics.back().codeName = "ANERR_ALLOCFAILED";
  return outcome;
}

// A value other than CodePoint or Utf8 counts as UTF-16.
uint32_t unitOf(Unit unit) {
  return unit == Unit::CodePoint ? ANPOSUNIT_CODEPOINT
         : unit == Unit::Utf8    ? ANPOSUNIT_UTF8
                                 : ANPOSUNIT_UTF16;
}

}  // namespace

// `textMade` is kept apart from `text` because an empty string is a valid result and must not
// cause another read.
struct Session::State {
  std::unique_ptr<DocumentSession> session;
  std::u16string text;  // text(), made when first asked for
  bool textMade = false;
};

std::vector<std::string> detectorNames() {
  std::vector<std::string> names;
  const std::string list = annofind::detectorNames();
  // With the list "a, b" the first pass finds the comma at 1, stores "a" and goes on at 3; the
  // second finds none, so min gives the size 4, "b" is stored and `from` becomes 6, which ends the
  // loop. Without the min, adding 2 to npos would wrap round to 1 and the loop would start over.
  for (size_t from = 0; from < list.size();) {
    size_t comma = std::min(list.find(", ", from), list.size());
    names.push_back(list.substr(from, comma - from));
    from = comma + 2;
  }
  return names;
}

bool detectorsFromList(std::string_view list, std::vector<std::string>& names, std::string& error) {
  return annofind::detectorList(std::string(list), names, error);
}

// Compiles the searches only to learn whether they compile, then drops the finder; no document is
// needed.
bool checkSearches(const SearchOptions& options, std::string& error) {
  try {
    return DocumentSession::finderOf(options, error) != nullptr;
  } catch (const std::bad_alloc&) {
    error = kOutOfMemory;
    return false;
  }
}

bool formatFromName(std::string_view name, Format& format) {
  return annoexport::parseFormat(std::string(name), format);
}

bool formatFromFileName(std::string_view path, Format& format) {
  return annoexport::formatOfName(std::string(path), format);
}

std::string formatExtensions() { return annoexport::formatExtensions(); }

bool isReaderName(std::string_view name) { return annoexport::readableFormat(std::string(name)); }

std::string readerNames() { return annoexport::readableFormats(); }

bool loadStyleTable(const std::string& path, HighlightStyleTable** table, std::string& error) {
  try {
    return annoexport::loadStyles(path, table, error);
  } catch (const std::bad_alloc&) {
    error = path + ": " + kOutOfMemory;
    return false;
  }
}

Session::Session(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here because State is complete only in this file, and the unique_ptr must see the whole
// type to delete it.
Session::~Session() = default;

std::unique_ptr<Session> Session::open(const std::string& path, const OpenOptions& options,
                                       Diagnostic& why) {
  return openBytes(std::string_view(), path, options, why);
}

// Answers null in two cases: the engine refused the document, or the session is not exportable and
// gives no uncarried() reason. One that has such a reason is handed out for searching, so callers
// must ask exportable() before they count on a render.
std::unique_ptr<Session> Session::openBytes(std::string_view bytes, const std::string& name,
                                            const OpenOptions& options, Diagnostic& why) {
  try {
    auto state = std::make_unique<State>();
    // Null bytes (open) read the file `name`.
    state->session = DocumentSession::open(name, bytes.data(), bytes.size(), options, why);
    // A document that cannot carry annotations can still be searched.
    if (state->session == nullptr ||
        (!state->session->exportable() && state->session->uncarried().empty()))
      return nullptr;
    return std::unique_ptr<Session>(new Session(std::move(state)));
  } catch (const std::bad_alloc&) {
    why = outOfMemory(name).diagnostics.front();
    return nullptr;
  }
}

const std::string& Session::name() const { return state_->session->name(); }

// Read once and kept. A refused read also sets `textMade`, so it gives "" from then on and its
// error is dropped; running out of memory leaves the flag clear, so the next call tries again.
const std::u16string& Session::text() {
  State& s = *state_;
  if (!s.textMade) {
    try {
      annofind::DocumentText* text = nullptr;
      std::string error;
      if (s.session->text(text, error))
        s.text.assign(reinterpret_cast<const char16_t*>(text->units.data()), text->units.size());
      s.textMade = true;
    } catch (const std::bad_alloc&) {
      s.text.clear();
    }
  }
  return s.text;
}

// Walks from the start, so the cost grows with `codePoint`. A surrogate pair advances two units, a
// lone surrogate one. In "a", a pair, "b" (4 units), code point 2 is at unit 3, and code point 3
// gives 4, the end of the text, which is accepted; 4 is refused and `utf16` stays as it was.
bool Session::codePointToUtf16(uint64_t codePoint, uint64_t& utf16) {
  const std::u16string& t = text();
  uint64_t at = 0;
  for (uint64_t cp = 0; cp < codePoint; ++cp) {
    if (at >= t.size()) return false;
    at += (t[at] & 0xFC00) == 0xD800 && at + 1 < t.size() && (t[at + 1] & 0xFC00) == 0xDC00 ? 2 : 1;
  }
  if (at > t.size()) return false;
  utf16 = at;
  return true;
}

bool Session::utf16ToCodePoint(uint64_t utf16, uint64_t& codePoint) {
  const std::u16string& t = text();
  if (utf16 > t.size()) return false;
  // An offset between the halves of a pair names no code point. Refusing it here also lets the
  // loop below land exactly on `utf16`: in "a", a pair, "b", offset 2 is refused and offset 3
  // gives 2.
  if (utf16 > 0 && utf16 < t.size() && (t[utf16] & 0xFC00) == 0xDC00 &&
      (t[utf16 - 1] & 0xFC00) == 0xD800)
    return false;
  uint64_t cp = 0;
  for (uint64_t at = 0; at < utf16; ++cp)
    at += (t[at] & 0xFC00) == 0xD800 && at + 1 < t.size() && (t[at + 1] & 0xFC00) == 0xDC00 ? 2 : 1;
  codePoint = cp;
  return true;
}

Outcome Session::importAnnotations(const std::string& name, std::string_view json,
                                   const ImportOptions& options) {
  try {
    return state_->session->importText(name, json, unitOf(options.unit), options);
  } catch (const std::bad_alloc&) {
    // The import may have stopped part-way, with a redaction not yet added, so the session must
    // not be rendered afterwards.
    state_->session->refuse();
    return outOfMemory(name);
  }
}

// Searches that do not compile refuse the session as a failed import does, since what they were to
// mark would be missing from the output. An empty finder is no failure: it returns ok and imports
// nothing.
Outcome Session::search(const SearchOptions& options) {
  try {
    std::string error;
    std::unique_ptr<annofind::Finder> finder = DocumentSession::finderOf(options, error);
    if (finder == nullptr) {
      state_->session->refuse();
      Outcome outcome;
      outcome.ok = false;
      outcome.diagnostics.push_back(errorOf(name(), error));
      return outcome;
    }
    if (finder->empty()) return Outcome{};
    return state_->session->search(*finder, ImportOptions{});
  } catch (const std::bad_alloc&) {
    state_->session->refuse();
    return outOfMemory(name());
  }
}

// The steps run in order and stop at the first that fails, whose message is then in `error`.
// Nothing is imported into the session, so a failure here does not refuse it, unlike in search.
bool Session::findAnnotations(const SearchOptions& options, std::string& json, Diagnostic& why) {
  try {
    std::string error;
    std::unique_ptr<annofind::Finder> finder = DocumentSession::finderOf(options, error);
    annofind::DocumentText* text = nullptr;
    if (finder != nullptr && state_->session->text(text, error) &&
        finder->annotate(*text, json, error))
      return true;
    why = errorOf(name(), error);
    return false;
  } catch (const std::bad_alloc&) {
    why = outOfMemory(name()).diagnostics.front();
    return false;
  }
}

bool Session::exportable() const { return state_->session->exportable(); }

// The walk must come first: it builds the model that write renders, and a refused walk returns
// before the sink is called.
Outcome Session::render(RenderOptions& options, const Sink& sink) {
  try {
    Outcome outcome = state_->session->walk(options.showHidden);
    if (!outcome.ok) return outcome;
    annoexport::WriteSettings settings;
    settings.format = options.format;
    settings.title = options.title.empty() ? name() : options.title;
    settings.color = options.color;
    settings.sheets.letter = options.letter;
    settings.sheets.bates = !options.batesPrefix.empty();
    settings.sheets.batesPrefix = options.batesPrefix;
    settings.sheets.footer = options.footer;
    // Points into the caller's options, which is why they are not const: the numbering can carry
    // on from one render to the next.
    settings.bates = &options.batesStart;
    settings.output = name() + " (output)";
    return state_->session->write(settings, sink);
  } catch (const std::bad_alloc&) {
    state_->session->refuse();
    return outOfMemory(name());
  }
}

Outcome Session::renderToString(RenderOptions& options, std::string& out) {
  return render(options, [&out](std::string_view data, std::string&) {
    // assign replaces what `out` held, so this sink relies on getting the whole output in one
    // call. If it runs out of memory, render's handler turns that into a refusal.
    out.assign(data.data(), data.size());
    return true;
  });
}

uint32_t Session::annotationCount() const { return state_->session->annotations(); }
uint32_t Session::redactionCount() const { return state_->session->redactions(); }

std::string Session::hiddenSummary() {
  try {
    return state_->session->hiddenSummary();
  } catch (const std::bad_alloc&) {
    // The same answer as when nothing is left out.
    return "";
  }
}

DocumentSource& Session::source() { return state_->session->source(); }

}  // namespace anno
