// The engine's fixture format (docs/fixture-format.md): a document spelled
// out in JSON (sections, items, options), for tests and demos. Read with
// the simdjson DOM and replayed into the builder, checking the format as
// it goes.
#include <simdjson.h>

#include <string>
#include <string_view>
#include <vector>

#include "anno/nuk/utf8_decoder.h"
#include "fixture_syntax.h"
#include "formats.h"

namespace readers {

using engine::kNone;
using engine::kTypeInvisible;
using engine::kTypeInvisible2;
using engine::NumberingOverlap;

namespace {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

// The default covers the three number types simdjson tells apart: signed, unsigned and double.
const char* describeType(element value) {
  switch (value.type()) {
    case element_type::ARRAY:
      return "an array";
    case element_type::OBJECT:
      return "an object";
    case element_type::STRING:
      return "a string";
    case element_type::BOOL:
      return "a boolean";
    case element_type::NULL_VALUE:
      return "null";
    default:
      return "a number";
  }
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// `path` is the place in the fixture, built up by the callers on the way down; it is empty for
// problems of the top level, which then get no prefix.
[[noreturn]] void refuse(const std::string& path, const std::string& what) {
  throw LoadError(path.empty() ? what : path + ": " + what);
}

// A u32 from text: decimal digits, or "0x" and 1 to 8 hex digits.
bool parseU32(std::string_view text, uint32_t* out) {
  // Wider than the result, so that the range check can follow each digit: the value is at most
  // 0xFFFFFFFF before a step, and times 16 plus 15 still fits easily in 64 bits.
  uint64_t value = 0;
  int base = 10;
  // A bare "0x" is too short for this branch and is refused as decimal at the "x". The limit of 8
  // hex digits counts leading zeros, while decimal text may have any number of them.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
    if (text.size() > 8) return false;
  }
  if (text.empty()) return false;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    // "0x1F" gives 1, then 1 * 16 + 15 = 31. For "4294967296" the tenth digit gives 429496729 * 10
    // + 6, one more than the largest u32, and the text is refused with `*out` untouched.
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    if (value > 0xFFFFFFFFu) return false;
  }
  *out = static_cast<uint32_t>(value);
  return true;
}

// A number or a number in a string ("0x8003000C").
uint32_t readU32(element value, const std::string& path) {
  uint64_t number = 0;
  std::string_view text;
  if (value.get(number) == simdjson::SUCCESS) {
    // A larger number is not refused here but falls through to the range message below. A negative
    // one ends up there too, because it does not convert to uint64_t.
    if (number <= 0xFFFFFFFFu) return static_cast<uint32_t>(number);
  } else if (value.get(text) == simdjson::SUCCESS) {
    uint32_t parsed;
    if (parseU32(text, &parsed)) return parsed;
    refuse(path, quoted(text) + " is not an unsigned 32-bit number (decimal or 0x hex)");
  }
  element_type type = value.type();
  if (type == element_type::INT64 || type == element_type::UINT64) {
    refuse(path, simdjson::minify(value) + " is out of range (0 to 4294967295)");
  }
  // A fraction is shown by its value, anything else by the name of its type. Every path that gets
  // here throws, so there is no value to return.
  refuse(path, std::string("expected an unsigned 32-bit number, found ") +
                   (type == element_type::DOUBLE ? simdjson::minify(value) : describeType(value)));
}

bool readBool(element value, const std::string& path) {
  bool flag = false;
  // Strict: 0, 1 or "true" in a string do not count as booleans.
  if (value.get(flag) != simdjson::SUCCESS) {
    refuse(path, std::string("expected true or false, found ") + describeType(value));
  }
  return flag;
}

// Checks and builds in the same pass, so the builder already holds the earlier sections and items
// when a later one is refused. Each method extends the path it was given, which is how an error
// can name its exact place.
class FixtureReader {
 public:
  explicit FixtureReader(DocumentBuilder& builder) : builder_(builder) {}
  void read(element root);

 private:
  void readSection(element section, const std::string& path);
  void readItems(element items, const std::string& path);
  void readItem(element item, const std::string& path);
  void readItemObject(object item, const std::string& path);
  void addText(std::string_view utf8, bool hidden, uint32_t second, const std::string& path);
  void readOptions(element options);
  void readProperties(element properties);

