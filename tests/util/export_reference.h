// The export model as the per-position walk makes it, the reference of the
// walk by runs: ANTrackAnno, ANGetAnnoText and ANNextPos at every
// position, each character pushed on its own and looked up among the
// redactions by a binary search. It fills the parts of an ExportModel the
// walk decides (glyphs with their looks and sections, the characters not
// redacted, the redacted stretches and what the scrub removes, the names of
// the objects, where lines start) and the trace's reporting positions, so
// that a test compares the two glyph by glyph. Header-only, for the tests
// that link the exporter.
#ifndef ANNO_TESTS_UTIL_EXPORT_REFERENCE_H
#define ANNO_TESTS_UTIL_EXPORT_REFERENCE_H

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "anno/anno.h"
#include "anno/engine.h"
#include "export_model.h"
#include "utf.h"

namespace export_reference {

using annoexport::ExportModel;
using annoexport::GlyphKind;
using annoexport::Look;

// A position the trace reports: where, ANTrackAnno's flags, and whether
// the trace calls it redacted.
struct Reported {
  ANNOPOS pos;
  // Can be 0: a position of inserted text is reported even when no annotation starts or ends
  // there.
  uint32_t flags;
  bool redacted;
};

// Drives one walk and keeps its state between positions. For each position update() brings the
// look up to date and emit() picks the unit. push() then keeps surrogate pairs together, and
// place() writes the glyph and either extends or closes the current redacted stretch. Nothing is
// reset at the start of collect(), so an object serves for one walk.
class Reference {
 public:
  Reference(uint64_t doc, bool showHidden) : doc_(doc), showHidden_(showHidden) {}

  // Walks the document; 0, or the code that cut the walk short.
  uint32_t collect() {
    // Sections and redactions come before the walk: clear() and noteLineStart() need each
    // section's firstChar, and inRedaction() searches the sorted list.
    if (uint32_t rc = sections()) return rc;
    loadRedactions();
    ANNOTRACK track;
    ANNOTEXTTRACK textTrack;
    ANNOPOS pos = {0, ANPOS_NONE, 0, 0};
    // Zero is not treated as an error. The walk goes on with flags of 0, so update() changes
    // nothing and only inRedaction() can mark a character as redacted.
    const uint32_t tracking = ANStartAnnoTrack(doc_, &pos, &track);
    if (uint32_t rc = ANStartAnnoTextTrack(doc_, &textTrack)) return rc;
    uint32_t answer = 0;
    for (;;) {
      const uint32_t flags = tracking != 0 ? ANTrackAnno(doc_, &pos, &track) : 0;
      uint32_t insertResult = 0;
      uint16_t insertChar = 0;
      const bool inserted = ANIsAnnoTextPos(&pos) != 0;
      if (inserted) insertResult = ANGetAnnoText(doc_, &textTrack, &pos, &insertChar);
      // Must precede both the report and emit(), since each reads look_ for this position.
      update(flags, track);
      if (flags != 0 || inserted)
        reported.push_back({pos, flags, look_.redacted || inRedaction(pos)});
      if (!emit(pos, inserted, insertResult, insertChar)) {
        answer = ANERR_FAILED;
        break;
      }
      ANNOPOS next;
      const uint32_t rc = ANNextPos(doc_, &pos, &next, 0);
      if (rc == ANERR_NOTFOUND) break;
      // The next position must lie strictly after this one. An equal or earlier one would keep the
      // loop from ending, so it stops the walk with ANERR_FAILED.
      if (rc != ANERR_OK || ANCompPos(&next, &pos) <= 0) {
        answer = rc != ANERR_OK ? rc : ANERR_FAILED;
        break;
      }
      pos = next;
    }
    // Both tracks are ended before the answer is examined, so a walk cut short closes them too.
    ANEndAnnoTextTrack(doc_, &textTrack);
    ANEndAnnoTrack(doc_, &track);
    if (answer != 0) return answer;
    // The order matters: a lead surrogate still held may add a clear character or extend the
    // stretch, so it goes first. The scrubber is built last, after closeRedaction() has added the
    // final forms.
    release();
    mergeClearChars();
    closeRedaction();
    model.scrubber.build();
    return 0;
  }

