// Annotation elements of the JSON import, read back through the public
// API: one table of elements with the records they add (ranges, units,
// edges, display words, styles, labels, anchor ids) or the code they fail
// with, then comments, properties, "ttrects" and "compound" lists, page
// against section numbers, and the tracking report of an imported style.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "json/json_test_support.h"

namespace {

using json_test::ImportTest;
using json_test::labelOf;
using json_test::storedAnnos;

using Annos = std::vector<ANNOGETRECORD>;

// Runs JSON annotation text through the import and checks the stored records field by field. The
// table test pairs each text with an expected code, a record count and an optional check; its loop
// builds a new document for each row, imports, reads the records back and hands them to the check,
// so rows do not affect one another. The later tests build their own documents where section
// types, objects or hidden text matter. Records come back in the order the import added them, not
// by position, and the checks pick them by index.
struct ElementCase {
  const char* json;  // the whole annotation text
  // 0 is success. The failing rows expect 15 for members that are missing, repeated or too large,
  // and 25 for a position the document does not have.
  uint32_t code;
  // Counted over the whole document after the import, so 0 in a failing row also shows that the
  // element left nothing behind.
  size_t added;
  // May be nullptr; the loop then stops at the code and the count. The document is passed along
  // for checks that ask the API for more than the record holds, such as the style lookups.
  std::function<void(uint64_t doc, const Annos&)> check;
};

// hl() and area() read different members of the same record without looking at its type, so a
// check must know from the range which one applies. An index past the end throws from at() instead
// of reading stray memory.
const ANNOLISTRECORD& hl(const Annos& a, size_t i = 0) { return a.at(i).anno.list; }
const ANNOAREARECORD& area(const Annos& a, size_t i = 0) { return a.at(i).anno.area; }

class ElementTest : public ImportTest {};

TEST_F(ElementTest, ElementsAddTheirRecordsOrFail) {
  const ElementCase cases[] = {
      // Text highlights: the range decides the record type, not the element.
      {R"([{"type":"hl-text","range":{"acc":3,"accend":7},"style":"color:red"}])", 0, 1,
       [](uint64_t, const Annos& a) {
         // A character range gives a text highlight record. Its positions go in as given, 3 and 7,
         // so the end is one past the last highlighted character.
         EXPECT_EQ(ANTYPE_HILITE, a[0].type);
         EXPECT_EQ(80u, hl(a).size);
         EXPECT_EQ(0u, hl(a).start.itemId);
         EXPECT_EQ(3u, hl(a).start.charId);
         EXPECT_EQ(7u, hl(a).end.charId);
         EXPECT_EQ(0u, hl(a).annoId);
         EXPECT_EQ(0u, hl(a).eventMask);
         // The low bits, 3, equal the row's "acc"; the style lookups further down likewise ask for
         // the number of their own "acc", 1 and 4.
         EXPECT_EQ(ANDISPLAY_STYLE | 3u, hl(a).data.hilite.display);
       }},
      {R"([{"type":"hl-rect","range":{"acc":1,"accend":2},"style":"color:red"}])", 0, 1,
       [](uint64_t, const Annos& a) { EXPECT_EQ(ANTYPE_HILITE, a[0].type); }},
      {R"([{"type":"hl-cell","range":{"acc":1,"accend":2},"style":"color:red"}])", 0, 1,
       [](uint64_t, const Annos& a) { EXPECT_EQ(ANTYPE_HILITE, a[0].type); }},
      {R"([{"type":"hl-text","range":{"acc":1,"accend":2},"style":"border: 1px solid red"}])", 0, 1,
       [](uint64_t doc, const Annos& a) {
         // A border alone gives a text highlight no style: the word has no number in its low bits,
         // and the lookup for 1 returns 0.
         EXPECT_EQ(0x30000000u, hl(a).data.hilite.display);
         EXPECT_EQ(0u, AN(ANGetHiliteStyle(doc, 1, nullptr)));
       }},
      // A member given twice fails the element: which value counts is
      // not for the import to guess.
      {R"([{"type":"hl-text","range":{"acc":1,"accend":2},"style":"color:red",
            "label":"first","label":"second"}])",
       15, 0, nullptr},
      {R"([{"type":"redaction","range":{"acc":1},"range":{"accend":9}}])", 15, 0, nullptr},
      {R"([{"type":"redaction","range":{"acc":1,"accend":4,"accend":9}}])", 15, 0, nullptr},
      {R"([{"type":"hl-rect","range":{"type":"rect","left":1,"x1":2},"style":"color:red"}])", 15, 0,
       nullptr},
      {R"([{"type":"hl-text","range":{"acc":2,"accend":3},"style":"color:red",
            "style":"font-style: italic"}])",
       15, 0, nullptr},
      {R"([{"type":"redaction","type":"redaction","range":{"acc":1,"accend":2}}])", 15, 0, nullptr},
      {R"([{"type":"hl-text","range":{"acc":1,"accend":2,"type":"text","units":"tw"},
            "style":"color:red","unknown":{"range":{"acc":5}},"list":[1,{"a":2}]}])",
       0, 1, [](uint64_t, const Annos& a) { EXPECT_EQ(1u, hl(a).start.charId); }},
      // Failures: no range, no style, range before "type".
      {R"([{"type":"hl-text","style":"color:red"}])", 15, 0, nullptr},
      {R"([{"type":"hl-text","range":{"acc":1,"accend":2}}])", 15, 0, nullptr},
      {R"([{"type":"hl-rect","range":{"type":"rect"}}])", 15, 0, nullptr},
      // Members before "type" count.
      {R"([{"range":{"acc":1,"accend":2},"type":"hl-text","style":"color:red"}])", 0, 1, nullptr},
      {R"([{"type":"hl-text","range":{"acc":1000,"accend":1001},"style":"color:red"}])", 25, 0,
       nullptr},
      // Redactions need no style.
      {R"([{"type":"redaction","range":{"acc":4,"accend":6}}])", 0, 1,
       [](uint64_t, const Annos& a) {
         // A text redaction shares its record type with a text highlight, so the display word is
         // what tells the two apart.
         EXPECT_EQ(ANTYPE_HILITE, a[0].type);
         EXPECT_EQ(ANDISPLAY_REDACTION | 0x30000000u, hl(a).data.hilite.display);
       }},
      {R"([{"type":"redaction","range":{"acc":4,"accend":6},"style":"color: red"}])", 0, 1,
       [](uint64_t doc, const Annos& a) {
         // This is 0x30000000 with the top bit set. The "color: red" of the element leaves no
         // trace in the word, and the lookup for its start returns 0.
         EXPECT_EQ(0xB0000000u, hl(a).data.hilite.display);
         EXPECT_EQ(0u, AN(ANGetHiliteStyle(doc, 4, nullptr)));
       }},
      {R"([{"type":"redaction","range":{"type":"rect","page":2,"left":1,"right":5},
            "style":"background-color: red; border: 2px solid red"}])",
       0, 1,
       [](uint64_t, const Annos& a) {
         EXPECT_EQ(ANTYPE_AREAHILITE, a[0].type);
         EXPECT_EQ(0x80000000u, area(a).flags);
         // The style asks for a red background and a 2px border, yet fill, opacity and border stay
         // 0: an area redaction does not take its look from the element.
         EXPECT_EQ(0u, area(a).fill.backColor);
         EXPECT_EQ(0.0, area(a).look.opacity);
         EXPECT_EQ(0u, area(a).ext.hilite.hasBorder);
         EXPECT_EQ(0u, area(a).ext.hilite.borderTopWidth);
       }},
      // Area highlights.
      {R"([{"type":"hl-text","range":{"type":"rect","page":3,"x1":10,"y1":20,"x2":110,"y2":70,
            "embedId":7},"style":"background-color: rgba(255,0,0,0.25); border: 2px solid blue",
            "label":"box"}])",
       0, 1,
       [](uint64_t, const Annos& a) {
         const ANNOAREARECORD& r = area(a);
         EXPECT_EQ(ANTYPE_AREAHILITE, a[0].type);
         EXPECT_EQ(152u, r.size);
         EXPECT_EQ(8u, r.areaType);
         EXPECT_EQ(3u, r.page);
         EXPECT_EQ(10u, r.left);
         EXPECT_EQ(20u, r.top);
         // Width and height are differences of the edges, 110 - 10 = 100 and 70 - 20 = 50, while
         // the exact fields below keep right and bottom as coordinates.
         EXPECT_EQ(100u, r.width);
         EXPECT_EQ(50u, r.height);
         EXPECT_EQ(10.0, r.leftExact);
         EXPECT_EQ(20.0, r.topExact);
         EXPECT_EQ(110.0, r.rightExact);
         EXPECT_EQ(70.0, r.bottomExact);
         EXPECT_EQ(ANUNITS_PIXELS, r.units);
         EXPECT_EQ(0u, r.flags);
         EXPECT_EQ(7u, r.ext.hilite.embedId);
         // Red is in the lowest byte and blue in the third. The top byte holds transparency, not
         // opacity: 0.25 opaque leaves 0.75, and 0.75 * 255 is about 191, which is 0xBF.
         EXPECT_EQ(0xBF0000FFu, r.fill.backColor);
         EXPECT_EQ(0.25, r.look.opacity);
         EXPECT_EQ(0x00FF0000u, r.ext.hilite.borderTopColor);
         // 2px becomes 30 because the width is held in twips, 15 to a pixel at 96 pixels an inch.
         // The single "border" shorthand sets the top and the right side alike.
         EXPECT_EQ(30u, r.ext.hilite.borderTopWidth);
         EXPECT_EQ(0x00FF0000u, r.ext.hilite.borderRightColor);
         EXPECT_EQ(30u, r.ext.hilite.borderRightWidth);
         EXPECT_EQ(1u, r.ext.hilite.hasBorder);
         EXPECT_EQ("box", labelOf(a[0]));
       }},
      {R"([{"type":"hl-rect","range":{"type":"rect"},"style":"color: red"}])", 0, 1,
       [](uint64_t, const Annos& a) {
         const ANNOAREARECORD& r = area(a);
         // Integer and exact edges have separate defaults: with no edges in the range the width is
         // 0 although the exact right edge is 100.
         EXPECT_EQ(0u, r.width);
         EXPECT_EQ(100.0, r.rightExact);  // exact edges default to 0 .. 100
         EXPECT_EQ(100.0, r.bottomExact);
         EXPECT_EQ(0xFFFFFFFFu, r.ext.hilite.embedId);
         EXPECT_EQ(0.0, r.look.opacity);  // no background colour
         EXPECT_EQ("<null>", labelOf(a[0]));
       }},
      {R"([{"type":"hl-rect","range":{"type":"rect","right":0,"bottom":0.0,"left":-5,
            "top":-5.0},"style":"color: red"}])",
       0, 1,
       [](uint64_t, const Annos& a) {
         const ANNOAREARECORD& r = area(a);
         EXPECT_EQ(100.0, r.rightExact);  // integer 0 is not taken
         EXPECT_EQ(0.0, r.bottomExact);   // 0.0 is
         // A left edge of -5 ends as 0 in both fields; it neither wraps to a huge unsigned number
         // nor stays negative in the exact one.
         EXPECT_EQ(0u, r.left);
         EXPECT_EQ(0.0, r.leftExact);
         EXPECT_EQ(0u, r.top);
       }},
      {R"([{"type":"hl-rect","range":{"type":"rect","left":10.75,"right":20.5},
            "style":"color: red"}])",
       0, 1,
       [](uint64_t, const Annos& a) {
         // Each edge loses its fraction before the subtraction. Subtracting first would give 20.5
         // - 10.75 = 9.75, and so a width of 9 instead of 10.
         EXPECT_EQ(10u, area(a).left);
         EXPECT_EQ(10.75, area(a).leftExact);
         EXPECT_EQ(10u, area(a).width);  // 20 - 10
       }},
      {R"([{"type":"hl-cell","range":{"type":"cell","c1":2,"r1":3,"c2":4,"r2":3},
            "style":"color: red"}])",
       0, 1,
       [](uint64_t, const Annos& a) {
         const ANNOAREARECORD& r = area(a);
         EXPECT_EQ(2u, r.left);
         EXPECT_EQ(3u, r.top);
         // Cell ranges include their last column and row: 4 - 2 + 1 = 3 columns, and 3 - 3 + 1 = 1
         // row.
         EXPECT_EQ(3u, r.width);
         EXPECT_EQ(1u, r.height);
         EXPECT_EQ(ANUNITS_CELLS, r.units);
         EXPECT_EQ(0.0, r.leftExact);  // cell numbers set only the integer edges
       }},
      {R"([{"type":"hl-cell","range":{"type":"cell","c1":2,"c2":4,"units":"px"},
            "style":"color: red"}])",
       0, 1,
       [](uint64_t, const Annos& a) {
         // Explicit "units" override the cell units, and the inclusive count goes with them: the
         // width is now 4 - 2 = 2, where the row above got 3 from the same columns.
         EXPECT_EQ(ANUNITS_PIXELS, area(a).units);
         EXPECT_EQ(2u, area(a).width);
       }},
      {R"([{"type":"hl-rect","range":{"type":"rect","units":"tw"},"style":"color: red"},
           {"type":"hl-rect","range":{"type":"rect","units":"twips"},"style":"color: red"},
           {"type":"hl-rect","range":{"type":"rect","units":"pct"},"style":"color: red"},
           {"type":"hl-rect","range":{"type":"rect","units":"cm"},"style":"color: red"}])",
       0, 4,
       [](uint64_t, const Annos& a) {
         // "tw" and "twips" are two spellings of one unit. The unknown "cm" does not fail its
         // element but falls back to pixels.
         EXPECT_EQ(ANUNITS_TWIPS, area(a, 0).units);
         EXPECT_EQ(ANUNITS_TWIPS, area(a, 1).units);
         EXPECT_EQ(ANUNITS_PERCENT, area(a, 2).units);
         EXPECT_EQ(ANUNITS_PIXELS, area(a, 3).units);
       }},
      {R"([{"type":"hl-rect","range":{"type":"rect","page":1,"section":4},"style":"color:red"}])",
       0, 1, [](uint64_t, const Annos& a) { EXPECT_EQ(1u, area(a).page); }},
      // Positions beyond 32 bits are refused, never cut to their low bits
      // (which would be 2 and 5 here).
      {R"([{"type":"hl-text","range":{"acc":4294967298,"accend":4294967301},"style":"color:red"}])",
       15, 0, nullptr},
  };
  for (const ElementCase& c : cases) {
    SCOPED_TRACE(c.json);
    // A new document for each row keeps the count below free of records from earlier rows.
    const uint64_t doc = text();
    EXPECT_EQ(c.code, import(doc, c.json));
    const Annos annos = storedAnnos(doc);
    // This must stop the test, not just record a failure, because the checks index into the list.
    // The rows after a wrong count therefore do not run.
    ASSERT_EQ(c.added, annos.size());
    if (c.check) c.check(doc, annos);
  }
}

