// JSONAnnoParser: the frame of the JSON annotation import. The core
// library's reader raises one event per JSON value; the parser resolves
// member names to tokens and hands each event to the handler on top of its
// stack. The text is an array of elements: every object whose enclosing
// containers are all arrays is an element and gets a root handler
// (JPOUnknown, replaced by a typed handler at its "type" member); child
// handlers (a range, a property list) are pushed above it. Containers a
// handler does not take are skipped whole.
#ifndef ANNO_JSON_JSON_PARSER_H
#define ANNO_JSON_JSON_PARSER_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "anno/anno.h"
#include "anno/nuk/input_stream.h"
#include "anno/nuk/integer_trie.h"
#include "anno/nuk/json.h"
#include "document/anno_doc.h"
#include "json/document_text.h"
#include "json/import_report.h"
#include "json/key_map.h"
#include "mapping/position_map.h"

namespace anno {

class JSONParserObject;
class JPOStyle;
class JPOUnknown;

// The message of a text whose first non-blank byte is not '['.
constexpr const char* kNotAnArrayMessage = "Invalid JSON data - expected '['.";
// The message of an import whose document record cannot be pinned.
constexpr const char* kNoRecordMessage = "the document's annotation record could not be pinned";
// The message of the exception that makes an element fail; the report's
// cause says why.
constexpr const char* kAddFailureMessage = "Error adding annotations.";

class ANNO_API JSONAnnoParser : public nuk::NKJSON {
 public:
  // Reads `length` bytes at `data` (not copied; must outlive the parser).
  // Area positions are page numbers unless section 0 of the document has a
  // type other than 0, 11 or 12.
  JSONAnnoParser(uint64_t doc, const void* data, size_t length);
  ~JSONAnnoParser() override;
  JSONAnnoParser(const JSONAnnoParser&) = delete;
  JSONAnnoParser& operator=(const JSONAnnoParser&) = delete;

  // Runs the import with the document's record pinned throughout. Throws
  // nuk::Exception 15 kNotAnArrayMessage when the first non-blank byte is
  // not '[', 1 when the record cannot be pinned, and passes on what the
  // reader and the handlers throw.
  void parse();
  // The document's record, pinned for the handlers while parse() runs, so
  // that they reach the module's internal add, mapping and style
  // functions without a lookup of their own.
  // REQUIRES: parse() is running.
  const DocRecord& record() const { return *record_; }
  // Where the import's last mapping of a character position found it, and
  // the item it read there (see MappedItem for when it is to be forgotten).
  MapCursor& mapCursor() { return mapCursor_; }
  MappedItem& mappedItem() { return mappedItem_; }
  // Offset of the first byte of `text` that is not a tab, line feed,
  // carriage return or space; `length` when there is none.
  static size_t firstNonBlank(const unsigned char* text, size_t length);
  // Has the container that is just starting skipped whole.
  void skipObject();

  // Handler stack. The bottom entry is the element's root handler, owned
  // by the parser (the untyped one is kept for every element); entries
  // above it belong to the root handler.
  void push(JSONParserObject* handler);
  // Throws nuk::Exception 137 on an empty stack.
  JSONParserObject* pop();
  JSONParserObject* top() const;
  int stackSize() const { return stackCount; }

  // A typed root handler for the element being read. Elements come one at
  // a time, so it is built in room the parser keeps for it, instead of an
  // allocation per element (on the heap only when the room is taken or too
  // small); destroyRoot frees it either way.
  // (Hidden: an instantiation is the parser's own, not part of its exported
  // methods.)
  template <class Handler>
  [[gnu::visibility("hidden")]] JSONParserObject* makeRoot();

  // Replaces the root handler (the only entry) by `typed` and destroys the
  // old one. REQUIRES: the caller is the root handler and then touches
  // nothing of its own, unless it is the untyped one, which the parser keeps.
  void replaceRoot(JSONParserObject* typed);
  // Destroys the root handler and skips the rest of its element.
  // REQUIRES: as replaceRoot.
  void dropRoot();

  bool usesPageNumbers() const { return usePageNumbers; }
  // The name of the member being handed to a handler ("" for none).
  const char* memberName() const { return memberName_; }
  // Records `cause` and throws the exception that makes the element fail.
  [[noreturn]] void failElement(const std::string& cause);
  // The document's text, read at the first need and kept for the import.
  DocumentText& documentText();
  // The style of the CSS text `css`; a text met before in this import is
  // not parsed again. The parser keeps it until the next call at least (a
  // call may start the cache afresh), so that an element holds its style
  // without counting a reference to it.
  const JPOStyle* style(const nuk::String& css);
  // The id an equal highlight style (every field but styleId) was added
  // under earlier in this import, while the document still holds it there;
  // `style` is the record of `css`, whose entry is kept in it.
  bool sharedStyleId(const JPOStyle& css, const VTRANNOHILITESTYLE81& style, uint32_t* id) const;
  // Remembers that `style`, the record of `css`, was added under its styleId.
  void noteStyleId(const JPOStyle& css, const VTRANNOHILITESTYLE81& style);
  ImportReport& report() { return report_; }
  const ImportReport& report() const { return report_; }

