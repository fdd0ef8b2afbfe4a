// From a finished element to the store: the type-1 record of a text
// highlight (character range mapped to chunker positions, highlight style
// registered) and the type-8 record of an area highlight.
#include <cstdint>
#include <string>

#include "document/user_data.h"
#include "json/jpo_anno.h"
#include "json/json_parser.h"
#include "json/style_id.h"

namespace anno {

namespace {

constexpr uint32_t kUserDataSize = 24;
constexpr uint32_t kHiliteRecordSize = 80;
constexpr uint32_t kAreaRecordSize = 152;
constexpr uint32_t kPlainDisplay = ANDISPLAY_NOTEXTCOLOR | ANDISPLAY_NOBACKCOLOR;

std::string codeText(uint32_t code) { return " (code " + std::to_string(code) + ")"; }

// Maps character position `charPos` to a chunker position.
uint32_t mapCharPos(uint64_t doc, int64_t charPos, ANNOPOS* out) {
  ANNOMAPPOS rec{};
  rec.size = sizeof rec;
  rec.direction = 0x1;
  rec.charPos = static_cast<uint32_t>(charPos);
  const uint32_t r = ANMapPosition(doc, &rec);
  if (r == ANERR_OK) *out = rec.pos;
  return r;
}

int32_t edgeSpan(int32_t from, int32_t to, int32_t extra) {
  return static_cast<int32_t>(static_cast<int64_t>(to) - from + extra);
}

}  // namespace

uint32_t JPOAnno::addTextHighlightAnno(const JPORange* r) {
  if (r == nullptr) r = range.get();
  if (r == nullptr) return missing("range");
  if (!style && !isRedaction()) return missing("style");
  if (r->isRect) return fail(ANERR_BADPARAM, "the range is an area, not a character range");

  ANNOPOS start{}, end{};
  uint32_t code = mapCharPos(doc, r->acc, &start);
  if (code != ANERR_OK) return unmapped("acc", r->acc, code);
  // An end inside a non-text item steps back to the last character of a
  // text item at or after "acc"; the end is then the item after it.
  int64_t charPos = r->accend;
  bool steppedBack = false;
  for (;;) {
    code = mapCharPos(doc, charPos, &end);
    if (code != ANERR_OK) return unmapped("accend", charPos, code);
    if (end.charId != ANPOS_NONE) {
      if (steppedBack) {
        end.itemId += 1;
        end.charId = ANPOS_NONE;
      }
      break;
    }
    if (charPos - 1 < r->acc) {
      // No text character in the range: the end as "accend" maps.
      if (steppedBack) {
        code = mapCharPos(doc, r->accend, &end);
        if (code != ANERR_OK) return unmapped("accend", r->accend, code);
      }
      break;
    }
    --charPos;
    steppedBack = true;
  }

  uint32_t display = kPlainDisplay;
  VTRANNOHILITESTYLE81 hilite{};
  if (!isRedaction() && style->makeHiliteStyle(0, &hilite)) {
    uint32_t styleId = 0;
    code = chooseStyleId(doc, hilite, static_cast<uint32_t>(r->acc) & 0xFFFF, &styleId);
    if (code != ANERR_OK) return fail(code, "no free highlight style id is left");
    hilite.styleId = styleId;
    code = ANAddHiliteStyle(doc, &hilite);
    if (code != ANERR_OK)
      return fail(code, "the highlight style could not be added" + codeText(code));
    display = ANDISPLAY_STYLE | styleId;
  }
  const uint32_t anchorId = newAnchorId();
  if (isRedaction()) display |= ANDISPLAY_REDACTION;

  // The 24-byte user-data block every imported text highlight carries: its
  // size word, then zeros.
  const uint64_t userData = newUserDataBlock(doc, kUserDataSize);
  if (userData == 0) return fail(ANERR_ALLOCFAILED, "no memory for the annotation's user data");

  ANNOLISTRECORD rec{};
  rec.size = kHiliteRecordSize;
  rec.start = start;
  rec.end = end;
  rec.userData = userData;
  rec.data.hilite.display = display;
  rec.data.hilite.anchorId = anchorId;
  rec.data.hilite.label = label ? label->chars() : nullptr;
  code = storeAnno(ANTYPE_HILITE, &rec);
  if (code != ANERR_OK) {
    releaseUnheldUserData(doc);  // the block, unless the list took it
    return code;
  }
  code = addAnnoComment(anchorId);
  if (code != ANERR_OK) return code;
  return addAnnoProperties(anchorId);
}

uint32_t JPOAnno::unmapped(const char* member, int64_t charPos, uint32_t code) {
  return fail(code, std::string("\"") + member + "\" position " + std::to_string(charPos) +
                        " could not be mapped to the document" + codeText(code));
}

uint32_t JPOAnno::addAreaHighlightAnno(const JPORange* r) {
  if (r == nullptr) r = range.get();
  if (r == nullptr) return missing("range");
  if (!isRedaction() && !style) return missing("style");
  if (!r->isRect) return fail(ANERR_BADPARAM, "the range is a character range, not an area");

  const uint32_t anchorId = newAnchorId();
  const int32_t cells = r->units == static_cast<int32_t>(ANUNITS_CELLS) ? 1 : 0;
  ANNOAREARECORD rec{};
  rec.size = kAreaRecordSize;
  rec.page = static_cast<uint32_t>(parser->usesPageNumbers() ? r->page : r->section);
  rec.left = static_cast<uint32_t>(r->left);
  rec.top = static_cast<uint32_t>(r->top);
  rec.width = static_cast<uint32_t>(edgeSpan(r->left, r->right, cells));
  rec.height = static_cast<uint32_t>(edgeSpan(r->top, r->bottom, cells));
  rec.topExact = r->topExact;
  rec.bottomExact = r->bottomExact;
  rec.leftExact = r->leftExact;
  rec.rightExact = r->rightExact;
  rec.units = static_cast<uint32_t>(r->units);
  rec.flags = isRedaction() ? ANDISPLAY_REDACTION : 0;
  rec.anchorId = anchorId;
  rec.ext.hilite.embedId = static_cast<uint32_t>(r->embedId);
  if (!isRedaction()) {
    rec.fill.backColor = style->backColor;
    rec.look.opacity = style->backAlpha;
    rec.ext.hilite.borderTopColor = style->borderTopColor;
    rec.ext.hilite.borderTopWidth = static_cast<uint32_t>(style->borderTopWidth);
    rec.ext.hilite.borderLeftColor = style->borderLeftColor;
    rec.ext.hilite.borderLeftWidth = static_cast<uint32_t>(style->borderLeftWidth);
    rec.ext.hilite.borderBottomColor = style->borderBottomColor;
    rec.ext.hilite.borderBottomWidth = static_cast<uint32_t>(style->borderBottomWidth);
    rec.ext.hilite.borderRightColor = style->borderRightColor;
    rec.ext.hilite.borderRightWidth = static_cast<uint32_t>(style->borderRightWidth);
    rec.ext.hilite.hasBorder = style->hasBorder;
  }
  rec.label = label ? label->chars() : nullptr;
  uint32_t code = storeAnno(ANTYPE_AREAHILITE, &rec);
  if (code != ANERR_OK) return code;
  code = addAnnoComment(anchorId);
  if (code != ANERR_OK) return code;
  return addAnnoProperties(anchorId);
}

}  // namespace anno
