// JSONReader: validates a JSON text with simdjson's DOM parser, then walks
// the document iteratively and raises NKJSON events in document order. On
// malformed text the fault is located (json_error_locator.h) and reported
// as nuk::Exception code 15 "line L, column C: ...".
//
// A top-level array (an annotation file: many small elements) is read in
// batches of elements, twice over: once to validate every batch, then
// again to raise the events. Its memory is then that of the largest
// batch, not some ten bytes per byte of the text; whatever that way does
// not accept goes the whole-text way, which says why.
#include "anno/nuk/json.h"

#include <simdjson.h>

#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "anno/nuk/exception.h"
#include "json_error_locator.h"
#include "utf8_decode.h"

namespace nuk {

NKJSON::~NKJSON() {}

JSONReader::~JSONReader() {}

namespace {

namespace dom = simdjson::dom;

// One open container during the walk.
struct Frame {
  bool isObject;
  dom::array::iterator element, elementEnd;
  dom::object::iterator member, memberEnd;
};

class EventWalk {
 public:
  explicit EventWalk(NKJSON& handler) : handler_(handler) {}

  // The events of `root` and everything in it.
  void run(dom::element root) {
    value(root, nullptr);
    while (!stack_.empty()) {
      Frame& top = stack_.back();
      if (top.isObject) {
        if (top.member == top.memberEnd) {
          stack_.pop_back();
          handler_.end_object();
          continue;
        }
        dom::object::iterator it = top.member;
        ++top.member;
        // The frame reference may be invalidated by value() pushing.
        value(it.value(), it.key_c_str());
      } else {
        if (top.element == top.elementEnd) {
          stack_.pop_back();
          handler_.end_array();
          continue;
        }
        dom::element child = *top.element;
        ++top.element;
        value(child, nullptr);
      }
    }
  }

 private:
  // Raises the events of one value; key is null for array elements and the
  // root. Containers are opened here and walked by run().
  void value(dom::element e, const char* key) {
    bool member = key != nullptr;
    switch (e.type()) {
      case dom::element_type::OBJECT: {
        dom::object object = e.get_object().value_unsafe();
        handler_.start_object(key, false);
        Frame f;
        f.isObject = true;
        f.member = object.begin();
        f.memberEnd = object.end();
        stack_.push_back(f);
        break;
      }
      case dom::element_type::ARRAY: {
        dom::array array = e.get_array().value_unsafe();
        handler_.start_array(key, false);
        Frame f;
        f.isObject = false;
        f.element = array.begin();
        f.elementEnd = array.end();
        stack_.push_back(f);
        break;
      }
      case dom::element_type::INT64: {
        long long v = static_cast<long long>(e.get_int64().value_unsafe());
        member ? handler_.object_value(key, v) : handler_.array_value(v);
        break;
      }
      case dom::element_type::UINT64: {
        double v = static_cast<double>(e.get_uint64().value_unsafe());
        member ? handler_.object_value(key, v) : handler_.array_value(v);
        break;
      }
      case dom::element_type::DOUBLE: {
        double v = e.get_double().value_unsafe();
        member ? handler_.object_value(key, v) : handler_.array_value(v);
        break;
      }
      case dom::element_type::BOOL: {
        bool v = e.get_bool().value_unsafe();
        member ? handler_.object_value(key, v) : handler_.array_value(v);
        break;
      }
      case dom::element_type::NULL_VALUE:
        member ? handler_.object_value(key) : handler_.array_value();
        break;
      case dom::element_type::STRING:
        string(e.get_string().value_unsafe(), key);
        break;
    }
  }

  void string(std::string_view s, const char* key) {
    if (s.size() > 0x7fffffff) throw Exception(15, "JSONReader: string too long");
    int length = static_cast<int>(s.size());
    bool ascii = true;
    for (unsigned char c : s) {
      if (c >= 0x80) {
        ascii = false;
        break;
      }
    }
    if (ascii) {
      key ? handler_.object_value(key, s.data(), length) : handler_.array_value(s.data(), length);
      return;
    }
    // simdjson has validated the UTF-8; UTF-16 never takes more units than
    // UTF-8 takes bytes.
    wide_.resize(s.size() + 1);
    int units = internal::decodeUTF8(reinterpret_cast<const unsigned char*>(s.data()), s.size(),
                                     wide_.data());
    wide_[static_cast<size_t>(units)] = 0;
    const unsigned short* text = wide_.data();
    key ? handler_.object_value(key, text, units) : handler_.array_value(text, units);
  }