TEST_F(ElementTest, SectionNumbersWhenTheFirstSectionIsNotPaged) {
  // Both numbers are given and differ, so the stored page shows which of them the import took.
  const char* element =
      R"([{"type":"hl-rect","range":{"type":"rect","page":1,"section":4},"style":"color:red"},
          {"type":"stamp","stamp":"s","range":{"page":1,"section":4}}])";
  // With types 0, 11 and 12 the import takes "page"; with 5 and 13 it takes "section".
  for (uint32_t type : {0u, 11u, 12u, 5u, 13u}) {
    SCOPED_TRACE(type);
    const uint64_t doc =
        fixture(R"({"sections":[{"type":)" + std::to_string(type) + R"(,"items":["abc\n"]}]})");
    // 99 is none of the types in the loop, so a call that leaves the variable unwritten shows up
    // in the comparison below.
    uint32_t sectionType = 99;
    EXPECT_AN_OK(GetSectionType(doc, 0, &sectionType));
    EXPECT_EQ(type, sectionType);
    ASSERT_AN_OK(ANParseAnnos(doc, element));
    const Annos annos = storedAnnos(doc);
    ASSERT_EQ(2u, annos.size());
    const uint32_t expected = type == 0 || type == 11 || type == 12 ? 1u : 4u;
    EXPECT_EQ(expected, area(annos, 0).page);
    // A stamp is read through the same area record and follows the same rule, though its range
    // names no "type".
    EXPECT_EQ(expected, area(annos, 1).page);
  }
}

