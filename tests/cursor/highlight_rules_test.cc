// The tracking cursor's highlight rules: the choice among overlapping
// highlights, orphaned built highlights, and the colours, attributes and
// label a highlight reports (redaction, style reference, legacy palette).
#include <gtest/gtest.h>

#include <string>

#include "cursor/cursor_list_support.h"

namespace {

using anno_test::pos;
using track_test::hilite;
using track_test::insertEntry;
using track_test::style;

// track_.hilite holds this value when a call reports that no highlight is in effect; walk() prints
// it as "-".
constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

// Each test adds its highlights, calls startAt once, then trackAt at rising positions. The
// cursor's state between calls lives in track_, so look() and direct reads of track_ describe the
// most recent call only.
class HighlightTest : public anno_test::AnnoTest {
 protected:
  void SetUp() override {
    AnnoTest::SetUp();
    doc_ = openText(kText);
  }
  // Replaces the document that SetUp opened, so call it before adding: entries added earlier
  // belong to the old document.
  void open(const std::string& fixtureJson) { doc_ = openFixture(fixtureJson); }
  // Slots follow the order of the calls, 0 for the first highlight, whatever their positions. The
  // id defaults to 1 for all of them, which is why the tests tell highlights apart by slot.
  void add(ANNOPOS s, ANNOPOS e, uint32_t display, uint32_t annoId = 1) {
    ASSERT_AN_OK(insertEntry(doc_, ANTYPE_HILITE, hilite(s, e, display, annoId)));
  }
  uint32_t trackAt(ANNOPOS at) { return AN(ANTrackAnno(doc_, &at, &track_)); }
  uint32_t startAt(ANNOPOS at) { return AN(ANStartAnnoTrack(doc_, &at, &track_)); }
  // "c:flags/slot" for every character of item 0 in [from, to] whose call
  // reports something; slot "-" when no highlight is in effect.
  std::string walk(uint32_t from, uint32_t to) {
    // The start call is expected to return 2 even when no later call reports anything, as with a
    // lone orphaned highlight.
    EXPECT_EQ(2u, startAt(pos(0, from)));
    std::string out;
    for (uint32_t c = from; c <= to; ++c) {
      const uint32_t flags = trackAt(pos(0, c));
      // Silent positions are left out, so a highlight appears where it starts and not on the
      // characters after it. A report does not prove a new choice, though: the end of a hidden
      // highlight is reported with the slot unchanged.
      if (flags == 0) continue;
      if (!out.empty()) out += ' ';
      out += std::to_string(c) + ":" + std::to_string(flags) + "/" +
             (track_.hilite == kNoSlot ? std::string("-") : std::to_string(track_.hilite));
    }
    return out;
  }
  // The highlight fields as a short text: T text colour, B back colour,
  // A attributes/mask, X aux value, F flag 0x10, L label (each only when
  // its has-flag is set).
  std::string look() const {
    char buf[160];
    std::string out;
    if (track_.hasTextColor) {
      // %06X pads but never cuts, so colour 1 prints as T000001.
      snprintf(buf, sizeof buf, "T%06X ", track_.textColor);
      out += buf;
    }
    if (track_.hasBackColor) {
      snprintf(buf, sizeof buf, "B%06X ", track_.backColor);
      out += buf;
    }
    if (track_.hasCharAttrs) {
      snprintf(buf, sizeof buf, "A%X/%X ", track_.charAttrs, track_.charAttrMask);
      out += buf;
    }
    if (track_.hasAuxValue) {
      snprintf(buf, sizeof buf, "X%u ", track_.auxValue);
      out += buf;
    }
    if (track_.hasStyleFlag10) {
      snprintf(buf, sizeof buf, "F%u ", track_.styleFlag10);
      out += buf;
    }
    if (track_.hasLabel) out += "L ";
    // Every piece ends in a space, so one is dropped at the end; pop_back on an empty string would
    // be undefined, hence the check.
    if (!out.empty()) out.pop_back();
    return out;
  }