  NKJSON& handler_;
  std::vector<Frame> stack_;
  std::vector<uint16_t> wide_;  // decoding buffer, reused
};

[[noreturn]] void throwSyntaxError(const unsigned char* text, size_t length,
                                   const simdjson::padded_string& padded,
                                   simdjson::error_code domError) {
  internal::JSONFault fault;
  if (!internal::findJSONFault(text, length, JSONReader::kMaxDepth, &fault) &&
      !internal::findJSONFaultOnDemand(padded.data(), length, &fault)) {
    // Neither check finds the place: report simdjson's reason alone.
    std::string msg = std::string("malformed JSON text: ") + simdjson::error_message(domError);
    throw Exception(15, msg.c_str());
  }
  std::string msg = internal::describeJSONFault(text, length, fault);
  throw Exception(15, msg.c_str());
}

// Validates `length` bytes of `text` into `root` (parsed by `parser`, over
// the padded copy `padded`); throws as parse() documents.
void validate(const unsigned char* text, size_t length, simdjson::padded_string& padded,
              dom::parser& parser, dom::element& root) {
  if (length == 0)
    throw Exception(15, "line 1, column 1: empty document: the text holds no JSON value");
  if (length > simdjson::SIMDJSON_MAXSIZE_BYTES)
    throw Exception(15, "JSONReader.parse(): text too large (more than 4 GiB)");

  // simdjson reads up to SIMDJSON_PADDING bytes past the end: copy once.
  padded = simdjson::padded_string(reinterpret_cast<const char*>(text), length);
  if (padded.data() == nullptr) throw Exception(13, "JSONReader.parse(): out of memory");

  simdjson::error_code err = parser.allocate(length, JSONReader::kMaxDepth);
  if (err) {
    if (err == simdjson::MEMALLOC) throw Exception(13, "JSONReader.parse(): out of memory");
    throw Exception(15,
                    (std::string("JSONReader.parse(): ") + simdjson::error_message(err)).c_str());
  }
  err = parser.parse(padded).get(root);
  if (err) {
    if (err == simdjson::MEMALLOC) throw Exception(13, "JSONReader.parse(): out of memory");
    throwSyntaxError(text, length, padded, err);
  }
}

// The elements of a top-level array, found by their brackets and the
// commas between them (strings skipped, nothing else looked at): each
// element's bytes, white space around it left out. Malformed text is not
// described here, only refused; simdjson judges the elements themselves.
class ArrayElements {
 public:
  ArrayElements(const unsigned char* text, size_t length) : text_(text), length_(length) {}

  // Past the opening bracket; false when the text is no array.
  bool open() {
    at_ = 0;
    skipSpace();
    if (at_ == length_ || text_[at_] != '[') return false;
    ++at_;
    skipSpace();
    if (at_ < length_ && text_[at_] == ']') return closed();
    return true;
  }
  // The next element in [*begin, *end); false at the end of the array, with
  // ok() saying whether the text was a well-formed array around its elements.
  bool next(size_t* begin, size_t* end) {
    if (done_) return false;
    skipSpace();
    *begin = at_;
    for (unsigned depth = 0; at_ < length_; ++at_) {
      const unsigned char c = text_[at_];
      if (c == '"') {
        for (++at_; at_ < length_ && text_[at_] != '"'; ++at_)
          if (text_[at_] == '\\') ++at_;
        if (at_ >= length_) break;
      } else if (c == '[' || c == '{') {
        ++depth;
      } else if ((c == ']' || c == '}' || c == ',') && depth == 0) {
        break;
      } else if (c == ']' || c == '}') {
        --depth;
      }
    }
    if (at_ >= length_) return fail();  // also past a backslash that ends the text
    *end = at_;
    while (*end > *begin && isSpace(text_[*end - 1])) --(*end);
    if (*end == *begin) return fail();
    if (text_[at_++] == ',') return true;
    if (text_[at_ - 1] != ']' || !closed()) return fail();
    return true;
  }
  bool ok() const { return ok_; }