TEST_F(ElementTest, CommentAndPropertiesUnderAFreshAnchorId) {
  const uint64_t doc = text();
  EXPECT_EQ(1u, AN(ANNextAnchorId(doc)));  // the import takes the following ids
  ASSERT_AN_OK(ANParseAnnos(doc, R"([
    {"type":"hl-text","range":{"acc":1,"accend":2},"style":"color:red",
     "comment":"first note","properties":{"author":"ann","status":"draft"}},
    {"type":"hl-text","range":{"acc":3,"accend":4},"style":"color:red"},
    {"type":"hl-rect","range":{"type":"rect"},"style":"color:red","comment":"boxed"}])"));
  const Annos a = storedAnnos(doc);
  ASSERT_EQ(3u, a.size());
  // Id 1 went to the call above, so the first element with a comment gets 2. The second element
  // has neither comment nor properties: it stores 0 and uses up no id, which is why the third gets
  // 3 and not 4.
  EXPECT_EQ(2u, hl(a, 0).data.hilite.anchorId);
  EXPECT_EQ(0u, hl(a, 1).data.hilite.anchorId);
  EXPECT_EQ(3u, area(a, 2).anchorId);
  // Comments and properties hang on the anchor id, not on the record, so they are looked up by the
  // numbers just checked.
  EXPECT_EQ("first note", json_test::commentOf(doc, 2));
  EXPECT_EQ("boxed", json_test::commentOf(doc, 3));
  EXPECT_EQ(2u, AN(ANGetAnnoPropertyCount(doc, 2)));
  EXPECT_EQ("ann", json_test::propertyOf(doc, 2, "author"));
  EXPECT_EQ("draft", json_test::propertyOf(doc, 2, "status"));
  EXPECT_EQ(0u, AN(ANGetAnnoPropertyCount(doc, 3)));
}