  static constexpr const char* kText = "0123456789abcdefghijklmnopqrstuvwxyz0123\n";
  uint64_t doc_ = 0;
  ANNOTRACK track_{};
};

TEST_F(HighlightTest, InnerHighlightWinsWhileItLasts) {
  add(pos(0, 10), pos(0, 20), 0x11);
  add(pos(0, 12), pos(0, 15), 0x22);
  // At 12 slot 1 takes over because it ends first (15 before 20); at 15 the choice falls back to
  // slot 0. Ends are exclusive: 20 is the first position without a highlight.
  EXPECT_EQ("10:2/0 12:2/1 15:2/0 20:2/-", walk(0, 30));
}

TEST_F(HighlightTest, IdenticalRangesShowTheHigherSlot) {
  add(pos(0, 10), pos(0, 20), 0x11);
  add(pos(0, 10), pos(0, 20), 0x22);
  EXPECT_EQ("10:2/1 20:2/-", walk(0, 30));
}

TEST_F(HighlightTest, LaterEndingHighlightWinsOnlyFromAHigherSlot) {
  add(pos(0, 10), pos(0, 20), 0x11);  // slot 0
  add(pos(0, 15), pos(0, 30), 0x22);  // slot 1
  // Slot 1 ends later but has the higher slot, so it wins at 15. The report at 20 comes from slot
  // 0 ending; the choice stays slot 1.
  EXPECT_EQ("10:2/0 15:2/1 20:2/1 30:2/-", walk(0, 35));
}

TEST_F(HighlightTest, LaterEndingHighlightFromALowerSlotLeavesTheFirst) {
  // The ranges of the test above with the slots swapped. Slot 0 starts at 15 but cannot displace
  // slot 1, and shows only once that one ends at 20.
  add(pos(0, 15), pos(0, 30), 0x22);  // slot 0, second in the chain
  add(pos(0, 10), pos(0, 20), 0x11);  // slot 1, first in the chain
  EXPECT_EQ("10:2/1 15:2/1 20:2/0 30:2/-", walk(0, 35));
}

TEST_F(HighlightTest, HighlightEndingTogetherButStartingLaterWins) {
  add(pos(0, 15), pos(0, 25), 0x22);  // slot 0
  add(pos(0, 10), pos(0, 25), 0x11);  // slot 1, first in the chain
  // With equal ends at 25 the later start decides, and it beats slot order: slot 0 wins at 15 over
  // slot 1.
  EXPECT_EQ("10:2/1 15:2/0 25:2/-", walk(0, 30));
}

struct PaletteCase {
  uint32_t display;
  const char* look;
};

TEST_F(HighlightTest, LegacyDisplayWordsUseThePalette) {
  // In these cases the last two hex digits choose the colours, text first: 0xA1 gives text 00FF00
  // and back 000080. 0x10000000 drops the back colour, 0x20000000 the text colour, and 0x30000000
  // both.
  const PaletteCase cases[] = {
      {0x000000A1, "T00FF00 B000080"}, {0x30000000, ""},
      {0x100000F5, "TFFFFFF"},  // no background colour
      {0x2000007C, "BFF0000"},  // no text colour
      {0x00000000, "T000000 B000000"}, {0x00000087, "T808080 BC0C0C0"},
  };
  uint32_t c = 0;
  for (const PaletteCase& pc : cases) {
    // Each highlight covers one character and the next starts two further on. The gap gives every
    // end a report of its own, where the fields must be cleared; touching ranges would merge that
    // end with the next start.
    add(pos(1, c), pos(1, c + 1), pc.display);
    c += 2;
  }
  c = 0;
  ASSERT_EQ(2u, startAt(pos(1, 0)));
  for (const PaletteCase& pc : cases) {
    EXPECT_EQ(ANTRACK_HILITE, trackAt(pos(1, c)));
    EXPECT_EQ(pc.look, look()) << std::hex << pc.display;
    EXPECT_EQ(ANTRACK_HILITE, trackAt(pos(1, c + 1)));
    EXPECT_EQ(kNoSlot, track_.hilite);
    EXPECT_EQ("", look());
    c += 2;
  }
}

TEST_F(HighlightTest, HighlightReportsItsUserDataAndId) {
  ASSERT_AN_OK(
      insertEntry(doc_, ANTYPE_HILITE, hilite(pos(0, 3), pos(0, 6), 0x12, 0x4321, 0xDEAD)));
  ASSERT_EQ(2u, startAt(pos(0, 0)));
  EXPECT_EQ(ANTRACK_HILITE, trackAt(pos(0, 3)));
  EXPECT_EQ(0u, track_.hilite);
  EXPECT_EQ(0x4321u, track_.annoId);
  EXPECT_EQ(0xDEADu, track_.userData);
}

// A redaction added through ANAddAnno, so that its label is interned.
void addRedaction(uint64_t doc, ANNOPOS s, ANNOPOS e, const std::u16string& label) {
  ANNOLISTRECORD r{};
  r.size = 80;
  r.annoId = 9;
  r.start = s;
  r.end = e;
  r.data.hilite.display = ANDISPLAY_REDACTION | 0xA1;  // palette ignored
  // The record only points at the caller's string, so `label` must outlive the call.
  r.data.hilite.label = label.c_str();
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_HILITE, &r));
}