 private:
  static bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  void skipSpace() {
    while (at_ < length_ && isSpace(text_[at_])) ++at_;
  }
  // After the closing bracket: only white space may follow.
  bool closed() {
    done_ = true;
    skipSpace();
    ok_ = at_ == length_;
    return ok_;
  }
  bool fail() {
    done_ = true;
    ok_ = false;
    return false;
  }

  const unsigned char* text_;
  size_t length_;
  size_t at_ = 0;
  bool done_ = false;
  bool ok_ = true;
};

// Reads a top-level array in batches of elements (see the top of the
// file): each batch, the text from its first element to its last, is
// parsed as an array of its own. When the text is no array or a batch
// does not parse, the caller reads the text whole.
class ElementReader {
 public:
  ElementReader(const unsigned char* text, size_t length) : text_(text), length_(length) {}

  // Whether every batch parses (memory running out: false).
  bool validate() {
    try {
      return each([](dom::element) {});
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  // After validate(): the events of the whole text. The parser and the
  // buffer have the room of the largest batch now, so the same batches
  // parse again as they did.
  void raise(NKJSON& handler) {
    EventWalk walk(handler);
    handler.start_array(nullptr, false);
    if (!each([&](dom::element e) { walk.run(e); }))
      throw Exception(13, "JSONReader.parse(): an element parsed once does not parse again");
    handler.end_array();
  }

 private:
  // Elements are gathered into a batch until it holds this many bytes:
  // enough that a parse's own cost is small beside its elements', few
  // enough that the batch's DOM stays small.
  static constexpr size_t kBatchBytes = 64 * 1024;

  // Parses every batch in turn and hands each of its elements to `take`;
  // false when the text is no well-formed array or a batch does not parse.
  template <class Take>
  bool each(Take take) {
    ArrayElements elements(text_, length_);
    if (!elements.open()) return false;
    size_t begin = 0, end = 0, first = 0, last = 0;
    bool gathering = false;
    while (elements.next(&begin, &end)) {
      if (gathering && end - first > kBatchBytes) {
        if (!parseBatch(first, last, take)) return false;
        gathering = false;
      }
      if (!gathering) first = begin;
      gathering = true;
      last = end;
    }
    return elements.ok() && (!gathering || parseBatch(first, last, take));
  }

  // The text [begin, end), elements and the commas between them, in
  // brackets: an array at the level of the whole text's.
  template <class Take>
  bool parseBatch(size_t begin, size_t end, Take take) {
    const size_t size = end - begin + 2;
    if (padded_.size() < size + simdjson::SIMDJSON_PADDING) {
      padded_.resize(size + simdjson::SIMDJSON_PADDING);
      if (parser_.allocate(size, JSONReader::kMaxDepth) != simdjson::SUCCESS) return false;
    }
    padded_[0] = '[';
    std::memcpy(padded_.data() + 1, text_ + begin, end - begin);
    padded_[size - 1] = ']';
    dom::array batch;
    if (parser_.parse(padded_.data(), size, false).get(batch) != simdjson::SUCCESS) return false;
    for (dom::element e : batch) take(e);
    return true;
  }

  const unsigned char* text_;
  size_t length_;
  std::vector<uint8_t> padded_;  // one batch and simdjson's padding
  dom::parser parser_;
};

}  // namespace

int JSONReader::parse(NKJSON& handler) {
  if (!stream_) throw Exception(15, "JSONReader.parse(): no input stream");
  const unsigned char* text = stream_->dataBuffer();
  size_t length = text ? stream_->length() : 0;
  // Callers may pass a zero-terminated text with its terminator(s).
  if (ignoreTrailingNul_)
    while (length > 0 && text[length - 1] == 0) --length;
  if (length <= simdjson::SIMDJSON_MAXSIZE_BYTES) {
    ElementReader elements(text, length);
    if (elements.validate()) {
      elements.raise(handler);
      return 0;
    }
  }
  simdjson::padded_string padded;
  dom::parser parser;
  dom::element root;
  validate(text, length, padded, parser, root);
  EventWalk walk(handler);
  walk.run(root);
  return 0;
}

void JSONReader::check(const unsigned char* text, size_t length) {
  simdjson::padded_string padded;
  dom::parser parser;
  dom::element root;
  validate(text, length, padded, parser, root);
}

}  // namespace nuk