TEST_F(ElementTest, KeywordNamedAndNonStringPropertiesAreDropped) {
  const uint64_t doc = text();
  ASSERT_AN_OK(ANParseAnnos(doc, R"([{"type":"hl-text","range":{"acc":1,"accend":2},
    "style":"color:red","properties":{"page":"3","label":"x","n":5,"f":1.5,"b":true,
    "z":null,"o":{"a":"b"},"l":["c"],"kept":"yes","Type":"case matters"}}])"));
  const Annos a = storedAnnos(doc);
  ASSERT_EQ(1u, a.size());
  const uint32_t id = hl(a).data.hilite.anchorId;
  // Of the ten members two remain. "page" and "label" are dropped for their names, the next six
  // because their values are not strings. "Type" is kept because names are compared with case.
  EXPECT_EQ(2u, AN(ANGetAnnoPropertyCount(doc, id)));
  EXPECT_EQ("yes", json_test::propertyOf(doc, id, "kept"));
  EXPECT_EQ("case matters", json_test::propertyOf(doc, id, "Type"));
  // "<null>" is what the helper gives for a property that is not there.
  EXPECT_EQ("<null>", json_test::propertyOf(doc, id, "page"));
}

TEST_F(ElementTest, EveryTTRectGetsItsOwnAnchorCommentAndProperties) {
  const uint64_t doc = text();
  ASSERT_AN_OK(ANParseAnnos(doc, R"([{"type":"hl-text","range":{"acc":1,"accend":2},
    "style":"color:red","label":"L","comment":"c","properties":{"k":"v"},
    "ttrects":[{"acc":5,"accend":6},{"type":"rect","page":1,"right":9}]}])"));
  const Annos a = storedAnnos(doc);
  // One record for the element's own range, then one for each entry of "ttrects" in list order. An
  // entry's own "type" decides between a text and an area record.
  ASSERT_EQ(3u, a.size());
  EXPECT_EQ(ANTYPE_HILITE, a[0].type);
  EXPECT_EQ(ANTYPE_HILITE, a[1].type);
  EXPECT_EQ(ANTYPE_AREAHILITE, a[2].type);
  EXPECT_EQ(5u, hl(a, 1).start.charId);
  // Without "left" the area starts at 0, so "right" 9 gives a width of 9 - 0.
  EXPECT_EQ(9u, area(a, 2).width);
  // The id sits in a different field for text and area records. Each record must have its own id,
  // since the comment and the property are stored once under each.
  const uint32_t ids[] = {hl(a, 0).data.hilite.anchorId, hl(a, 1).data.hilite.anchorId,
                          area(a, 2).anchorId};
  EXPECT_EQ(1u, ids[0]);
  EXPECT_EQ(2u, ids[1]);
  EXPECT_EQ(3u, ids[2]);
  for (uint32_t id : ids) {
    EXPECT_EQ("c", json_test::commentOf(doc, id));
    EXPECT_EQ("v", json_test::propertyOf(doc, id, "k"));
  }
  for (const ANNOGETRECORD& r : a) EXPECT_EQ("L", labelOf(r));
}