  ExportModel model;
  std::vector<Reported> reported;

 private:
  // How a redacted unit stood in the document. addForms() builds different texts from it: hidden
  // units are left out of the shown form, and objects split it.
  enum class Unit : uint8_t { Shown, Hidden, Object };
  struct StretchUnit {
    uint16_t unit;
    Unit how;
    ANNOPOS pos;
  };
  // A lead surrogate waiting for its trail, with the look and redaction it had when it arrived.
  struct Held {
    ANNOPOS pos;
    uint16_t unit;
    Look look;
    bool redacted;
  };

  uint32_t sections() {
    uint32_t count = 0, next = 0;
    if (uint32_t rc = EngineSectionCount(doc_, &count)) return rc;
    for (uint32_t i = 0; i < count; ++i) {
      annoexport::Section s;
      uint32_t chars = 0;
      if (uint32_t rc = EngineSectionInfo(doc_, i, &s.type, &s.items, &chars)) return rc;
      // A running sum: sections of 10 and 5 characters start at 0 and 10, and a third would start
      // at 15.
      s.firstChar = next;
      next += chars;
      // An unknown size is stored as 0, which makes noteLineStart() skip the section.
      if (EngineSectionSize(doc_, i, &s.width, &s.height) != ENGINE_OK) s.width = s.height = 0;
      model.sections.push_back(s);
    }
    if (model.sections.empty()) model.sections.push_back(annoexport::Section{});
    return 0;
  }

  void loadRedactions() {
    ANNOGETRECORD out{};
    for (uint32_t i = 0; ANGetAnno(doc_, i, &out) == 2 && out.type <= 7; ++i)
      if (out.type == ANTYPE_HILITE && (out.anno.list.data.hilite.display & ANDISPLAY_REDACTION))
        redactions_.emplace_back(out.anno.list.start, out.anno.list.end);
    std::sort(redactions_.begin(), redactions_.end(),
              [](const auto& a, const auto& b) { return ANCompPos(&a.first, &b.first) < 0; });
    // The redactions' own ends are kept before the loop below overwrites them; closeRedaction()
    // needs both.
    for (const auto& r : redactions_) ends_.push_back(r.second);
    // Turns each end into the largest so far, so one comparison settles a lookup. With 2 to 20, 5
    // to 8 and 10 to 12, every end becomes 20. Position 15 then tests only the last redaction
    // starting before it and is still found inside.
    for (size_t i = 1; i < redactions_.size(); ++i)
      if (ANCompPos(&redactions_[i].second, &redactions_[i - 1].second) < 0)
        redactions_[i].second = redactions_[i - 1].second;
  }

  bool isRedaction(uint32_t slot) const {
    ANNOGETRECORD out{};
    return ANGetAnno(doc_, slot, &out) == 2 && out.type == ANTYPE_HILITE &&
           (out.anno.list.data.hilite.display & ANDISPLAY_REDACTION) != 0;
  }

  void update(uint32_t flags, const ANNOTRACK& t) {
    if (flags & ANTRACK_HILITE) {
      Look next;
      // The look is rebuilt from its defaults so that nothing of the previous highlight remains.
      // Only inSpan is carried over, because it changes under its own flag.
      next.inSpan = look_.inSpan;
      if (t.hilite != ANPOS_NONE) {
        next.hilite = static_cast<int>(t.hilite);
        next.redacted = isRedaction(t.hilite);
        next.hasTextColor = t.hasTextColor;
        next.hasBackColor = t.hasBackColor;
        next.hasAttrs = t.hasCharAttrs;
        next.textColor = t.textColor;
        next.backColor = t.backColor;
        next.attrs = t.charAttrs;
        next.attrMask = t.charAttrMask;
      }
      look_ = next;
    }
    if (flags & ANTRACK_SPAN) look_.inSpan = t.spanPending != 0;
  }

