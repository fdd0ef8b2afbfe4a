// The JSON import's event handling: the handler stack, member dispatch by
// token, skipping of containers no handler takes, and the life cycle of an
// element's root handler.
#include "json/json_parser.h"

#include <cstring>
#include <limits>
#include <memory>

#include "anno/nuk/exception.h"
#include "area/area_page.h"
#include "json/jpo_style.h"
#include "json/jpo_unknown.h"
#include "json/parser_object.h"
#include "json/style_id.h"

namespace anno {

namespace {

// Receives the reader's events and passes each to the handler on top of the stack. An object that
// opens while the stack is empty starts an element and gets a JPOUnknown root, which its "type"
// member replaces or drops; child handlers sit above the root while their objects are read. While
// skipDepth is above 0, events change only that counter, so a skipped container reaches no
// handler. The parser deletes root handlers only, and the report is kept in step as elements
// begin, get their type and end.
constexpr int32_t kInitialStackCapacity = 32;

bool isBlank(unsigned char c) { return c == 9 || c == 10 || c == 13 || c == 32; }

// `length` units of `text` in `buffer`, which keeps its storage from one
// value to the next; what the string's constructor refuses throws as it
// does.
template <class Str, class C>
const Str& refill(Str& buffer, const C* text, int length) {
  if (length < 0 || (text == nullptr && length != 0)) return buffer = Str(text, 0, length);
  buffer.truncate(0);
  buffer.append(text, length);
  return buffer;
}

}  // namespace

namespace {

// Parsed styles kept per import at most; a file with more distinct styles
// starts the cache afresh.
constexpr size_t kStyleCacheSize = 1024;
// Places of the style table: a power of two, twice the styles it holds.
constexpr size_t kStyleSlots = 2 * kStyleCacheSize;
static_assert((kStyleSlots & (kStyleSlots - 1)) == 0, "the style table's size is a power of two");

// The hash of a style's CSS text, eight bytes at a step; the low bits
// (the table's index) depend on every byte.
uint64_t cssHash(std::string_view text) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  uint64_t tail = 0;
  std::memcpy(&tail, text.data() + i, text.size() - i);
  h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 29);
}

// The bytes of a highlight style record other than its id, as a key.
std::array<char, sizeof(VTRANNOHILITESTYLE81)> styleKey(const VTRANNOHILITESTYLE81& style) {
  VTRANNOHILITESTYLE81 keyed = style;
  keyed.styleId = 0;
  std::array<char, sizeof(VTRANNOHILITESTYLE81)> key;
  std::memcpy(key.data(), &keyed, sizeof keyed);
  return key;
}

}  // namespace

const JPOStyle* JSONAnnoParser::style(const nuk::String& css) {
  const std::string_view text(css.chars(), static_cast<size_t>(css.length()));
  const uint64_t hash = cssHash(text);
  if (styleSlots_.empty()) styleSlots_.resize(kStyleSlots);
  size_t i = hash & (kStyleSlots - 1);
  for (; styleSlots_[i].entry != nullptr; i = (i + 1) & (kStyleSlots - 1)) {
    const StyleSlot& slot = styleSlots_[i];
    if (slot.hash == hash && slot.entry->css == text) return slot.entry->style.get();
  }
  if (styles_.size() >= kStyleCacheSize) {
    styles_.clear();
    styleSlots_.assign(kStyleSlots, StyleSlot{});
    i = hash & (kStyleSlots - 1);
  }
  auto cached = std::make_unique<CachedStyle>();
  cached->css.assign(text);
  cached->style = std::make_unique<JPOStyle>(*this, doc, css);
  styles_.push_back(std::move(cached));
  styleSlots_[i] = StyleSlot{hash, styles_.back().get()};
  return styles_.back()->style.get();
}

bool JSONAnnoParser::sharedStyleId(const JPOStyle& css, const VTRANNOHILITESTYLE81& style,
                                   uint32_t* id) const {
  // Entries are never removed, so the one found for a record stays its own.
  if (css.sharedIdSlot == nullptr) {
    const auto found = styleIds_.find(styleKey(style));
    if (found == styleIds_.end()) return false;
    css.sharedIdSlot = &found->second;
  }
  if (!holdsStyle(*record().get(), style, *css.sharedIdSlot)) return false;
  *id = *css.sharedIdSlot;
  return true;
}

void JSONAnnoParser::noteStyleId(const JPOStyle& css, const VTRANNOHILITESTYLE81& style) {
  uint32_t& slot = styleIds_[styleKey(style)];
  slot = style.styleId;
  css.sharedIdSlot = &slot;
}

JSONAnnoParser::JSONAnnoParser(uint64_t d, const void* data, size_t length)
    : doc(d),
      skipDepth(0),
      usePageNumbers(true),
      untyped_(new JPOUnknown(*this, d)),
      stack(new JSONParserObject*[kInitialStackCapacity]),
      stackCapacity(kInitialStackCapacity),
      stackCount(0) {
  input.open(data, length);
  reader.setInputStream(&input);
  uint32_t type = 0;
  if (GetSectionType(doc, 0, &type) == ANERR_OK) usePageNumbers = isPagedSectionType(type);
}