TEST_F(ElementTest, ATTRectsListGivenTwiceFailsTheElement) {
  const uint64_t doc = text();
  EXPECT_EQ(ANERR_BADPARAM, import(doc, R"([{"type":"redaction","range":{"acc":1,"accend":2},
    "ttrects":[{"acc":3,"accend":4},{"acc":5,"accend":6}],"ttrects":[{"acc":7,"accend":8}]}])"));
  // The element's own range and the first list are valid in themselves, but the repeated member
  // undoes the whole element.
  EXPECT_TRUE(storedAnnos(doc).empty());
}

TEST_F(ElementTest, AFailingTTRectEndsTheListQuietly) {
  const uint64_t doc = text();
  ASSERT_AN_OK(ANParseAnnos(doc, R"([{"type":"hl-text","range":{"acc":1,"accend":2},
    "style":"color:red","ttrects":[{"acc":3,"accend":4},{"acc":900,"accend":901},
    {"acc":5,"accend":6}]}, {"type":"redaction","range":{"acc":8,"accend":9}}])"));
  const Annos a = storedAnnos(doc);
  // Position 900 does not exist, so the list ends there and the valid entry after it is not added
  // either. The highlight and the first entry stay, the import still succeeds, and the next
  // element runs. A redaction with such a list fails instead.
  ASSERT_EQ(3u, a.size());
  EXPECT_EQ(3u, hl(a, 1).start.charId);
  // Had the list gone on after the bad entry, this record would start at 5.
  EXPECT_EQ(8u, hl(a, 2).start.charId);
}

