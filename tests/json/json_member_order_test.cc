// An element's members count whatever their order: what comes before its
// "type" is kept and handed to the typed element afterwards. A member given
// twice fails its element, naming the member and where the element begins.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "json/json_test_support.h"
#include "util/param_names.h"

namespace {

using json_test::storedAnnos;

// What an import stored, as comparable text: each annotation's type,
// positions, display, label, comment and properties.
std::string describe(uint64_t doc) {
  std::string out;
  for (const ANNOGETRECORD& r : storedAnnos(doc)) {
    out += "type " + std::to_string(r.type);
    if (r.type != ANTYPE_STAMP) out += " label " + json_test::labelOf(r);
    // Stays 0 for an annotation without an anchor, and then neither comment nor properties are
    // looked up. The id itself is left out of the text, so a difference in ids alone does not make
    // two documents differ.
    uint32_t anchor = 0;
    // The type decides which part of the record may be read: anno.list for ANTYPE_HILITE,
    // anno.area otherwise. The anchor id lies in a different place in each.
    if (r.type == ANTYPE_HILITE) {
      const ANNOLISTRECORD& l = r.anno.list;
      out += " [" + std::to_string(l.start.itemId) + ":" + std::to_string(l.start.charId) + ", " +
             std::to_string(l.end.itemId) + ":" + std::to_string(l.end.charId) + ") display " +
             std::to_string(l.data.hilite.display);
      anchor = l.data.hilite.anchorId;
    } else {
      const ANNOAREARECORD& a = r.anno.area;
      // The units belong in the text because RangeUnitsBeforeItsType turns on them: "tw" read
      // before the range's type must end up as it does when read after it.
      out += " page " + std::to_string(a.page) + " at " + std::to_string(a.left) + "," +
             std::to_string(a.top) + " size " + std::to_string(a.width) + "x" +
             std::to_string(a.height) + " units " + std::to_string(a.units) + " flags " +
             std::to_string(a.flags);
      anchor = a.anchorId;
    }
    if (anchor != 0 && AN(ANGetComment(doc, anchor)) != nullptr)
      out += " comment " + json_test::commentOf(doc, anchor);
    // Only the property named "k" is compared, so a case that uses another name would not have its
    // value checked.
    if (anchor != 0 && AN(ANGetAnnoPropertyCount(doc, anchor)) > 0)
      out += " k=" + json_test::propertyOf(doc, anchor, "k");
    out += "\n";
  }
  return out;
}

// Two texts that must import alike. A new case may move members within their object, but has to
// keep the elements in the same sequence, since describe lists the annotations in the order
// storedAnnos returns them.
struct OrderCase {
  const char* name;
  const char* asWritten;  // "type" first
  const char* reordered;  // the same members in another order
};

class MemberOrderTest : public json_test::ImportTest,
                        public ::testing::WithParamInterface<OrderCase> {};

TEST_P(MemberOrderTest, ReorderedMembersMakeTheSameAnnotations) {
  const OrderCase& c = GetParam();
  // Each text gets its own document, so the two results can be compared whole.
  const uint64_t first = text(), second = text();
  const ANNOPARSEREPORT a = importWithReport(first, c.asWritten);
  const ANNOPARSEREPORT b = importWithReport(second, c.reordered);
  ASSERT_EQ(ANERR_OK, a.result) << a.message;
  ASSERT_EQ(ANERR_OK, b.result) << b.message;
  // Without this check, two imports that both added nothing would count as equal.
  EXPECT_GT(a.annotationsAdded, 0u);
  EXPECT_EQ(a.annotationsAdded, b.annotationsAdded);
  // Keeping members back until the type is known must not cost or add a warning, nor change the
  // message.
  EXPECT_EQ(a.warnings, b.warnings);
  EXPECT_STREQ(a.message, b.message);
  EXPECT_EQ(describe(first), describe(second));
}

// In the first case the second text has its keys sorted by name, which puts "type" last: the
// range, style, label and the rest are all read before the kind of element is known.
const OrderCase kOrderCases[] = {
    {"SortedHighlight",
     R"([{"type":"hl-text","range":{"acc":2,"accend":6},"style":"color:red","label":"L",
          "comment":"c","properties":{"k":"v"},"ttrects":[{"acc":8,"accend":9}]}])",
     R"([{"comment":"c","label":"L","properties":{"k":"v"},"range":{"acc":2,"accend":6},
          "style":"color:red","ttrects":[{"acc":8,"accend":9}],"type":"hl-text"}])"},
    {"CompoundRedactionTypeLast",
     R"([{"type":"redaction","range":{"acc":0},"compound":[{"acc":1,"accend":3},
          {"type":"rect","page":0,"left":5,"right":9}],"comment":"c"}])",
     R"([{"compound":[{"acc":1,"accend":3},{"left":5,"page":0,"right":9,"type":"rect"}],
          "comment":"c","range":{"acc":0},"type":"redaction"}])"},
    // "units" before "type": "cell" still counts over the cell units.
    {"RangeUnitsBeforeItsType",
     R"([{"type":"hl-cell","range":{"type":"cell","c1":1,"r1":1,"c2":2,"r2":2,"units":"tw"},
          "style":"background-color:red"}])",
     R"([{"style":"background-color:red","range":{"units":"tw","r2":2,"c2":2,"r1":1,"c1":1,
          "type":"cell"},"type":"hl-cell"}])"},
    {"CellUnitsWhateverTheOrder",
     R"([{"type":"hl-cell","range":{"type":"cell","section":0,"c1":1,"c2":3},"style":"color:red"}])",
     R"([{"range":{"c2":3,"c1":1,"section":0,"type":"cell"},"style":"color:red","type":"hl-cell"}])"},
    {"StampNameBeforeType",
     R"([{"type":"stamp","stamp":"s","range":{"page":0,"left":1,"right":4},"opacity":0.5,
          "properties":{"k":"v"}}])",
     R"([{"properties":{"k":"v"},"opacity":0.5,"range":{"right":4,"left":1,"page":0},
          "stamp":"s","type":"stamp"}])"},
    // Unknown containers and scalars before "type" are kept and skipped
    // alike; a "type" inside them is not the element's.
    {"NestedContainersBeforeType",
     R"([{"type":"hl-text","range":{"acc":1,"accend":3},"style":"color:red",
          "x":{"type":"redaction","y":[1,{"z":null}]},"n":[true,2.5,"s"]}])",
     R"([{"x":{"type":"redaction","y":[1,{"z":null}]},"n":[true,2.5,"s"],
          "range":{"acc":1,"accend":3},"style":"color:red","type":"hl-text"}])"},
    // Elements after a reordered one are read as before.
    {"ElementsAfterAReorderedOne",
     R"([{"type":"redaction","range":{"acc":1,"accend":2}},
         {"type":"hl-text","range":{"acc":4,"accend":6},"style":"color:blue"}])",
     R"([{"range":{"acc":1,"accend":2},"type":"redaction"},
         [{"style":"color:blue","type":"hl-text","range":{"accend":6,"acc":4}}]])"},
    // A wrapper may give its "unit" after its elements.
    {"WrapperUnitAfterTheElements",
     R"({"unit":"codepoint","annotations":[{"type":"redaction","range":{"acc":1,"accend":2}}]})",
     R"({"annotations":[{"range":{"accend":2,"acc":1},"type":"redaction"}],"unit":"codepoint"})"},
};

