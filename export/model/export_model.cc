// Collects one walk of a document into the export model: glyphs with their
// look, the trace, the annotations with their comments and properties, the
// area annotations of each section, and the redacted words.
#include "export_model.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "anno/engine.h"
#include "anno/nuk/utf8_encoder.h"
#include "area_rect.h"
#include "engine_document_source.h"
#include "export_loop.h"
#include "utf.h"

namespace annoexport {

bool Look::operator==(const Look& o) const {
  return hilite == o.hilite && redacted == o.redacted && hasTextColor == o.hasTextColor &&
         hasBackColor == o.hasBackColor && hasAttrs == o.hasAttrs && textColor == o.textColor &&
         backColor == o.backColor && attrs == o.attrs && attrMask == o.attrMask &&
         inSpan == o.inSpan && hidden == o.hidden;
}

const char* hiddenName(const Look& look) {
  return look.hidden == 0 ? nullptr : EngineHiddenKindName(look.hidden, 1);
}

void Glyphs::push(GlyphKind kind, uint32_t section, uint16_t unit, const Look& look) {
  if (looks_.empty() || looks_.back().look != look) looks_.push_back({units_.size(), look});
  if (sections_.empty() || sections_.back().section != section)
    sections_.push_back({units_.size(), section});
  units_.push_back(unit);
  kinds_.push_back(kind);
}

void Glyphs::pushRun(GlyphKind kind, uint32_t section, const uint16_t* units, size_t n,
                     const Look& look) {
  if (n == 0) return;
  if (looks_.empty() || looks_.back().look != look) looks_.push_back({units_.size(), look});
  if (sections_.empty() || sections_.back().section != section)
    sections_.push_back({units_.size(), section});
  units_.insert(units_.end(), units, units + n);
  kinds_.insert(kinds_.end(), n, kind);
}

void Glyphs::reserve(size_t glyphs) {
  units_.reserve(glyphs);
  kinds_.reserve(glyphs);
}

Glyphs::RunCursor::RunCursor(const Glyphs& glyphs, size_t from) : glyphs_(glyphs) {
  const std::vector<LookRun>& looks = glyphs_.looks_;
  auto after = std::upper_bound(looks.begin(), looks.end(), from,
                                [](size_t at, const LookRun& r) { return at < r.first; });
  if (after != looks.begin()) run_ = static_cast<size_t>(after - looks.begin()) - 1;
}

size_t Glyphs::RunCursor::runOf(size_t i) {
  const std::vector<LookRun>& looks = glyphs_.looks_;
  while (run_ + 1 < looks.size() && looks[run_ + 1].first <= i) ++run_;
  return run_;
}

namespace {

constexpr uint32_t kOptStampFiles = 286155u;
constexpr uint32_t kOptStampUrls = 286156u;

// Comment and properties stored under an anchor id.
void readSideTables(uint64_t doc, AnnoInfo& info) {
  if (info.anchorId == 0) return;
  info.comment = utf8(ANGetComment(doc, info.anchorId));
  const ANPROPERTYKEY** keys = ANGetAnnoPropertyKeys(doc, info.anchorId);
  if (keys == nullptr) return;
  uint32_t n = ANGetAnnoPropertyCount(doc, info.anchorId);
  info.properties.reserve(n);  // one array of the right size, for many highlights
  for (uint32_t i = 0; i < n; ++i) {
    const uint16_t* key = ANTextChars(keys[i]);
    info.properties.emplace_back(utf8(key), utf8(ANGetAnnoProperty(doc, info.anchorId, key)));
  }
  ANFreeAnnoPropertyKeys(keys);
}

std::string stampSource(anno::DocumentSource& source, const char* name) {
  if (name == nullptr) return "";
  for (uint32_t option : {kOptStampFiles, kOptStampUrls}) {
    uint32_t n = source.optionItemCount(option);
    for (uint32_t i = 0; i < n; ++i) {
      const char *defName = nullptr, *file = nullptr;
      uint32_t kind = 0;
      if (source.stampDef(option, i, &defName, &file, &kind) == 0 && defName != nullptr &&
          std::string(defName) == name)
        return file != nullptr ? file : "";
    }
  }
  return "";
}

// Whether positions are inside a redaction, asked in walk order: a cursor
// over the redactions sorted by start (each with the furthest end so far)
// that only moves forward, so a walk pays one step per redaction start.
class RedactionCursor {
 public:
  explicit RedactionCursor(const std::vector<std::pair<ANNOPOS, ANNOPOS>>& sorted)
      : sorted_(sorted) {}

