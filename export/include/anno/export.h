// The export library: a session on one open document that imports
// annotation texts, runs searches and detectors over what a reader reads,
// and renders the document with its annotations applied into a sink, only
// after reading the output back and finding no redacted text in it. The
// tools, the Python binding and the batch runner (anno/export_batch.h)
// share it. No function throws: a failure, out of memory among them, is
// an outcome with its diagnostics.
#ifndef ANNO_EXPORT_H
#define ANNO_EXPORT_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "anno/anno.h"
#include "anno/export_api.h"

namespace anno {

// How a document is read.
struct OpenOptions {
  std::string format;        // a reader's name ("html", "pdf", ...); "": found from bytes and name
  std::string encoding;      // an ICU converter name; "": UTF-8 or a byte-order mark
  std::string password;      // a PDF's
  bool ocr = false;          // PDF pages without a text layer are read by OCR
  std::string ocrLanguages;  // Tesseract's, e.g. "eng+deu"; "": the default
  bool tags = false;         // build annotations from the document's own tags
  HighlightStyleTable* styles = nullptr;  // a shared style table (anno/anno.h), or null;
                                          // stays the caller's
};

// Reads a shared highlight style table (JSON, as --styles takes it) into
// `table`, which the caller frees with ANDeInitGlobalHiliteStyles; false
// with a message naming the file.
ANNO_EXPORT_API bool loadStyleTable(const std::string& path, HighlightStyleTable** table,
                                    std::string& error);
// Whether this build has a reader called `name` (OpenOptions.format), and
// the readers' names, "text, fixture, html, ...".
ANNO_EXPORT_API bool isReaderName(std::string_view name);
ANNO_EXPORT_API std::string readerNames();

enum class Severity { Error, Warning, Notice };

// One thing the session has to say: an import's warning or notice, an
// element that failed, a refusal of the export, an engine's refusal.
struct ANNO_EXPORT_API Diagnostic {
  Severity severity = Severity::Error;
  std::string source;             // the annotation text's name, or the document's
  int64_t element = -1;           // the element's number from 0; -1 none
  uint32_t line = 0, column = 0;  // from 1; 0 unknown
  uint32_t code = 0;              // the module's ANERR_* or the engine's code; 0 none
  std::string codeName;           // "ANERR_BADPARAM" etc.; "" none
  // One line. The module's and the engine's own words, which name the
  // element and its place first where there is one ("element 3 (\"hl-text\")
  // at line 4, column 3: warning: ..."), and may name the document.
  std::string message;
  // The one form the tools print: "SOURCE: element E, line L, column C: MESSAGE",
  // the place only when the message does not give it already, and the
  // source only when the message does not begin with it.
  std::string text() const;
};

enum class Unit { Utf16, CodePoint, Utf8 };  // how an annotation text's positions count

struct ImportOptions {
  Unit unit = Unit::Utf16;  // unless the text says otherwise
  bool keepGoing = false;   // import what can be imported (never for redactions)
  bool strict = false;      // notices refuse as warnings do
  bool check = false;       // a summary of every import, and notices of what may be wrong
};

// What an import or a search did. `ok` false: a redaction may be missing
// or misplaced, and the session refuses to render until it is closed.
struct Outcome {
  bool ok = true;
  uint32_t annotations = 0;  // added
  std::vector<Diagnostic> diagnostics;
};

// The searches of --highlight, --redact and --detect, in the order given
// (the order names a pattern: "--redact #1").
struct SearchOptions {
  enum class Kind { Highlight, Redact, Detect };
  struct Search {
    Kind kind;
    std::string value;  // a PCRE2 pattern, or a detector's name ("email")
  };
  std::vector<Search> searches;
  bool literal = false, ignoreCase = false, word = false;
  std::string style;  // CSS of the highlights; "": background-color: yellow
  std::string label;  // of every hit; "": none
};
// The codes of the search options, as the tools' getopt_long tables (above
// every short option, below the reading options at 0x200) and a batch
// manifest's members give them.
enum SearchOptionCode {
  kHighlight = 0x100,
  kRedact,
  kDetect,
  kLiteral,
  kIgnoreCase,
  kWord,
  kStyle,
  kLabel,
};
// Takes search option `code` with `value` (none for the modifiers without
// one) into `options`: a search at the end of the searches, a detector
// once however often it is named. False with `error` empty when the code
// is none of them; false with a message for a value that will not do (an
// unknown detector).
ANNO_EXPORT_API bool takeSearchOption(int code, const char* value, SearchOptions& options,
                                      std::string& error);
// The detectors' names, in their order of precedence.
ANNO_EXPORT_API std::vector<std::string> detectorNames();
// The detectors' names of `list` ("email, phone": comma-separated), each
// once; false with a message ("unknown detector 'mail' (email, ...)") for
// an unknown name or a list without one.
ANNO_EXPORT_API bool detectorsFromList(std::string_view list, std::vector<std::string>& names,
                                       std::string& error);

// Whether every search of `options` compiles; false with a message naming
// the first that does not ("--redact #2: ..."), as Session::search would
// refuse it.
ANNO_EXPORT_API bool checkSearches(const SearchOptions& options, std::string& error);

enum class Format { Text, Html, Json, Trace, Pdf };
// "text", "html", "json", "trace", "pdf"; false for another name.
ANNO_EXPORT_API bool formatFromName(std::string_view name, Format& format);
// The format an output file's name asks for by its extension (.html, .htm,
// .txt, .trace, .json, .pdf, in any case); html when it has none; false for
// another extension. formatExtensions() lists them for messages.
ANNO_EXPORT_API bool formatFromFileName(std::string_view path, Format& format);
ANNO_EXPORT_API std::string formatExtensions();

struct RenderOptions {
  Format format = Format::Text;
  std::string title;        // "": the document's name
  bool color = false;       // ANSI colours in the text format
  bool showHidden = false;  // hidden text written, marked (and redacted like the rest)
  // pdf
  bool letter = false;      // US letter; A4 otherwise
  std::string batesPrefix;  // "": no Bates numbers
  uint64_t batesStart = 1;  // in: the first number; out (Session::render): the next one
  std::string footer;
};

// Receives the rendered output, only after it has been read back and found
// to show no redacted text. Returns false with a message to refuse.
using Sink = std::function<bool(std::string_view data, std::string& error)>;

class DocumentSource;  // anno/document_source.h: what the session reads of a document

// A session on one open document. Not copyable; one thread at a time
// (sessions on different documents run in parallel).
class ANNO_EXPORT_API Session {
 public:
  // Opens `path`. Null with the engine's refusal in `why` (its message names
  // the file; `code` the engine's), or with the module's when the
  // annotations of the document's tags cannot be built (OpenOptions.tags).
  // A document without chunker opens for searches only: its imports and
  // renders are refused, saying so.
  static std::unique_ptr<Session> open(const std::string& path, const OpenOptions& options,
                                       Diagnostic& why);
  // Opens a document held in memory; `name` names it in messages and helps
  // find its format.
  static std::unique_ptr<Session> openBytes(std::string_view bytes, const std::string& name,
                                            const OpenOptions& options, Diagnostic& why);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::string& name() const;
  // The document's text as the engine numbers it: unit i is document
  // position i, an object U+FFFC; hidden text in place.
  const std::u16string& text();
  // Conversions between code points and UTF-16 offsets of text(); false
  // for an offset past the end or inside a surrogate pair.
  bool codePointToUtf16(uint64_t codePoint, uint64_t& utf16);
  bool utf16ToCodePoint(uint64_t utf16, uint64_t& codePoint);

