// From a finished element to the store: the type-1 record of a text
// highlight (character range mapped to chunker positions, highlight style
// registered) and the type-8 record of an area highlight.
#include <cstdint>
#include <string>

#include "document/guard.h"
#include "json/document_text.h"
#include "json/jpo_anno.h"
#include "json/json_parser.h"
#include "json/style_id.h"
#include "mapping/position_map.h"
#include "store/user_data.h"

namespace anno {

namespace {

// Turns one range of an element into one stored annotation. Both add methods check range and
// style, take an anchor id, fill a zeroed record, store it and then attach comment and properties
// under that id. The text path first maps character positions and registers a highlight style; the
// area path copies coordinates and style fields directly. Redactions skip the style and set a flag
// instead.
constexpr uint32_t kUserDataSize = 24;
constexpr uint32_t kHiliteRecordSize = 80;
constexpr uint32_t kAreaRecordSize = 152;
constexpr uint32_t kPlainDisplay = ANDISPLAY_NOTEXTCOLOR | ANDISPLAY_NOBACKCOLOR;

std::string codeText(uint32_t code) { return " (code " + std::to_string(code) + ")"; }

// The import's mapping of one range: the record, and the item memo and
// cursor kept for the import.
struct RangeMapping {
  ANNODOC* doc;
  MappedItem* item;
  MapCursor* cursor;
};

// Maps character position `charPos` to a chunker position, with the
// codes ANMapPosition gives.
uint32_t mapCharPos(RangeMapping* m, int64_t charPos, ANNOPOS* out) {
  ANNOPOS pos{0, 0, 0, 0};
  const uint32_t r = guardCall([&] {
    return mapCharToChunker(m->doc, static_cast<uint32_t>(charPos), &pos, m->item, m->cursor);
  });
  if (r == ANERR_OK) *out = pos;
  return r;
}

// The end position of the character range [acc, accend). An end inside a
// non-text item steps back to the last character of a text item at or
// after acc; the end is then the item after it. An accend at the
// document's end (which has no position of its own) is the item after the
// last one. On failure *failedAt is the position that could not be mapped.
uint32_t mapRangeEnd(RangeMapping* m, int64_t acc, int64_t accend, ANNOPOS* end,
                     int64_t* failedAt) {
  int64_t charPos = accend;
  uint32_t code = mapCharPos(m, charPos, end);
  if (code == ANERR_NOTFOUND && accend > acc) {
    code = mapCharPos(m, accend - 1, end);
    if (code == ANERR_OK) {
      end->itemId += 1;
      end->charId = ANPOS_NONE;
    }
    return code;  // *failedAt stays accend: the position the producer gave
  }
  if (code != ANERR_OK) return code;
  const ANNOPOS asMapped = *end;
  bool steppedBack = false;
  while (end->charId == ANPOS_NONE) {
    if (charPos - 1 < acc) {
      *end = asMapped;  // no text character in the range
      return ANERR_OK;
    }
    --charPos;
    steppedBack = true;
    code = mapCharPos(m, charPos, end);
    if (code != ANERR_OK) {
      *failedAt = charPos;
      return code;
    }
  }
  if (steppedBack) {
    end->itemId += 1;
    end->charId = ANPOS_NONE;
  }
  return ANERR_OK;
}

// The subtraction runs in 64 bits because the difference of two 32-bit edges can overflow 32 bits.
int32_t edgeSpan(int32_t from, int32_t to, int32_t extra) {
  return static_cast<int32_t>(static_cast<int64_t>(to) - from + extra);
}

}  // namespace

uint32_t JPOAnno::anchorQuote(const JPORange& r, int64_t* acc, int64_t* accend) {
  const std::u16string& quote = *r.quote;
  if (quote.empty()) return fail(ANERR_BADPARAM, "the range's \"quote\" is empty");
  DocumentText& text = parser->documentText();
  const uint32_t code = text.load();
  if (code != ANERR_OK)
    return fail(code, "the document's text could not be read to find the quote" + codeText(code));
  const std::u16string& units = text.units();
  const int64_t length = static_cast<int64_t>(quote.size());
  const bool given = r.hasAcc || r.hasAccEnd;
  if (given && *accend - *acc == length && *acc >= 0 &&
      *accend <= static_cast<int64_t>(units.size()) &&
      units.compare(static_cast<size_t>(*acc), quote.size(), quote) == 0)
    return ANERR_OK;
  const int64_t near = r.hasAcc ? *acc : r.hasAccEnd ? *accend - length : 0;
  static const std::u16string kNoContext;
  const int64_t at = findQuote(units, quote, r.prefix ? *r.prefix : kNoContext,
                               r.suffix ? *r.suffix : kNoContext, near);
  // The quote itself stays out of the messages: it may be redacted text.
  if (at < 0)
    return fail(ANERR_NOTFOUND, std::string("the range's quote is not in the document") +
                                    (r.prefix || r.suffix ? " with its prefix and suffix" : ""));
  if (given)
    parser->report().warning("the range's quote is not at [" + std::to_string(*acc) + ", " +
                             std::to_string(*accend) + "); the range is moved to [" +
                             std::to_string(at) + ", " + std::to_string(at + length) + ")");
  *acc = at;
  *accend = at + length;
  return ANERR_OK;
}

uint32_t JPOAnno::addTextHighlightAnno(const JPORange* r) {
  if (r == nullptr && range) r = &*range;
  if (r == nullptr) return missing("range");
  if (!style && !isRedaction()) return missing("style");
  if (r->isRect) return fail(ANERR_BADPARAM, "the range is an area, not a character range");

  int64_t acc = r->acc, accend = r->accend;
  uint32_t code = ANERR_OK;
  if (r->quote) {
    code = anchorQuote(*r, &acc, &accend);
    if (code != ANERR_OK) return code;
  }
  if (accend <= acc) {
    const bool empty = accend == acc;
    const std::string what = "the range [" + std::to_string(acc) + ", " + std::to_string(accend) +
                             ") is " + (empty ? "empty" : "reversed");
    if (isRedaction())
      return fail(ANERR_BADPARAM,
                  what + ": it would redact " + (empty ? "nothing" : "other text than meant"));
    parser->report().warning(what);
  }

  ANNODOC* const held = parser->record().get();
  // The document's callback may change the document: then the item read
  // for an earlier range is not taken for this one.
  const bool hostMayRun = held->callback != nullptr;
  RangeMapping mapping{held, &parser->mappedItem(), &parser->mapCursor()};
  if (hostMayRun) mapping.item->itemId = kNone;
  ANNOPOS start{}, end{};
  code = mapCharPos(&mapping, acc, &start);
  if (code != ANERR_OK) return unmapped("acc", acc, code);
  int64_t failedAt = accend;
  code = mapRangeEnd(&mapping, acc, accend, &end, &failedAt);
  if (code != ANERR_OK) return unmapped("accend", failedAt, code);

  uint32_t display = kPlainDisplay;
  VTRANNOHILITESTYLE81 hilite{};
  if (!isRedaction() && style->makeHiliteStyle(0, &hilite)) {
    // Highlights of one style share its id, so the style is stored once.
    uint32_t styleId = 0;
    if (!parser->sharedStyleId(*style, hilite, &styleId)) {
      code = chooseStyleId(*held, hilite, static_cast<uint32_t>(acc) & 0xFFFF, &styleId);
      if (code != ANERR_OK) return fail(code, "no free highlight style id is left");
      hilite.styleId = styleId;
      code = ANAddHiliteStyle(doc, &hilite);
      if (code != ANERR_OK)
        return fail(code, "the highlight style could not be added" + codeText(code));
      parser->noteStyleId(*style, hilite);
    }
    display = ANDISPLAY_STYLE | styleId;
  }
  const uint32_t anchorId = newAnchorId();
  if (isRedaction()) display |= ANDISPLAY_REDACTION;

  // The 24-byte user-data block every imported text highlight carries: its
  // size word, then zeros.
  const uint64_t userData = held->userData != nullptr ? held->userData->make(kUserDataSize) : 0;
  if (userData == 0) return fail(ANERR_ALLOCFAILED, "no memory for the annotation's user data");

  ANNOLISTRECORD rec{};
  rec.size = kHiliteRecordSize;
  rec.start = start;
  rec.end = end;
  rec.userData = userData;
  rec.data.hilite.display = display;
  rec.data.hilite.anchorId = anchorId;
  rec.data.hilite.label = label ? label->chars() : nullptr;
  code = storeAnno(ANTYPE_HILITE, &rec, mapping.item);
  if (hostMayRun) mapping.item->itemId = kNone;  // it may have run in there
  if (code != ANERR_OK) {
    releaseUnheldUserData(held);  // the block, unless the list took it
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
  if (r == nullptr && range) r = &*range;
  if (r == nullptr) return missing("range");
  if (!isRedaction() && !style) return missing("style");
  if (!r->isRect) return fail(ANERR_BADPARAM, "the range is a character range, not an area");
  const bool pages = parser->usesPageNumbers();
  const int32_t place = pages ? r->page : r->section;
  uint32_t section = 0;
  if (place < 0 || ANGetAreaSection(doc, static_cast<uint32_t>(place), &section) != ANERR_OK)
    parser->report().warning(std::string("the area is on ") + (pages ? "page " : "section ") +
                             std::to_string(place) + ", which the document does not have" +
                             (pages ? " (pages count from 0)" : ""));

  const uint32_t anchorId = newAnchorId();
  const int32_t cells = r->units == static_cast<int32_t>(ANUNITS_CELLS) ? 1 : 0;
  ANNOAREARECORD rec{};
  rec.size = kAreaRecordSize;
  rec.page = static_cast<uint32_t>(place);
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