  // Whether `p` is inside a redaction; `p` never before the last asked.
  bool at(const ANNOPOS& p) {
    while (next_ < sorted_.size() && ANCompPos(&sorted_[next_].first, &p) <= 0) ++next_;
    return next_ > 0 && ANCompPos(&p, &sorted_[next_ - 1].second) < 0;
  }

  // Of the `n` characters from charId `c` of item `item`, how many from
  // the first (at least one) share its state, which goes to `inside`.
  size_t stretch(uint32_t item, uint32_t c, size_t n, bool* inside) {
    *inside = at(ANNOPOS{item, c, 0, 0});
    size_t same = n;
    if (next_ < sorted_.size()) same = std::min(same, offset(sorted_[next_].first, item, c, n));
    if (*inside) same = std::min(same, offset(sorted_[next_ - 1].second, item, c, n));
    return same;
  }

 private:
  // The first of the `n` characters from `c` in `item` at or after `b`,
  // as ANCompPos orders them (inserted text before its place), or n.
  static size_t offset(const ANNOPOS& b, uint32_t item, uint32_t c, size_t n) {
    if (b.itemId != item) return b.itemId < item ? 0 : n;
    if (b.charId == ANPOS_NONE || b.charId <= c) return 0;
    return std::min<size_t>(b.charId - c, n);
  }

  const std::vector<std::pair<ANNOPOS, ANNOPOS>>& sorted_;
  size_t next_ = 0;  // the redactions that start at or before the last position asked
};

class Collector {
 public:
  Collector(anno::DocumentSource& source, ExportModel& model, bool showHidden)
      : source_(source),
        doc_(source.handle()),
        model_(model),
        showHidden_(showHidden),
        inRedaction_(redactions_) {
    for (const Section& s : model_.sections) {
      charsAt_.emplace_back(s.items, kUnseen);
      if (s.items != 0) empty_ = false;
      if (s.width <= 0) continue;
      placed_ = true;
      for (const AnnoInfo& a : s.areas) {
        if (!a.redaction) continue;
        if (areasOnPage_.size() <= s.page) areasOnPage_.resize(s.page + 1);
        areasOnPage_[s.page].push_back(areaRect(a.record->area, s.width, s.height));
      }
    }
  }

  // Every redaction of the list, whichever highlight tracking reports on
  // top of it: a redacted position stays redacted. Sorted by start, with
  // the furthest end so far, for the cursor and the stretches' parts.
  void loadRedactions() {
    ANNOGETRECORD out{};
    for (uint32_t i = 0; ANGetAnno(doc_, i, &out) == 2 && out.type <= 7; ++i)
      if (out.type == ANTYPE_HILITE && (out.anno.list.data.hilite.display & ANDISPLAY_REDACTION))
        redactions_.emplace_back(out.anno.list.start, out.anno.list.end);
    std::sort(redactions_.begin(), redactions_.end(),
              [](const auto& a, const auto& b) { return ANCompPos(&a.first, &b.first) < 0; });
    for (const auto& r : redactions_) redactionEnds_.push_back(r.second);
    for (size_t i = 1; i < redactions_.size(); ++i)
      if (ANCompPos(&redactions_[i].second, &redactions_[i - 1].second) < 0)
        redactions_[i].second = redactions_[i - 1].second;
  }

  // One run: what tracking reports applies from its first position on.
  int onStep(const AnExportStep& s) {
    update(s);
    if (model_.traced && (s.flags != 0 || s.inserted)) {
      const bool hidden = showHidden_ && !s.inserted && loadItem(s.pos.itemId) && item_.hidden;
      model_.trace.push_back({s.pos, s.flags, *s.track, s.inserted != 0,
                              look_.redacted || inRedaction_.at(s.pos), s.insertResult,
                              s.insertChar, hidden ? hiddenKind_ : uint8_t{0}});
    }
    return emit(s) ? 0 : static_cast<int>(ANERR_FAILED);
  }