  // Imports one annotation text (our JSON format) named `name`.
  Outcome importAnnotations(const std::string& name, std::string_view json,
                            const ImportOptions& options = {});
  // Runs the searches over what a reader reads and imports their hits as
  // one more annotation text. A search that fails is refused.
  Outcome search(const SearchOptions& options);
  // The annotation text (JSON, one element a line) the searches make of
  // this document, without importing it (anno-find).
  bool findAnnotations(const SearchOptions& options, std::string& json, Diagnostic& why);

  // True when nothing imported so far leaves a redaction in doubt.
  bool exportable() const;
  // Walks the document, renders it, reads the output back and hands it to
  // `sink`. Refused (ok false, nothing handed over) when an import left a
  // redaction in doubt, the walk could not be completed, a character of a
  // redaction would show, or the read-back finds a redacted stretch.
  // Out of memory is a refusal too, never an exception.
  Outcome render(RenderOptions& options, const Sink& sink);
  // The same, into a string.
  Outcome renderToString(RenderOptions& options, std::string& out);

  // Counts for reports.
  uint32_t annotationCount() const;
  uint32_t redactionCount() const;  // in the last render
  // "2 tracked deletions, 1 hidden run not written; --show-hidden writes them", or "".
  std::string hiddenSummary();

  DocumentSource& source();

 private:
  struct State;
  explicit Session(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace anno

#endif  // ANNO_EXPORT_H
