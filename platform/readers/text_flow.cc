// TextFlow: segments merge while they are of one kind; a paragraph's
// terminator is held until the next event says which it is.
#include "text_flow.h"

namespace readers {

void RecordedItems::text(std::string_view utf8, HiddenKind hidden) {
  // The text is copied, so a recording does not depend on the caller's buffer. The second field
  // holds the hidden kind for text and the section type for a section.
  items_.push_back({Kind::Text, hidden, std::string(utf8)});
}

void RecordedItems::object(std::string_view name) {
  items_.push_back({Kind::Object, 0, std::string(name)});
}

void RecordedItems::section(uint32_t type) { items_.push_back({Kind::Section, type, {}}); }

// Sends the items in the order recorded and leaves them in place, so a recording can be replayed
// more than once.
void RecordedItems::replay(ItemSink& sink) const {
  for (const Item& item : items_) {
    switch (item.kind) {
      case Kind::Text:
        sink.text(item.value, item.value32);
        break;
      case Kind::Object:
        sink.object(item.value);
        break;
      case Kind::Section:
        sink.section(item.value32);
        break;
    }
  }
}

void TextFlow::text(std::string_view utf8, HiddenKind hidden) {
  // Returns before releaseHeld, so that empty text does not settle a terminator endCell or endRow
  // may still change.
  if (utf8.empty()) return;
  releaseHeld();
  if (!segments_.empty() && !segments_.back().object && segments_.back().hidden == hidden) {
    segments_.back().value.append(utf8);
  } else {
    segments_.push_back({hidden, false, std::string(utf8)});
  }
}

void TextFlow::object(std::string_view name) {
  releaseHeld();
  segments_.push_back({false, true, std::string(name)});
}

void TextFlow::startParagraph() {
  releaseHeld();
  // Sends the outer paragraph's text so far without a terminator, so the inner paragraph's end
  // cannot join or hide it.
  if (depth_ > 0) emitSegments();
  ++depth_;
}

void TextFlow::endParagraph(HiddenKind mark) {
  releaseHeld();  // the end of a paragraph inside this one
  // An end without a start leaves the depth at 0 but still holds a terminator.
  if (depth_ > 0) --depth_;
  held_ = '\n';
  heldHidden_ = mark;
}

void TextFlow::endCell() {
  // Cells "a" and "b" in one row: the newline held after "a" becomes a tab, sent when the next
  // paragraph starts. The one after "b" becomes a tab, then endRow makes it a newline: "a\tb\n".
  if (held_ != 0) held_ = '\t';
}

void TextFlow::endRow() {
  if (held_ != 0) held_ = '\n';
}

void TextFlow::pageBreak() {
  releaseHeld();
  emitSegments();
  // A break on a page that got no content sends nothing, so repeated breaks do not make empty
  // sections.
  if (pageEmpty_) return;
  sink_.section(pageType_);
  pageEmpty_ = true;
}

void TextFlow::section(uint32_t type) {
  // Must come first, so that content still held goes out under the section it belongs to.
  finish();
  // Only noted here; emitSegments sends it with the first content. A section that stays empty is
  // replaced by the next and never reaches the sink.
  pendingSection_ = type;
  pageEmpty_ = true;
}

void TextFlow::finish() {
  releaseHeld();
  emitSegments();
}

void TextFlow::releaseHeld() {
  if (held_ == 0) return;
  const char terminator[2] = {held_, 0};
  held_ = 0;
  // Only shown segments change; those hidden for another reason keep their own kind.
  if (hideParagraph_) {
    for (Segment& segment : segments_) {
      if (segment.hidden == kShown) segment.hidden = ENGINE_HIDDEN_TEXT;
    }
  }
  const HiddenKind hidden = hideParagraph_ ? ENGINE_HIDDEN_TEXT : heldHidden_;
  if (!segments_.empty() && !segments_.back().object && segments_.back().hidden == hidden) {
    segments_.back().value += terminator;
  } else {
    segments_.push_back({hidden, false, terminator});
  }
  emitSegments();
  // Reset only after emitSegments, which reads the flag too.
  hideParagraph_ = false;
}

void TextFlow::emitSegments() {
  if (!segments_.empty() && pendingSection_ != kNoSection) {
    sink_.section(pendingSection_);
    pendingSection_ = kNoSection;
  }
  for (Segment& segment : segments_) {
    if (segment.object) {
      sink_.object(segment.value);
    } else {
      // Covers segments sent before their paragraph ended, at a page break for example, which
      // releaseHeld had no chance to mark.
      sink_.text(segment.value,
                 segment.hidden == kShown && hideParagraph_ ? ENGINE_HIDDEN_TEXT : segment.hidden);
    }
    pageEmpty_ = false;
  }
  segments_.clear();
}

}  // namespace readers
