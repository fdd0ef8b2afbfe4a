// ItemWriter: a pending item that grows run by run.
#include "item_writer.h"

namespace readers {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

}  // namespace

void ItemWriter::flush() {
  if (pending_.empty()) return;
  if (pendingHidden_ == 0) {
    builder_.addText(pending_);
  } else {
    builder_.addHiddenText(pending_, pendingHidden_);
  }
  pending_.clear();
}

void ItemWriter::take(uint32_t hidden) {
  if (hidden != pendingHidden_) {
    flush();
    pendingHidden_ = hidden;
  }
}

void ItemWriter::spaceBefore(uint32_t hidden) {
  if (hidden == 0) {
    take(0);
    if (space_) pending_ += ' ';
    space_ = hiddenSpace_ = false;
    return;
  }
  bool inside = pendingHidden_ == hidden && !pending_.empty();
  take(hidden);
  if (inside && hiddenSpace_) pending_ += ' ';
  hiddenSpace_ = false;
}

void ItemWriter::collapsed(std::string_view text, uint32_t hidden) {
  for (char c : text) {
    if (isSpace(c)) {
      // No space ends a line; one starts none.
      if (hidden != 0) {
        hiddenSpace_ = true;
      } else {
        space_ = space_ || !lineStart_;
      }
      continue;
    }
    spaceBefore(hidden);
    lineStart_ = false;
    lineSeen_ = lineSeen_ || hidden == 0;
    pending_ += c;
  }
}

void ItemWriter::verbatim(std::string_view text, uint32_t hidden) {
  if (text.empty()) return;
  spaceBefore(hidden);
  for (char c : text) {
    pending_ += c;
    lineStart_ = c == '\n';
    lineSeen_ = !lineStart_ && (lineSeen_ || hidden == 0);
    if (lineStart_) flush();
  }
}

void ItemWriter::endItem(std::string_view terminator) {
  space_ = hiddenSpace_ = false;
  // A break or a separator is visible: a hidden run does not end a line
  // that a reader sees.
  take(0);
  pending_ += terminator;
  flush();
  lineStart_ = !terminator.empty() && terminator.back() == '\n';
  lineSeen_ = !lineStart_;
}

void ItemWriter::endLine() {
  space_ = hiddenSpace_ = false;
  if (lineStart_) {
    flush();
    return;
  }
  if (lineSeen_) {
    endItem("\n");
    return;
  }
  // A line of hidden text alone: a reader sees no line, so its break is
  // hidden too (of the kind of the text before it).
  take(pendingHidden_ != 0 ? pendingHidden_ : ENGINE_HIDDEN_TEXT);
  pending_ += '\n';
  flush();
  lineStart_ = true;
}

void ItemWriter::object(std::string_view name) {
  spaceBefore(false);
  flush();
  builder_.addObject(name);
  lineStart_ = false;
  lineSeen_ = true;
}

}  // namespace readers