  DocumentBuilder& builder_;
  std::vector<uint16_t> text_;  // the text item being added, reused
};

void FixtureReader::read(element root) {
  object top;
  if (root.get(top) != simdjson::SUCCESS) {
    refuse("", std::string("a fixture is a JSON object, found ") + describeType(root));
  }
  // The members are collected first and replayed below in a fixed order: content, options,
  // properties, chunker. The order in the file therefore does not matter. The flags are needed
  // because these elements refer to nothing until they are assigned.
  element sections, items, options, chunker, properties;
  bool hasSections = false, hasItems = false, hasOptions = false, hasChunker = false,
       hasProperties = false;
  for (auto field : top) {
    std::string_view key = field.key;
    if (key == "sections") {
      sections = field.value;
      hasSections = true;
    } else if (key == "items") {
      items = field.value;
      hasItems = true;
    } else if (key == "options") {
      options = field.value;
      hasOptions = true;
    } else if (key == "chunker") {
      chunker = field.value;
      hasChunker = true;
    } else if (key == "properties") {
      properties = field.value;
      hasProperties = true;
    } else {
      // A misspelt member is an error rather than silently ignored.
      refuse("", "unknown top-level member " + quoted(key) +
                     " (expected \"sections\", \"items\", \"options\", "
                     "\"properties\" or \"chunker\")");
    }
  }
  // Equal flags mean both or neither, and the message tells the two apart.
  if (hasSections == hasItems) {
    refuse("", hasSections ? "give either \"sections\" or \"items\", not both"
                           : "a fixture needs \"sections\" or \"items\"");
  }
  if (hasSections) {
    array list;
    if (sections.get(list) != simdjson::SUCCESS) {
      refuse("sections", std::string("expected an array, found ") + describeType(sections));
    }
    if (list.size() == 0) refuse("sections", "a document needs a section");
    size_t i = 0;
    for (element section : list) {
      readSection(section, "sections[" + std::to_string(i++) + "]");
    }
  } else {
    // Top-level items are shorthand for a document of one section of type 0.
    builder_.startSection(0);
    readItems(items, "items");
  }
  if (hasOptions) readOptions(options);
  if (hasProperties) readProperties(properties);
  if (hasChunker) builder_.setHasChunker(readBool(chunker, "chunker"));
}

void FixtureReader::readSection(element section, const std::string& path) {
  // A bare array is shorthand for a section of type 0: ["a"] means the same as {"items": ["a"]}.
  if (section.type() == element_type::ARRAY) {
    builder_.startSection(0);
    readItems(section, path);
    return;
  }
  object fields;
  if (section.get(fields) != simdjson::SUCCESS) {
    refuse(path, std::string("a section is an object or an array of items, "
                             "found ") +
                     describeType(section));
  }
  uint32_t type = 0;
  element items;
  bool hasItems = false;
  // Both members are gathered before anything is built, because startSection needs the type and
  // must come before the items, whichever the file lists first.
  for (auto field : fields) {
    std::string_view key = field.key;
    if (key == "type") {
      type = readU32(field.value, path + ".type");
    } else if (key == "items") {
      items = field.value;
      hasItems = true;
    } else {
      refuse(path, "unknown member " + quoted(key) + " (expected \"type\" or \"items\")");
    }
  }
  builder_.startSection(type);
  // A section without items is allowed and stays empty, unlike an empty list of sections.
  if (hasItems) readItems(items, path + ".items");
}

void FixtureReader::readItems(element items, const std::string& path) {
  array list;
  if (items.get(list) != simdjson::SUCCESS) {
    refuse(path, std::string("expected an array of items, found ") + describeType(items));
  }
  size_t i = 0;
  for (element item : list) {
    readItem(item, path + "[" + std::to_string(i++) + "]");
  }
}

void FixtureReader::readItem(element item, const std::string& path) {
  std::string_view text;
  object fields;
  // A plain string is shorthand for a text item that is shown and has no second numbering.
  if (item.get(text) == simdjson::SUCCESS) {
    addText(text, false, kNone, path);
  } else if (item.get(fields) == simdjson::SUCCESS) {
    readItemObject(fields, path);
  } else {
    refuse(path, std::string("an item is a string or an object, found ") + describeType(item));
  }
}

void FixtureReader::readItemObject(object item, const std::string& path) {
  // Each name is both the member that marks the kind and the value the branches below compare
  // with. A new kind needs an entry here and a branch of its own, since the last else takes
  // whatever is left to be "endtag".
  static const char* const kKinds[] = {"text", "object", "break", "invisible", "tag", "endtag"};
  std::string_view kind;
  element value;
  std::string_view unknown;
  // The first pass only finds the kind and the first unknown member. Refusing waits until the pass
  // is over, because the wording depends on the kind: {"foo": 1} has an unknown item kind, while
  // {"text": "a", "foo": 1} has an unknown member of a text item.
  for (auto field : item) {
    std::string_view key = field.key;
    bool isKind = false;
    for (const char* k : kKinds) isKind = isKind || key == k;
    if (isKind) {
      if (!kind.empty()) {
        refuse(path, "more than one item kind (" + quoted(kind) + " and " + quoted(key) + ")");
      }
      kind = key;
      value = field.value;
    } else if (key != "hidden" && key != "second" && unknown.empty()) {
      unknown = key;
    }
  }
  if (kind.empty()) {
    refuse(path, unknown.empty() ? std::string("an item object needs a kind "
                                               "(\"text\", \"object\", ...)")
                                 : "unknown item kind " + quoted(unknown));
  }
  if (!unknown.empty()) {
    refuse(path, "unknown member " + quoted(unknown) + " of a " + std::string(kind) + " item");
  }
  bool hidden = false;
  uint32_t second = kNone;
  // A second pass, as "hidden" or "second" may stand before the member that gives the kind, and
  // they are valid for text only.
  for (auto field : item) {
    std::string_view key = field.key;
    if (key != "hidden" && key != "second") continue;
    if (kind != "text") {
      refuse(path, quoted(key) + " applies to text items only");
    }
    if (key == "hidden") {
      hidden = readBool(field.value, path + ".hidden");
    } else {
      second = readU32(field.value, path + ".second");
    }
  }
  if (kind == "text") {
    std::string_view text;
    if (value.get(text) != simdjson::SUCCESS) {
      refuse(path + ".text", std::string("expected a string, found ") + describeType(value));
    }
    addText(text, hidden, second, path);
  } else if (kind == "object") {
    std::string_view name;
    // A value that is not a string, such as null, makes an object without a name instead of an
    // error.
    if (value.get(name) != simdjson::SUCCESS) name = {};
    builder_.addObject(name);
  } else if (kind == "break") {
    builder_.addBreak();
  } else if (kind == "invisible") {
    uint32_t type = readU32(value, path + ".invisible");
    // The message spells the two accepted types out as numbers, so it has to change along with the
    // constants.
    if (type != kTypeInvisible && type != kTypeInvisible2) {
      refuse(path + ".invisible", "must be 240 or 241, not " + std::to_string(type));
    }
    builder_.addInvisible(type);
  } else if (kind == "tag") {
    // Start and end tags are passed on as they come; whether they pair up is not checked here.
    builder_.addTagStart(readU32(value, path + ".tag"));
  } else {
    builder_.addTagEnd(readU32(value, path + ".endtag"));
  }
}

void FixtureReader::addText(std::string_view utf8, bool hidden, uint32_t second,
                            const std::string& path) {
  // The decoded text is held in 16-bit units, and its size is counted in them: a character beyond
  // U+FFFF takes two.
  std::vector<uint16_t>& text = text_;
  text.clear();
  // The decoder must consume every byte; a smaller count means it stopped at something invalid. An
  // empty text passes this test with 0 equal to 0 and is refused by the next one.
  if (nuk::UTF8Decoder::decodeStrict(utf8.data(), utf8.size(), &text) != utf8.size()) {
    refuse(path, "the text is not valid Unicode (a lone surrogate escape?)");
  }
  if (text.empty()) refuse(path, "a text item needs at least one character");
  // Written as a subtraction so that the sum cannot overflow, and so that the last number stays
  // below kNone, which means no second numbering. With kNone at 0xFFFFFFFF, 3 units may start at
  // 0xFFFFFFFC at most and then end at 0xFFFFFFFE.
  if (second != kNone && second > kNone - text.size()) {
    refuse(path + ".second", "the second numbering of " + std::to_string(text.size()) +
                                 " characters would pass 0xFFFFFFFE");
  }
  // Whether the numbers collide with earlier ones is known only to the builder. Its exception is
  // turned into a LoadError that names the member; other exceptions pass through.
  try {
    builder_.addText(text.data(), text.size(), hidden, second);
  } catch (const NumberingOverlap& e) {
    refuse(path + ".second", e.what());
  }
}

void FixtureReader::readOptions(element options) {
  object fields;
  if (options.get(fields) != simdjson::SUCCESS) {
    refuse("options",
           std::string("expected an object of option ids, found ") + describeType(options));
  }
  std::vector<uint32_t> seen;
  for (auto field : fields) {
    uint32_t id;
    if (!parseU32(field.key, &id)) {
      refuse("options", "option id " + quoted(field.key) + " is not a number (decimal or 0x hex)");
    }
    // Ids are compared as numbers, so "16" and "0x10" are the same option given twice, although
    // JSON sees two different names.
    for (uint32_t s : seen) {
      if (s == id) refuse("options", "option " + std::to_string(id) + " given twice");
    }
    seen.push_back(id);
    std::string path = "options." + std::string(field.key);
    uint32_t value = readU32(field.value, path);
    // Only option 1 has its value checked; the others accept any u32.
    if (id == 1 && value != 0x14B00000u && value != 0x00000001u) {
      refuse(path,
             "option 1 is a character set: 0x14B00000 (UTF-16) or 1 "
             "(Latin-1)");
    }
    builder_.setOption(id, value);
  }
}

void FixtureReader::readProperties(element properties) {
  object fields;
  if (properties.get(fields) != simdjson::SUCCESS) {
    refuse("properties",
           std::string("expected an object of names and texts, found ") + describeType(properties));
  }
  // Properties go to the builder in file order, and a repeated name is passed on each time.
  for (auto field : fields) {
    std::string_view value;
    if (field.value.get(value) != simdjson::SUCCESS) {
      refuse("properties." + std::string(field.key),
             std::string("expected a string, found ") + describeType(field.value));
    }
    builder_.addProperty(field.key, value);
  }
}

}  // namespace