  bool emit(const ANNOPOS& p, bool inserted, uint32_t insertResult, uint16_t insertChar) {
    if (inserted) {
      if (insertResult == 5) push(GlyphKind::Inserted, p, insertChar);
      if (insertResult == 6) push(GlyphKind::InsertMark, p, 0);
      return true;
    }
    ENGINEITEM item;
    // An item that cannot be read is accepted only when no section has any items; otherwise false
    // ends the walk.
    if (EngineGetItem(doc_, p.itemId, &item) != 0) return empty();
    if (item.type == 7) {
      if (p.charId == ANPOS_NONE || item.text == nullptr) return true;
      // A charId may count from value[0] or from value[2]. With value[2] at 500 and 10 characters,
      // charId 503 gives index 3. A charId below value[0] wraps to a huge unsigned number, which
      // the range check after it rejects.
      uint32_t index = p.charId - item.value[0];
      if (item.value[2] != ANPOS_NONE && p.charId >= item.value[2] &&
          p.charId - item.value[2] < item.chars)
        index = p.charId - item.value[2];
      if (index >= item.chars) return true;
      uint32_t kind = 0;
      if (item.hidden && EngineGetHiddenKind(doc_, p.itemId, &kind) != 0) return false;
      const uint8_t hiddenKind = static_cast<uint8_t>(
          EngineHiddenKindName(kind, 1) != nullptr ? kind : ENGINE_HIDDEN_TEXT);
      if (!item.hidden || showHidden_) {
        // Set only around this push, which copies the look, so the next character does not inherit
        // it.
        look_.hidden = item.hidden ? hiddenKind : 0;
        push(GlyphKind::Char, p, item.text[index]);
        look_.hidden = 0;
        return true;
      }
      // A held lead comes earlier in the text and must be placed before this unit joins the
      // stretch or the clear characters.
      release();
      if (look_.redacted || inRedaction(p))
        extend(item.text[index], Unit::Hidden, p);
      else
        clear(p);
    } else if (item.type == 0 && p.charId == ANPOS_NONE) {
      const char* name = nullptr;
      // Cleared first, so an object without a name cannot take the previous one's in place().
      objectName_.clear();
      if (item.value[0] == 1 && EngineGetObjectName(doc_, p.itemId, &name) == 0 && name != nullptr)
        objectName_ = name;
      push(item.value[0] == 1 ? GlyphKind::Object : GlyphKind::Break, p,
           item.value[0] == 1 ? 0xFFFC : '\n');
    }
    return true;
  }

  bool empty() const {
    for (const annoexport::Section& s : model.sections)
      if (s.items != 0) return false;
    return true;
  }

  bool inRedaction(const ANNOPOS& p) const {
    // Finds the first redaction starting after p; the one before it holds the largest end of all
    // that start at or before p.
    auto after = std::upper_bound(
        redactions_.begin(), redactions_.end(), p,
        [](const ANNOPOS& pos, const auto& r) { return ANCompPos(&pos, &r.first) < 0; });
    return after != redactions_.begin() && ANCompPos(&p, &(after - 1)->second) < 0;
  }

  void push(GlyphKind kind, const ANNOPOS& p, uint16_t unit) {
    const bool redacted = look_.redacted || inRedaction(p);
    // A pair is redacted whole if either half is. For D83D DE00 with only DE00 in a redaction,
    // both units are placed as redacted, with the look of the redacted half.
    if (held_ && kind == GlyphKind::Char && unit >= 0xDC00 && unit < 0xE000 &&
        (held_->redacted || redacted)) {
      Look both = held_->redacted ? held_->look : look_;
      held_->look = both;
      held_->redacted = true;
      release();
      place(kind, p, unit, both, true);
      return;
    }
    release();
    // A lead waits here because its trail may still make it redacted.
    if (kind == GlyphKind::Char && unit >= 0xD800 && unit < 0xDC00)
      held_ = Held{p, unit, look_, redacted};
    else
      place(kind, p, unit, look_, redacted);
  }

