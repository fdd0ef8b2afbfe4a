// Reading a wrapper's "unit" ahead of its elements.
#include "json/file_wrapper.h"

#include <string>

#include "anno/anno.h"
#include "anno/nuk/exception.h"
#include "anno/nuk/input_stream.h"
#include "anno/nuk/json.h"
#include "json/json_parser.h"

namespace anno {

namespace {

// Sees the wrapper's own members; everything deeper only moves the depth.
class WrapperScan : public nuk::NKJSON {
 public:
  // Stays -1 unless take() accepts a name. Since take() throws for an unknown one, -1 after the
  // parse means that there was no "unit".
  int32_t unit = -1;
  bool hasAnnotations() const { return seenAnnotations_; }

  NKJSON* create_substream() override { return this; }
  void release_substream(NKJSON&) override {}
  // The wrapper's own brace arrives at depth 0, so its members are seen at depth 1.
  void start_object(const char* key, bool) override { open(key); }
  void object_value(const char* key, const char* text, int length) override {
    if (member(key)) take(std::string(text, length > 0 ? static_cast<size_t>(length) : 0));
  }
  void object_value(const char* key, const unsigned short*, int) override { notAName(key); }
  void object_value(const char* key, const nuk::WString&) override { notAName(key); }
  void object_value(const char* key, int) override { notAString(key); }
  void object_value(const char* key, long long) override { notAString(key); }
  void object_value(const char* key, double) override { notAString(key); }
  void object_value(const char* key, bool) override { notAString(key); }
  void object_value(const char* key, const nuk::AbstractObject&) override { notAString(key); }
  void object_value(const char* key) override { notAString(key); }
  void end_object() override { --depth_; }
  void start_array(const char* key, bool) override { open(key); }
  // Array elements have no name and so cannot be wrapper members; scalars leave the depth alone
  // too.
  void array_value(const char*, int) override {}
  void array_value(const unsigned short*, int) override {}
  void array_value(const nuk::WString&) override {}
  void array_value(int) override {}
  void array_value(long long) override {}
  void array_value(double) override {}
  void array_value(bool) override {}
  void array_value(const nuk::AbstractObject&) override {}
  void array_value() override {}
  void end_array() override { --depth_; }

 private:
  // Whether `key` is the wrapper's "unit"; a second "unit" or
  // "annotations" fails the file.
  bool member(const char* key) {
    // In {"annotations": [{"unit": "x"}]} the inner "unit" comes at depth 3, after the wrapper,
    // the array and the element, and is ignored.
    if (depth_ != 1 || key == nullptr) return false;
    const std::string name(key);
    if (name != "unit" && name != "annotations") return false;
    bool& seen = name == "unit" ? seenUnit_ : seenAnnotations_;
    if (seen)
      throw nuk::Exception(ANERR_BADPARAM,
                           ("the file's member \"" + name + "\" is given twice").c_str());
    // Set before the value is looked at, and for both names; only "unit" returns true, as only its
    // value is used here.
    seen = true;
    return name == "unit";
  }
  void open(const char* key) {
    // Must run before the depth goes up: both calls look for depth 1. A true result means "unit"
    // holds a container, and notAString() then throws.
    if (member(key)) notAString(key);
    ++depth_;
  }
  void notAString(const char* key) {
    if (depth_ == 1 && key != nullptr && std::string(key) == "unit")
      throw nuk::Exception(ANERR_BADPARAM, "the file's \"unit\" must be a string");
    // Only "annotations" still matters at this point: this marks it as seen, or throws if it was
    // seen before.
    member(key);
  }
  void notAName(const char* key) {
    // The empty name matches none of the three, so a 16-bit "unit" fails with the message that
    // lists them.
    if (member(key)) take("");
  }
  void take(const std::string& name) {
    unit = unitOfName(name);
    if (unit < 0)
      throw nuk::Exception(ANERR_BADPARAM,
                           "the file's \"unit\" must be \"utf16\", \"codepoint\" or \"utf8\"");
  }

  int depth_ = 0;
  bool seenUnit_ = false;
  bool seenAnnotations_ = false;
};

}  // namespace

int32_t unitOfName(const std::string& name) {
  if (name == "utf16") return ANPOSUNIT_UTF16;
  if (name == "codepoint") return ANPOSUNIT_CODEPOINT;
  if (name == "utf8") return ANPOSUNIT_UTF8;
  return -1;
}

// A value other than the two tested gives "utf16", so the result is never null.
const char* unitName(uint32_t unit) {
  return unit == ANPOSUNIT_CODEPOINT ? "codepoint" : unit == ANPOSUNIT_UTF8 ? "utf8" : "utf16";
}

const char* unitWords(uint32_t unit) {
  return unit == ANPOSUNIT_CODEPOINT ? "code points"
         : unit == ANPOSUNIT_UTF8    ? "UTF-8 bytes"
                                     : "UTF-16 units";
}

int32_t readWrapperUnit(const void* text, size_t length) {
  nuk::DataBufferInputStream input;
  input.open(text, length);
  nuk::JSONReader reader;
  reader.setInputStream(&input);
  WrapperScan scan;
  reader.parse(scan);
  // Can be judged only after the whole parse, because "annotations" may stand anywhere among the
  // members.
  if (!scan.hasAnnotations()) throw nuk::Exception(ANERR_BADPARAM, kNotAnArrayMessage);
  return scan.unit;
}

}  // namespace anno