INSTANTIATE_TEST_SUITE_P(Orders, MemberOrderTest, ::testing::ValuesIn(kOrderCases),
                         test_names::ByName());

// The message is compared in full, so the position, the type name and the spelling of the member
// all count.
struct TwiceCase {
  const char* name;
  const char* json;
  const char* message;
};

class MemberTwiceTest : public json_test::ImportTest,
                        public ::testing::WithParamInterface<TwiceCase> {};

TEST_P(MemberTwiceTest, FailsTheElementNamingTheMember) {
  const TwiceCase& c = GetParam();
  const uint64_t doc = text();
  const ANNOPARSEREPORT r = importWithReport(doc, c.json);
  // A doubled member is still well-formed JSON, so the check of the whole text lets it pass and
  // the error arises only at its element. That is why the first element stays here, while a text
  // that breaks off adds nothing at all.
  EXPECT_EQ(ANERR_BADPARAM, r.result);
  EXPECT_STREQ(c.message, r.message);
  EXPECT_EQ(1u, r.annotationsAdded) << "the element before it stays";
  // Elements count from 0, so 1 is the second one.
  EXPECT_EQ(1u, r.failedElement);
  EXPECT_EQ(1u, storedAnnos(doc).size());
}

// Lines and columns count from 1 and point at the element's opening brace, not at the doubled
// member. On one line the first element, with the array's bracket and the comma, takes 51
// characters, so the second begins at column 52; after the line break, two blanks put it at column
// 3. The message can name "redaction" even where the type follows both ranges. For synonyms it
// gives the second spelling, "right" after "x2", and a first "type" of 5 counts as given although
// it names no type.
const TwiceCase kTwiceCases[] = {
    {"TwoRanges",
     "[{\"type\":\"redaction\",\"range\":{\"acc\":1,\"accend\":2}},\n"
     "  {\"type\":\"redaction\",\"range\":{\"acc\":3,\"accend\":9},\"range\":{\"acc\":0}}]",
     "element 1 (\"redaction\") at line 2, column 3: Error adding annotations: the element has "
     "the member \"range\" twice (a member may be given once)"},
    {"TwoRangesBeforeType",
     "[{\"type\":\"redaction\",\"range\":{\"acc\":1,\"accend\":2}},\n"
     "  {\"range\":{\"acc\":3,\"accend\":9},\"range\":{\"acc\":0},\"type\":\"redaction\"}]",
     "element 1 (\"redaction\") at line 2, column 3: Error adding annotations: the element has "
     "the member \"range\" twice (a member may be given once)"},
    {"SynonymsOfAnEdge",
     "[{\"type\":\"redaction\",\"range\":{\"acc\":1,\"accend\":2}},"
     "{\"type\":\"redaction\",\"range\":{\"type\":\"rect\",\"x2\":5,\"right\":9}}]",
     "element 1 (\"redaction\") at line 1, column 52: Error adding annotations: the range has "
     "the member \"right\" twice (a member may be given once)"},
    {"AQuoteTwice",
     "[{\"type\":\"redaction\",\"range\":{\"acc\":1,\"accend\":2}},"
     "{\"type\":\"redaction\",\"range\":{\"quote\":\"1\",\"quote\":\"2\"}}]",
     "element 1 (\"redaction\") at line 1, column 52: Error adding annotations: the range has "
     "the member \"quote\" twice (a member may be given once)"},
    {"TypeTwice",
     "[{\"type\":\"redaction\",\"range\":{\"acc\":1,\"accend\":2}},"
     "{\"type\":5,\"range\":{\"acc\":1,\"accend\":2},\"type\":\"redaction\"}]",
     "element 1 (\"redaction\") at line 1, column 52: Error adding annotations: the element has "
     "the member \"type\" twice (a member may be given once)"},
};

INSTANTIATE_TEST_SUITE_P(Members, MemberTwiceTest, ::testing::ValuesIn(kTwiceCases),
                         test_names::ByName());

class PropertyNamesTest : public json_test::ImportTest {};

// The names of "properties" are the producer's own: one given twice is
// not a member of the format given twice.
TEST_F(PropertyNamesTest, ARepeatedPropertyNameIsNoDuplicateMember) {
  // The properties stand before "type", so the repeated name also passes through the members kept
  // for later.
  const uint64_t doc = text();
  const ANNOPARSEREPORT r = importWithReport(
      doc, R"([{"properties":{"k":"1","k":"2"},"type":"hl-text","range":{"acc":1,"accend":2},
               "style":"color:red","comment":"c"}])");
  ASSERT_EQ(ANERR_OK, r.result) << r.message;
  // The later value wins, "2" over "1". The 1 passed here is the anchor id, which relies on this
  // annotation being the first one anchored in a new document.
  EXPECT_EQ("2", json_test::propertyOf(doc, 1, "k"));
}

}  // namespace
