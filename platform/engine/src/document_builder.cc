// DocumentBuilder: appends items, splits sections at the id limits, and
// once the document is complete writes the properties section and collects
// the tag ranges.
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "anno/engine_builder.h"
#include "anno/nuk/utf8_decoder.h"
#include "document.h"
#include "hex_text.h"

namespace engine {

static_assert(ENGINE_HIDDEN_MARKUP <= kMaxHiddenKind, "every kind fits an item record");

LoadError LoadError::at(std::string_view part, uint32_t line, uint32_t column,
                        std::string_view what) {
  std::string message(part);
  if (line != 0) {
    if (!message.empty()) message += ": ";
    message += "line " + std::to_string(line) + ", column " + std::to_string(column);
  }
  if (!message.empty()) message += ": ";
  message += what;
  return LoadError(message);
}

// The builder's state; not exported with the class.
struct __attribute__((visibility("hidden"))) DocumentBuilder::Impl {
  std::unique_ptr<Document> doc{new Document};
  bool started = false;                 // a section exists
  std::vector<std::string> properties;  // "Name: value" lines, without the break
  std::vector<uint16_t> units;          // the UTF-16 of a UTF-8 text being added

  Section& current() {
    if (!started) startSection(0);
    return doc->sections.back();
  }
  void startSection(uint32_t type);
  // A new section of the current one's type that continues its page.
  Section& continueSection() {
    startSection(current().type);
    doc->sections.back().continuation = true;
    return doc->sections.back();
  }
  uint32_t sectionIndex() const { return static_cast<uint32_t>(doc->sections.size() - 1); }
  // The section for a non-text item of `chars` positions (0 or 1): the
  // current one, or a new one of the same type when it is full.
  Section& roomFor(uint32_t chars) {
    Section& section = current();
    if (section.items.size() < kMaxSectionItems && section.chars() + chars <= kMaxSectionChars) {
      return section;
    }
    return continueSection();
  }
  // `hidden`: ENGINE_HIDDEN_*, 0 for visible text.
  void addText(const uint16_t* text, size_t length, uint32_t hidden, uint32_t second);
  void addUtf8(std::string_view utf8, uint32_t hidden);
  void addPositionless(uint32_t type, uint32_t value0) {
    Section& section = roomFor(0);
    ItemRecord item;
    item.type = type;
    item.firstChar = section.chars();
    item.word = value0;
    section.items.push_back(item);
  }
  void writeProperties();
  void collectTags();
  // Gives back what a finished section's vectors hold beyond their size.
  static void trim(Section& section) {
    section.items.shrink_to_fit();
    section.text.shrink_to_fit();
  }
};

DocumentBuilder::DocumentBuilder() : impl_(new Impl) {}
DocumentBuilder::~DocumentBuilder() = default;

void DocumentBuilder::Impl::startSection(uint32_t type) {
  if (doc->sections.size() >= kMaxSections) {
    throw LoadError("document too large: more than 65,535 sections");
  }
  if (started) trim(doc->sections.back());
  Section section;
  section.type = type;
  section.firstPos = doc->totalChars();
  doc->sections.push_back(std::move(section));
  started = true;
}

void DocumentBuilder::Impl::addText(const uint16_t* text, size_t length, uint32_t hidden,
                                    uint32_t second) {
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

void DocumentBuilder::startSection(uint32_t type) { impl_->startSection(type); }

void DocumentBuilder::addText(const uint16_t* text, size_t length, bool hidden, uint32_t second) {
  impl_->addText(text, length, hidden ? ENGINE_HIDDEN_TEXT : 0, second);
}

void DocumentBuilder::Impl::addUtf8(std::string_view utf8, uint32_t hidden) {
  units.clear();
  size_t bad = nuk::UTF8Decoder::decodeStrict(utf8.data(), utf8.size(), &units);
  if (bad != utf8.size()) {
    throw LoadError("invalid UTF-8 at byte offset " + std::to_string(bad) + " of the text");
  }
  if (!units.empty()) addText(units.data(), units.size(), hidden, kNone);
}

void DocumentBuilder::addText(std::string_view utf8, bool hidden) {
  impl_->addUtf8(utf8, hidden ? ENGINE_HIDDEN_TEXT : 0);
}

void DocumentBuilder::addHiddenText(std::string_view utf8, uint32_t kind) {
  if (kind == 0 || kind > kMaxHiddenKind) {
    throw std::invalid_argument("hidden text of kind " + std::to_string(kind));
  }
  impl_->addUtf8(utf8, kind);
}

// Well-formed UTF-8 of `bytes`, each ill-formed sequence replaced by U+FFFD.
static std::string wellFormed(std::string_view bytes) {
  std::string out;
  while (!bytes.empty()) {
    size_t good = nuk::UTF8Decoder::decodeStrict(bytes.data(), bytes.size(), nullptr);
    out.append(bytes.data(), good);
    if (good == bytes.size()) break;
    out += "\xEF\xBF\xBD";
    bytes.remove_prefix(good + 1);
  }
  return out;
}

void DocumentBuilder::addObject(std::string_view name) {
  Section& section = impl_->roomFor(1);
  ItemRecord item;
  item.type = kTypeStruct;
  item.firstChar = section.chars();
  item.chars = 1;
  item.word = 1;
  if (!name.empty()) {
    section.objectNames.emplace_back(section.itemCount(), wellFormed(name));
  }
  section.items.push_back(item);
  section.text.push_back(kObjectChar);
}

void DocumentBuilder::addBreak() { impl_->addPositionless(kTypeStruct, 0); }
void DocumentBuilder::addInvisible(uint32_t type) { impl_->addPositionless(type, 0); }
void DocumentBuilder::addTagStart(uint32_t tagType) {
  impl_->addPositionless(kTypeTagStart, tagType);
}
void DocumentBuilder::addTagEnd(uint32_t tagType) { impl_->addPositionless(kTypeTagEnd, tagType); }

void DocumentBuilder::addProperty(std::string_view name, std::string_view value) {
  std::string line = wellFormed(name) + ": ";
  size_t start = line.size();
  line += wellFormed(value);
  for (size_t i = start; i < line.size(); ++i) {
    if (line[i] == '\n' || line[i] == '\r' || line[i] == '\t' || line[i] == '\f') line[i] = ' ';
  }
  // Only blanks is no value either.
  if (line.find_first_not_of(' ', start) == std::string::npos) return;
  impl_->properties.push_back(std::move(line));
}

void DocumentBuilder::setHasChunker(bool hasChunker) { impl_->doc->hasChunker = hasChunker; }

void DocumentBuilder::setOption(uint32_t optionId, uint32_t value) {
  std::vector<uint8_t> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  impl_->doc->options[optionId] = std::move(bytes);
}

uint32_t DocumentBuilder::position() const { return impl_->doc->totalChars(); }

void DocumentBuilder::Impl::writeProperties() {
  if (properties.empty()) return;
  // The body keeps section 0 (whose type decides how page numbers are read).
  if (!started) startSection(0);
  startSection(ENGINE_SECTION_PROPERTIES);
  for (std::string& line : properties) {
    line += '\n';
    units.clear();
    nuk::UTF8Decoder::decodeStrict(line.data(), line.size(), &units);
    addText(units.data(), units.size(), 0, kNone);
  }
}

void DocumentBuilder::Impl::collectTags() {
  // A tag end closes the innermost open tag of its type; ends without an
  // open tag close nothing.
  std::map<uint32_t, std::vector<size_t>> open;  // tag type -> indices
  for (uint32_t s = 0; s < doc->sections.size(); ++s) {
    const Section& section = doc->sections[s];
    for (uint32_t i = 0; i < section.items.size(); ++i) {
      const ItemRecord& item = section.items[i];
      uint32_t tagType = item.word;
      if (item.type == kTypeTagStart) {
        std::vector<TagRange>& ranges = doc->tags[tagType];
        open[tagType].push_back(ranges.size());
        TagRange range;
        range.start = makeId(s, i);
        ranges.push_back(range);
      } else if (item.type == kTypeTagEnd) {
        std::vector<size_t>& stack = open[tagType];
        if (stack.empty()) continue;
        doc->tags[tagType][stack.back()].end = makeId(s, i);
        stack.pop_back();
      }
    }
  }
  for (auto& entry : doc->tags) entry.second.shrink_to_fit();
}

std::unique_ptr<Document> DocumentBuilder::finish() {
  impl_->writeProperties();
  Impl::trim(impl_->current());
  impl_->doc->sections.shrink_to_fit();
  impl_->collectTags();
  return std::move(impl_->doc);
}

}  // namespace engine