TEST_F(HighlightTest, RedactionStaysChosenUnderAnInnerHighlight) {
  // Whatever the slot order, an ordinary highlight inside or over a
  // redaction never replaces it, and a redaction inside an ordinary
  // highlight replaces that one.
  add(pos(0, 10), pos(0, 20), ANDISPLAY_REDACTION);
  add(pos(0, 12), pos(0, 15), 0x22);
  // By the ordinary rules slot 2 would win at 18, since it ends later from a higher slot. The
  // redaction holds until its own end at 20, and only then does slot 2 show.
  add(pos(0, 18), pos(0, 25), 0x33);
  EXPECT_EQ("10:2/0 12:2/0 15:2/0 18:2/0 20:2/2 25:2/-", walk(0, 30));
}

TEST_F(HighlightTest, RedactionInsideAHighlightIsChosen) {
  add(pos(0, 10), pos(0, 20), 0x22);
  add(pos(0, 12), pos(0, 15), ANDISPLAY_REDACTION);
  add(pos(0, 5), pos(0, 14), 0x33);
  // At 10 slot 0 ends later than slot 2 but has the lower slot, so slot 2 stays. The redaction
  // takes over at 12 and outlasts the end of slot 2 at 14; slot 0 is left at 15.
  EXPECT_EQ("5:2/2 10:2/2 12:2/1 14:2/1 15:2/0 20:2/-", walk(0, 30));
}

TEST_F(HighlightTest, RedactionUsesTheDocumentsColourOption) {
  open(R"({"items":["0123456789"],"options":{"286159":"0x00123456"}})");
  const std::u16string label = anno_test::u16("secret");
  addRedaction(doc_, pos(0, 2), pos(0, 5), label);
  ASSERT_EQ(2u, startAt(pos(0, 0)));
  EXPECT_EQ(ANTRACK_HILITE, trackAt(pos(0, 2)));
  EXPECT_EQ("T123456 B123456 L", look());
  ASSERT_NE(0u, track_.label);
  EXPECT_EQ("secret", anno_test::u8(AN(ANTextChars(reinterpret_cast<const void*>(track_.label)))));
}

