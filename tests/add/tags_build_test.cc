// ANBuildAnnos: the highlights built from the three tag types, their ids
// and ranges, nested, overlapping and unclosed tags, the one-time run, how
// tracking treats them, and the failures of the chunker and of memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/anno_doc.h"
#include "edit/clear_support.h"

using anno::ANNOLISTENTRY;
using anno::BlockLock;
using anno::checkDocList;
using anno::kNone;
using anno::listEntry;
using anno::StoredListRecord;

namespace {

using namespace clear_test;
using store_test::chain;

constexpr uint32_t kTagA = 0x80020008;  // style 0x1004, ids 0x82...
constexpr uint32_t kTagB = 0x8003000C;  // style 0x1002, ids 0x84...
constexpr uint32_t kTagC = 0x801D0010;  // style 0x1002, ids 0x84...

std::string tag(uint32_t type) {
  char buf[40];
  snprintf(buf, sizeof buf, R"({"tag": "0x%08X"})", type);
  return buf;
}
std::string endtag(uint32_t type) {
  char buf[40];
  snprintf(buf, sizeof buf, R"({"endtag": "0x%08X"})", type);
  return buf;
}
std::string fixture(const std::vector<std::string>& items) {
  std::string json = R"({"items": [)";
  for (size_t i = 0; i < items.size(); ++i) json += (i ? ", " : "") + items[i];
  return json + "]}";
}

struct Built {
  uint32_t annoId;
  uint32_t startItem;
  uint32_t endItem;
};

std::vector<Built> built(uint64_t doc) {
  std::vector<Built> out;
  for (const auto& e : chain(doc)) out.push_back(Built{e.annoId, e.start.itemId, e.end.itemId});
  return out;
}

bool operator==(const Built& a, const Built& b) {
  return a.annoId == b.annoId && a.startItem == b.startItem && a.endItem == b.endItem;
}
std::ostream& operator<<(std::ostream& os, const Built& b) {
  return os << std::hex << "{0x" << b.annoId << ", " << std::dec << b.startItem << ", " << b.endItem
            << "}";
}

uint32_t tagCounter(uint64_t doc) {
  DocRecord rec(doc);
  return rec->tagCounter;
}
uint16_t tagsBuilt(uint64_t doc) {
  DocRecord rec(doc);
  return rec->tagsBuilt;
}

class TagsBuildTest : public anno_test::AnnoTest {
 protected:
  uint64_t open(const std::vector<std::string>& items) {
    calls_.calls.clear();
    return openFixture(fixture(items), nullptr, recordCall, recorderData(&calls_));
  }
  Recorder calls_;
};

TEST_F(TagsBuildTest, EachTagTypeGivesAHighlightWithItsStyleAndIdBits) {
  // Items: 0 "ab", 1 tag B, 2 "cd", 3 end B, 4 "ef", 5 tag A, 6 "gh",
  // 7 end A, 8 break, 9 tag C, 10 "ij", 11 end C.
  const uint64_t doc =
      open({R"("ab")", tag(kTagB), R"("cd")", endtag(kTagB), R"("ef")", tag(kTagA), R"("gh")",
            endtag(kTagA), R"({"break": true})", tag(kTagC), R"("ij")", endtag(kTagC)});
  EXPECT_AN_OK(ANBuildAnnos(doc));
  DocRecord rec(doc);
  BlockLock<ANNOLIST> list(rec->hList);
  ASSERT_TRUE(list);
  ASSERT_EQ(3u, list->count);
  struct Want {
    uint32_t annoId, tagItem, display;
    ANNOPOS end;
  };
  // Type A is built first and numbers from 0; its end also names the item
  // after the tag (here a break, so no character id). A tag closed by the
  // last item ends just after it.
  const Want want[] = {
      {0x84000001, 1, 0x40001002, pos(4, kWhole)},
      {0x82000000, 5, 0x40001004, pos(8, kWhole, 8, kWhole)},
      {0x84000002, 9, 0x40001002, pos(12, kWhole)},
  };
  uint32_t s = list->head;
  for (const Want& w : want) {
    SCOPED_TRACE(w.tagItem);
    ASSERT_NE(kNone, s);
    const ANNOLISTENTRY& e = listEntry(list.get(), s);
    const StoredListRecord& r = e.anno.list;
    EXPECT_EQ(ANTYPE_HILITE, e.type);
    EXPECT_EQ(80u, r.size);
    EXPECT_EQ(w.annoId, r.annoId);
    EXPECT_POS(pos(w.tagItem, kWhole), r.start);
    EXPECT_POS(w.end, r.end);
    EXPECT_EQ(0x2Fu, r.eventMask);
    EXPECT_EQ(w.tagItem, r.userData);
    EXPECT_EQ(w.display, r.data.hilite.display);
    EXPECT_EQ(nullptr, r.data.hilite.label);
    EXPECT_EQ(0u, r.data.hilite.anchorId);
    EXPECT_EQ(0u, r.flags);
    s = e.next;
  }
  EXPECT_EQ(3u, rec->tagCounter);
  EXPECT_EQ(1u, rec->tagsBuilt);
  // Each one is placed as ANAddAnno places it, callback included.
  ASSERT_EQ(3u, calls_.calls.size());
  for (const Call& c : calls_.calls) {
    EXPECT_EQ(1u, c.message);
    EXPECT_EQ(ANTYPE_HILITE, c.type);
  }
}

TEST_F(TagsBuildTest, TypeAEndNamesTheFollowingTextAndItsFirstCharacter) {
  // Items: 0 "ab", 1 tag A, 2 "cd", 3 end A, 4 "ef" (characters 4 and 5).
  const uint64_t doc = open({R"("ab")", tag(kTagA), R"("cd")", endtag(kTagA), R"("ef")"});
  EXPECT_AN_OK(ANBuildAnnos(doc));
  const auto e = chain(doc);
  ASSERT_EQ(1u, e.size());
  EXPECT_POS(pos(4, kWhole, 4, 4), e[0].end);
}

TEST_F(TagsBuildTest, TypeAClosedByTheLastItemNamesNoFollowingPlace) {
  const uint64_t doc = open({R"("ab")", tag(kTagA), R"("cd")", endtag(kTagA)});
  EXPECT_AN_OK(ANBuildAnnos(doc));
  const auto e = chain(doc);
  ASSERT_EQ(1u, e.size());
  EXPECT_POS(pos(4, kWhole, kWhole, kWhole), e[0].end);
}

TEST_F(TagsBuildTest, IdsNumberAcrossTypesFromTheCounter) {
  const uint64_t doc = open({tag(kTagB), R"("a")", endtag(kTagB), tag(kTagC), R"("b")",
                             endtag(kTagC), tag(kTagB), R"("c")", endtag(kTagB)});
  EXPECT_AN_OK(ANBuildAnnos(doc));
  std::vector<uint32_t> ids;
  for (const auto& e : chain(doc)) ids.push_back(e.annoId);
  EXPECT_EQ((std::vector<uint32_t>{0x84000000, 0x84000002, 0x84000001}), ids);
  EXPECT_EQ(3u, tagCounter(doc));
}

TEST_F(TagsBuildTest, SecondBuildAddsNothing) {
  const uint64_t doc = open({tag(kTagB), R"("a")", endtag(kTagB)});
  EXPECT_AN_OK(ANBuildAnnos(doc));
  calls_.calls.clear();
  EXPECT_AN_OK(ANBuildAnnos(doc));
  EXPECT_EQ(1u, entryCount(doc));
  EXPECT_TRUE(calls_.calls.empty());
  EXPECT_EQ(1u, tagCounter(doc));
  // Also after the built highlights were cleared.
  ASSERT_AN_OK(ANClearAnnos(doc, 0x1000, 0x84000000));
  EXPECT_AN_OK(ANBuildAnnos(doc));
  EXPECT_EQ(0u, entryCount(doc));
}

TEST_F(TagsBuildTest, DocumentWithoutTagsIsMarkedBuilt) {
  const uint64_t doc = open({R"("plain")"});
  EXPECT_AN_OK(ANBuildAnnos(doc));
  EXPECT_FALSE(hasList(doc));
  EXPECT_EQ(1u, tagsBuilt(doc));
  EXPECT_EQ(0u, tagCounter(doc));
}

TEST_F(TagsBuildTest, RefusedDocuments) {
  EXPECT_EQ(ANERR_BADPARAM, AN(ANBuildAnnos(0)));
  const uint64_t raw = openRawFixture(fixture({tag(kTagB), R"("a")", endtag(kTagB)}));
  EXPECT_EQ(ANERR_FAILED, AN(ANBuildAnnos(raw)));
}

struct RangeCase {
  const char* name;
  std::vector<std::string> items;
  std::vector<Built> want;  // in chain order
};

TEST_F(TagsBuildTest, RangesOfNestedOverlappingAndUnclosedTags) {
  const RangeCase cases[] = {
      {"a tag covers what it contains, up to the item after its end",
       {tag(kTagB), R"("a")", R"({"object": "x"})", R"("b")", endtag(kTagB), R"("c")"},
       {{0x84000000, 0, 5}}},
      {"nested tags of two types",
       {tag(kTagB), R"("a")", tag(kTagA), R"("b")", endtag(kTagA), R"("c")", endtag(kTagB),
        R"("d")"},
       {{0x84000001, 0, 7}, {0x82000000, 2, 5}}},
      {"overlapping tags",
       {tag(kTagB), R"("a")", tag(kTagC), R"("b")", endtag(kTagB), R"("c")", endtag(kTagC),
        R"("d")"},
       {{0x84000000, 0, 5}, {0x84000001, 2, 7}}},
      {"a tag nested in one of its own type",
       {tag(kTagB), R"("a")", tag(kTagB), R"("b")", endtag(kTagB), R"("c")", endtag(kTagB),
        R"("d")"},
       {{0x84000000, 0, 7}, {0x84000001, 2, 5}}},
      {"a tag that is never closed is left out; its number is used",
       {tag(kTagB), R"("a")", endtag(kTagB), tag(kTagB), R"("b")", tag(kTagC), R"("c")",
        endtag(kTagC)},
       {{0x84000000, 0, 3}, {0x84000002, 5, 8}}},
      {"an open tag around a closed one of its type is left out",
       {tag(kTagB), R"("a")", tag(kTagB), R"("b")", endtag(kTagB), R"("c")"},
       {{0x84000001, 2, 5}}},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t doc = open(c.items);
    EXPECT_AN_OK(ANBuildAnnos(doc));
    EXPECT_EQ(c.want, built(doc));
    EXPECT_EQ("", checkDocList(doc));
    EXPECT_AN_OK(ANDeInit(doc));
  }
}

// The highlight slot in effect at each character of the text item `item`
// during a walk from the document's start, and whether any position
// reported a highlight change.
struct HiliteWalk {
  std::vector<uint32_t> slots;
  bool changed = false;
};
HiliteWalk hiliteOnItem(uint64_t doc, uint32_t item) {
  HiliteWalk out;
  ANNOPOS p = pos(0, kWhole);
  ANNOTRACK track;
  EXPECT_EQ(2u, AN(ANStartAnnoTrack(doc, &p, &track)));
  track.hilite = kNone;
  for (int visited = 0; visited < 100; ++visited) {
    const uint32_t flags = AN(ANTrackAnno(doc, &p, &track));
    out.changed = out.changed || (flags & ANTRACK_HILITE) != 0;
    if (p.itemId == item && p.charId != kWhole) out.slots.push_back(track.hilite);
    if (AN(ANNextPos(doc, &p, &p, 0)) != ANERR_OK) break;
  }
  EXPECT_AN_OK(ANEndAnnoTrack(doc, &track));
  return out;
}

TEST_F(TagsBuildTest, TypeAHighlightsNeedTheirStyle) {
  // Items: 0 "ab", 1 tag A, 2 "cd", 3 end A, 4 "ef".
  const uint64_t doc = open({R"("ab")", tag(kTagA), R"("cd")", endtag(kTagA), R"("ef")"});
  EXPECT_AN_OK(ANBuildAnnos(doc));
  const HiliteWalk orphaned = hiliteOnItem(doc, 2);
  EXPECT_FALSE(orphaned.changed) << "style 0x1004 is undefined";
  EXPECT_EQ((std::vector<uint32_t>{kNone, kNone}), orphaned.slots);
  const VTRANNOHILITESTYLE81 style{28, 0x1004, 0x2, 0, 0x00FFFF, 0, 0, 0};
  ASSERT_AN_OK(ANAddHiliteStyle(doc, &style));
  const uint32_t slot = chain(doc)[0].slot;
  const HiliteWalk styled = hiliteOnItem(doc, 2);
  EXPECT_TRUE(styled.changed);
  EXPECT_EQ((std::vector<uint32_t>{slot, slot}), styled.slots);
}

TEST_F(TagsBuildTest, TagListThatCannotBeHadSkipsTheTypeWithoutUsingNumbers) {
  // The first allocation is type B's tag list; type C's then numbers from 0.
  const uint64_t doc =
      open({tag(kTagB), R"("a")", endtag(kTagB), tag(kTagC), R"("b")", endtag(kTagC)});
  EngineFailAlloc(1);
  EXPECT_AN_OK(ANBuildAnnos(doc));
  EXPECT_EQ(1u, EngineFaultsFired());
  EXPECT_EQ((std::vector<Built>{{0x84000000, 3, 6}}), built(doc));
  EXPECT_EQ(1u, tagCounter(doc));
  EXPECT_EQ(1u, tagsBuilt(doc));
}

TEST_F(TagsBuildTest, TagCountThatCannotBeHadSkipsTheType) {
  const uint64_t doc =
      open({tag(kTagB), R"("a")", endtag(kTagB), tag(kTagC), R"("b")", endtag(kTagC)});
  // The counts are asked for A, B and C in turn.
  EngineFailCall("CHGetTagTypeListSize", 2, ANERR_FAILED);
  EXPECT_AN_OK(ANBuildAnnos(doc));
  EXPECT_EQ((std::vector<Built>{{0x84000000, 3, 6}}), built(doc));
  EXPECT_EQ(1u, tagCounter(doc));
}

TEST_F(TagsBuildTest, TagListThatCannotBeReadSkipsTheType) {
  const uint64_t doc =
      open({tag(kTagB), R"("a")", endtag(kTagB), tag(kTagC), R"("b")", endtag(kTagC)});
  EngineFailCall("CHGetTagsOfType", 1, ANERR_FAILED);
  EXPECT_AN_OK(ANBuildAnnos(doc));
  EXPECT_EQ((std::vector<Built>{{0x84000000, 3, 6}}), built(doc));
  EXPECT_EQ(1u, tagCounter(doc));
}

TEST_F(TagsBuildTest, FailingItemReadSkipsThatTagOnly) {
  // Reads of the first tag: its own item (1st), "a" (2nd), its end (3rd).
  const std::vector<std::string> items = {tag(kTagB), R"("a")", endtag(kTagB),
                                          tag(kTagB), R"("b")", endtag(kTagB)};
  for (uint32_t nth = 1; nth <= 3; ++nth) {
    SCOPED_TRACE(nth);
    const uint64_t doc = open(items);
    EngineFailCall("CHGetChangeItem", nth, ANERR_FAILED);
    EXPECT_AN_OK(ANBuildAnnos(doc));
    EngineClearFaults();
    EXPECT_EQ((std::vector<Built>{{0x84000001, 3, 6}}), built(doc));
    EXPECT_EQ(2u, tagCounter(doc));
    EXPECT_AN_OK(ANDeInit(doc));
  }
}

TEST_F(TagsBuildTest, FailingReadOfTheFollowingItemLeavesNoCharacterId) {
  // Reads: tag (1st), "cd" (2nd), end (3rd), the following "ef" (4th).
  const uint64_t doc = open({tag(kTagA), R"("cd")", endtag(kTagA), R"("ef")"});
  EngineFailCall("CHGetChangeItem", 4, ANERR_FAILED);
  EXPECT_AN_OK(ANBuildAnnos(doc));
  const auto e = chain(doc);
  ASSERT_EQ(1u, e.size());
  EXPECT_POS(pos(3, kWhole, 3, kWhole), e[0].end);
}

TEST_F(TagsBuildTest, PlacementFailureSkipsTheTagAndGoesOn) {
  // The list block of the first highlight cannot be made (allocation 2,
  // after the tag list); the second highlight makes it.
  const uint64_t doc =
      open({tag(kTagB), R"("a")", endtag(kTagB), tag(kTagB), R"("b")", endtag(kTagB)});
  EngineFailAlloc(2);
  EXPECT_AN_OK(ANBuildAnnos(doc));
  EXPECT_EQ(1u, EngineFaultsFired());
  EXPECT_EQ((std::vector<Built>{{0x84000001, 3, 6}}), built(doc));
  EXPECT_EQ(2u, tagCounter(doc));
  ASSERT_EQ(1u, calls_.calls.size()) << "only the placed highlight is reported";
}

}  // namespace