JSONAnnoParser::~JSONAnnoParser() {
  while (stackCount > 0) {
    JSONParserObject* handler = pop();
    if (stackCount == 0) destroyRoot(handler);  // the others are its children
  }
  delete[] stack;
}

size_t JSONAnnoParser::firstNonBlank(const unsigned char* text, size_t length) {
  size_t i = 0;
  while (i < length && isBlank(text[i])) ++i;
  return i;
}

void JSONAnnoParser::parse() {
  const unsigned char* text = input.dataBuffer();
  const size_t length = input.length();
  const size_t i = firstNonBlank(text, length);
  if (i == length || text[i] != '[') throw nuk::Exception(ANERR_BADPARAM, kNotAnArrayMessage);
  const DocRecord pinned(doc);
  if (!pinned.ok()) throw nuk::Exception(ANERR_FAILED, kNoRecordMessage);
  record_ = &pinned;
  try {
    reader.parse(*this);
  } catch (...) {
    record_ = nullptr;
    throw;
  }
  record_ = nullptr;
}

// The 1 stands for the container already open. Objects and arrays share the counter, so after its
// start is skipped, {"a":[{}]} runs 1, 2, 3, 2, 1, 0 and the next event is delivered again.
void JSONAnnoParser::skipObject() { skipDepth = 1; }

void JSONAnnoParser::push(JSONParserObject* handler) {
  // Doubles the array, 32 to 64 and so on. The old array is freed only after the copy, so a failed
  // allocation leaves the stack intact.
  if (stackCount == stackCapacity) {
    JSONParserObject** grown = new JSONParserObject*[static_cast<size_t>(stackCapacity) * 2];
    for (int32_t i = 0; i < stackCount; ++i) grown[i] = stack[i];
    delete[] stack;
    stack = grown;
    stackCapacity *= 2;
  }
  stack[stackCount++] = handler;
}

// Hands the handler back without deleting it; the caller decides about ownership.
JSONParserObject* JSONAnnoParser::pop() {
  if (stackCount == 0) throw nuk::Exception(ANERR_OUTOFRANGE, "Stack.pop(): Stack is empty");
  return stack[--stackCount];
}

JSONParserObject* JSONAnnoParser::top() const {
  if (stackCount == 0) throw nuk::Exception(ANERR_OUTOFRANGE, "Stack.top(): Stack is empty");
  return stack[stackCount - 1];
}

void JSONAnnoParser::replaceRoot(JSONParserObject* typed) {
  JSONParserObject* old = pop();
  push(typed);  // cannot grow: an entry was just taken off
  destroyRoot(old);
}

void JSONAnnoParser::dropRoot() {
  JSONParserObject* old = pop();
  skipObject();
  destroyRoot(old);
  report_.elementSkipped();
}

void JSONAnnoParser::destroyRoot(JSONParserObject* root) {
  if (root == untyped_.get()) return;
  if (inRootRoom(root)) {
    root->~JSONParserObject();
    rootRoomUsed_ = false;
    return;
  }
  delete root;
}

void JSONAnnoParser::noteUntypedMember() {
  // A count of 1 means only the root is open, so members of nested objects are not counted. After
  // dropRoot the count is 0 and nothing is noted.
  if (stackCount == 1 && report_.inElement() && !report_.elementIsTyped())
    report_.memberBeforeType();
}

void JSONAnnoParser::failElement(const std::string& cause) {
  report_.setCause(cause);
  throw nuk::Exception(ANERR_BADPARAM, kAddFailureMessage);
}

DocumentText& JSONAnnoParser::documentText() {
  if (!text_) text_.reset(new DocumentText(doc));
  return *text_;
}

// Names the member being handed on for as long as the hand-over lasts.
class MemberName {
 public:
  MemberName(const char*& slot, const char* key) : slot_(slot), old_(slot) {
    slot_ = key != nullptr ? key : "";
  }
  ~MemberName() { slot_ = old_; }
  MemberName(const MemberName&) = delete;
  MemberName& operator=(const MemberName&) = delete;

 private:
  const char*& slot_;
  const char* old_;
};

template <class Value>
void JSONAnnoParser::dispatchMember(const char* key, const Value& value) {
  MemberName name(memberName_, key);
  JSONParserObject* handler = top();
  const JSONTokentag tag = keyToken(key);
  if (tag != kTokNotFound)
    handler->object_value(tag, value);
  else
    handler->object_value(key != nullptr ? key : "", value);
  noteUntypedMember();  // handler may be gone by now
}

void JSONAnnoParser::dispatchNull(const char* key) {
  MemberName name(memberName_, key);
  JSONParserObject* handler = top();
  const JSONTokentag tag = keyToken(key);
  if (tag != kTokNotFound)
    handler->object_value(tag);
  else
    handler->object_value(key != nullptr ? key : "");
  noteUntypedMember();
}