TEST_F(HighlightTest, RedactionColourIsZeroWhenTheOptionCannotBeRead) {
  open(R"({"items":["0123456789"],"options":{"286159":255}})");
  const std::u16string label = anno_test::u16("x");
  addRedaction(doc_, pos(0, 2), pos(0, 5), label);
  ASSERT_EQ(2u, startAt(pos(0, 0)));
  // Armed after the start call, so that the failure meets the option read made while tracking. The
  // option itself is nonzero, so the zero colours below cannot come from it, and the fault count
  // proves the read was tried.
  EngineFailCall("DAGetOption", 1, 18);
  EXPECT_EQ(ANTRACK_HILITE, trackAt(pos(0, 2)));
  EXPECT_EQ(1u, EngineFaultsFired());
  EXPECT_EQ("T000000 B000000 L", look());
}

TEST_F(HighlightTest, RedactionColourIsZeroWithoutTheOption) {
  const std::u16string label = anno_test::u16("x");
  addRedaction(doc_, pos(0, 2), pos(0, 5), label);
  ASSERT_EQ(2u, startAt(pos(0, 0)));
  EXPECT_EQ(ANTRACK_HILITE, trackAt(pos(0, 2)));
  EXPECT_EQ("T000000 B000000 L", look());
}

struct StyleCase {
  VTRANNOHILITESTYLE81 style;
  const char* look;
  uint32_t textColor;  // copied whatever the flags
  uint32_t charAttrs;  // converted whatever the flags
  uint32_t charAttrMask;
};

TEST_F(HighlightTest, StyleReferencesReportWhatTheStyleSays) {
  // Flags 0x1, 0x2, 0x4, 0x8, 0x10 and 0x80000000 switch on T, B, A, X, F and L in turn. Attribute
  // bit 0x2000 is reported as 0x40000, so 0x2001 becomes 0x40001. Attributes outside the mask are
  // dropped: 0x2003 under mask 0x0003 gives 3.
  const StyleCase cases[] = {
      {style(1, 0x1 | 0x2, 0x0000FF, 0x00FF00), "T0000FF B00FF00", 0x0000FF, 0, 0},
      {style(2, 0, 0xABCDEF, 0x123456, 0x1, 0x1), "", 0xABCDEF, 0x1, 0x1},
      {style(3, 0x4, 0, 0, 0x2001, 0x2001), "A40001/40001", 0, 0x40001, 0x40001},
      {style(4, 0x4, 0, 0, 0x0001, 0x2003), "A1/40003", 0, 0x1, 0x40003},
      {style(5, 0x4, 0, 0, 0x2003, 0x0003), "A3/3", 0, 0x3, 0x3},
      {style(6, 0x8 | 0x10, 0, 0, 0, 0, 42), "X42 F1", 0, 0, 0},
      {style(7, 0x80000000u, 0, 0, 0, 0), "L", 0, 0, 0},
  };
  uint32_t c = 0;
  for (const StyleCase& sc : cases) {
    ASSERT_AN_OK(ANAddHiliteStyle(doc_, &sc.style));
    add(pos(1, c), pos(1, c + 1), ANDISPLAY_STYLE | sc.style.styleId);
    c += 2;
  }
  ASSERT_EQ(2u, startAt(pos(1, 0)));
  c = 0;
  for (const StyleCase& sc : cases) {
    EXPECT_EQ(ANTRACK_HILITE, trackAt(pos(1, c)));
    EXPECT_EQ(sc.look, look()) << "style " << sc.style.styleId;
    EXPECT_EQ(sc.textColor, track_.textColor) << "style " << sc.style.styleId;
    EXPECT_EQ(sc.charAttrs, track_.charAttrs) << "style " << sc.style.styleId;
    EXPECT_EQ(sc.charAttrMask, track_.charAttrMask) << "style " << sc.style.styleId;
    EXPECT_EQ(ANTRACK_HILITE, trackAt(pos(1, c + 1)));
    c += 2;
  }
}

