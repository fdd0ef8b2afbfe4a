// The text of a word-processing story (a body, a header, the notes, the
// comments) as the builder's items: a paragraph's runs of shown text,
// hidden text and objects become one item each, a paragraph ends with a
// line break and a table cell with a tab (the last cell of a row with a line
// break), and a page break starts a section. A story told out of order (an
// ODT footnote inside its paragraph) is recorded and replayed later.
#ifndef READERS_TEXT_FLOW_H
#define READERS_TEXT_FLOW_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "anno/engine_builder.h"

namespace readers {

// Why text is hidden: kShown (it is not), or one of ENGINE_HIDDEN_*.
using HiddenKind = uint32_t;
constexpr HiddenKind kShown = 0;

// Where a flow's items go.
class ItemSink {
 public:
  virtual ~ItemSink() = default;
  virtual void text(std::string_view utf8, HiddenKind hidden) = 0;
  virtual void object(std::string_view name) = 0;
  virtual void section(uint32_t type) = 0;
};

// Straight into the document.
class BuilderSink : public ItemSink {
 public:
  explicit BuilderSink(engine::DocumentBuilder& builder) : builder_(builder) {}
  void text(std::string_view utf8, HiddenKind hidden) override {
    if (hidden == kShown)
      builder_.addText(utf8);
    else
      builder_.addHiddenText(utf8, hidden);
  }
  void object(std::string_view name) override { builder_.addObject(name); }
  void section(uint32_t type) override { builder_.startSection(type); }

 private:
  engine::DocumentBuilder& builder_;
};

// Kept for later.
class RecordedItems : public ItemSink {
 public:
  void text(std::string_view utf8, HiddenKind hidden) override;
  void object(std::string_view name) override;
  void section(uint32_t type) override;
  void replay(ItemSink& sink) const;

 private:
  enum class Kind : uint8_t { Text, Object, Section };
  struct Item {
    Kind kind;
    uint32_t value32;   // a section's type, or text's HiddenKind
    std::string value;  // text or object name
  };
  std::vector<Item> items_;
};

class TextFlow {
 public:
  // `pageType`: the type of the sections a page break starts. REQUIRES: the
  // sink has a section open, or `section` is called first.
  TextFlow(ItemSink& sink, uint32_t pageType) : sink_(sink), pageType_(pageType) {}

  void text(std::string_view utf8, HiddenKind hidden = kShown);
  void object(std::string_view name);
  // A paragraph starts; one inside another (a text box) first gives out
  // what the outer one holds so far.
  void startParagraph();
  // `mark`: why its line break is hidden (a hidden or deleted paragraph
  // mark), or kShown.
  void endParagraph(HiddenKind mark = kShown);
  // What the current paragraph holds and will hold is hidden text (a field
  // that hides its paragraph).
  void hideParagraph() { hideParagraph_ = true; }
  // After endParagraph: the paragraph was the last of a table cell, or of
  // a row.
  void endCell();
  void endRow();
  // A new page: a section of the page type, unless the current one is
  // still empty.
  void pageBreak();
  // A section of `type` of its own (a header, the notes), started with its
  // first item: a story that holds nothing makes no section.
  void section(uint32_t type);
  // Gives out what is held. Call at the end of the story.
  void finish();
  // Drops the held terminator: the story ends without a line break (a
  // deletion within a paragraph).
  void dropHeldBreak() { held_ = 0; }

 private:
  struct Segment {
    HiddenKind hidden;
    bool object;
    std::string value;
  };
  void releaseHeld();
  void emitSegments();

  ItemSink& sink_;
  uint32_t pageType_;
  std::vector<Segment> segments_;  // of the current paragraph, not yet given out
  static constexpr uint32_t kNoSection = 0xFFFFFFFFu;
  uint32_t pendingSection_ = kNoSection;  // to start before the next item
  char held_ = 0;  // a paragraph ended with this terminator, not yet given out
  bool hideParagraph_ = false;
  HiddenKind heldHidden_ = kShown;  // why the held terminator is hidden
  bool pageEmpty_ = true;
  int depth_ = 0;  // paragraphs open
};

}  // namespace readers

#endif  // READERS_TEXT_FLOW_H
