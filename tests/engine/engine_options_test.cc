// Document access in the reference engine: options of documents and views,
// option items (stamp definitions copied with their strings), the stored
// annotation value, document handles and second views.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "../platform/engine/testing/engine_test_support.h"

namespace {

using engine_test::EngineTest;
using engine_test::kNone;

const char kDoc[] = R"({"items":["x"],"options":{"286159":255,"338482":"0x10"}})";

TEST_F(EngineTest, OptionsAreReadWithTheRoomGivenAndNothingWrittenOnFailure) {
  uint64_t doc = openFixture(kDoc);
  uint32_t value = 0, size = 4;
  ASSERT_EQ(0u, DAGetOption(doc, DAOPT_REDACTCOLOR, &value, &size));
  EXPECT_EQ(255u, value);
  EXPECT_EQ(4u, size);
  ASSERT_EQ(0u, DAGetOption(doc, DAOPT_CHARFLAGS, &value, &size));
  EXPECT_EQ(0x10u, value);

  uint64_t wide = 0x1111111111111111;
  size = 8;
  ASSERT_EQ(0u, DAGetOption(doc, DAOPT_REDACTCOLOR, &wide, &size));
  EXPECT_EQ(4u, size);
  EXPECT_EQ(0x11111111000000FFu, wide);

  value = 7;
  size = 2;
  EXPECT_EQ(15u, DAGetOption(doc, DAOPT_REDACTCOLOR, &value, &size));
  EXPECT_EQ(7u, value);
  EXPECT_EQ(2u, size);
  size = 4;
  EXPECT_EQ(25u, DAGetOption(doc, 12345, &value, &size));
  EXPECT_EQ(7u, value);
  EXPECT_EQ(4u, size);
  EXPECT_EQ(15u, DAGetOption(doc, DAOPT_REDACTCOLOR, nullptr, &size));
  EXPECT_EQ(15u, DAGetOption(doc, DAOPT_REDACTCOLOR, &value, nullptr));
}

TEST_F(EngineTest, OptionsSetByTheEngineApiOrTheServiceAreReadBack) {
  uint64_t doc = openFixture(R"({"items":["x"]})");
  ASSERT_EQ(0u, EngineSetOption(doc, DAOPT_REDACTCOLOR, 0xFF00FF));
  uint32_t value = 0, size = 4;
  ASSERT_EQ(0u, DAGetOption(doc, DAOPT_REDACTCOLOR, &value, &size));
  EXPECT_EQ(0xFF00FFu, value);

  const char bytes[] = "eight by";
  ASSERT_EQ(0u, DASetOption(doc, 500, bytes, 8));
  char back[16] = {};
  size = sizeof back;
  ASSERT_EQ(0u, DAGetOption(doc, 500, back, &size));
  EXPECT_EQ(8u, size);
  EXPECT_EQ(0, std::memcmp(back, bytes, 8));
  EXPECT_EQ(15u, DASetOption(doc, 500, nullptr, 4));

  EXPECT_EQ(ENGINE_EBADPARAM, EngineSetOption(doc, DAOPT_VIEWCHARSET, 3));
  EXPECT_EQ(ENGINE_EBADPARAM, EngineSetOption(0x5, 1, 1));
}

TEST_F(EngineTest, AViewHasItsOwnOptionsOverItsDocuments) {
  uint64_t doc = openFixture(kDoc);
  uint64_t ch = chunkerOf(doc), view = 0;
  ASSERT_EQ(0u, DAOpenDocument(&view, 18, &ch, 0));
  EXPECT_NE(doc, view);

  uint32_t value = 0, size = 4;
  ASSERT_EQ(0u, DAGetOption(view, DAOPT_VIEWCHARSET, &value, &size));
  EXPECT_EQ(UTGetOSCharSet(), value);
  uint32_t unicode = CACHARSET_UNICODE;
  ASSERT_EQ(0u, DASetOption(view, DAOPT_VIEWCHARSET, &unicode, 4));
  ASSERT_EQ(0u, DAGetOption(view, DAOPT_VIEWCHARSET, &value, &size));
  EXPECT_EQ(CACHARSET_UNICODE, value);
  EXPECT_EQ(25u, DAGetOption(doc, DAOPT_VIEWCHARSET, &value, &size));

  // The document's options show through the view, which may hide them.
  ASSERT_EQ(0u, DAGetOption(view, DAOPT_REDACTCOLOR, &value, &size));
  EXPECT_EQ(255u, value);
  uint32_t other = 9;
  ASSERT_EQ(0u, DASetOption(view, DAOPT_REDACTCOLOR, &other, 4));
  ASSERT_EQ(0u, DAGetOption(view, DAOPT_REDACTCOLOR, &value, &size));
  EXPECT_EQ(9u, value);
  ASSERT_EQ(0u, DAGetOption(doc, DAOPT_REDACTCOLOR, &value, &size));
  EXPECT_EQ(255u, value);

  uint64_t viewChunker = 0;
  ASSERT_EQ(0u, DAGetHChunker(view, &viewChunker));
  EXPECT_EQ(ch, viewChunker);
  EXPECT_EQ(0u, DACloseDocument(view));
  EXPECT_EQ(15u, DACloseDocument(view));
}

TEST_F(EngineTest, StampDefinitionsAreCopiedWithTheirStrings) {
  uint64_t doc = openFixture(R"({"items":["x"]})");
  char name[16], source[32];
  auto add = [&](uint32_t option, const char *n, const char *s, uint32_t kind) {
    std::strcpy(name, n);
    std::strcpy(source, s);
    DASTAMPDEF def = {name, source, kind};
    uint32_t rc = DAAddOptionItem(doc, option, &def, sizeof def, 0);
    std::memset(name, 'X', sizeof name - 1);  // the caller's copy goes away
    std::memset(source, 'Y', sizeof source - 1);
    return rc;
  };
  ASSERT_EQ(24u, sizeof(DASTAMPDEF));
  ASSERT_EQ(0u, add(DAOPT_STAMPFILES, "approved", "/stamps/ok.png", 15));
  ASSERT_EQ(0u, add(DAOPT_STAMPFILES, "draft", "draft.png", 15));
  ASSERT_EQ(0u, add(DAOPT_STAMPURLS, "logo", "https://example.com/l.png", 24));

  EXPECT_EQ(2u, EngineOptionItemCount(doc, DAOPT_STAMPFILES));
  EXPECT_EQ(1u, EngineOptionItemCount(doc, DAOPT_STAMPURLS));
  const struct {
    uint32_t option, index;
    const char *name, *source;
    uint32_t kind;
  } expected[] = {{DAOPT_STAMPFILES, 0, "approved", "/stamps/ok.png", 15},
                  {DAOPT_STAMPFILES, 1, "draft", "draft.png", 15},
                  {DAOPT_STAMPURLS, 0, "logo", "https://example.com/l.png", 24}};
  for (const auto &e : expected) {
    const char *n = nullptr, *s = nullptr;
    uint32_t kind = 0;
    ASSERT_EQ(0u, EngineGetStampDef(doc, e.option, e.index, &n, &s, &kind));
    EXPECT_STREQ(e.name, n);
    EXPECT_STREQ(e.source, s);
    EXPECT_EQ(e.kind, kind);
  }
  const char *n, *s;
  uint32_t kind;
  EXPECT_EQ(ENGINE_ENOTFOUND, EngineGetStampDef(doc, DAOPT_STAMPURLS, 1, &n, &s, &kind));
  EXPECT_EQ(ENGINE_ENOTFOUND, EngineGetStampDef(doc, 77, 0, &n, &s, &kind));
}

TEST_F(EngineTest, MalformedStampDefinitionsAreRefusedAndNothingAdded) {
  uint64_t doc = openFixture(R"({"items":["x"]})");
  DASTAMPDEF def = {"name", "file.png", 15};
  EXPECT_EQ(15u, DAAddOptionItem(doc, DAOPT_STAMPFILES, &def, 16, 0));
  DASTAMPDEF noName = {nullptr, "file.png", 15};
  EXPECT_EQ(15u, DAAddOptionItem(doc, DAOPT_STAMPFILES, &noName, 24, 0));
  DASTAMPDEF noSource = {"name", nullptr, 15};
  EXPECT_EQ(15u, DAAddOptionItem(doc, DAOPT_STAMPURLS, &noSource, 24, 0));
  EXPECT_EQ(15u, DAAddOptionItem(doc, DAOPT_STAMPFILES, nullptr, 24, 0));
  EXPECT_EQ(15u, DAAddOptionItem(0x99, DAOPT_STAMPFILES, &def, 24, 0));
  EXPECT_EQ(0u, EngineOptionItemCount(doc, DAOPT_STAMPFILES));
  EXPECT_EQ(0u, EngineOptionItemCount(doc, DAOPT_STAMPURLS));
}

TEST_F(EngineTest, OtherListOptionsKeepTheirItemsAsBytes) {
  uint64_t doc = openFixture(R"({"items":["x"]})");
  uint32_t item[2] = {1, 2};
  ASSERT_EQ(0u, DAAddOptionItem(doc, 4000, item, sizeof item, 0));
  EXPECT_EQ(1u, EngineOptionItemCount(doc, 4000));
  const char *n, *s;
  uint32_t kind;
  EXPECT_EQ(ENGINE_EBADPARAM, EngineGetStampDef(doc, 4000, 0, &n, &s, &kind));
}

TEST_F(EngineTest, TheAnnotationValueIsKeptPerHandle) {
  uint64_t doc = openFixture(R"({"items":["x"]})");
  uint64_t hDoc = 0;
  ASSERT_EQ(0u, DARetrieveDocHandle(doc, &hDoc, kNone, 0));
  EXPECT_EQ(doc, hDoc);
  EXPECT_EQ(15u, DARetrieveDocHandle(doc, &hDoc, 0, 0));

  uint64_t record = 5;
  ASSERT_EQ(0u, DAGetAnno(hDoc, &record));
  EXPECT_EQ(0u, record);
  ASSERT_EQ(0u, DASetAnno(hDoc, 0xABCDEF));
  ASSERT_EQ(0u, DAGetAnno(hDoc, &record));
  EXPECT_EQ(0xABCDEFu, record);

  uint64_t other = openFixture(R"({"items":["y"]})");
  ASSERT_EQ(0u, DAGetAnno(other, &record));
  EXPECT_EQ(0u, record);
  ASSERT_EQ(0u, DASetAnno(hDoc, 0));
  ASSERT_EQ(0u, DAGetAnno(hDoc, &record));
  EXPECT_EQ(0u, record);
}

TEST_F(EngineTest, ViewsAreOpenedOnlyOverAKnownChunkerWithKind18) {
  uint64_t doc = openFixture(R"({"items":["x"]})");
  uint64_t ch = chunkerOf(doc), view = 0;
  uint64_t views = EngineOpenViewCount();
  EXPECT_EQ(15u, DAOpenDocument(&view, 17, &ch, 0));
  EXPECT_EQ(15u, DAOpenDocument(&view, 18, nullptr, 0));
  EXPECT_EQ(15u, DAOpenDocument(nullptr, 18, &ch, 0));
  EXPECT_EQ(15u, DAOpenDocument(&view, 18, &doc, 0));  // not a chunker
  EXPECT_EQ(0u, view);
  EXPECT_EQ(views, EngineOpenViewCount());

  ASSERT_EQ(0u, DAOpenDocument(&view, 18, &ch, 0));
  EXPECT_EQ(views + 1, EngineOpenViewCount());
  EXPECT_EQ(0u, DACopyExportStatusInfoFromHandle(view, doc, 0));
  EXPECT_EQ(15u, DACopyExportStatusInfoFromHandle(view, 0x3, 0));
  EXPECT_EQ(0u, DACloseDocument(view));
  EXPECT_EQ(views, EngineOpenViewCount());
}

TEST_F(EngineTest, DocumentServicesRefuseUnknownHandles) {
  uint64_t doc = openFixture(R"({"items":["x"]})");
  uint64_t ch = chunkerOf(doc);
  uint64_t word = 0;
  uint32_t value = 0, size = 4;
  DASTAMPDEF def = {"n", "s", 15};
  for (uint64_t bad : {uint64_t{0}, ch, uint64_t{0xD0C0000000000000}}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(15u, DAGetHChunker(bad, &word));
    EXPECT_EQ(15u, DARetrieveDocHandle(bad, &word, kNone, 0));
    EXPECT_EQ(15u, DASetAnno(bad, 1));
    EXPECT_EQ(15u, DAGetAnno(bad, &word));
    EXPECT_EQ(15u, DAGetOption(bad, 1, &value, &size));
    EXPECT_EQ(15u, DASetOption(bad, 1, &value, 4));
    EXPECT_EQ(15u, DAAddOptionItem(bad, DAOPT_STAMPFILES, &def, 24, 0));
    EXPECT_EQ(15u, DACloseDocument(bad));
  }
  EXPECT_EQ(15u, DAGetHChunker(doc, nullptr));
  EXPECT_EQ(15u, DAGetAnno(doc, nullptr));
}

}  // namespace