TEST_F(ElementTest, CompoundRedactionAddsOnlyItsRanges) {
  const uint64_t doc = text();
  ASSERT_AN_OK(ANParseAnnos(doc, R"([{"type":"redaction","range":{"acc":1,"accend":2},
    "compound":[{"acc":10,"accend":12},{"type":"rect","page":1,"left":4,"right":8},[{"acc":3}]],
    "ttrects":[{"acc":20,"accend":22}]}])"));
  const Annos a = storedAnnos(doc);
  // With "compound" the element's own range and its "ttrects" add nothing: no record starts at 1
  // or 20. The nested array is passed over without an error.
  ASSERT_EQ(2u, a.size());
  EXPECT_EQ(10u, hl(a, 0).start.charId);
  EXPECT_EQ(0xB0000000u, hl(a, 0).data.hilite.display);
  EXPECT_EQ(ANTYPE_AREAHILITE, a[1].type);
  EXPECT_EQ(0x80000000u, area(a, 1).flags);
  EXPECT_EQ(4u, area(a, 1).width);
}

TEST_F(ElementTest, CompoundNeedsTheRangeAndAtLeastOneEntry) {
  const uint64_t doc = text();
  EXPECT_EQ(ANERR_BADPARAM,
            import(doc, R"([{"type":"redaction","compound":[{"acc":1,"accend":2}]}])"));
  // The range only has to be present. It has no "accend", and the import further down gets past
  // the same range to the entries of its list; what fails here is the empty list.
  EXPECT_EQ(ANERR_BADPARAM,
            import(doc, R"([{"type":"redaction","range":{"acc":1},"compound":[]}])"));
  EXPECT_TRUE(storedAnnos(doc).empty());
  // The compound list stops at its first failing range; what came before stays.
  EXPECT_EQ(ANERR_NOTFOUND, import(doc, R"([{"type":"redaction","range":{"acc":1},
    "compound":[{"acc":2,"accend":3},{"acc":700,"accend":701},{"acc":4,"accend":5}]}])"));
  EXPECT_EQ(1u, storedAnnos(doc).size());
}

