// The searches the search options ask for (anno::takeSearchOption reads
// them), and what they make of a document: an annotation file with one
// element per hit, whose range carries the exact text found as its "quote".
#ifndef ANNO_FIND_FINDER_H
#define ANNO_FIND_FINDER_H

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "anno/document_source.h"
#include "anno/export.h"
#include "search.h"

namespace annofind {

// The options a Finder takes: the searches and their modifiers, by the
// export library's codes (the tools' --highlight, --redact, ... and the
// manifest's members).
using anno::kHighlight, anno::kRedact, anno::kDetect, anno::kLiteral, anno::kIgnoreCase,
    anno::kWord, anno::kStyle, anno::kLabel;

// One option for Finder::take.
struct Option {
  int code;
  std::string value;
};
// The options of a library caller's searches, in their order, the
// modifiers after them.
std::vector<Option> optionsOf(const anno::SearchOptions& options);

// The detectors' names of `list` ("email, phone": comma-separated, spaces
// around a name ignored), each once, in order; false with a message for
// an unknown name or a list without one.
bool detectorList(const std::string& list, std::vector<std::string>& names, std::string& error);

// The document's text as the engine numbers it: element i of `units` is
// the UTF-16 unit at document character position i, an object is U+FFFC,
// and hidden text (which content reads do not deliver) holds its own
// characters, with its kind (ENGINE_HIDDEN_*) in `hidden`, 0 for text a
// reader sees. Built from units alone (as tests do), U+0000 stands for
// hidden text whose characters are not known.
struct DocumentText {
  DocumentText() = default;
  DocumentText(std::vector<uint16_t> text) : units(std::move(text)) {}  // NOLINT: implicit

  std::vector<uint16_t> units;
  std::vector<uint8_t> hidden;  // per unit; empty when nothing is hidden
  // The number of hidden text items of each kind, by ENGINE_HIDDEN_*.
  std::vector<size_t> hiddenItems;

  // `units` with every hidden unit as U+0000: the text the module's
  // quotes are compared with, and what a reader's view leaves out.
  std::vector<uint16_t> readerUnits() const;
};

// False with a message when the source refuses a read.
bool documentText(anno::DocumentSource& source, DocumentText& text, std::string& error);
// The ENGINE_HIDDEN_* kind of the hidden item `itemId` into `kind`, plain
// hidden text for a kind the source does not number; the source's code.
uint32_t hiddenKindOf(anno::DocumentSource& source, uint32_t itemId, uint32_t& kind);
// The same for a document of the reference engine.
bool documentText(uint64_t doc, DocumentText& text, std::string& error);

class Finder {
 public:
  // Takes one option (its code and value, as anno::takeSearchOption
  // reads it); false with a message for a value it cannot take.
  bool take(int code, const char* value, std::string& error);
  // Compiles the searches taken, with the modifiers given anywhere on the
  // command line; false with a message naming a bad pattern.
  bool compile(std::string& error);
  // True when no search was asked for.
  bool empty() const { return options_.searches.empty(); }

  // A hit: stored positions of the text, the search that found it (its
  // place among the searches asked for) and its number among that
  // search's hits, from 1.
  struct Found {
    Hit hit;
    size_t search, number;
  };
  // Every hit of every search in `text` (see documentText), in document
  // order, with counts[s] the number of hits of search s. Searches run
  // over the reader's text (see reader_text.h), and a hit takes in the
  // hidden and invisible positions inside it; when hidden text's
  // characters are known they run also over the text with hidden text in
  // place (invisible characters still left out), so that what hides in a
  // hidden run is found too. Of a search's hits, one within another goes. Of two detectors that
  // claim a stretch, one keeps it: the one whose hit is wider, or of two alike the first in
  // detectorNames(). False with a message when a search stopped.
  bool find(const DocumentText& text, std::vector<Found>& found, std::vector<size_t>& counts,
            std::string& error) const;
  // Character ranges [from, to) redacted by other means than the searches.
  using Ranges = std::vector<std::pair<int64_t, int64_t>>;
  // The annotation file (a JSON array, one element a line) of every hit of
  // every search in `text`, in document order: "hl-text" elements for
  // highlights, "redaction" for the rest, with the label and the
  // properties "search" and "hit" ("N of M"). "search" is the detector's
  // name, or the pattern of a highlight none of whose hits meets a
  // redacted stretch (of `redacted` or of a search); else the option and
  // its place among its kind ("--redact #1"), since a pattern that found
  // redacted text tells it. False with a message when a search stopped.
  bool annotate(const DocumentText& text, std::string& json, std::string& error,
                const Ranges& redacted = {}) const;
  // The same for an open document's text (see documentText).
  bool annotate(uint64_t doc, std::string& json, std::string& error,
                const Ranges& redacted = {}) const;

 private:
  // The "search" property of each search, for the hits `found`.
  std::vector<std::string> searchNames(const std::vector<uint16_t>& text,
                                       const std::vector<Found>& found,
                                       const Ranges& redacted) const;

  struct Wanted {
    int code;           // kHighlight, kRedact or kDetect
    std::string value;  // the pattern or the detector's name
  };
  anno::SearchOptions options_;  // as taken
  // Of the options taken, made well-formed UTF-8 by compile.
  std::vector<Wanted> wanted_;
  std::string style_, label_;
  std::vector<std::unique_ptr<Search>> searches_;
};

}  // namespace annofind

#endif  // ANNO_FIND_FINDER_H
