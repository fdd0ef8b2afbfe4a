// Image stamps in the JSON import: "sdef" elements become stamp-definition
// option items of the document, "stamp" elements annotations of record
// type 9 with their opacity, sizing, rectangle and properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anno/host.h"
#include "json/json_test_support.h"

namespace {

using json_test::ImportTest;
using json_test::storedAnnos;

// Imports short JSON texts and reads the two kinds of result back by separate routes. Definitions
// are listed from the engine's option items, one list for files and one for URLs, while placed
// stamps are read from the stored annotations as area records. The tests cover which elements are
// kept, dropped or refused, and how range, opacity, sizing and properties end up in the record.
struct StampDef {
  std::string name, source;
  uint32_t kind;
};

// Collects the definitions under one option in index order. A null name or source becomes an empty
// string, since building a std::string from a null pointer is undefined.
std::vector<StampDef> stampDefs(uint64_t doc, uint32_t option) {
  std::vector<StampDef> out;
  const uint32_t n = EngineOptionItemCount(doc, option);
  for (uint32_t i = 0; i < n; ++i) {
    const char* name = nullptr;
    const char* source = nullptr;
    uint32_t kind = 0;
    EXPECT_EQ(0u, EngineGetStampDef(doc, option, i, &name, &source, &kind));
    out.push_back(StampDef{name ? name : "", source ? source : "", kind});
  }
  return out;
}

// Returns a reference into the vector, which must therefore outlive it. An index past the end
// throws from at() and fails the test.
const ANNOAREARECORD& stamp(const std::vector<ANNOGETRECORD>& a, size_t i = 0) {
  EXPECT_EQ(ANTYPE_STAMP, a.at(i).type);
  return a.at(i).anno.area;
}

class StampImportTest : public ImportTest {};

// Of eight definitions five survive: one without a source, one without a name and one whose name
// is a number are dropped without failing the import. When an element has both "file" and "url",
// the one written last decides the source and the list.
TEST_F(StampImportTest, DefinitionsBecomeOptionItems) {
  const uint64_t doc = text();
  ASSERT_AN_OK(ANParseAnnos(doc, R"([
    {"type":"sdef","stamp":"approved","file":"/stamps/approved.png"},
    {"type":"sdef","stamp":"web","url":"https://example.org/s.png"},
    {"type":"sdef","stamp":"last-file","url":"u","file":"f"},
    {"type":"sdef","stamp":"last-url","file":"f","url":"u"},
    {"file":"y.png","stamp":"final","type":"sdef"},
    {"type":"sdef","stamp":"no source"},
    {"type":"sdef","file":"no-name.png"},
    {"type":"sdef","stamp":5,"file":"numeric-name.png"}])"));
  const std::vector<StampDef> files = stampDefs(doc, DAOPT_STAMPFILES);
  ASSERT_EQ(3u, files.size());
  EXPECT_EQ("approved", files[0].name);
  EXPECT_EQ("/stamps/approved.png", files[0].source);
  EXPECT_EQ(15u, files[0].kind);
  EXPECT_EQ("last-file", files[1].name);
  EXPECT_EQ("f", files[1].source);
  EXPECT_EQ("final", files[2].name);
  EXPECT_EQ("y.png", files[2].source);
  const std::vector<StampDef> urls = stampDefs(doc, DAOPT_STAMPURLS);
  ASSERT_EQ(2u, urls.size());
  EXPECT_EQ("web", urls[0].name);
  EXPECT_EQ("https://example.org/s.png", urls[0].source);
  EXPECT_EQ(24u, urls[0].kind);
  EXPECT_EQ("last-url", urls[1].name);
  EXPECT_EQ("u", urls[1].source);
  EXPECT_TRUE(storedAnnos(doc).empty());
}

TEST_F(StampImportTest, ARefusedDefinitionIsDroppedAndTheImportGoesOn) {
  const uint64_t doc = text();
  // Has to be set before the import. It makes the engine refuse definition "a", while "b" after it
  // still gets through.
  EngineFailCall("DAAddOptionItem", 1, 18);
  ASSERT_AN_OK(ANParseAnnos(doc, R"([
    {"type":"sdef","stamp":"a","file":"a.png"},
    {"type":"sdef","stamp":"b","file":"b.png"},
    {"type":"stamp","stamp":"b","range":{"page":1}}])"));
  const std::vector<StampDef> files = stampDefs(doc, DAOPT_STAMPFILES);
  ASSERT_EQ(1u, files.size());
  EXPECT_EQ("b", files[0].name);
  // The stamp that follows the refused definition is imported as well.
  EXPECT_EQ(1u, storedAnnos(doc).size());
}

// The five stamps vary one thing after another: a full range with members a stamp ignores,
// opacities above and below the limits, an integer opacity, and a range in cells.
TEST_F(StampImportTest, StampRecordFromRangeOpacityAndSizing) {
  const uint64_t doc = text();
  ASSERT_AN_OK(ANParseAnnos(doc, R"([
    {"type":"stamp","stamp":"approved","range":{"type":"text","page":2,"left":10,"right":20,
     "top":5,"bottom":5,"units":"tw"},"opacity":0.5,"sizing":"stretch",
     "label":"ignored","comment":"ignored","style":"color: red"},
    {"type":"stamp","stamp":"s","range":{"page":1},"opacity":1.5,"sizing":"image"},
    {"type":"stamp","stamp":"s","range":{"page":1},"opacity":-0.2,"sizing":"scale"},
    {"type":"stamp","stamp":"s","range":{"page":1},"opacity":0,"sizing":"fill"},
    {"type":"stamp","stamp":"s","range":{"type":"cell","c1":2,"c2":4,"r1":1,"r2":1},
     "opacity":1,"ttrects":[{"page":9}]}])"));
  const std::vector<ANNOGETRECORD> a = storedAnnos(doc);
  ASSERT_EQ(5u, a.size());
  const ANNOAREARECORD& first = stamp(a, 0);
  EXPECT_EQ(112u, first.size);
  EXPECT_EQ(9u, first.areaType);
  EXPECT_EQ(2u, first.page);
  EXPECT_EQ(10u, first.left);
  EXPECT_EQ(5u, first.top);
  EXPECT_EQ(11u, first.width);  // both edges included
  // Top and bottom are both 5, and 5 - 5 + 1 gives a height of 1, not an empty rectangle.
  EXPECT_EQ(1u, first.height);
  EXPECT_EQ(ANUNITS_TWIPS, first.units);
  EXPECT_EQ(0u, first.anchorId);  // a comment alone gives no anchor id
  EXPECT_FLOAT_EQ(0.5f, first.fill.opacity);
  EXPECT_EQ(2u, first.look.sizing);
  EXPECT_STREQ("approved", first.ext.stampName);
  EXPECT_EQ(0.0, first.leftExact);  // exact edges are not used for stamps
  EXPECT_EQ(nullptr, first.label);
  // Id 1 is the first anchor id an import hands out, so a comment kept by mistake would show up
  // here.
  EXPECT_EQ("<null>", json_test::commentOf(doc, 1));

  // Opacity is clamped to the range 0 to 1: 1.5 becomes 1 here, and -0.2 becomes 0 in the next
  // stamp.
  EXPECT_FLOAT_EQ(1.0f, stamp(a, 1).fill.opacity);
  EXPECT_EQ(3u, stamp(a, 1).look.sizing);
  EXPECT_FLOAT_EQ(0.0f, stamp(a, 2).fill.opacity);
  EXPECT_EQ(1u, stamp(a, 2).look.sizing);
  EXPECT_FLOAT_EQ(1.0f, stamp(a, 3).fill.opacity);  // an integer opacity is ignored
  // The sizing "fill" gives the same value as "scale".
  EXPECT_EQ(1u, stamp(a, 3).look.sizing);
  EXPECT_FLOAT_EQ(1.0f, stamp(a, 4).fill.opacity);
  EXPECT_EQ(ANUNITS_CELLS, stamp(a, 4).units);
  // Columns 2 to 4 count both ends: 4 - 2 + 1 = 3.
  EXPECT_EQ(3u, stamp(a, 4).width);
  EXPECT_EQ(1u, stamp(a, 4).height);
}

// Properties are what earns a stamp an anchor id; the second stamp has none and keeps 0.
TEST_F(StampImportTest, StampPropertiesUnderAnAnchorId) {
  const uint64_t doc = text();
  ASSERT_AN_OK(ANParseAnnos(doc, R"([
    {"type":"stamp","stamp":"s","range":{"page":1},"properties":{"by":"qa","n":1}},
    {"type":"stamp","stamp":"s","range":{"page":1}}])"));
  const std::vector<ANNOGETRECORD> a = storedAnnos(doc);
  ASSERT_EQ(2u, a.size());
  EXPECT_EQ(1u, stamp(a, 0).anchorId);
  EXPECT_EQ("qa", json_test::propertyOf(doc, 1, "by"));
  // Only the text value is stored: the number under "n" is left out, so the count is 1.
  EXPECT_EQ(1u, AN(ANGetAnnoPropertyCount(doc, 1)));
  EXPECT_EQ(0u, stamp(a, 1).anchorId);
}

// Leaving out either the name or the range fails the import and stores nothing.
TEST_F(StampImportTest, AStampNeedsANameAndARange) {
  const uint64_t doc = text();
  EXPECT_EQ(ANERR_BADPARAM, import(doc, R"([{"type":"stamp","range":{"page":1}}])"));
  EXPECT_EQ(ANERR_BADPARAM, import(doc, R"([{"type":"stamp","stamp":"s"}])"));
  EXPECT_TRUE(storedAnnos(doc).empty());
  // Members before "type" count as the others do.
  EXPECT_EQ(ANERR_OK, import(doc, R"([{"stamp":"s","range":{"page":1},"type":"stamp"}])"));
  EXPECT_EQ(1u, storedAnnos(doc).size());
}

}  // namespace