// A fixture is a JSON object: its first byte that is not blank is '{'.
int bidFixture(std::string_view bytes, std::string_view) {
  // Decides by content alone: skips the four blanks JSON allows and looks at one byte. An empty or
  // blank file gets no bid.
  for (char c : bytes) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    return c == '{' ? kBidContent : kNoBid;
  }
  return kNoBid;
}

// Throws LoadError naming the place: "JSON syntax error at line L,
// column C: ..." for malformed JSON, "<path>: <problem>" (for example
// "sections[1].items[3]: unknown item kind \"foo\"") for a fixture that
// does not follow the format.
void readFixture(const Source& source, DocumentBuilder& builder) {
  const char* json = source.bytes.data();
  size_t length = source.bytes.size();
  // Must live until read() returns: the elements and string views taken from `root` point into
  // memory the parser owns.
  simdjson::dom::parser parser;
  // simdjson may read a little beyond the end of its input, so it gets a copy with the padding it
  // needs.
  simdjson::padded_string padded(json, length);
  element root;
  simdjson::error_code error = parser.parse(padded).get(root);
  if (error != simdjson::SUCCESS) {
    // The error code carries no position, so the text is examined again to find one. An empty
    // answer means no syntax error was located, and simdjson's own message is used.
    const std::string syntax = describeJsonSyntaxError(json, length);
    if (!syntax.empty()) throw LoadError("JSON syntax error at " + syntax);
    throw LoadError(std::string("JSON error: ") + simdjson::error_message(error));
  }
  FixtureReader(builder).read(root);
}

}  // namespace readers
