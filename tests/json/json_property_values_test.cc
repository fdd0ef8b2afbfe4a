// Property members of every JSON value kind, under free names and under
// names that are keys of the format: only strings under free names are
// kept, every other member is dropped with one warning and the annotation
// is still stored.
#include <gtest/gtest.h>

#include <string>

#include "json/json_test_support.h"

namespace {

struct PropertyCase {
  const char* name;    // test name
  const char* member;  // the member as written in "properties"
  const char* kept;    // the value kept under "k", or null when dropped
};

const PropertyCase kCases[] = {
    {"FreeString", R"("k":"v")", "v"},
    {"FreeWideString", R"("k":"\u00e9t\u00e9")", "\xc3\xa9t\xc3\xa9"},
    {"FreeInteger", R"("k":2)", nullptr},
    {"FreeFraction", R"("k":2.5)", nullptr},
    {"FreeBoolean", R"("k":true)", nullptr},
    {"FreeNull", R"("k":null)", nullptr},
    {"FreeObject", R"("k":{"a":"b"})", nullptr},
    {"FreeArray", R"("k":["a"])", nullptr},
    {"KeyString", R"("type":"v")", nullptr},
    {"KeyWideString", R"("label":"\u00e9")", nullptr},
    {"KeyInteger", R"("page":3)", nullptr},
    {"KeyFraction", R"("opacity":0.5)", nullptr},
    {"KeyBoolean", R"("hidden":false)", nullptr},
    {"KeyNull", R"("style":null)", nullptr},
    {"KeyObject", R"("range":{"acc":1})", nullptr},
    {"KeyArray", R"("ttrects":[])", nullptr},
};

class PropertyValueTest : public json_test::ImportTest,
                          public ::testing::WithParamInterface<PropertyCase> {
 protected:
  static std::string property(uint64_t doc, uint32_t anchor, const char* key) {
    const std::u16string k = anno_test::u16(key);
    return anno_test::u8(
        AN(ANGetAnnoProperty(doc, anchor, reinterpret_cast<const uint16_t*>(k.c_str()))));
  }
};

TEST_P(PropertyValueTest, OnlyStringsUnderFreeNamesAreKept) {
  const PropertyCase& c = GetParam();
  const uint64_t doc = text();
  const ANNOPARSEREPORT r = importWithReport(
      doc, std::string(R"([{"type":"redaction","range":{"acc":1,"accend":3},"properties":{)") +
               c.member + R"(,"z":"last"}}])");
  ASSERT_EQ(ANERR_OK, r.result) << r.message;
  EXPECT_EQ(1u, r.annotationsAdded);
  EXPECT_EQ(c.kept != nullptr ? 0u : 1u, r.warnings);
  const auto stored = json_test::storedAnnos(doc);
  ASSERT_EQ(1u, stored.size());
  const uint32_t anchor = stored[0].anno.list.data.hilite.anchorId;
  EXPECT_EQ(c.kept != nullptr ? 2u : 1u, AN(ANGetAnnoPropertyCount(doc, anchor)));
  EXPECT_EQ(c.kept != nullptr ? c.kept : "<null>", property(doc, anchor, "k"));
  // The member after a dropped one is still read.
  EXPECT_EQ("last", property(doc, anchor, "z"));
}

INSTANTIATE_TEST_SUITE_P(Members, PropertyValueTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PropertyCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