// Nested content is reported to this same object, so releasing a substream has nothing to free.
nuk::NKJSON* JSONAnnoParser::create_substream() { return this; }

void JSONAnnoParser::release_substream(NKJSON&) {}

void JSONAnnoParser::start_object(const char* key, bool) {
  if (skipDepth > 0) {
    ++skipDepth;
    return;
  }
  if (stackCount == 0) {
    report_.beginElement();
    push(untyped_.get());  // cannot grow: the stack is empty
    return;
  }
  MemberName name(memberName_, key);
  top()->start_object(key != nullptr ? keyToken(key) : kTokUnnamed);
  noteUntypedMember();
}

void JSONAnnoParser::object_value(const char* key, const char* text, int length) {
  if (skipDepth > 0 || stackCount == 0) return;
  dispatchMember(key, refill(text8_, text, length));
}

void JSONAnnoParser::object_value(const char* key, const unsigned short* text, int length) {
  if (skipDepth > 0 || stackCount == 0) return;
  dispatchMember(key, refill(text16_, text, length));
}

void JSONAnnoParser::object_value(const char* key, const nuk::WString& value) {
  if (skipDepth > 0 || stackCount == 0) return;
  dispatchMember(key, value);
}

void JSONAnnoParser::object_value(const char* key, int value) {
  if (skipDepth > 0 || stackCount == 0) return;
  dispatchMember(key, value);
}

void JSONAnnoParser::object_value(const char* key, long long value) {
  // Beyond 32 bits a number is passed on as a double: cutting it to its low
  // bits would give another, plausible value.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    object_value(key, static_cast<double>(value));
  else
    object_value(key, static_cast<int>(value));
}

void JSONAnnoParser::object_value(const char* key, double value) {
  if (skipDepth > 0 || stackCount == 0) return;
  dispatchMember(key, value);
}

void JSONAnnoParser::object_value(const char* key, bool value) {
  if (skipDepth > 0 || stackCount == 0) return;
  dispatchMember(key, value);
}

void JSONAnnoParser::object_value(const char* key, const nuk::AbstractObject& value) {
  if (skipDepth > 0 || stackCount == 0) return;
  dispatchMember(key, value.toString());
}

void JSONAnnoParser::object_value(const char* key) {
  if (skipDepth > 0 || stackCount == 0) return;
  dispatchNull(key);
}

void JSONAnnoParser::end_object() {
  if (skipDepth > 0) {
    --skipDepth;
    return;
  }
  if (stackCount == 0) return;
  JSONParserObject* handler = top();
  handler->end_object();  // may throw: the element is then dropped with the parser
  if (stackCount == 0) throw nuk::Exception(ANERR_OUTOFRANGE, "Stack.top(): Stack is empty");
  if (top() != handler) return;  // a child handler that took itself off
  pop();
  const bool typed = report_.elementIsTyped();
  destroyRoot(handler);
  if (typed)
    report_.endElement();
  else
    report_.elementSkipped();
}

void JSONAnnoParser::start_array(const char* key, bool) {
  if (skipDepth > 0) {
    ++skipDepth;
    return;
  }
  if (stackCount == 0) return;  // the top-level array and arrays directly in it
  MemberName name(memberName_, key);
  top()->start_array(key != nullptr ? keyToken(key) : kTokNotFound);
  noteUntypedMember();
}

void JSONAnnoParser::array_value(const char* text, int length) {
  if (skipDepth > 0 || stackCount == 0) return;
  top()->array_value(refill(text8_, text, length));
}

void JSONAnnoParser::array_value(const unsigned short* text, int length) {
  if (skipDepth > 0 || stackCount == 0) return;
  top()->array_value(refill(text16_, text, length));
}

void JSONAnnoParser::array_value(const nuk::WString& value) {
  if (skipDepth > 0 || stackCount == 0) return;
  top()->array_value(value);
}

void JSONAnnoParser::array_value(int value) {
  if (skipDepth > 0 || stackCount == 0) return;
  top()->array_value(value);
}

void JSONAnnoParser::array_value(long long value) {
  array_value(static_cast<int>(value));  // the low 32 bits
}

void JSONAnnoParser::array_value(double value) {
  if (skipDepth > 0 || stackCount == 0) return;
  top()->array_value(value);
}

void JSONAnnoParser::array_value(bool value) {
  if (skipDepth > 0 || stackCount == 0) return;
  top()->array_value(value);
}

void JSONAnnoParser::array_value(const nuk::AbstractObject& value) {
  if (skipDepth > 0 || stackCount == 0) return;
  top()->array_value(value.toString());
}

void JSONAnnoParser::array_value() {
  if (skipDepth > 0 || stackCount == 0) return;
  top()->array_value();
}

void JSONAnnoParser::end_array() {
  if (skipDepth > 0) {
    // Lowers the same counter as end_object, which keeps mixed nesting balanced.
    --skipDepth;
    return;
  }
  if (stackCount == 0) return;
  // Nothing is popped here: the parser pushes no handler for an array, so its end just goes to the
  // one on top.
  top()->end_array();
}

}  // namespace anno