TEST_F(HighlightTest, UndefinedStyleIsShownWithoutAttributes) {
  add(pos(0, 3), pos(0, 6), ANDISPLAY_STYLE | 77, 0x80000001);  // not a built id
  ASSERT_EQ(2u, startAt(pos(0, 0)));
  EXPECT_EQ(ANTRACK_HILITE, trackAt(pos(0, 3)));
  // The slot is still reported, only without any look. A built highlight whose style is missing is
  // instead passed over, as the orphan tests below show.
  EXPECT_EQ(0u, track_.hilite);
  EXPECT_EQ("", look());
}

TEST_F(HighlightTest, SharedStyleIsFoundBehindTheDocumentsOwn) {
  HighlightStyleTable* shared = nullptr;
  ASSERT_AN_OK(ANInitGlobalHiliteStyles(&shared));
  const VTRANNOHILITESTYLE81 s = style(0x1002, 0x1, 0x0A0B0C, 0);
  ASSERT_AN_OK(ANAddGlobalHiliteStyle(shared, &s));
  doc_ = openText(kText, shared);
  add(pos(0, 3), pos(0, 6), ANDISPLAY_STYLE | 0x1002, 0x82000001);
  ASSERT_EQ(2u, startAt(pos(0, 0)));
  EXPECT_EQ(ANTRACK_HILITE, trackAt(pos(0, 3)));
  EXPECT_EQ("T0A0B0C", look());
  // The document goes before the shared table it was opened with.
  EXPECT_AN_OK(ANDeInit(doc_));
  EXPECT_AN_OK(ANDeInitGlobalHiliteStyles(&shared));
}

TEST_F(HighlightTest, OrphanedBuiltHighlightIsSkipped) {
  add(pos(0, 5), pos(0, 30), 0x21);                                   // slot 0
  add(pos(0, 10), pos(0, 20), ANDISPLAY_STYLE | 0x1004, 0x82000007);  // slot 1
  // The orphan would win at 10 as the inner highlight. Its start and end still cause reports, but
  // both name slot 0.
  EXPECT_EQ("5:2/0 10:2/0 20:2/0 30:2/-", walk(0, 35));
}

TEST_F(HighlightTest, OrphanedBuiltHighlightAloneReportsNothing) {
  add(pos(0, 10), pos(0, 20), ANDISPLAY_STYLE | 0x1004, 0x82000007);
  EXPECT_EQ("", walk(0, 25));
}

TEST_F(HighlightTest, BuiltHighlightWithItsStyleDefinedIsShown) {
  const VTRANNOHILITESTYLE81 s = style(0x1004, 0x2, 0, 0x00FFFF);
  ASSERT_AN_OK(ANAddHiliteStyle(doc_, &s));
  add(pos(0, 10), pos(0, 20), ANDISPLAY_STYLE | 0x1004, 0x82000007);
  EXPECT_EQ("10:2/0 20:2/-", walk(0, 25));
}

TEST_F(HighlightTest, HighlightStateIsClearedAtTheCallAfterTheEnd) {
  // Back colour 2 is set without flag 0x2, so no B appears below. The other has-flags are all on,
  // which lets the end at 6 show that each one is cleared.
  const VTRANNOHILITESTYLE81 s = style(3, 0x1 | 0x4 | 0x8 | 0x10 | 0x80000000u, 1, 2, 1, 1, 5);
  ASSERT_AN_OK(ANAddHiliteStyle(doc_, &s));
  add(pos(0, 3), pos(0, 6), ANDISPLAY_STYLE | 3);
  ASSERT_EQ(2u, startAt(pos(0, 0)));
  EXPECT_EQ(ANTRACK_HILITE, trackAt(pos(0, 3)));
  EXPECT_EQ("T000001 A1/1 X5 F1 L", look());
  EXPECT_EQ(ANTRACK_HILITE, trackAt(pos(0, 6)));
  EXPECT_EQ(kNoSlot, track_.hilite);
  EXPECT_EQ("", look());
  EXPECT_EQ(0u, track_.label);
}

}  // namespace
