// The highlight rules of the tracking cursor.
#include "cursor/highlight_rules.h"

#include "anno/host.h"
#include "document/anno_doc.h"
#include "store/list_chain.h"
#include "tables/style_table.h"

namespace anno {

namespace {

// The legacy colours of a display word without style reference, 0x00BBGGRR.
constexpr uint32_t kPalette[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                   0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                   0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

constexpr uint32_t kBuiltHighlightBits = 0x82000000;  // annoId of a tag-built highlight
constexpr uint32_t kStyleIdMask = 0xFFFF;

constexpr uint32_t kStyleTextColor = 0x1;
constexpr uint32_t kStyleBackColor = 0x2;
constexpr uint32_t kStyleCharAttrs = 0x4;
constexpr uint32_t kStyleAuxValue = 0x8;
constexpr uint32_t kStyleFlag10 = 0x10;
constexpr uint32_t kStyleLabel = 0x80000000;

// The style attribute bit that filters see as kReportedAttr.
constexpr uint32_t kStyleAttr = 0x2000;
constexpr uint32_t kReportedAttr = 0x40000;

// Both bits must be set, so an annoId with only 0x80000000 is not orphaned: it can still win with
// its style missing, and then reports a highlight with every has-flag clear.
bool isOrphanedBuiltHighlight(const ANNODOC& rec, const StoredListRecord& r) {
  const uint32_t w = r.data.hilite.display;
  return (w & ANDISPLAY_STYLE) != 0 && (r.annoId & kBuiltHighlightBits) == kBuiltHighlightBits &&
         findHiliteStyle(rec, w & kStyleIdMask) == nullptr;
}

bool isRedaction(const StoredListRecord& r) {
  return (r.data.hilite.display & ANDISPLAY_REDACTION) != 0;
}

// Whether the highlight h, chosen earlier in the scan, keeps its place
// against e, scanned later (so h starts at or before e). A redaction always
// wins over a highlight that is not one: an ordinary highlight laid over
// redacted text must never bring that text back into view.
bool keepsChoice(ANNOLIST* list, uint32_t h, uint32_t e) {
  const StoredListRecord& hr = listEntry(list, h).anno.list;
  const StoredListRecord& er = listEntry(list, e).anno.list;
  // Exactly one of the two is a redaction, so the answer is whether that one is h. Two of a kind
  // go on to the slot and range rules.
  if (isRedaction(hr) != isRedaction(er)) return isRedaction(hr);
  // Slot numbers are compared here, not positions: an entry in a higher slot replaces the choice
  // whatever its range.
  if (h <= e) return false;
  // From here e has the lower slot and wins only with a range that ends no later than h's and is
  // not identical to it. With h in slot 7 over 10 to 20, an e in slot 3 over 12 to 18 wins, while
  // 12 to 25 or 10 to 20 leaves h in place.
  if (comparePositions(er.end, hr.end) > 0) return true;
  return comparePositions(er.start, hr.start) == 0 && comparePositions(er.end, hr.end) == 0;
}

void reportRedaction(uint64_t doc, const StoredListRecord& r, ANNOTRACK* t) {
  uint32_t colour = 0;
  uint32_t size = sizeof colour;
  // A failed call may have changed colour, so it is set back to 0, which is black.
  if (DAGetOption(doc, DAOPT_REDACTCOLOR, &colour, &size) != 0) colour = 0;
  // Text and background get the same colour, so the characters cannot be told from their
  // background.
  t->hasTextColor = t->hasBackColor = 1;
  t->textColor = t->backColor = colour;
  t->hasLabel = 1;
  t->label = reinterpret_cast<uint64_t>(r.data.hilite.label);
}

void reportStyle(const ANNODOC& rec, const StoredListRecord& r, ANNOTRACK* t) {
  const VTRANNOHILITESTYLE81* found = findHiliteStyle(rec, r.data.hilite.display & kStyleIdMask);
  if (found == nullptr) return;
  const VTRANNOHILITESTYLE81& style = *found;
  // Colours are copied whatever the flags say; a caller must go by hasTextColor and hasBackColor,
  // which chooseHighlight has cleared beforehand.
  t->textColor = style.textColor;
  t->backColor = style.backColor;
  if (style.flags & kStyleTextColor) t->hasTextColor = 1;
  if (style.flags & kStyleBackColor) t->hasBackColor = 1;
  if (style.flags & kStyleCharAttrs) t->hasCharAttrs = 1;
  if (style.flags & kStyleAuxValue) {
    t->hasAuxValue = 1;
    t->auxValue = style.auxValue;
  }
  if (style.flags & kStyleFlag10) {
    t->hasStyleFlag10 = 1;
    t->styleFlag10 = 1;
  }
  if (style.flags & kStyleLabel) {
    t->hasLabel = 1;
    t->label = reinterpret_cast<uint64_t>(r.data.hilite.label);
  }
  const uint32_t attrs = style.charAttrs;
  const uint32_t mask = style.charAttrMask;
  // The bit moves in mask and value alike: mask 0x2001 with attributes 0x2000 is reported as
  // 0x40001 and 0x40000. When the mask lacks it, the bit is dropped from the attributes too.
  if (mask & kStyleAttr) {
    t->charAttrMask = (mask & ~kStyleAttr) | kReportedAttr;
    t->charAttrs = (attrs & ~kStyleAttr) | ((attrs & kStyleAttr) ? kReportedAttr : 0);
  } else {
    t->charAttrMask = mask;
    t->charAttrs = attrs & ~kStyleAttr;
  }
}

// The lowest four bits of w pick the background and the next four the text, so neither index can
// leave the 16-entry palette. A low byte of 0x9B gives background entry 11, 0x00FFFF, and text
// entry 9, 0x0000FF.
void reportLegacyColours(uint32_t w, ANNOTRACK* t) {
  if (w & ANDISPLAY_NOBACKCOLOR) {
    t->hasBackColor = 0;
  } else {
    t->hasBackColor = 1;
    t->backColor = kPalette[w & 0xF];
  }
  if (w & ANDISPLAY_NOTEXTCOLOR) {
    t->hasTextColor = 0;
  } else {
    t->hasTextColor = 1;
    t->textColor = kPalette[(w >> 4) & 0xF];
  }
}

}  // namespace

// Colours, attributes and userData keep their old values, which count for nothing once the flags
// are 0.
void clearHighlightState(ANNOTRACK* t) {
  t->hasTextColor = t->hasBackColor = t->hasCharAttrs = 0;
  t->hasLabel = t->hasAuxValue = t->hasStyleFlag10 = 0;
  t->label = 0;
}

bool chooseHighlight(uint64_t doc, const ANNODOC& rec, ANNOLIST* list, uint32_t slot,
                     ANNOTRACK* track) {
  const StoredListRecord& r = listEntry(list, slot).anno.list;
  if (isOrphanedBuiltHighlight(rec, r)) return false;
  // The kNone test must come first, because keepsChoice reads the list entry at track->hilite.
  if (track->hilite != kNone && keepsChoice(list, track->hilite, slot)) return false;

  track->hilite = slot;
  track->userData = r.userData;
  track->annoId = r.annoId;
  // An earlier winner of the same scan may have set a label or auxiliary value that this entry
  // does not supply.
  clearHighlightState(track);
  const uint32_t w = r.data.hilite.display;
  // Redaction is tested before style, so an entry with both bits set never takes its colours from
  // the style.
  if (w & ANDISPLAY_REDACTION) {
    reportRedaction(doc, r, track);
  } else if (w & ANDISPLAY_STYLE) {
    reportStyle(rec, r, track);
  } else {
    reportLegacyColours(w, track);
  }
  return true;
}

}  // namespace anno
