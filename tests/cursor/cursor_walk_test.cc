// The whole export loop over fixture documents: ANStartAnnoTrack, then
// ANTrackAnno and ANNextPos position by position, inserted characters read
// with ANGetAnnoText. The annotations go in through ANAddAnno; the events
// the walk reports are compared with tables worked out by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cursor/cursor_list_support.h"
#include "util/record_builders.h"

using anno::checkDocList;

namespace {

using anno_test::pos;

constexpr uint32_t kAll = ANPOS_NONE;
constexpr uint32_t kIns = ANPOS_INSERTED;
constexpr uint32_t kS1 = 0x10000;  // first item and character id of section 1
constexpr uint32_t kS2 = 0x20000;

// One reported position: its place, what ANTrackAnno said (and the
// fields its flags fill) and the inserted character read there.
struct Event {
  ANNOPOS at;
  std::string what;
};

std::string hex(uint32_t v) {
  char buf[16];
  snprintf(buf, sizeof buf, "%X", v);
  return buf;
}

std::string colour(uint32_t v) {
  char buf[16];
  snprintf(buf, sizeof buf, "%06X", v);
  return buf;
}

// The fields that `flags` makes meaningful, in a short form:
// H<slot|-> T<text> B<back> L, S<annoId> p<pending>, V<value>, W<value>,
// P<pending>, I<annoId>.
std::string describe(uint32_t flags, const ANNOTRACK& t) {
  std::string out;
  auto add = [&out](const std::string& s) {
    if (!out.empty()) out += ' ';
    out += s;
  };
  if (flags & ANTRACK_HILITE) {
    add(t.hilite == kAll ? "H-" : "H" + std::to_string(t.hilite));
    if (t.hasTextColor) add("T" + colour(t.textColor));
    if (t.hasBackColor) add("B" + colour(t.backColor));
    if (t.hasLabel) add("L");
  }
  if (flags & ANTRACK_SPAN) add("S" + hex(t.annoId) + " p" + std::to_string(t.spanPending));
  if (flags & ANTRACK_POINTVALUE) add("V" + std::to_string(t.value));
  if (flags & ANTRACK_POINTVALUE2) add("W" + std::to_string(t.value));
  if (flags & ANTRACK_POINTSPAN) add("P" + std::to_string(t.pointSpanPending));
  if (flags & ANTRACK_INSERTTEXT) add("I" + hex(t.annoId));
  return out;
}

class WalkTest : public anno_test::AnnoTest {
 protected:
  void addHilite(ANNOPOS s, ANNOPOS e, uint32_t display, uint32_t id,
                 const char16_t* label = nullptr) {
    const ANNOLISTRECORD r = record_builders::hilite(id, s, e, label, display);
    ASSERT_AN_OK(ANAddAnno(doc_, ANTYPE_HILITE, &r));
  }
  void addSpan(ANNOPOS s, ANNOPOS e, uint32_t id, uint64_t userData) {
    const ANNOSPAN48 r = record_builders::span(id, s, e, userData);
    ASSERT_AN_OK(ANAddAnno(doc_, ANTYPE_SPAN, &r));
  }
  void addValue(uint32_t type, ANNOPOS at, uint64_t value, uint32_t id) {
    ANNOLISTRECORD r{};
    r.size = 72;
    r.annoId = id;
    r.start = at;
    r.data.value = value;
    ASSERT_AN_OK(ANAddAnno(doc_, type, &r));
  }
  void addText(ANNOPOS at, const std::u16string& text, uint32_t id) {
    ANNOINSERTTEXT48 r{48, id, at, 0, reinterpret_cast<const uint16_t*>(text.c_str()), 0};
    ASSERT_AN_OK(ANAddAnno(doc_, ANTYPE_INSERTTEXT, &r));
  }
  void addPosition(uint32_t type, ANNOPOS at, uint32_t id) {
    ANNOPOSITION32 r{32, id, at, 0};
    ASSERT_AN_OK(ANAddAnno(doc_, type, &r));
  }

