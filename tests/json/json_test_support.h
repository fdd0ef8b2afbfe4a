// Helpers of the JSON import tests: a fixture that imports annotation
// texts into documents and frees the user data of imported highlights at
// the end, and read-back of what an import stored.
#ifndef ANNO_TESTS_JSON_JSON_TEST_SUPPORT_H
#define ANNO_TESTS_JSON_JSON_TEST_SUPPORT_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "anno/anno.h"
#include "util/testutil.h"

namespace json_test {

// A document whose text is "0123456789" repeated five times on one line.
constexpr const char* kDigits = "01234567890123456789012345678901234567890123456789\n";

class ImportTest : public anno_test::AnnoTest {
 protected:
  void TearDown() override {
    // Imported text highlights carry a host block as user data.
    for (uint64_t d : docs_) EXPECT_AN_OK(ANClearUserData(d));
    AnnoTest::TearDown();
  }
  uint64_t text(const std::string& utf8 = kDigits) { return keep(openText(utf8)); }
  uint64_t fixture(const std::string& json, HighlightStyleTable* shared = nullptr) {
    return keep(openFixture(json, shared));
  }
  uint32_t import(uint64_t doc, const std::string& json) {
    return AN(ANParseAnnos(doc, json.c_str()));
  }
  ANNOPARSEREPORT importWithReport(uint64_t doc, const std::string& json) {
    ANNOPARSEREPORT r{};
    r.size = sizeof r;
    AN(ANParseAnnosWithReport(doc, json.data(), json.size(), &r));
    return r;
  }

 private:
  uint64_t keep(uint64_t doc) {
    docs_.push_back(doc);
    return doc;
  }
  std::vector<uint64_t> docs_;
};

// Every stored annotation, list slots first, then area records.
inline std::vector<ANNOGETRECORD> storedAnnos(uint64_t doc) {
  std::vector<ANNOGETRECORD> out;
  for (uint32_t i = 0;; ++i) {
    ANNOGETRECORD rec{};
    if (AN(ANGetAnno(doc, i, &rec)) != 2) break;
    out.push_back(rec);
  }
  return out;
}

// The label of a stored highlight record in UTF-8 ("<null>" when none).
inline std::string labelOf(const ANNOGETRECORD& r) {
  const void* label =
      r.type == ANTYPE_AREAHILITE ? r.anno.area.label : r.anno.list.data.hilite.label;
  return anno_test::u8(label ? AN(ANTextChars(label)) : nullptr);
}

// The character position of a stored position.
inline uint32_t charPosOf(uint64_t doc, ANNOPOS pos) {
  ANNOMAPPOS rec{};
  rec.size = sizeof rec;
  rec.direction = 0x2;
  rec.pos = pos;
  EXPECT_EQ(0u, AN(ANMapPosition(doc, &rec)));
  return rec.charPos;
}

inline std::string commentOf(uint64_t doc, uint32_t anchorId) {
  return anno_test::u8(AN(ANGetComment(doc, anchorId)));
}

inline std::string propertyOf(uint64_t doc, uint32_t anchorId, const std::string& key) {
  std::u16string k = anno_test::u16(key);
  return anno_test::u8(
      AN(ANGetAnnoProperty(doc, anchorId, reinterpret_cast<const uint16_t*>(k.c_str()))));
}

inline VTRANNOHILITESTYLE81 styleOf(uint64_t doc, uint32_t styleId) {
  VTRANNOHILITESTYLE81 s{};
  EXPECT_EQ(1u, AN(ANGetHiliteStyle(doc, styleId, &s))) << "style " << styleId;
  return s;
}

}  // namespace json_test

#endif  // ANNO_TESTS_JSON_JSON_TEST_SUPPORT_H