  void release() {
    if (!held_) return;
    Held h = *held_;
    // Emptied before place() runs, so the unit is placed once.
    held_.reset();
    place(GlyphKind::Char, h.pos, h.unit, h.look, h.redacted);
  }

  void place(GlyphKind kind, const ANNOPOS& p, uint16_t unit, const Look& current, bool redacted) {
    Look look = current;
    if (redacted) look.redacted = true;
    model.glyphs.push(kind, p.itemId >> 16, unit, look);
    // A mark stops here and leaves an open redacted stretch open.
    if (kind == GlyphKind::InsertMark) return;
    // The name of a redacted object is kept out of the model.
    if (kind == GlyphKind::Object && !redacted && !objectName_.empty())
      model.objectNames[model.glyphs.size() - 1] = objectName_;
    if (kind == GlyphKind::Char) noteLineStart(p);
    if (kind == GlyphKind::Char && !redacted) clear(p);
    if (redacted)
      extend(kind == GlyphKind::Object ? 0 : unit,
             kind == GlyphKind::Object ? Unit::Object
             : current.hidden != 0     ? Unit::Hidden
                                       : Unit::Shown,
             p);
    else if (kind != GlyphKind::Char || !unseen(unit, p))
      closeRedaction();
  }

  void extend(uint16_t unit, Unit how, const ANNOPOS& p) {
    // A lead taken on trial is still without its trail, so the old stretch ends before this unit
    // begins a new one.
    if (lead_) closeRedaction();
    stretch_.push_back({unit, how, p});
  }

  // Lets default-ignorable characters between two redactions stay in the stretch: U+200B between
  // two redacted words does not split them. A lead is taken on trial, since the property is known
  // only for the full pair, as with DB40 DC01 for U+E0001. False makes place() close the stretch.
  bool unseen(uint16_t unit, const ANNOPOS& p) {
    if (stretch_.empty()) return false;
    if (U16_IS_LEAD(unit)) {
      if (lead_) return false;
      lead_ = true;
      stretch_.push_back({unit, Unit::Shown, p});
      return true;
    }
    UChar32 c = unit;
    if (lead_) {
      if (!U16_IS_TRAIL(unit)) return false;
      c = U16_GET_SUPPLEMENTARY(stretch_.back().unit, unit);
      if (!u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) return false;
      lead_ = false;
    } else if (U16_IS_TRAIL(unit) || !u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
      return false;
    }
    stretch_.push_back({unit, Unit::Shown, p});
    return true;
  }

  void noteLineStart(const ANNOPOS& p) {
    uint32_t section = p.charId >> 16;
    if (section >= model.sections.size() || model.sections[section].width <= 0) return;
    size_t at = model.glyphs.size() - 1;
    // A line starts at the first glyph or after a newline or break.
    if (at > 0 && model.glyphs.unit(at - 1) != '\n' &&
        model.glyphs.kind(at - 1) != GlyphKind::Break)
      return;
    ENGINEBOX box;
    uint32_t pos = model.sections[section].firstChar + (p.charId & 0xFFFF);
    if (EngineCharBox(doc_, pos, &box) != ENGINE_OK) return;
    model.lineStarts.push_back({at, static_cast<float>(box.left), static_cast<float>(box.top),
                                static_cast<float>(box.bottom - box.top)});
  }

  void clear(const ANNOPOS& p) {
    uint32_t section = p.charId >> 16;
    if (section >= model.sections.size()) return;
    // The high half of charId is the section and the low half the character in it: 0x00020005 is
    // character 5 of section 2.
    uint32_t at = model.sections[section].firstChar + (p.charId & 0xFFFF);
    auto& ranges = model.clearChars;
    if (!ranges.empty() && ranges.back().second == at)
      ++ranges.back().second;
    else
      ranges.emplace_back(at, at + 1);
  }