  // Whether the walk saw every item of every section: a walk that ended
  // early may have left redacted text out of the scrub.
  bool complete() const {
    for (const std::vector<uint32_t>& items : charsAt_)
      if (std::find(items.begin(), items.end(), kUnseen) != items.end()) return false;
    return charsVisited_ == charsSeen_.size();
  }

  void finish() {
    release();
    mergeClearChars();
    closeRedaction();
    model_.scrubber.build();
  }

 private:
  static constexpr uint32_t kUnseen = UINT32_MAX;

  // How a unit of a redacted stretch reached it.
  enum class Unit : uint8_t { Shown, Hidden, Object };

  void update(const AnExportStep& s) {
    const ANNOTRACK& t = *s.track;
    if (s.flags & ANTRACK_HILITE) {
      Look next;
      next.inSpan = look_.inSpan;
      if (t.hilite != ANPOS_NONE) {
        next.hilite = static_cast<int>(t.hilite);
        next.redacted = info(next.hilite).redaction;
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
    if (s.flags & ANTRACK_SPAN) look_.inSpan = t.spanPending != 0;
  }

  bool redactedAt(const ANNOPOS& p) { return look_.redacted || inRedaction_.at(p); }

  // False when the document's item cannot be read, lies outside the
  // sections' item counts, or the walk comes back to a character: the walk
  // then stops, since the redacted text would be collected wrongly.
  bool emit(const AnExportStep& s) {
    if (s.inserted) {
      if (s.insertResult == 5)
        push(GlyphKind::Inserted, s.pos, s.insertChar, redactedAt(s.pos));
      else if (s.insertResult == 6)
        push(GlyphKind::InsertMark, s.pos, 0, redactedAt(s.pos));
      return true;
    }
    // The walk starts at the first item, which an empty document lacks.
    if (!loadItem(s.pos.itemId)) return empty_;
    uint32_t* chars = charsOf(s.pos.itemId);
    if (chars == nullptr) return false;
    if (*chars == kUnseen) {
      *chars = static_cast<uint32_t>(charsSeen_.size());
      if (item_.type == 7) charsSeen_.resize(charsSeen_.size() + item_.chars);
    }
    if (item_.type == 7) {
      if (s.pos.charId == ANPOS_NONE || item_.text == nullptr) return true;
      uint32_t index = s.pos.charId - item_.value[0];
      if (item_.value[2] != ANPOS_NONE && s.pos.charId >= item_.value[2] &&
          s.pos.charId - item_.value[2] < item_.chars)
        index = s.pos.charId - item_.value[2];
      // A stretch's units are the item's from `index` on; a character id
      // outside both numberings comes alone and is not the item's.
      const size_t length = s.text != nullptr ? s.length : 1;
      if (index >= item_.chars || item_.chars - index < length) return true;
      const uint16_t* units = s.text != nullptr ? s.text : item_.text + index;
      // A position visited twice means the walk lost its place.
      for (size_t k = 0; k < length; ++k) {
        if (charsSeen_[*chars + index + k]) return false;
        charsSeen_[*chars + index + k] = true;
      }
      charsVisited_ += length;
      if (!item_.hidden || showHidden_) {
        look_.hidden = item_.hidden ? hiddenKind_ : 0;
        pushChars(s.pos, units, length);
        look_.hidden = 0;
        return true;
      }
      release();
      for (size_t k = 0; k < length;) {
        bool inside = false;
        const uint32_t c = s.pos.charId + static_cast<uint32_t>(k);
        const size_t n = inRedaction_.stretch(s.pos.itemId, c, length - k, &inside);
        for (size_t m = 0; m < n;) {
          const ANNOPOS at{s.pos.itemId, c + uint32_t(m), 0, 0};
          // Under an area redaction character by character; else the piece whole.
          const size_t piece = areasOnPage_.empty() ? n : 1;
          if (look_.redacted || inside || underArea(at, GlyphKind::Char))
            for (size_t i = 0; i < piece; ++i)
              extend(units[k + m + i], Unit::Hidden,
                     ANNOPOS{s.pos.itemId, at.charId + uint32_t(i), 0, 0});
          else
            clear(at.charId, piece);
          m += piece;
        }
        k += n;
      }
    } else if (item_.type == 0 && s.pos.charId == ANPOS_NONE) {
      const char* name = nullptr;
      objectName_.clear();
      objectPos_ = item_.firstPos;
      if (item_.value[0] == 1 && source_.objectName(s.pos.itemId, &name) == 0 && name != nullptr)
        objectName_ = name;
      push(item_.value[0] == 1 ? GlyphKind::Object : GlyphKind::Break, s.pos,
           item_.value[0] == 1 ? 0xFFFC : '\n', redactedAt(s.pos));
    }
    return true;
  }

  // The `length` characters of a stretch of text from `p`, in pieces of
  // one redaction state. A piece outside redactions goes to the glyphs
  // whole, unless a surrogate half waits, a redacted stretch may still
  // run on, or lines are placed: those units go one at a time.
  void pushChars(const ANNOPOS& p, const uint16_t* units, size_t length) {
    for (size_t k = 0; k < length;) {
      bool inside = false;
      const uint32_t c = p.charId + static_cast<uint32_t>(k);
      const size_t n = inRedaction_.stretch(p.itemId, c, length - k, &inside);
      const bool redacted = look_.redacted || inside;
      size_t m = 0;
      auto one = [&] {
        push(GlyphKind::Char, ANNOPOS{p.itemId, c + uint32_t(m), 0, 0}, units[k + m], redacted);
        ++m;
      };
      while (m < n && (redacted || placed_ || held_ || lead_ || !stretch_.empty())) one();
      // A lead surrogate at the end waits for the unit after it.
      const size_t whole = n - m - (m < n && U16_IS_LEAD(units[k + n - 1]) ? 1 : 0);
      if (whole > 0) {
        model_.glyphs.pushRun(GlyphKind::Char, p.itemId >> 16, units + k + m, whole, look_);
        clear(c + static_cast<uint32_t>(m), whole);
        m += whole;
      }
      while (m < n) one();
      k += n;
    }
  }

  // A surrogate pair is one character: a redaction that covers either half
  // covers both, so a high half waits for the glyph after it.
  void push(GlyphKind kind, const ANNOPOS& p, uint16_t unit, bool redacted) {
    redacted = redacted || underArea(p, kind);
    if (held_ && kind == GlyphKind::Char && unit >= 0xDC00 && unit < 0xE000 &&
        (held_->redacted || redacted)) {
      // Both halves in the look of the redacted one, so they make one run.
      Look both = held_->redacted ? held_->look : look_;
      held_->look = both;
      held_->redacted = true;
      release();
      place(kind, p, unit, both, true);
      return;
    }
    release();
    if (kind == GlyphKind::Char && unit >= 0xD800 && unit < 0xDC00)
      held_ = Held{p, unit, look_, redacted};
    else
      place(kind, p, unit, look_, redacted);
  }

  // The high half of a surrogate pair that waits, placed as it is.
  void release() {
    if (!held_) return;
    Held h = *held_;
    held_.reset();
    place(GlyphKind::Char, h.pos, h.unit, h.look, h.redacted);
  }

  // A redacted stretch runs on across adjacent and overlapping redactions,
  // objects, hidden text and characters a reader does not see: what a
  // reader sees as one. Other shown text outside a redaction ends it.
  void place(GlyphKind kind, const ANNOPOS& p, uint16_t unit, const Look& current, bool redacted) {
    if (redacted == current.redacted) {
      model_.glyphs.push(kind, p.itemId >> 16, unit, current);
    } else {
      Look look = current;
      look.redacted = true;
      model_.glyphs.push(kind, p.itemId >> 16, unit, look);
    }
    if (kind == GlyphKind::InsertMark) return;
    if (kind == GlyphKind::Object && !redacted && !objectName_.empty())
      model_.objectNames[model_.glyphs.size() - 1] = objectName_;
    anno::DocumentSource::Box box;
    if ((kind == GlyphKind::Char || kind == GlyphKind::Object) && boxAt(p, kind, box)) {
      model_.boxes.push_back({model_.glyphs.size() - 1, static_cast<float>(box.left),
                              static_cast<float>(box.top), static_cast<float>(box.right),
                              static_cast<float>(box.bottom)});
      if (kind == GlyphKind::Char) noteLineStart(box);
    }
    if (kind == GlyphKind::Char && !redacted) clear(p.charId, 1);
    // Hidden text written stays hidden text of the stretch, so that the
    // stretch without it is scrubbed too.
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
    if (lead_) closeRedaction();  // the lead surrogate before shows
    stretch_.push_back({unit, how, p});
  }

  // Whether a shown unit outside a redaction is one a reader does not see
  // (it then joins the stretch); a lead surrogate waits for its trail.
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

  // The box of the character at `p`, or of the object being placed, on a
  // page of known size.
  bool boxAt(const ANNOPOS& p, GlyphKind kind, anno::DocumentSource::Box& box) const {
    bool object = kind == GlyphKind::Object;
    uint32_t section = (object ? p.itemId : p.charId) >> 16;
    if (section >= model_.sections.size() || model_.sections[section].width <= 0) return false;
    uint32_t pos = object ? objectPos_ : model_.sections[section].firstChar + (p.charId & 0xFFFF);
    return source_.charBox(pos, &box) == ENGINE_OK;
  }

  // Whether the box of the character or object at `p` has its centre
  // inside an area redaction of its page.
  bool underArea(const ANNOPOS& p, GlyphKind kind) const {
    if (areasOnPage_.empty() || (kind != GlyphKind::Char && kind != GlyphKind::Object))
      return false;
    anno::DocumentSource::Box box;
    if (!boxAt(p, kind, box)) return false;
    uint32_t page = model_.sections[(kind == GlyphKind::Object ? p.itemId : p.charId) >> 16].page;
    if (page >= areasOnPage_.size()) return false;
    double x = (box.left + box.right) / 2, y = (box.top + box.bottom) / 2;
    for (const AreaRect& r : areasOnPage_[page])
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
  }

  // A character that starts a line on a page of known size: where it
  // stands, for a renderer that places the lines.
  void noteLineStart(const anno::DocumentSource::Box& box) {
    size_t at = model_.glyphs.size() - 1;
    if (at > 0 && model_.glyphs.unit(at - 1) != '\n' &&
        model_.glyphs.kind(at - 1) != GlyphKind::Break)
      return;
    model_.lineStarts.push_back({at, static_cast<float>(box.left), static_cast<float>(box.top),
                                 static_cast<float>(box.bottom - box.top)});
  }

  // Characters `n` characters from charId `c` on are not redacted; the
  // document position is the section's (the id's high half) first
  // character plus the low half.
  void clear(uint32_t c, size_t n) {
    auto& ranges = model_.clearChars;
    while (n > 0) {
      const uint32_t section = c >> 16, low = c & 0xFFFF;
      const uint32_t piece = static_cast<uint32_t>(std::min<size_t>(n, 0x10000 - low));
      if (section < model_.sections.size()) {
        const uint32_t at = model_.sections[section].firstChar + low;
        if (!ranges.empty() && ranges.back().second == at)
          ranges.back().second += piece;
        else
          ranges.emplace_back(at, at + piece);
      }
      c += piece;
      n -= piece;
    }
  }

  // The walk's ranges in document order, overlapping and touching ones
  // joined.
  void mergeClearChars() {
    auto& ranges = model_.clearChars;
    std::sort(ranges.begin(), ranges.end());
    size_t kept = 0;
    for (const auto& r : ranges) {
      if (kept > 0 && r.first <= ranges[kept - 1].second)
        ranges[kept - 1].second = std::max(ranges[kept - 1].second, r.second);
      else
        ranges[kept++] = r;
    }
    ranges.resize(kept);
  }

  // Where the visited marks of an item's characters start, kUnseen before
  // the walk reaches it; null for an item no section holds.
  uint32_t* charsOf(uint32_t itemId) {
    uint32_t section = itemId >> 16, index = itemId & 0xFFFF;
    if (section >= charsAt_.size() || index >= charsAt_[section].size()) return nullptr;
    return &charsAt_[section][index];
  }

  bool loadItem(uint32_t id) {
    if (id == itemId_) return true;
    if (source_.getItem(id, &item_) != 0) return false;
    uint32_t kind = 0;
    if (item_.hidden && source_.hiddenKind(id, &kind) != 0) return false;
    // A kind without a name is hidden all the same.
    hiddenKind_ = static_cast<uint8_t>(
        source_.hiddenKindName(kind, 1) != nullptr ? kind : ENGINE_HIDDEN_TEXT);
    itemId_ = id;
    return true;
  }

  const AnnoInfo& info(int slot) {
    auto known = slots_.find(slot);
    if (known != slots_.end()) return model_.highlights[known->second].second;
    AnnoInfo a;
    ANNOGETRECORD out{};
    if (ANGetAnno(doc_, static_cast<uint32_t>(slot), &out) == 2) {
      a.type = out.type;
      a.annoId = out.anno.list.annoId;
      if (out.type == ANTYPE_HILITE) {
        a.anchorId = out.anno.list.data.hilite.anchorId;
        a.redaction = (out.anno.list.data.hilite.display & ANDISPLAY_REDACTION) != 0;
        a.label = utf8(ANTextChars(out.anno.list.data.hilite.label));
      }
    }
    readSideTables(doc_, a);
    slots_.emplace(slot, model_.highlights.size());
    model_.highlights.emplace_back(slot, std::move(a));
    return model_.highlights.back().second;
  }

  // The text a redacted stretch covered, in each form a reader may know it
  // by, and the same for the part of it each redaction covers: the output
  // never shows any of them.
  void closeRedaction() {
    if (lead_) stretch_.pop_back();  // a shown character, not the stretch's
    lead_ = false;
    if (stretch_.empty()) return;
    addForms(0, stretch_.size());
    const ANNOPOS first = stretch_.front().pos, last = stretch_.back().pos;
    auto byPos = [](const StretchUnit& u, const ANNOPOS& p) { return ANCompPos(&u.pos, &p) < 0; };
    std::vector<std::pair<size_t, size_t>> parts;
    auto after = std::upper_bound(
        redactions_.begin(), redactions_.end(), last,
        [](const ANNOPOS& pos, const auto& r) { return ANCompPos(&pos, &r.first) < 0; });
    // Back from the last redaction that starts in the stretch, while the
    // furthest end so far still reaches into it.
    for (size_t i = static_cast<size_t>(after - redactions_.begin());
         i-- > 0 && ANCompPos(&redactions_[i].second, &first) > 0;) {
      if (ANCompPos(&redactionEnds_[i], &first) <= 0) continue;
      size_t from = static_cast<size_t>(
          std::lower_bound(stretch_.begin(), stretch_.end(), redactions_[i].first, byPos) -
          stretch_.begin());
      size_t to = static_cast<size_t>(
          std::lower_bound(stretch_.begin(), stretch_.end(), redactionEnds_[i], byPos) -
          stretch_.begin());
      if (from < to && to - from < stretch_.size()) parts.emplace_back(from, to);
    }
    std::sort(parts.begin(), parts.end());
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
    for (const auto& [from, to] : parts) addForms(from, to);
    stretch_.clear();
  }

  // Units [from, to) of the stretch: with its hidden text, as shown, and
  // the shown pieces between objects.
  void addForms(size_t from, size_t to) {
    std::vector<uint16_t> whole, shown, piece;
    bool objects = false;
    for (size_t k = from; k < to; ++k) {
      const StretchUnit& u = stretch_[k];
      if (u.how == Unit::Object) {
        model_.scrubber.add(utf8(piece.data(), piece.size()));
        piece.clear();
        objects = true;
        continue;
      }
      whole.push_back(u.unit);
      if (u.how != Unit::Shown) continue;
      shown.push_back(u.unit);
      piece.push_back(u.unit);
    }
    if (objects) model_.scrubber.add(utf8(piece.data(), piece.size()));
    model_.scrubber.add(utf8(whole.data(), whole.size()));
    if (shown.size() != whole.size()) model_.scrubber.add(utf8(shown.data(), shown.size()));
    model_.redactedStretches.push_back(utf8(shown.data(), shown.size()));
  }

  anno::DocumentSource& source_;
  uint64_t doc_;
  ExportModel& model_;
  bool showHidden_;
  Look look_;
  uint32_t itemId_ = ANPOS_NONE;
  anno::DocumentSource::Item item_{};
  uint8_t hiddenKind_ = 0;  // ENGINE_HIDDEN_* of item_ when it is hidden
  struct StretchUnit {
    uint16_t unit;
    Unit how;
    ANNOPOS pos;
  };
  std::vector<StretchUnit> stretch_;
  bool lead_ = false;  // the stretch ends in a lead surrogate outside a redaction
  struct Held {
    ANNOPOS pos;
    uint16_t unit;
    Look look;
    bool redacted;
  };
  std::optional<Held> held_;
  // Start and furthest end so far of every redaction, by start; and each
  // one's own end.
  std::vector<std::pair<ANNOPOS, ANNOPOS>> redactions_;
  std::vector<ANNOPOS> redactionEnds_;
  RedactionCursor inRedaction_;
  std::unordered_map<int, size_t> slots_;  // list slot -> index in model_.highlights
  // Per section and item, where charsSeen_ holds the item's characters.
  std::vector<std::vector<uint32_t>> charsAt_;
  bool empty_ = true;       // no section has an item
  bool placed_ = false;     // a section has a page size, so lines are placed
  std::string objectName_;  // of the object being placed
  uint32_t objectPos_ = 0;  // its document position
  // The area redactions of each page of known size, in points.
  std::vector<std::vector<AreaRect>> areasOnPage_;
  std::vector<bool> charsSeen_;  // the text characters the walk visited
  size_t charsVisited_ = 0;
};

std::string hex8(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%08X", v);
  return b;
}

}  // namespace

std::string traceLine(const ExportModel& model, const TraceStep& s) {
  const ANNOTRACK& t = s.track;
  std::string line =
      hex8(s.pos.itemId) + ":" + (s.pos.charId == ANPOS_NONE ? "-" : hex8(s.pos.charId));
  if (s.inserted) line += "+" + std::to_string(s.pos.textIndex);
  char flags[16];
  std::snprintf(flags, sizeof flags, " flags=0x%02X", s.flags);
  line += flags;
  if (s.flags & ANTRACK_HILITE) {
    if (t.hilite == ANPOS_NONE) {
      line += " hilite=end";
    } else {
      line += " hilite=" + std::to_string(t.hilite);
      if (s.redacted) line += " redaction";
      if (t.hasTextColor) line += " color=" + colorHex(t.textColor);
      if (t.hasBackColor) line += " background=" + colorHex(t.backColor);
      if (t.hasCharAttrs) {
        char a[32];
        std::snprintf(a, sizeof a, " attrs=0x%X/0x%X", t.charAttrs, t.charAttrMask);
        line += a;
      }
      if (t.hasLabel && t.label != 0)
        line +=
            " label=\"" +
            traceEscape(scrub(model, utf8(ANTextChars(reinterpret_cast<const void*>(t.label))))) +
            "\"";
      if (t.hasAuxValue) line += " aux=" + std::to_string(t.auxValue);
      if (t.hasStyleFlag10) line += " flag10";
    }
  }
  if (s.hidden != 0) line += std::string(" hidden=\"") + EngineHiddenKindName(s.hidden, 1) + "\"";
  if (s.flags & ANTRACK_SPAN) {
    char u[48];
    std::snprintf(u, sizeof u, " span=%u user=0x%llX", t.spanPending,
                  static_cast<unsigned long long>(t.userData));
    line += u;
  }
  if (s.flags & ANTRACK_POINTVALUE) line += " value=" + std::to_string(t.value);
  if (s.flags & ANTRACK_POINTVALUE2) line += " value2=" + std::to_string(t.value);
  if (s.flags & ANTRACK_POINTSPAN) line += " pointspan=" + std::to_string(t.pointSpanPending);
  if (s.flags & ANTRACK_INSERTTEXT) line += " inserttext";
  if (s.flags & (ANTRACK_SPAN | ANTRACK_HILITE | ANTRACK_POINTVALUE | ANTRACK_POINTVALUE2 |
                 ANTRACK_INSERTTEXT)) {
    char id[24];
    std::snprintf(id, sizeof id, " id=0x%X", t.annoId);
    line += id;
  }
  if (s.inserted) {
    if (s.insertResult == 5) {
      if (s.redacted) {
        line += " insert=\"\xE2\x96\x88\"";
      } else if (s.insertChar >= 0xD800 && s.insertChar < 0xE000) {
        char u[24];
        std::snprintf(u, sizeof u, " insert=U+%04X", s.insertChar);
        line += u;
      } else {
        std::string ch;
        nuk::UTF8Encoder::appendCodePoint(&ch, s.insertChar);
        line += " insert=\"" + traceEscape(ch) + "\"";
      }
    } else if (s.insertResult == 6) {
      line += " mark";
    } else {
      line += " insert-error=" + std::to_string(s.insertResult);
    }
  }
  return line;
}

namespace {

int sinkThunk(const AnExportStep* step, void* context) {
  return static_cast<Collector*>(context)->onStep(*step);
}

// Also counts in `glyphs` the characters and items of the sections: the
// glyphs of the document before any inserted text, at most.
uint32_t collectSections(anno::DocumentSource& source, ExportModel& model, size_t& glyphs) {
  uint32_t count = 0, next = 0;
  if (uint32_t rc = source.sectionCount(&count)) return rc;
  for (uint32_t i = 0; i < count; ++i) {
    Section s;
    s.number = i;
    uint32_t chars = 0;
    if (uint32_t rc = source.sectionInfo(i, &s.type, &s.items, &chars)) return rc;
    s.firstChar = next;
    next += chars;
    glyphs += size_t{chars} + s.items;
    uint32_t flags = 0;
    if (uint32_t rc = source.sectionFlags(i, &flags)) return rc;
    // Only paged formats have a size: ENGINE_ENOTFOUND leaves it 0.
    if (source.sectionSize(i, &s.width, &s.height) != ENGINE_OK) s.width = s.height = 0;
    if (i > 0)
      s.page = model.sections.back().page + ((flags & ENGINE_SECTION_CONTINUATION) ? 0 : 1);
    model.sections.push_back(s);
  }
  if (model.sections.empty()) model.sections.push_back(Section{});
  return 0;
}

// Each area on the section where its page starts (pages as the reader
// counts them, continuations not counted); an area on a page the document
// lacks on its last section.
uint32_t collectAreas(anno::DocumentSource& source, ExportModel& model) {
  const uint64_t doc = source.handle();
  ANNOAREAQUERY query{};
  AreaAnnoTracker* tracker = ANStartAreaAnnoTrack(doc, &query, 0);
  if (tracker == nullptr) return 0;
  uint32_t rc = 0;
  while (const VTRANNOTYPES* rec = ANNextAreaAnno(doc, tracker)) {
    uint32_t section = 0;
    rc = ANGetAreaSection(doc, rec->area.page, &section);
    if (rc == ANERR_NOTFOUND || section >= model.sections.size()) {
      rc = 0;
      section = static_cast<uint32_t>(model.sections.size() - 1);
    }
    if (rc != 0) break;
    AnnoInfo a;
    a.record = std::make_shared<const VTRANNOTYPES>(*rec);
    a.type = static_cast<uint16_t>(rec->area.areaType);
    a.annoId = rec->area.annoId;
    a.anchorId = rec->area.anchorId;
    if (a.type == ANTYPE_AREAHILITE) {
      a.redaction = (rec->area.flags & 0x80000000u) != 0;
      a.label = utf8(ANTextChars(rec->area.label));
    } else {
      a.stampSource = stampSource(source, rec->area.ext.stampName);
    }
    readSideTables(doc, a);
    model.sections[section].areas.push_back(std::move(a));
  }
  ANEndAreaAnnoTrack(doc, tracker);
  return rc;
}

}  // namespace

uint32_t collectExport(anno::DocumentSource& source, ExportModel& model, bool showHidden) {
  size_t glyphs = 0;
  if (uint32_t rc = collectSections(source, model, glyphs)) return rc;
  model.glyphs.reserve(glyphs);
  // The areas first: a character under an area redaction is redacted.
  if (uint32_t rc = collectAreas(source, model)) return rc;
  Collector collector(source, model, showHidden);
  collector.loadRedactions();
  uint32_t rc = anExportWalk(source.handle(), sinkThunk, &collector);
  if (rc != 0) return rc;
  if (!collector.complete()) return ANERR_FAILED;
  collector.finish();
  return 0;
}

uint32_t collectExport(uint64_t doc, ExportModel& model, bool showHidden) {
  anno::EngineDocumentSource source(doc);
  return collectExport(source, model, showHidden);
}

int64_t firstClearChar(const ExportModel& model, int64_t from, int64_t to) {
  auto range = std::upper_bound(model.clearChars.begin(), model.clearChars.end(), from,
                                [](int64_t v, const auto& r) { return v < r.second; });
  if (range == model.clearChars.end()) return -1;
  int64_t at = std::max<int64_t>(from, range->first);
  return at < to ? at : -1;
}

std::string scrub(const ExportModel& model, const std::string& text) {
  return model.scrubber.scrub(text);
}

}  // namespace annoexport