  // The key map: built at the first call, returned by every call.
  static nuk::IntegerTrie& getKeyMap();

  // nuk::NKJSON events.
  /* 1 */ NKJSON* create_substream() override;
  /* 2 */ void release_substream(NKJSON& substream) override;
  /* 3 */ void start_object(const char* key, bool flag) override;
  /* 4 */ void object_value(const char* key, const char* text, int length) override;
  /* 5 */ void object_value(const char* key, const unsigned short* text, int length) override;
  /* 6 */ void object_value(const char* key, const nuk::WString& value) override;
  /* 7 */ void object_value(const char* key, int value) override;
  /* 8 */ void object_value(const char* key, long long value) override;
  /* 9 */ void object_value(const char* key, double value) override;
  /* 10 */ void object_value(const char* key, bool value) override;
  /* 11 */ void object_value(const char* key, const nuk::AbstractObject& value) override;
  /* 12 */ void object_value(const char* key) override;
  /* 13 */ void end_object() override;
  /* 14 */ void start_array(const char* key, bool flag) override;
  /* 15 */ void array_value(const char* text, int length) override;
  /* 16 */ void array_value(const unsigned short* text, int length) override;
  /* 17 */ void array_value(const nuk::WString& value) override;
  /* 18 */ void array_value(int value) override;
  /* 19 */ void array_value(long long value) override;
  /* 20 */ void array_value(double value) override;
  /* 21 */ void array_value(bool value) override;
  /* 22 */ void array_value(const nuk::AbstractObject& value) override;
  /* 23 */ void array_value() override;
  /* 24 */ void end_array() override;

 private:
  // Hands one member to the top handler, by token or by name.
  template <class Value>
  [[gnu::visibility("hidden")]] void dispatchMember(const char* key, const Value& value);
  void dispatchNull(const char* key);
  // After a member reached a root handler that has no "type" yet.
  void noteUntypedMember();
  // Destroys a root handler taken off the stack, unless it is untyped_.
  void destroyRoot(JSONParserObject* root);
  bool inRootRoom(const JSONParserObject* root) const {
    return static_cast<const void*>(root) == rootRoom_;
  }

  uint64_t doc;
  const DocRecord* record_ = nullptr;  // while parse() runs
  MapCursor mapCursor_;
  MappedItem mappedItem_;
  const char* memberName_ = "";
  // The text of the string value being handed on: values come one at a
  // time and handlers copy what they keep, so one buffer serves them all.
  nuk::String text8_;
  nuk::WString text16_;
  std::unique_ptr<DocumentText> text_;
  nuk::JSONReader reader;
  nuk::DataBufferInputStream input;
  uint32_t skipDepth;   // > 0: inside a skipped container, that many deep
  bool usePageNumbers;  // area positions are page (not section) numbers
  // The root handler of every element until its "type": it holds nothing
  // of the element, so one serves them all.
  std::unique_ptr<JPOUnknown> untyped_;
  // The room of makeRoot, and whether a handler lives in it.
  alignas(std::max_align_t) unsigned char rootRoom_[256];
  bool rootRoomUsed_ = false;
  JSONParserObject** stack;
  int32_t stackCapacity;
  int32_t stackCount;
  ImportReport report_;
  // A parsed style with the CSS text it was parsed from.
  struct CachedStyle {
    std::string css;
    std::unique_ptr<const JPOStyle> style;
  };
  // A place of the style table: the hash of an entry's CSS text, and the
  // entry (null for a free place).
  struct StyleSlot {
    uint64_t hash = 0;
    const CachedStyle* entry = nullptr;
  };
  // The bytes of a highlight style record with styleId 0.
  using StyleKey = std::array<char, sizeof(VTRANNOHILITESTYLE81)>;
  struct StyleKeyHash {
    size_t operator()(const StyleKey& key) const {
      return std::hash<std::string_view>()(std::string_view(key.data(), key.size()));
    }
  };
  // The parsed styles, and a table of them by CSS text: open addressing
  // over a power of two of places, so that a look-up costs one pass over
  // the text and mostly one comparison (no division, no list node).
  std::vector<std::unique_ptr<CachedStyle>> styles_;
  std::vector<StyleSlot> styleSlots_;
  std::unordered_map<StyleKey, uint32_t, StyleKeyHash> styleIds_;  // by style record
};

template <class Handler>
JSONParserObject* JSONAnnoParser::makeRoot() {
  if constexpr (sizeof(Handler) <= sizeof rootRoom_ &&
                alignof(Handler) <= alignof(std::max_align_t)) {
    if (!rootRoomUsed_) {
      JSONParserObject* root = new (rootRoom_) Handler(*this, doc);
      rootRoomUsed_ = true;
      return root;
    }
  }
  return new Handler(*this, doc);
}

}  // namespace anno

#endif  // ANNO_JSON_JSON_PARSER_H
