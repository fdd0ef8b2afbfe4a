// The document annotation record: ANInit and ANDeInit, the record lookup,
// callback and suppression, the character set option, and freeing user
// data.
#include <gtest/gtest.h>

#include "store/store_list_support.h"

using anno::DocRecord;
using anno::kNone;

namespace {

using anno_test::pos;
using store_test::chain;
using store_test::insert;
using store_test::listRecord;

// Follows one annotation record through its life: ANInit ties it to a document, GetAnnoFromDoc
// finds it, DocRecord exposes its fields, and ANDeInit unties and releases it. A document from
// openText already has its record, while one from openRawText has none until the test calls
// ANInit, so raw documents serve for failed starts and missing records. Injected engine faults and
// the live block count show that a failing call leaves nothing behind. The user data tests use the
// same count to see which handles ANClearUserData frees.
class DocStateTest : public anno_test::AnnoTest {};

TEST_F(DocStateTest, InitRegistersARecord) {
  const uint64_t doc = openText("hello\n");
  uint64_t h = 0;
  EXPECT_AN_OK(GetAnnoFromDoc(doc, &h));
  EXPECT_NE(0u, h);
  DocRecord rec(doc);
  ASSERT_TRUE(rec.ok());
  EXPECT_EQ(h, rec->hSelf);
  EXPECT_EQ(doc, rec->hDoc);
  EXPECT_NE(0u, rec->hChunker);
  // There is no list until the first insert; SharedHandleIsFreedOnce sees its block appear in the
  // count.
  EXPECT_EQ(0u, rec->hList);
  EXPECT_NE(nullptr, rec->textStore);
  EXPECT_NE(nullptr, rec->areaList);
  EXPECT_NE(nullptr, rec->commentTable);
  EXPECT_NE(nullptr, rec->propertyTable);
  EXPECT_NE(nullptr, rec->ownStyles);
  EXPECT_EQ(nullptr, rec->sharedStyles);
  EXPECT_EQ(1u, rec->nextAnchorId);
  // Item 0 and character 0 form a real position, so an unset event position holds kNone instead of
  // 0.
  EXPECT_EQ(kNone, rec->eventSlot);
  EXPECT_EQ(kNone, rec->eventPos.itemId);
  EXPECT_EQ(kNone, rec->eventPos.charId);
  EXPECT_EQ(nullptr, rec->sectionMaps);
  EXPECT_EQ(0u, rec->serialCounter);
}

TEST_F(DocStateTest, NullDocumentAndDocumentWithoutChunker) {
  EXPECT_AN_OK(ANInit(0, nullptr, nullptr, 0));
  const uint64_t blocks = EngineLiveBlocks();
  const uint64_t doc = openRawFixture(R"({"chunker": false, "items": ["x"]})");
  // Without a chunker ANInit succeeds but registers nothing, so a zero result alone does not
  // promise a record.
  EXPECT_AN_OK(ANInit(doc, nullptr, nullptr, 0));
  uint64_t h = 1;
  EXPECT_EQ(ANERR_FAILED, AN(GetAnnoFromDoc(doc, &h)));
  EXPECT_EQ(blocks, EngineLiveBlocks());
}

TEST_F(DocStateTest, LookupArguments) {
  const uint64_t doc = openText("x\n");
  EXPECT_EQ(ANERR_BADPARAM, AN(GetAnnoFromDoc(doc, nullptr)));
  // Starting from 77 shows that the lookup clears its output even when it rejects the document
  // handle.
  uint64_t h = 77;
  EXPECT_EQ(ANERR_BADPARAM, AN(GetAnnoFromDoc(0, &h)));
  EXPECT_EQ(0u, h);
  const uint64_t raw = openRawText("y\n");
  EXPECT_EQ(ANERR_FAILED, AN(GetAnnoFromDoc(raw, &h)));
}

TEST_F(DocStateTest, AllocationFailureRegistersNothing) {
  const uint64_t doc = openRawText("x\n");
  EngineFailAlloc(1);
  EXPECT_EQ(ANERR_ALLOCFAILED, AN(ANInit(doc, nullptr, nullptr, 0)));
  uint64_t h = 0;
  EXPECT_EQ(ANERR_FAILED, AN(GetAnnoFromDoc(doc, &h)));
}

TEST_F(DocStateTest, RegistrationFailureReleasesEverything) {
  const uint64_t doc = openRawText("x\n");
  // Counted with the document already open, so a later difference can only come from what ANInit
  // left allocated.
  const uint64_t blocks = EngineLiveBlocks();
  EngineFailCall("DARetrieveDocHandle", 1, 18);
  EXPECT_EQ(ANERR_FAILED, AN(ANInit(doc, nullptr, nullptr, 0)));
  EXPECT_EQ(blocks, EngineLiveBlocks());
  uint64_t h = 0;
  EXPECT_EQ(ANERR_FAILED, AN(GetAnnoFromDoc(doc, &h)));
  // The failed start must leave the document fit for another try. This time the injected code 9
  // has to come back unchanged.
  EngineFailCall("DAGetHChunker", 1, 9);
  EXPECT_EQ(9u, AN(ANInit(doc, nullptr, nullptr, 0)));
}

TEST_F(DocStateTest, DeInitTwiceAndNullHandle) {
  const uint64_t doc = openText("x\n");
  ASSERT_AN_OK(insert(doc, ANTYPE_INSERTTEXT, store_test::textRecord(pos(0, 0), "abc")));
  EXPECT_AN_OK(ANDeInit(doc));
  EXPECT_AN_OK(ANDeInit(doc)) << "no record any more";
  EXPECT_EQ(ANERR_BADPARAM, AN(ANDeInit(0)));
  uint64_t h = 0;
  EXPECT_EQ(ANERR_FAILED, AN(GetAnnoFromDoc(doc, &h)));
}

TEST_F(DocStateTest, DeInitWhoseUnregisteringFailsKeepsTheRecordWhole) {
  const uint64_t doc = openText("x\n");
  ASSERT_AN_OK(insert(doc, ANTYPE_INSERTTEXT, store_test::textRecord(pos(0, 0), "abc")));
  // Unregistering has to succeed before anything is released. If the list or record were freed
  // first, this failure would leave the document pointing at freed memory.
  EngineFailCall("DASetAnno", 1, 18);
  EXPECT_EQ(ANERR_FAILED, AN(ANDeInit(doc)));
  // The document still names a live record, which answers as before.
  ANNOTEXTTRACK text;
  EXPECT_AN_OK(ANStartAnnoTextTrack(doc, &text));
  EXPECT_AN_OK(ANEndAnnoTextTrack(doc, &text));
  EXPECT_AN_OK(ANDeInit(doc));
  EXPECT_EQ(0u, EngineMisuseCount()) << EngineLastMisuse();
}

struct CharSetCase {
  uint32_t flags;
  uint32_t expected;
};

TEST_F(DocStateTest, CharacterSetFollowsTheUnicodeFlag) {
  // Only bit 0x10 decides: 0xFF contains it and gives Unicode, while 0x0F sets every bit below it
  // and still gives the system character set.
  const CharSetCase cases[] = {{0x10, CACHARSET_UNICODE},
                               {0xFF, CACHARSET_UNICODE},
                               {0x0F, UTGetOSCharSet()},
                               {0, UTGetOSCharSet()}};
  for (const CharSetCase& c : cases) {
    const uint64_t doc = openRawText("x\n");
    // The document is opened raw so that the option is in place before ANInit creates the record.
    EngineSetOption(doc, DAOPT_CHARFLAGS, c.flags);
    ASSERT_AN_OK(ANInit(doc, nullptr, nullptr, 0));
    DocRecord rec(doc);
    EXPECT_EQ(c.expected, rec->charSet) << std::hex << c.flags;
  }
  // A document on which the test sets no option must behave like one with flags 0.
  const uint64_t noOption = openText("x\n");
  DocRecord rec(noOption);
  EXPECT_EQ(UTGetOSCharSet(), rec->charSet);
}

int countingCallback(uint32_t, uint32_t, void*, uint64_t data) { return static_cast<int>(data); }

TEST_F(DocStateTest, CallbackAndSuppression) {
  const uint64_t doc = openText("x\n");
  EXPECT_AN_OK(ANSetCallback(doc, countingCallback, 42));
  {
    // The inner block ends the life of rec before the callback is changed again.
    DocRecord rec(doc);
    EXPECT_EQ(&countingCallback, rec->callback);
    EXPECT_EQ(42u, rec->callbackData);
  }
  EXPECT_AN_OK(ANSetCallback(doc, nullptr, 0));
  const uint64_t raw = openRawText("y\n");
  EXPECT_EQ(ANERR_BADPARAM, AN(ANSetCallback(raw, countingCallback, 1)));
  EXPECT_EQ(ANERR_BADPARAM, AN(ANSetCallback(0, countingCallback, 1)));

  EXPECT_AN_OK(ANSuppressAnnos(doc, 3));
  EXPECT_EQ(3u, DocRecord(doc)->suppressed);
  // 0x10000 has only bit 16 set, so its low half is 0, which replaces the earlier 3.
  EXPECT_AN_OK(ANSuppressAnnos(doc, 0x10000));
  EXPECT_EQ(0u, DocRecord(doc)->suppressed) << "only the low 16 bits count";
  // A missing record gives ANERR_FAILED here but ANERR_BADPARAM from ANSetCallback.
  EXPECT_EQ(ANERR_FAILED, AN(ANSuppressAnnos(raw, 1)));
}

// The record holds the caller's pointer, not a copy. ANDeInit must leave the table alone, and the
// caller frees it after the document is done with it.
TEST_F(DocStateTest, SharedStylesStayTheCallers) {
  HighlightStyleTable* shared = nullptr;
  ASSERT_AN_OK(ANInitGlobalHiliteStyles(&shared));
  const uint64_t doc = openText("x\n", shared);
  EXPECT_EQ(shared, DocRecord(doc)->sharedStyles);
  EXPECT_AN_OK(ANDeInit(doc));
  VTRANNOHILITESTYLE81 s{28, 7, 1, 0xFF, 0, 0, 0, 0};
  EXPECT_AN_OK(ANAddGlobalHiliteStyle(shared, &s)) << "the shared table outlives the document";
  EXPECT_AN_OK(ANDeInitGlobalHiliteStyles(&shared));
}

class UserDataTest : public anno_test::AnnoTest {};

TEST_F(UserDataTest, SharedHandleIsFreedOnce) {
  const uint64_t doc = openText("x\n");
  const uint64_t blocks = EngineLiveBlocks();
  const uint64_t shared = SYSNativeAlloc(16);
  const uint64_t own = SYSNativeAlloc(16);
  ASSERT_AN_OK(insert(doc, ANTYPE_HILITE, listRecord(pos(0, 0), pos(0, 2), 1, shared)));
  ASSERT_AN_OK(insert(doc, ANTYPE_SPAN, listRecord(pos(0, 5), pos(0, 6), 1, shared)));
  ASSERT_AN_OK(insert(doc, ANTYPE_HILITE, listRecord(pos(0, 8), pos(0, 9), 1, shared)));
  ASSERT_AN_OK(insert(doc, ANTYPE_HILITE, listRecord(pos(0, 9), pos(0, 10), 1, own)));
  // User data of this type is a plain number, so 999 must be neither freed as a handle nor
  // cleared.
  ASSERT_AN_OK(insert(doc, ANTYPE_POINTVALUE, listRecord(pos(0, 11), pos(0, 12), 1, 999)));
  const uint64_t withList = EngineLiveBlocks();
  EXPECT_EQ(blocks + 3, withList);  // two handles and the list block
  EXPECT_AN_OK(ANClearUserData(doc));
  // Three entries name the shared handle, yet the count drops by two: one for shared, one for own.
  // The list block stays.
  EXPECT_EQ(withList - 2, EngineLiveBlocks());
  // All entries naming the shared handle must be zeroed, not just the first, or the second call
  // would free it again.
  for (const auto& e : chain(doc))
    EXPECT_EQ(e.type == ANTYPE_POINTVALUE ? 999u : 0u, e.userData) << e.slot;
  EXPECT_AN_OK(ANClearUserData(doc));
  EXPECT_EQ(withList - 2, EngineLiveBlocks()) << "a second call frees nothing";
}

TEST_F(UserDataTest, TagBuiltHighlightsKeepTheirItemIds) {
  const uint64_t doc = openText("x\n");
  const uint64_t handle = SYSNativeAlloc(8);
  // With 0x84 in the top byte, the user data 0x10002 is not a handle: it is cleared without being
  // freed.
  ASSERT_AN_OK(insert(doc, ANTYPE_HILITE, listRecord(pos(0, 0), pos(0, 1), 0x84000001u, 0x10002)));
  ASSERT_AN_OK(insert(doc, ANTYPE_HILITE, listRecord(pos(0, 2), pos(0, 3), 0x05000001u, handle)));
  // Taken after both inserts, so the list block is included and the drop of one is the handle
  // alone.
  const uint64_t before = EngineLiveBlocks();
  EXPECT_AN_OK(ANClearUserData(doc));
  EXPECT_EQ(before - 1, EngineLiveBlocks()) << "the 0x05 entry's block is freed";
  const auto entries = chain(doc);
  EXPECT_EQ(0u, entries[0].userData);
  EXPECT_EQ(0u, entries[1].userData);
}

TEST_F(UserDataTest, ArgumentsAndMissingList) {
  EXPECT_EQ(ANERR_BADPARAM, AN(ANClearUserData(0)));
  const uint64_t raw = openRawText("y\n");
  // Having no record counts as nothing to clear, and so does a record whose list was never
  // created.
  EXPECT_AN_OK(ANClearUserData(raw));
  const uint64_t doc = openText("x\n");
  EXPECT_AN_OK(ANClearUserData(doc));
}

}  // namespace
