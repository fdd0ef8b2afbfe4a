// ANCopyAnnos: list entries copied verbatim after what the destination
// has, texts and labels owned by the destination (so that they outlive
// the source), the source's own styles replacing the destination's, and
// the refusals and allocation failures on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/anno_doc.h"
#include "edit/clear_support.h"
#include "store/text_store.h"

using anno::BlockLock;
using anno::checkDocList;
using anno::kNone;
using anno::listEntry;
using anno::StoredListRecord;

namespace {

using namespace clear_test;
using store_test::chain;
using store_test::EntryView;

VTRANNOHILITESTYLE81 style(uint32_t id, uint32_t textColor) {
  return VTRANNOHILITESTYLE81{28, id, 0x1, textColor, 0, 0, 0, 0};
}

uint32_t styleColor(uint64_t doc, uint32_t id) {
  VTRANNOHILITESTYLE81 out{};
  if (AN(ANGetHiliteStyle(doc, id, &out)) != 1) return 0xDEADu;
  return out.textColor;
}

// Type, positions, id and user data of each entry, comparable across
// documents.
std::vector<std::string> summary(uint64_t doc) {
  std::vector<std::string> out;
  for (const EntryView& e : chain(doc)) {
    out.push_back(std::to_string(e.type) + "#" + std::to_string(e.annoId) + " " +
                  std::to_string(e.start.itemId) + "," + std::to_string(e.start.charId) + "," +
                  std::to_string(e.start.kind) + "," + std::to_string(e.start.textIndex) + "-" +
                  std::to_string(e.end.itemId) + "," + std::to_string(e.end.charId) + "," +
                  std::to_string(e.end.kind) + "," + std::to_string(e.end.textIndex) + " u" +
                  std::to_string(e.userData) + " " + e.text);
  }
  return out;
}

const StoredListRecord* firstOfType(ANNOLIST* list, uint16_t type) {
  for (uint32_t s = list->head; s != kNone; s = listEntry(list, s).next)
    if (listEntry(list, s).type == type) return &listEntry(list, s).anno.list;
  return nullptr;
}

class CopyAnnosTest : public anno_test::AnnoTest {
 protected:
  void SetUp() override {
    AnnoTest::SetUp();
    src_ = openFixture(kTwoItems);
    dst_ = openFixture(kTwoItems, nullptr, recordCall, recorderData(&dstCalls_));
  }
  // One entry of each list type but 6, and a mark.
  void fillSource() {
    ASSERT_AN_OK(addHilite(src_, pos(0, 1), pos(0, 3), 1, ANDISPLAY_REDACTION, &label_));
    ASSERT_AN_OK(addValue(src_, ANTYPE_POINTVALUE, pos(0, 5), 55, 2));
    ASSERT_AN_OK(addMark(src_, pos(0, 8), 3));
    ASSERT_AN_OK(addText(src_, pos(1, 12), "xy", 4));
    ASSERT_AN_OK(addSpan(src_, pos(1, 14), pos(1, 16), 5));
    ASSERT_AN_OK(addValue(src_, ANTYPE_POINTVALUE2, pos(1, 17), 77, 6));
    ASSERT_AN_OK(addAt(src_, ANTYPE_POINTSPAN, pos(1, 18), 7));
  }
  uint64_t src_ = 0;
  uint64_t dst_ = 0;
  Recorder dstCalls_;
  const std::u16string label_ = anno_test::u16("Note");
};

TEST_F(CopyAnnosTest, CopiesEveryEntryInOrderAndLeavesTheSourceAlone) {
  fillSource();
  const auto before = summary(src_);
  ASSERT_EQ(7u, before.size());
  EXPECT_AN_OK(ANCopyAnnos(dst_, src_));
  EXPECT_EQ(before, summary(dst_));
  EXPECT_EQ(before, summary(src_));
  EXPECT_EQ("", checkDocList(dst_));
  EXPECT_EQ("", checkDocList(src_));
  EXPECT_TRUE(dstCalls_.calls.empty()) << "copies are not reported to the callback";
}

TEST_F(CopyAnnosTest, EntriesJoinWhatTheDestinationHas) {
  ASSERT_AN_OK(addHilite(src_, pos(0, 4), pos(0, 6), 1));
  ASSERT_AN_OK(addHilite(src_, pos(1, 15), pos(1, 16), 2));
  ASSERT_AN_OK(addHilite(dst_, pos(0, 0), pos(0, 2), 8));
  ASSERT_AN_OK(addHilite(dst_, pos(1, 10), pos(1, 11), 9));
  EXPECT_AN_OK(ANCopyAnnos(dst_, src_));
  std::vector<uint32_t> ids;
  for (const EntryView& e : chain(dst_)) ids.push_back(e.annoId);
  EXPECT_EQ((std::vector<uint32_t>{8, 1, 9, 2}), ids);
  EXPECT_EQ("", checkDocList(dst_));
}

TEST_F(CopyAnnosTest, TextsAndLabelsBelongToTheDestination) {
  fillSource();
  EXPECT_AN_OK(ANCopyAnnos(dst_, src_));
  DocRecord from(src_);
  DocRecord to(dst_);
  BlockLock<ANNOLIST> fromList(from->hList);
  BlockLock<ANNOLIST> toList(to->hList);
  const StoredListRecord* srcHilite = firstOfType(fromList.get(), ANTYPE_HILITE);
  const StoredListRecord* dstHilite = firstOfType(toList.get(), ANTYPE_HILITE);
  ASSERT_NE(nullptr, dstHilite);
  EXPECT_NE(srcHilite->data.hilite.label, dstHilite->data.hilite.label);
  EXPECT_EQ("Note", anno_test::u8(ANTextChars(dstHilite->data.hilite.label)));
  EXPECT_EQ(1u, to->textStore->useCount(nuk::WString("Note")));
  EXPECT_EQ(srcHilite->userData, dstHilite->userData) << "user data stays shared";
  const StoredListRecord* srcText = firstOfType(fromList.get(), ANTYPE_INSERTTEXT);
  const StoredListRecord* dstText = firstOfType(toList.get(), ANTYPE_INSERTTEXT);
  ASSERT_NE(nullptr, dstText);
  EXPECT_NE(srcText->data.text, dstText->data.text);
  EXPECT_EQ(1u, to->textStore->useCount(nuk::WString("xy")));
  EXPECT_EQ(1u, from->textStore->useCount(nuk::WString("xy")));
}

// The copies' labels and texts are read after the source is gone; the
// sanitizers see any reach into its freed text store.
TEST_F(CopyAnnosTest, CopiesOutliveTheSource) {
  fillSource();
  EXPECT_AN_OK(ANCopyAnnos(dst_, src_));
  EXPECT_AN_OK(ANDeInit(src_));
  ANNOPOS p = pos(0, 0);
  ANNOTRACK track;
  ASSERT_EQ(2u, AN(ANStartAnnoTrack(dst_, &p, &track)));
  std::vector<std::string> labels;
  for (int visited = 0; visited < 100; ++visited) {
    const uint32_t flags = AN(ANTrackAnno(dst_, &p, &track));
    if ((flags & ANTRACK_HILITE) != 0 && track.hasLabel != 0 && track.label != 0)
      labels.push_back(anno_test::u8(ANTextChars(reinterpret_cast<const void*>(track.label))));
    if (AN(ANNextPos(dst_, &p, &p, 0)) != ANERR_OK) break;
  }
  EXPECT_AN_OK(ANEndAnnoTrack(dst_, &track));
  ASSERT_FALSE(labels.empty());
  for (const std::string& l : labels) EXPECT_EQ("Note", l);
  EXPECT_EQ("(0,8)=| (1,12)=xy ", describe(walkTexts(dst_)));
}

TEST_F(CopyAnnosTest, EntriesGoInVerbatim) {
  // Added normally, a text at the place where a highlight ends would move
  // that end into the text; a copy changes nothing around it.
  ASSERT_AN_OK(addHilite(dst_, pos(0, 1), pos(0, 3), 9));
  ASSERT_AN_OK(addText(src_, pos(0, 3), "ab", 1));
  EXPECT_AN_OK(ANCopyAnnos(dst_, src_));
  const auto entries = chain(dst_);
  ASSERT_EQ(2u, entries.size());
  EXPECT_EQ(9u, entries[0].annoId);
  EXPECT_EQ(0u, entries[0].end.kind);
  EXPECT_EQ(3u, entries[0].end.charId);
  EXPECT_EQ("", checkDocList(dst_));
}

TEST_F(CopyAnnosTest, CopiedTextJoinsATextAtItsPlace) {
  ASSERT_AN_OK(addText(dst_, pos(0, 3), "cd", 9));
  ASSERT_AN_OK(addText(src_, pos(0, 3), "ab", 1));
  EXPECT_AN_OK(ANCopyAnnos(dst_, src_));
  EXPECT_EQ("(0,3)=cdab ", describe(walkTexts(dst_)));
  EXPECT_EQ("", checkDocList(dst_));
}

TEST_F(CopyAnnosTest, OwnStylesReplaceTheDestinationsAndSharedOnesStay) {
  HighlightStyleTable* shared = nullptr;
  ASSERT_AN_OK(ANInitGlobalHiliteStyles(&shared));
  const VTRANNOHILITESTYLE81 sharedStyle = style(11, 0x111111);
  ASSERT_AN_OK(ANAddGlobalHiliteStyle(shared, &sharedStyle));
  const uint64_t src = openFixture(kTwoItems, shared);
  ASSERT_AN_OK(addHilite(src, pos(0, 1), pos(0, 2), 1));
  const VTRANNOHILITESTYLE81 s3 = style(3, 0x030303), s7 = style(7, 0x070707);
  const VTRANNOHILITESTYLE81 d7 = style(7, 0xD7D7D7), d9 = style(9, 0x090909);
  ASSERT_AN_OK(ANAddHiliteStyle(src, &s3));
  ASSERT_AN_OK(ANAddHiliteStyle(src, &s7));
  ASSERT_AN_OK(ANAddHiliteStyle(dst_, &d7));
  ASSERT_AN_OK(ANAddHiliteStyle(dst_, &d9));
  EXPECT_AN_OK(ANCopyAnnos(dst_, src));
  EXPECT_EQ(0x030303u, styleColor(dst_, 3));
  EXPECT_EQ(0x070707u, styleColor(dst_, 7)) << "the copied style replaces the same id";
  EXPECT_EQ(0x090909u, styleColor(dst_, 9));
  EXPECT_EQ(0xDEADu, styleColor(dst_, 11)) << "shared styles are not copied";
  EXPECT_EQ(0x070707u, styleColor(src, 7));
  EXPECT_AN_OK(ANDeInit(src));
  EXPECT_EQ(0x070707u, styleColor(dst_, 7)) << "the copy is the destination's own";
  EXPECT_AN_OK(ANDeInitGlobalHiliteStyles(&shared));
}

TEST_F(CopyAnnosTest, SourceWithoutListCopiesNothingNotEvenStyles) {
  const VTRANNOHILITESTYLE81 s3 = style(3, 0x030303);
  ASSERT_AN_OK(ANAddHiliteStyle(src_, &s3));
  EXPECT_AN_OK(ANCopyAnnos(dst_, src_));
  EXPECT_FALSE(hasList(dst_));
  EXPECT_EQ(0xDEADu, styleColor(dst_, 3));
}

TEST_F(CopyAnnosTest, RefusedDocuments) {
  const uint64_t raw = openRawFixture(kTwoItems);
  EXPECT_EQ(ANERR_BADPARAM, AN(ANCopyAnnos(dst_, 0)));
  EXPECT_EQ(ANERR_FAILED, AN(ANCopyAnnos(dst_, raw)));
  // The destination is looked up only when the source has a list.
  EXPECT_EQ(ANERR_OK, AN(ANCopyAnnos(0, src_)));
  fillSource();
  EXPECT_EQ(ANERR_BADPARAM, AN(ANCopyAnnos(0, src_)));
  EXPECT_EQ(ANERR_FAILED, AN(ANCopyAnnos(raw, src_)));
  EXPECT_EQ(7u, entryCount(src_));
}

TEST_F(CopyAnnosTest, HostFailuresAreAnswered) {
  fillSource();
  EngineFailCall("DAGetAnno", 1, 77);
  EXPECT_EQ(77u, AN(ANCopyAnnos(dst_, src_)));
  EngineFailCall("DAGetAnno", 2, 78);  // the destination's
  EXPECT_EQ(78u, AN(ANCopyAnnos(dst_, src_)));
  EngineClearFaults();
  EXPECT_FALSE(hasList(dst_));
  // The source's list cannot be pinned (the third lock): nothing to copy.
  EngineFailCall("SYSNativeLock", 3, 1);
  EXPECT_AN_OK(ANCopyAnnos(dst_, src_));
  EngineClearFaults();
  EXPECT_FALSE(hasList(dst_));
  EXPECT_EQ(7u, entryCount(src_));
}

TEST_F(CopyAnnosTest, CopyingADocumentIntoItselfCopiesEachEntryOnce) {
  ASSERT_AN_OK(addHilite(src_, pos(0, 1), pos(0, 3), 1));
  ASSERT_AN_OK(addValue(src_, ANTYPE_POINTVALUE, pos(0, 5), 55, 2));
  ASSERT_AN_OK(addMark(src_, pos(0, 8), 5));
  ASSERT_AN_OK(addText(src_, pos(1, 12), "xy", 3));
  ASSERT_AN_OK(addMark(src_, pos(1, 12), 6));
  ASSERT_AN_OK(addSpan(src_, pos(1, 14), pos(1, 16), 4));
  ASSERT_AN_OK(addText(src_, pos(1, 18), "zz", 7));
  EXPECT_AN_OK(ANCopyAnnos(src_, src_));
  // The span merges with its copy and the text at (1,18) joins its own;
  // the copied insertions at (0,8) and (1,12) follow the text already
  // there; the highlight and the value are there twice.
  std::vector<uint32_t> ids;
  for (const EntryView& e : chain(src_)) ids.push_back(e.annoId);
  EXPECT_EQ((std::vector<uint32_t>{1, 1, 2, 2, 5, 5, 3, 6, 3, 6, 4, 7}), ids);
  EXPECT_EQ("", checkDocList(src_));
  EXPECT_EQ("(0,8)=|| (1,12)=xy|xy| (1,18)=zzzz ", describe(walkTexts(src_)));
}

// The destination's place already ends with an insertion of its own: a
// copied one goes after it, and the destination's one no longer is the
// place's last.
TEST_F(CopyAnnosTest, CopiedInsertionsFollowTheDestinationsTextAtTheirPlace) {
  struct Case {
    const char* name;
    void (*dst)(uint64_t);
    void (*src)(uint64_t);
    const char* texts;
  };
  const Case cases[] = {
      {"a mark after a text", [](uint64_t d) { ASSERT_AN_OK(addText(d, pos(0, 3), "cd", 9)); },
       [](uint64_t s) { ASSERT_AN_OK(addMark(s, pos(0, 3), 1)); }, "(0,3)=cd| "},
      {"a text after a mark", [](uint64_t d) { ASSERT_AN_OK(addMark(d, pos(0, 3), 9)); },
       [](uint64_t s) { ASSERT_AN_OK(addText(s, pos(0, 3), "ab", 1)); }, "(0,3)=|ab "},
      {"a mark after a mark", [](uint64_t d) { ASSERT_AN_OK(addMark(d, pos(0, 3), 9)); },
       [](uint64_t s) { ASSERT_AN_OK(addMark(s, pos(0, 3), 1)); }, "(0,3)=|| "},
      {"a text and a mark after a text",
       [](uint64_t d) { ASSERT_AN_OK(addText(d, pos(0, 3), "cd", 9)); },
       [](uint64_t s) {
         ASSERT_AN_OK(addText(s, pos(0, 3), "ab", 1));
         ASSERT_AN_OK(addMark(s, pos(0, 3), 2));
       },
       "(0,3)=cdab| "},
      {"texts and a mark after a mark between texts",
       [](uint64_t d) {
         ASSERT_AN_OK(addText(d, pos(0, 3), "cd", 9));
         ASSERT_AN_OK(addMark(d, pos(0, 3), 8));
         ASSERT_AN_OK(addText(d, pos(0, 3), "ef", 7));
       },
       [](uint64_t s) {
         ASSERT_AN_OK(addText(s, pos(0, 3), "ab", 1));
         ASSERT_AN_OK(addMark(s, pos(0, 3), 2));
         ASSERT_AN_OK(addText(s, pos(0, 3), "gh", 3));
       },
       "(0,3)=cd|efab|gh "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t src = openFixture(kTwoItems);
    const uint64_t dst = openFixture(kTwoItems);
    c.dst(dst);
    c.src(src);
    EXPECT_AN_OK(ANCopyAnnos(dst, src));
    EXPECT_EQ("", checkDocList(dst));
    EXPECT_EQ(c.texts, describe(walkTexts(dst)));
    EXPECT_AN_OK(ANDeInit(src));
    EXPECT_AN_OK(ANDeInit(dst));
  }
}

// A copied highlight on inserted text that the destination's place does
// not have (yet) stands before the place's plain insertion; when a copied
// text then follows that insertion, the highlight lies on the new text and
// must stand behind the insertion that no longer is the place's last.
TEST_F(CopyAnnosTest, CopiedEntryBeyondTheDestinationsTextStaysInOrder) {
  ASSERT_AN_OK(addMark(dst_, pos(0, 2), 9));
  ASSERT_AN_OK(addText(src_, pos(0, 2), "bcd", 1));
  ASSERT_AN_OK(addHilite(src_, pos(0, 2, kIns, 2), pos(0, 3), 2));
  ASSERT_EQ(2u, chain(src_)[0].annoId) << "the highlight stands before the text";
  EXPECT_AN_OK(ANCopyAnnos(dst_, src_));
  EXPECT_EQ("", checkDocList(dst_));
  std::vector<uint32_t> ids;
  for (const EntryView& e : chain(dst_)) ids.push_back(e.annoId);
  EXPECT_EQ((std::vector<uint32_t>{9, 1, 2}), ids) << "the highlight behind the mark";
  EXPECT_EQ("(0,2)=|bcd ", describe(walkTexts(dst_)));
}

// The destination's list cannot be made for the first entry, or cannot
// grow: the call still answers 0, what went in is consistent, nothing
// leaks.
TEST_F(CopyAnnosTest, AllocationFailuresLeaveEntriesOut) {
  for (uint32_t i = 0; i < 12; ++i)
    ASSERT_AN_OK(addHilite(src_, i < 6 ? pos(0, i + 2) : pos(1, i + 4),
                           i < 6 ? pos(0, i + 3) : pos(1, i + 5), i + 1));
  struct Case {
    const char* name;
    void (*fault)(uint32_t);
    size_t copied;
    uint32_t firstId;
  };
  const Case cases[] = {
      {"no list block for the first entry", EngineFailAlloc, 11, 2},
      {"growth at the ninth entry", EngineFailRealloc, 9, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t dst = openFixture(kTwoItems);
    c.fault(1);
    EXPECT_AN_OK(ANCopyAnnos(dst, src_));
    EXPECT_EQ(1u, EngineFaultsFired());
    EngineClearFaults();
    EXPECT_EQ("", checkDocList(dst));
    const auto entries = chain(dst);
    ASSERT_EQ(c.copied, entries.size());
    EXPECT_EQ(c.firstId, entries[0].annoId);
    EXPECT_AN_OK(ANDeInit(dst));
  }
}

}  // namespace