  // The export loop from the document's first position (or the inserted
  // text before it). Fills `events` with every position where the cursor
  // reports something or text is inserted; returns the positions visited.
  int walk(std::vector<Event>* events) {
    ANNOPOS p = pos(0, 0);
    ANNOPOS before = pos(0, kAll);
    ANNOPOS first{};
    if (AN(ANNextAnnoTextPos(doc_, &before, &first)) == ANERR_OK && first.itemId == p.itemId &&
        first.charId == p.charId)
      p = first;
    ANNOTRACK track;
    EXPECT_EQ(2u, AN(ANStartAnnoTrack(doc_, &p, &track)));
    ANNOTEXTTRACK tt;
    EXPECT_AN_OK(ANStartAnnoTextTrack(doc_, &tt));
    int visited = 0;
    for (;;) {
      ++visited;
      const uint32_t flags = AN(ANTrackAnno(doc_, &p, &track));
      std::string what = describe(flags, track);
      if (AN(ANIsAnnoTextPos(&p))) {
        uint16_t ch = 0;
        const uint32_t rc = AN(ANGetAnnoText(doc_, &tt, &p, &ch));
        if (!what.empty()) what += ' ';
        if (rc == 5)
          what += std::string("'") + static_cast<char>(ch) + "'";
        else if (rc == 6)
          what += "mark";
        else
          what += "text error " + std::to_string(rc);
      }
      if (!what.empty()) events->push_back(Event{p, what});
      if (AN(ANNextPos(doc_, &p, &p, 0)) != ANERR_OK) break;
      if (visited > 1000) {
        ADD_FAILURE() << "the walk does not end";
        break;
      }
    }
    EXPECT_AN_OK(ANEndAnnoTextTrack(doc_, &tt));
    EXPECT_AN_OK(ANEndAnnoTrack(doc_, &track));
    return visited;
  }

  void expectEvents(const std::vector<Event>& want, const std::vector<Event>& got) {
    const size_t n = std::max(want.size(), got.size());
    for (size_t i = 0; i < n; ++i) {
      const std::string w = i < want.size() ? text(want[i]) : "(none)";
      const std::string g = i < got.size() ? text(got[i]) : "(none)";
      EXPECT_EQ(w, g) << "event " << i;
    }
  }
  static std::string text(const Event& e) {
    std::string out = hex(e.at.itemId) + ":" + hex(e.at.charId);
    if (e.at.kind == kIns) out += "+" + std::to_string(e.at.textIndex);
    return out + " " + e.what;
  }

  uint64_t doc_ = 0;
};

TEST_F(WalkTest, TwoSectionsWithObjectsInvisibleItemsAndInsertions) {
  doc_ = openFixture(R"({"sections":[
      {"items":["Hello ", {"object":"logo.png"}, "world", {"invisible":240}]},
      {"items":[{"break":true}, "Second", {"object":"chart.png"}, "end"]}],
    "options":{"286159":"0x0000FF"}})");
  // Section 0: item 0 "Hello " (chars 0-5), 1 object, 2 "world" (7-11),
  // 3 invisible. Section 1: break, "Second" (chars 0-5), object, "end" (7-9).
  const VTRANNOHILITESTYLE81 style = track_test::style(5, 0x1, 0x112233, 0);
  ASSERT_AN_OK(ANAddHiliteStyle(doc_, &style));
  addHilite(pos(0, 2), pos(2, 8), 0xA1, 0x10);                                     // slot 0
  addHilite(pos(2, 9), pos(2, 11), ANDISPLAY_REDACTION, 0x11, u"R");               // slot 1
  addText(pos(2, 7), u"XY", 0x12);                                                 // slot 2
  addSpan(pos(kS1 + 1, kS1 + 1), pos(kS1 + 1, kS1 + 3), 0x30, 0x5000);             // slot 3
  addValue(ANTYPE_POINTVALUE, pos(kS1 + 2, kAll), 77, 0x14);                       // slot 4
  addPosition(ANTYPE_INSERTMARK, pos(kS1 + 3, kS1 + 7), 0x15);                     // slot 5
  addText(pos(3, kAll), u"!", 0x16);                                               // slot 6
  addPosition(ANTYPE_POINTSPAN, pos(0, 0), 0x17);                                  // slot 7
  addValue(ANTYPE_POINTVALUE2, pos(kS1 + 3, kS1 + 9), 99, 0x18);                   // slot 8
  addHilite(pos(kS1 + 1, kS1), pos(kS1 + 1, kS1 + 2), ANDISPLAY_STYLE | 5, 0x19);  // slot 9
  EXPECT_EQ("", checkDocList(doc_));

  const std::vector<Event> want = {
      {pos(0, 0), "P1"},
      {pos(0, 1), "P0"},
      {pos(0, 2), "H0 T00FF00 B000080"},
      {pos(2, 7, kIns, 0), "'X'"},
      {pos(2, 7, kIns, 1), "'Y'"},
      {pos(2, 7), "H0 T00FF00 B000080 I12"},  // the insertion's own entry starts at the place
      {pos(2, 8), "H-"},
      {pos(2, 9), "H1 T0000FF B0000FF L"},
      {pos(2, 11), "H-"},
      {pos(3, kAll, kIns, 0), "'!'"},
      {pos(3, kAll), "I16"},
      {pos(kS1 + 1, kS1), "H9 T112233"},
      {pos(kS1 + 1, kS1 + 1), "H9 T112233 S30 p1"},
      // The span's carry-over takes its fields from the scan start (the
      // style highlight); the span itself, still active, then overrides them.
      {pos(kS1 + 1, kS1 + 2), "H- S30 p1"},
      {pos(kS1 + 1, kS1 + 3), "S30 p0"},
      {pos(kS1 + 2, kAll), "V77"},
      {pos(kS1 + 3, kS1 + 7, kIns, 0), "mark"},
      {pos(kS1 + 3, kS1 + 9), "W99"},
  };
  std::vector<Event> got;
  // 6 + 1 + 5 + 1 positions and 3 inserted in section 0; 1 + 6 + 1 + 3
  // and 1 inserted in section 1.
  EXPECT_EQ(28, walk(&got));
  expectEvents(want, got);
}