// "Hello " 0-5 (item 0), an object at 6 (item 1), "world" 7-12 (item 2),
// an object at 13 (item 3).
constexpr const char* kObjects =
    R"({"items":["Hello ",{"object":"a.png"},"world\n",{"object":"b.png"}]})";

TEST_F(ElementTest, AnEndInAnObjectStepsBackToText) {
  const uint64_t doc = fixture(kObjects);
  // The second range, [6, 6), is empty. It has to be a highlight, because an empty redaction is
  // refused.
  ASSERT_AN_OK(ANParseAnnos(doc, R"([
    {"type":"redaction","range":{"acc":2,"accend":6}},
    {"type":"hl-text","style":"color:red","range":{"acc":6,"accend":6}},
    {"type":"redaction","range":{"acc":8,"accend":13}},
    {"type":"redaction","range":{"acc":0,"accend":4}}])"));
  const Annos a = storedAnnos(doc);
  ASSERT_EQ(4u, a.size());
  // Back to character 5 of item 0: the end is item 1 as a whole.
  EXPECT_EQ(1u, hl(a, 0).end.itemId);
  // An item id with ANPOS_NONE names the item as a whole instead of a character in it.
  EXPECT_EQ(ANPOS_NONE, hl(a, 0).end.charId);
  // No text at or after "acc": the end stays where "accend" maps.
  EXPECT_EQ(1u, hl(a, 1).end.itemId);
  EXPECT_EQ(ANPOS_NONE, hl(a, 1).end.charId);
  // Character 13 is the second object; stepping back finds 12, the last of item 2, so the end is
  // the item after it.
  EXPECT_EQ(3u, hl(a, 2).end.itemId);
  EXPECT_EQ(ANPOS_NONE, hl(a, 2).end.charId);
  // A text end is taken as it is.
  EXPECT_EQ(0u, hl(a, 3).end.itemId);
  EXPECT_EQ(4u, hl(a, 3).end.charId);
}

