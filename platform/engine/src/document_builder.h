// Builds a Document item by item for the loaders, keeping the id limits: a
// section holds at most 65,536 items and 65,536 character positions, so an
// item that would overflow the current section goes to a new section of the
// same type (marked as the continuation of its page), and a text too long
// for any section is cut into several items.
#ifndef ENGINE_DOCUMENT_BUILDER_H
#define ENGINE_DOCUMENT_BUILDER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "document.h"

namespace engine {

// A refused input; the message names the place.
class LoadError : public std::runtime_error {
 public:
  explicit LoadError(const std::string& message) : std::runtime_error(message) {}
};

// A text item whose second numbering shares ids with its own.
class NumberingOverlap : public LoadError {
 public:
  using LoadError::LoadError;
};

class DocumentBuilder {
 public:
  DocumentBuilder();

  // Starts a new section (also when the current one is still empty).
  // Throws LoadError beyond 65,535 sections.
  void startSection(uint32_t type);
  // A text item of `length` UTF-16 units; `second` is the first id of its
  // second numbering or kNone. REQUIRES: length > 0; a second numbering
  // range that neither wraps nor reaches kNone. Throws NumberingOverlap
  // when the second numbering shares an id with the item's own.
  void addText(const uint16_t* text, size_t length, bool hidden, uint32_t second);
  void addObject();
  void addBreak();
  void addInvisible(uint32_t type);  // 240 or 241
  void addTagStart(uint32_t tagType);
  void addTagEnd(uint32_t tagType);
  void setHasChunker(bool hasChunker);
  void setOption(uint32_t optionId, uint32_t value);

  // The finished document, with its tag ranges; a document without any
  // section gets one empty section of type 0.
  std::unique_ptr<Document> finish();

 private:
  Section& current();
  // A new section of the current one's type that continues its page.
  Section& continueSection();
  uint32_t sectionIndex() const;  // of the current section
  // The section for a non-text item of `chars` positions (0 or 1): the
  // current one, or a new one of the same type when it is full.
  Section& roomFor(uint32_t chars);
  void addPositionless(uint32_t type, uint32_t value0);
  void collectTags();
  // Gives back what a finished section's vectors hold beyond their size.
  static void trim(Section& section);

  std::unique_ptr<Document> doc_;
  bool started_ = false;  // a section exists
};

}  // namespace engine

#endif  // ENGINE_DOCUMENT_BUILDER_H
