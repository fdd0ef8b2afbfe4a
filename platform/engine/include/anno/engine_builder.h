// The reference engine's document builder: the interface through which a
// reader (platform/readers/) turns a source file into the engine's
// document model, item by item, without seeing the model itself.
//
// A document is a list of sections; a section holds items: text items
// (UTF-16 text, possibly hidden, possibly with a second numbering),
// objects (one position, U+FFFC, with an optional name), breaks, tag starts
// and ends, and invisible items. The builder keeps the engine's id limits:
// a section holds at most 65,536 items and 65,536 character positions, so
// an item that would overflow the current section goes to a new section of
// the same type (marked as the continuation of its page), and a text too
// long for any section is cut into several items.
//
// Properties (title, author, ...) are collected on the side and written by
// the engine as the document's last section, of type
// ENGINE_SECTION_PROPERTIES, one text item per property ("Title: ...\n"),
// so they are numbered, searched and redacted like the body.
//
// Errors: every refused input is a LoadError whose message names the place;
// the engine prefixes the file's name.
#ifndef ANNO_ENGINE_BUILDER_H
#define ANNO_ENGINE_BUILDER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "anno/engine.h"

namespace engine {

constexpr uint32_t kNone = 0xFFFFFFFFu;  // "no id": no second numbering
constexpr uint32_t kTypeInvisible = 240;
constexpr uint32_t kTypeInvisible2 = 241;
constexpr uint32_t kMaxHiddenKind = 15;  // the highest ENGINE_HIDDEN_* a document keeps

// A refused input; the message names the place ("word/document.xml: line
// 3, column 14: ..."), the engine adds the file's name in front.
class ENGINE_API LoadError : public std::runtime_error {
 public:
  explicit LoadError(const std::string& message) : std::runtime_error(message) {}
  // "PART: line L, column C: WHAT"; an empty part, or line 0 (no line
  // known), is left out.
  static LoadError at(std::string_view part, uint32_t line, uint32_t column, std::string_view what);
};

// A text item whose second numbering shares ids with its own.
class ENGINE_API NumberingOverlap : public LoadError {
 public:
  using LoadError::LoadError;
};

class Document;

class ENGINE_API DocumentBuilder {
 public:
  DocumentBuilder();
  ~DocumentBuilder();
  DocumentBuilder(const DocumentBuilder&) = delete;
  DocumentBuilder& operator=(const DocumentBuilder&) = delete;

  // Starts a new section (also when the current one is still empty) of a
  // type of engine.h (ENGINE_SECTION_*) or any other 32-bit type. Items
  // added before any section go to a section of type 0. Throws LoadError
  // beyond 65,535 sections.
  void startSection(uint32_t type);
  // A text item of `length` UTF-16 units; `second` is the first id of its
  // second numbering or kNone. Hidden text is numbered, searched and
  // redacted but not delivered by content reads: a reader gives text the
  // source holds but a reader of the document does not see (hidden runs,
  // tracked deletions, field codes, link targets) as hidden.
  // REQUIRES: length > 0; a second numbering range that neither wraps nor
  // reaches kNone. Throws NumberingOverlap when the second numbering shares
  // an id with the item's own.
  void addText(const uint16_t* text, size_t length, bool hidden, uint32_t second);
  // The same from UTF-8 (no second numbering); an empty text adds nothing.
  // Throws LoadError ("invalid UTF-8 at byte offset N of the text") for
  // ill-formed UTF-8. Hidden text added so is of kind ENGINE_HIDDEN_TEXT.
  void addText(std::string_view utf8, bool hidden = false);
  // Hidden text that says why it is hidden: `kind` is one of ENGINE_HIDDEN_*
  // of engine.h (a tracked deletion, a field code, a link target, ...), so
  // that tools can say what they left out. Throws std::invalid_argument
  // for another kind, LoadError as above.
  void addHiddenText(std::string_view utf8, uint32_t kind);
  // An object (an image, an embedded file): one position, U+FFFC. `name`
  // (UTF-8: its alt text or file name, may be empty) is what tools show for
  // it (EngineGetObjectName); ill-formed UTF-8 in it is replaced by U+FFFD.
  void addObject(std::string_view name = {});
  void addBreak();
  void addInvisible(uint32_t type);  // kTypeInvisible or kTypeInvisible2
  void addTagStart(uint32_t tagType);
  void addTagEnd(uint32_t tagType);
  // A document property ("Title", "Author", "Subject", "Keywords",
  // "Description", "Last modified by", ...), UTF-8. Properties are written
  // in the order given; an empty value is left out, and line breaks and
  // tabs inside a value become spaces (a property is one line).
  void addProperty(std::string_view name, std::string_view value);
  void setHasChunker(bool hasChunker);
  void setOption(uint32_t optionId, uint32_t value);

  // Character positions added so far (all sections, properties not yet
  // counted): what a reader that maps its own places to positions needs.
  uint32_t position() const;

  // For the engine: the finished document, with its tag ranges and the
  // properties section; a document without any section gets one empty
  // section of type 0. The builder is spent afterwards.
  std::unique_ptr<Document> finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

#endif  // ANNO_ENGINE_BUILDER_H