TEST_F(WalkTest, InsertionsAtTheFirstPlaceAndAtAnObjectAndAHighlightAcrossSections) {
  doc_ = openFixture(R"({"sections":[
      ["A", {"object":"x"}],
      {"type":0, "items":[{"invisible":241}, "BC"]},
      ["D"]]})");
  addText(pos(0, 0), u"ab", 0x21);                     // slot 0, at item 0
  addText(pos(1, kAll), u"z", 0x22);                   // slot 1, at the object
  addHilite(pos(1, kAll), pos(kS2, kS2), 0x5F, 0x23);  // slot 2
  EXPECT_EQ("", checkDocList(doc_));

  const std::vector<Event> want = {
      {pos(0, 0, kIns, 0), "'a'"},
      {pos(0, 0, kIns, 1), "'b'"},
      {pos(0, 0), "I21"},
      {pos(1, kAll, kIns, 0), "'z'"},
      // Both the insertion and the highlight fill annoId; the highlight is
      // scanned last.
      {pos(1, kAll), "H2 T800080 BFFFFFF I23"},
      {pos(kS1, kAll), "H2 T800080 BFFFFFF"},
      {pos(kS2, kS2), "H-"},
  };
  std::vector<Event> got;
  EXPECT_EQ(9, walk(&got));
  expectEvents(want, got);
}

TEST_F(WalkTest, WalkStartingInAnEmptyStretchFindsTheNextIndexedBlock) {
  // 700 lines "a\n": item i holds the characters 2i and 2i + 1.
  std::string lines;
  for (int i = 0; i < 700; ++i) lines += "a\n";
  doc_ = openText(lines);
  addHilite(pos(10, 20), pos(10, 21), 0x12, 0x41);        // block 0
  addHilite(pos(600, 1200), pos(600, 1201), 0x34, 0x42);  // block 512
  ANNOPOS p = pos(300, 600);                              // block 256: not indexed
  ANNOTRACK track;
  ASSERT_EQ(2u, AN(ANStartAnnoTrack(doc_, &p, &track)));
  EXPECT_EQ(1u, track.current);
  std::vector<Event> got;
  int visited = 0;
  do {
    ++visited;
    const uint32_t flags = AN(ANTrackAnno(doc_, &p, &track));
    if (flags != 0) got.push_back(Event{p, describe(flags, track)});
  } while (AN(ANNextPos(doc_, &p, &p, 0)) == ANERR_OK && visited < 2000);
  EXPECT_EQ(800, visited);
  expectEvents({{pos(600, 1200), "H1 T008080 B800000"}, {pos(600, 1201), "H-"}}, got);
}

TEST_F(WalkTest, SuppressedDocumentWalksWithoutReports) {
  doc_ = openFixture(R"({"items":["abc", {"object":1}, "de"]})");
  addText(pos(0, 1), u"q", 0x31);
  addHilite(pos(0, 0), pos(2, 4), 0x12, 0x32);
  EXPECT_AN_OK(ANSuppressAnnos(doc_, 1));
  ANNOPOS p = pos(0, 0);
  ANNOTRACK track;
  EXPECT_EQ(0u, AN(ANStartAnnoTrack(doc_, &p, &track)));
  int visited = 0;
  do {
    ++visited;
    EXPECT_EQ(0u, AN(ANTrackAnno(doc_, &p, &track)));
    EXPECT_EQ(0u, AN(ANIsAnnoTextPos(&p)));  // inserted text is hidden too
  } while (AN(ANNextPos(doc_, &p, &p, 0)) == ANERR_OK && visited < 100);
  EXPECT_EQ(6, visited);  // a b c, the object, d e
}

}  // namespace
