// DocumentBuilder: appends items, splits sections at the id limits and
// collects the tag ranges once the document is complete.
#include "document_builder.h"

#include <algorithm>
#include <cstring>

#include "hex_text.h"

namespace engine {

DocumentBuilder::DocumentBuilder() : doc_(new Document) {}

void DocumentBuilder::startSection(uint32_t type) {
  if (doc_->sections.size() >= kMaxSections) {
    throw LoadError("document too large: more than 65,535 sections");
  }
  if (started_) trim(doc_->sections.back());
  Section section;
  section.type = type;
  section.firstPos = doc_->totalChars();
  doc_->sections.push_back(std::move(section));
  started_ = true;
}

Section& DocumentBuilder::current() {
  if (!started_) startSection(0);
  return doc_->sections.back();
}

Section& DocumentBuilder::continueSection() {
  startSection(current().type);
  doc_->sections.back().continuation = true;
  return doc_->sections.back();
}

Section& DocumentBuilder::roomFor(uint32_t chars) {
  Section& section = current();
  if (section.items.size() < kMaxSectionItems && section.chars() + chars <= kMaxSectionChars) {
    return section;
  }
  return continueSection();
}

void DocumentBuilder::addText(const uint16_t* text, size_t length, bool hidden, uint32_t second) {
  while (length > 0) {
    Section* section = &current();
    uint32_t room = kMaxSectionChars - section->chars();
    bool full = section->items.size() >= kMaxSectionItems || room == 0;
    // Keep the item whole when a fresh section can take it.
    bool fitsFresh = length > room && length <= kMaxSectionChars;
    if (full || fitsFresh) {
      section = &continueSection();
      room = kMaxSectionChars;
    }
    uint32_t take = static_cast<uint32_t>(std::min<size_t>(length, room));
    // Never leave the halves of a surrogate pair in different items.
    if (take < length && take > 1 && text[take - 1] >= 0xD800 && text[take - 1] <= 0xDBFF) {
      --take;
    }
    uint32_t own = makeId(sectionIndex(), section->chars());
    // Stepping tells the numberings apart by their ids: they must not
    // share one.
    if (second != kNone && uint64_t{second} < uint64_t{own} + take &&
        uint64_t{own} < uint64_t{second} + take) {
      throw NumberingOverlap(
          "the second numbering " + hexText(second) + "-" + hexText(second + take - 1) +
          " overlaps the item's own character ids " + hexText(own) + "-" + hexText(own + take - 1));
    }
    ItemRecord item;
    item.type = kTypeText;
    item.firstChar = section->chars();
    item.chars = take;
    item.hidden = hidden;
    item.word = second;
    section->items.push_back(item);
    section->text.insert(section->text.end(), text, text + take);
    text += take;
    length -= take;
    if (second != kNone) second += take;
  }
}

void DocumentBuilder::addObject() {
  Section& section = roomFor(1);
  ItemRecord item;
  item.type = kTypeStruct;
  item.firstChar = section.chars();
  item.chars = 1;
  item.word = 1;
  section.items.push_back(item);
  section.text.push_back(kObjectChar);
}

void DocumentBuilder::addPositionless(uint32_t type, uint32_t value0) {
  Section& section = roomFor(0);
  ItemRecord item;
  item.type = type;
  item.firstChar = section.chars();
  item.word = value0;
  section.items.push_back(item);
}

void DocumentBuilder::addBreak() { addPositionless(kTypeStruct, 0); }
void DocumentBuilder::addInvisible(uint32_t type) { addPositionless(type, 0); }
void DocumentBuilder::addTagStart(uint32_t tagType) { addPositionless(kTypeTagStart, tagType); }
void DocumentBuilder::addTagEnd(uint32_t tagType) { addPositionless(kTypeTagEnd, tagType); }

void DocumentBuilder::setHasChunker(bool hasChunker) { doc_->hasChunker = hasChunker; }

void DocumentBuilder::setOption(uint32_t optionId, uint32_t value) {
  std::vector<uint8_t> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  doc_->options[optionId] = std::move(bytes);
}

uint32_t DocumentBuilder::sectionIndex() const {
  return static_cast<uint32_t>(doc_->sections.size() - 1);
}

void DocumentBuilder::collectTags() {
  // A tag end closes the innermost open tag of its type; ends without an
  // open tag close nothing.
  std::map<uint32_t, std::vector<size_t>> open;  // tag type -> indices
  for (uint32_t s = 0; s < doc_->sections.size(); ++s) {
    const Section& section = doc_->sections[s];
    for (uint32_t i = 0; i < section.items.size(); ++i) {
      const ItemRecord& item = section.items[i];
      uint32_t tagType = item.word;
      if (item.type == kTypeTagStart) {
        std::vector<TagRange>& ranges = doc_->tags[tagType];
        open[tagType].push_back(ranges.size());
        TagRange range;
        range.start = makeId(s, i);
        ranges.push_back(range);
      } else if (item.type == kTypeTagEnd) {
        std::vector<size_t>& stack = open[tagType];
        if (stack.empty()) continue;
        doc_->tags[tagType][stack.back()].end = makeId(s, i);
        stack.pop_back();
      }
    }
  }
  for (auto& entry : doc_->tags) entry.second.shrink_to_fit();
}

void DocumentBuilder::trim(Section& section) {
  section.items.shrink_to_fit();
  section.text.shrink_to_fit();
}

std::unique_ptr<Document> DocumentBuilder::finish() {
  trim(current());
  doc_->sections.shrink_to_fit();
  collectTags();
  return std::move(doc_);
}

}  // namespace engine