TEST_F(ElementTest, AnEndInALeadingObjectWithStartZeroStays) {
  const uint64_t doc = fixture(R"({"items":[{"object":"logo"},"abc\n"]})");
  ASSERT_AN_OK(ANParseAnnos(
      doc, R"([{"type":"hl-text","style":"color:red","range":{"acc":0,"accend":0}}])"));
  const Annos a = storedAnnos(doc);
  ASSERT_EQ(1u, a.size());
  // There is no character before 0 to step back to, so the search must stop here and not run below
  // zero.
  EXPECT_EQ(0u, hl(a).end.itemId);
  EXPECT_EQ(ANPOS_NONE, hl(a).end.charId);
}

TEST_F(ElementTest, HiddenTextAndObjectsCountAsCharacters) {
  // "ab" 0-1 (item 0), hidden "hid" 2-4 (item 1), an object at 5 (item 2),
  // "cd" 6-8 (item 3).
  const uint64_t doc =
      fixture(R"({"items":["ab",{"text":"hid","hidden":true},{"object":"x"},"cd\n"]})");
  ASSERT_AN_OK(ANParseAnnos(doc, R"([{"type":"redaction","range":{"acc":3,"accend":7}}])"));
  const Annos a = storedAnnos(doc);
  ASSERT_EQ(1u, a.size());
  EXPECT_EQ(1u, hl(a).start.itemId);
  // Character ids count through the whole text, not from the start of their item: the second
  // hidden letter is 3, not 1.
  EXPECT_EQ(3u, hl(a).start.charId);
  EXPECT_EQ(3u, hl(a).end.itemId);
  EXPECT_EQ(7u, hl(a).end.charId);
}

TEST_F(ElementTest, TrackingReportsTheImportedStyle) {
  const uint64_t doc = text();
  ASSERT_AN_OK(ANParseAnnos(doc, R"([{"type":"hl-text","range":{"acc":3,"accend":7},
    "style":"color: #0000ff; background-color: yellow; text-decoration: underline"}])"));
  ANNOTRACK track{};
  ANNOPOS at = anno_test::pos(0, 0);
  // Tracking starts at character 0, ahead of the highlight, so that reaching 3 is reported as a
  // change.
  ASSERT_EQ(2u, AN(ANStartAnnoTrack(doc, &at, &track)));
  at = anno_test::pos(0, 3);
  // The result is a set of flags, masked here because other bits may be set as well.
  EXPECT_EQ(ANTRACK_HILITE, AN(ANTrackAnno(doc, &at, &track)) & ANTRACK_HILITE);
  EXPECT_EQ(1u, track.hasTextColor);
  // Blue, #0000ff, is 0x00FF0000 with red in the lowest byte; yellow, full red and green, is
  // 0x0000FFFF below.
  EXPECT_EQ(0x00FF0000u, track.textColor);
  EXPECT_EQ(1u, track.hasBackColor);
  EXPECT_EQ(0x0000FFFFu, track.backColor);
  EXPECT_EQ(1u, track.hasCharAttrs);
  // Only the low half of the word is compared; its bit 0x1 is the underline.
  EXPECT_EQ(0x1u, track.charAttrs & 0xFFFF);
  at = anno_test::pos(0, 7);
  EXPECT_EQ(ANTRACK_HILITE, AN(ANTrackAnno(doc, &at, &track)) & ANTRACK_HILITE);
  // The range ends before 7, so tracking reports a change there too, and all bits set means that
  // no highlight is in force.
  EXPECT_EQ(0xFFFFFFFFu, track.hilite);
  EXPECT_AN_OK(ANEndAnnoTrack(doc, &track));
}

}  // namespace