  void mergeClearChars() {
    auto& ranges = model.clearChars;
    std::sort(ranges.begin(), ranges.end());
    size_t kept = 0;
    // Merges in place, as kept never passes the range being read: 0 to 3, 3 to 5 and 8 to 9 become
    // 0 to 5 and 8 to 9.
    for (const auto& r : ranges) {
      if (kept > 0 && r.first <= ranges[kept - 1].second)
        ranges[kept - 1].second = std::max(ranges[kept - 1].second, r.second);
      else
        ranges[kept++] = r;
    }
    ranges.resize(kept);
  }

  void closeRedaction() {
    // Drops a lead whose trail never proved ignorable.
    if (lead_) stretch_.pop_back();
    lead_ = false;
    if (stretch_.empty()) return;
    addForms(0, stretch_.size());
    const ANNOPOS first = stretch_.front().pos, last = stretch_.back().pos;
    auto byPos = [](const StretchUnit& u, const ANNOPOS& p) { return ANCompPos(&u.pos, &p) < 0; };
    std::vector<std::pair<size_t, size_t>> parts;
    auto after = std::upper_bound(
        redactions_.begin(), redactions_.end(), last,
        [](const ANNOPOS& pos, const auto& r) { return ANCompPos(&pos, &r.first) < 0; });
    // Goes back from the last redaction that can touch the stretch and stops once the largest end
    // so far is not past its first unit, since no earlier one can reach it.
    for (size_t i = static_cast<size_t>(after - redactions_.begin());
         i-- > 0 && ANCompPos(&redactions_[i].second, &first) > 0;) {
      if (ANCompPos(&ends_[i], &first) <= 0) continue;
      size_t from = static_cast<size_t>(
          std::lower_bound(stretch_.begin(), stretch_.end(), redactions_[i].first, byPos) -
          stretch_.begin());
      size_t to = static_cast<size_t>(
          std::lower_bound(stretch_.begin(), stretch_.end(), ends_[i], byPos) - stretch_.begin());
      // Each redaction's own share is added besides the whole. Redactions 2 to 6 and 4 to 9 over
      // units 2 to 8 give shares 0 to 4 and 2 to 7.
      if (from < to && to - from < stretch_.size()) parts.emplace_back(from, to);
    }
    std::sort(parts.begin(), parts.end());
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
    for (const auto& [from, to] : parts) addForms(from, to);
    stretch_.clear();
  }

  // Adds the text with hidden units, the text without them if it differs, and, where objects
  // occur, the pieces between them. With "b" hidden, "abc" gives "abc" and "ac".
  void addForms(size_t from, size_t to) {
    std::vector<uint16_t> whole, shown, piece;
    bool objects = false;
    for (size_t k = from; k < to; ++k) {
      const StretchUnit& u = stretch_[k];
      if (u.how == Unit::Object) {
        model.scrubber.add(annoexport::utf8(piece.data(), piece.size()));
        piece.clear();
        objects = true;
        continue;
      }
      whole.push_back(u.unit);
      if (u.how != Unit::Shown) continue;
      shown.push_back(u.unit);
      piece.push_back(u.unit);
    }
    if (objects) model.scrubber.add(annoexport::utf8(piece.data(), piece.size()));
    model.scrubber.add(annoexport::utf8(whole.data(), whole.size()));
    if (shown.size() != whole.size())
      model.scrubber.add(annoexport::utf8(shown.data(), shown.size()));
    model.redactedStretches.push_back(annoexport::utf8(shown.data(), shown.size()));
  }

  uint64_t doc_;
  bool showHidden_;
  Look look_;
  std::vector<StretchUnit> stretch_;
  // True while the last unit of stretch_ is a lead taken on trial by unseen().
  bool lead_ = false;
  std::optional<Held> held_;
  // Sorted by start; after loading, second is the largest end so far, and ends_ holds each one's
  // own end at the same index.
  std::vector<std::pair<ANNOPOS, ANNOPOS>> redactions_;
  std::vector<ANNOPOS> ends_;
  std::string objectName_;
};

}  // namespace export_reference

#endif  // ANNO_TESTS_UTIL_EXPORT_REFERENCE_H
