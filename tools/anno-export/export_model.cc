// Collects one walk of a document into the export model: glyphs with their
// look, the trace, the annotations with their comments and properties, the
// area annotations of each section, and the redacted words.
#include "export_model.h"

#include <cstdio>
#include <map>

#include "anno/engine.h"
#include "export_loop.h"
#include "scrub.h"
#include "utf.h"

namespace annoexport {

// Walks a loaded document once and turns the walk into the model the renderers read. collectExport
// lists the sections, has a Collector gather the redacted ranges, then feeds it the export loop's
// steps through sinkThunk; each step updates the current Look, may add a glyph and may be kept for
// the trace. Text under a redaction is gathered into redactedWords on the way, so trace lines are
// formatted only after the walk, when scrub knows every word. Area annotations come last, because
// they are filed into sections that must exist by then.
bool Look::operator==(const Look& o) const {
  return hilite == o.hilite && redacted == o.redacted &&
         hasTextColor == o.hasTextColor && hasBackColor == o.hasBackColor &&
         hasAttrs == o.hasAttrs && textColor == o.textColor &&
         backColor == o.backColor && attrs == o.attrs &&
         attrMask == o.attrMask && inSpan == o.inSpan;
}

// Linear search by list slot; null means the walk has not met that slot. The pointer goes into the
// highlights vector, so it holds only until another entry is added.
const AnnoInfo* ExportModel::highlight(int slot) const {
  for (const auto& h : highlights)
    if (h.first == slot) return &h.second;
  return nullptr;
}

namespace {

constexpr uint32_t kOptStampFiles = 286155u;
constexpr uint32_t kOptStampUrls = 286156u;

// Comment and properties stored under an anchor id.
void readSideTables(uint64_t doc, AnnoInfo& info) {
  // Anchor id 0 means there is nothing to look up: comment and properties stay empty.
  if (info.anchorId == 0) return;
  info.comment = utf8(ANGetComment(doc, info.anchorId));
  const ANPROPERTYKEY** keys = ANGetAnnoPropertyKeys(doc, info.anchorId);
  if (keys == nullptr) return;
  uint32_t n = ANGetAnnoPropertyCount(doc, info.anchorId);
  for (uint32_t i = 0; i < n; ++i) {
    const uint16_t* key = ANTextChars(keys[i]);
    info.properties.emplace_back(
        utf8(key), utf8(ANGetAnnoProperty(doc, info.anchorId, key)));
  }
  // The key array is released only after the loop, since each property is looked up with a key
  // from it.
  ANFreeAnnoPropertyKeys(keys);
}

// Finds the file or URL behind a stamp name. File definitions are searched before URL ones, so a
// name defined in both yields the file; no match, or a definition without a source, yields an
// empty string.
std::string stampSource(uint64_t doc, const char* name) {
  if (name == nullptr) return "";
  for (uint32_t option : {kOptStampFiles, kOptStampUrls}) {
    uint32_t n = EngineOptionItemCount(doc, option);
    for (uint32_t i = 0; i < n; ++i) {
      const char *defName = nullptr, *source = nullptr;
      uint32_t kind = 0;
      if (EngineGetStampDef(doc, option, i, &defName, &source, &kind) == 0 &&
          defName != nullptr && std::string(defName) == name)
        return source != nullptr ? source : "";
    }
  }
  return "";
}

// One reporting position, kept raw until the redacted words are known.
struct TraceEntry {
  // Holds a pointer to the tracking state, which is why the state itself is copied into the next
  // member.
  AnExportStep step;
  ANNOTRACK track;
  bool redacted;
};

class Collector {
 public:
  Collector(uint64_t doc, ExportModel& model) : doc_(doc), model_(model) {}

  // Every redaction of the list, whichever highlight tracking reports on
  // top of it: a redacted position stays redacted.
  void loadRedactions() {
    ANNOGETRECORD out{};
    // Goes through list slots from 0 and stops at the first one that gives no record or a type
    // above 7. It has to run before the walk, as onStep and push test positions against these
    // ranges.
    for (uint32_t i = 0; ANGetAnno(doc_, i, &out) == 2 && out.type <= 7; ++i)
      if (out.type == ANTYPE_HILITE &&
          (out.anno.list.data.hilite.display & ANDISPLAY_REDACTION))
        redactions_.emplace_back(out.anno.list.start, out.anno.list.end);
  }

  int onStep(const AnExportStep& s) {
    // The look changes before the glyph is emitted, so a highlight starting here already covers
    // this character. Only steps that report a flag or an insertion reach the trace; plain
    // characters do not.
    update(s);
    if (s.flags != 0 || s.inserted)
      trace_.push_back({s, *s.track, look_.redacted || inRedaction(s.pos)});
    emit(s);
    return 0;
  }

  void finish() {
    // A redaction running to the end of the document is still open here. Closing it adds its last
    // words before any label is scrubbed by format.
    closeRedaction();
    for (const TraceEntry& e : trace_) model_.trace.push_back(format(e));
  }

 private:
  void update(const AnExportStep& s) {
    const ANNOTRACK& t = *s.track;
    if (s.flags & ANTRACK_HILITE) {
      // Starts from a blank look, so colours and attributes of the previous highlight cannot leak
      // into the next. Only inSpan is carried over, because spans are reported by their own flag.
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
      // A new slot ends the word run, so two redactions that touch are stored as separate texts.
      // The same slot reported again leaves the run open.
      if (next.hilite != look_.hilite) closeRedaction();
      look_ = next;
    }
    if (s.flags & ANTRACK_SPAN) look_.inSpan = t.spanPending != 0;
  }

  void emit(const AnExportStep& s) {
    // An inserted step stands for generated text, not a document character: result 5 gives a
    // character, 6 a mark, and other results give no glyph, only a trace line.
    if (s.inserted) {
      if (s.insertResult == 5)
        push(GlyphKind::Inserted, s.pos, s.insertChar);
      else if (s.insertResult == 6)
        push(GlyphKind::InsertMark, s.pos, 0);
      return;
    }
    if (!loadItem(s.pos.itemId)) return;
    if (item_.type == 7) {
      if (s.pos.charId == ANPOS_NONE || item_.hidden || item_.text == nullptr)
        return;
      // Unsigned arithmetic does the lower bound check: with value[0] at 100, id 98 becomes
      // 0xFFFFFFFE, which fails the test against the item's length. When value[2] is set and the
      // id falls in the range starting there, the offset counts from that base instead.
      uint32_t index = s.pos.charId - item_.value[0];
      if (item_.value[2] != ANPOS_NONE && s.pos.charId >= item_.value[2] &&
          s.pos.charId - item_.value[2] < item_.chars)
        index = s.pos.charId - item_.value[2];
      if (index < item_.chars) push(GlyphKind::Char, s.pos, item_.text[index]);
    } else if (item_.type == 0 && s.pos.charId == ANPOS_NONE) {
      push(item_.value[0] == 1 ? GlyphKind::Object : GlyphKind::Break, s.pos,
           item_.value[0] == 1 ? 0xFFFC : '\n');
    }
  }

  bool inRedaction(const ANNOPOS& p) const {
    // Ranges are half-open: the start position is covered, the end position is not.
    for (const auto& r : redactions_)
      if (ANCompPos(&r.first, &p) <= 0 && ANCompPos(&p, &r.second) < 0) return true;
    return false;
  }

  void push(GlyphKind kind, const ANNOPOS& p, uint16_t unit) {
    // The upper 16 bits of an item id are the section: 0x00020005 lies in section 2.
    Glyph g{kind, p.itemId >> 16, unit, look_};
    // A highlight on top may hide the redaction from tracking, so the position is tested against
    // the ranges as well.
    if (!g.look.redacted && inRedaction(p)) g.look.redacted = true;
    model_.glyphs.push_back(g);
    bool text = kind == GlyphKind::Char || kind == GlyphKind::Inserted;
    // Consecutive redacted text units build one run; a visible character, an object, a break or a
    // mark ends it.
    if (text && g.look.redacted)
      redactedText_.push_back(unit);
    else
      closeRedaction();
  }

  bool loadItem(uint32_t id) {
    // Keeps the last item, so the characters of one item cost a single engine call.
    if (id == itemId_) return true;
    if (EngineGetItem(doc_, id, &item_) != 0) return false;
    itemId_ = id;
    return true;
  }

  // Reads a highlight's record on first use and caches it in the model, in order of first use. The
  // reference is valid only until the next new slot is added, so callers should read what they
  // need at once. A slot without a record is cached too, with default values.
  const AnnoInfo& info(int slot) {
    if (const AnnoInfo* known = model_.highlight(slot)) return *known;
    AnnoInfo a;
    ANNOGETRECORD out{};
    if (ANGetAnno(doc_, static_cast<uint32_t>(slot), &out) == 2) {
      a.type = out.type;
      a.record = out.anno;
      a.annoId = out.anno.list.annoId;
      if (out.type == ANTYPE_HILITE) {
        a.anchorId = out.anno.list.data.hilite.anchorId;
        a.redaction = (out.anno.list.data.hilite.display & ANDISPLAY_REDACTION) != 0;
        a.label = utf8(ANTextChars(out.anno.list.data.hilite.label));
      }
    }
    readSideTables(doc_, a);
    model_.highlights.emplace_back(slot, std::move(a));
    return model_.highlights.back().second;
  }

  // Words of the text a redaction covered; the output never shows them.
  void closeRedaction() {
    if (redactedText_.empty()) return;
    // The terminating zero is needed because utf8 is handed only a pointer, not a length.
    redactedText_.push_back(0);
    addRedactedText(model_.redactedWords, utf8(redactedText_.data()));
    redactedText_.clear();
  }

  std::string format(const TraceEntry& e) const;

  uint64_t doc_;
  ExportModel& model_;
  Look look_;
  uint32_t itemId_ = ANPOS_NONE;
  ENGINEITEM item_{};
  std::vector<uint16_t> redactedText_;
  std::vector<TraceEntry> trace_;
  std::vector<std::pair<ANNOPOS, ANNOPOS>> redactions_;
};

std::string hex8(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%08X", v);
  return b;
}

std::string Collector::format(const TraceEntry& e) const {
  const AnExportStep& s = e.step;
  const ANNOTRACK& t = e.track;
  // Item 0x00010003 with character 0x2A starts the line as 00010003:0000002A; a dash replaces the
  // second part when there is no character.
  std::string line = hex8(s.pos.itemId) + ":" +
                     (s.pos.charId == ANPOS_NONE ? "-" : hex8(s.pos.charId));
  if (s.inserted) line += "+" + std::to_string(s.pos.textIndex);
  char flags[16];
  std::snprintf(flags, sizeof flags, " flags=0x%02X", s.flags);
  line += flags;
  if (s.flags & ANTRACK_HILITE) {
    if (t.hilite == ANPOS_NONE) {
      line += " hilite=end";
    } else {
      line += " hilite=" + std::to_string(t.hilite);
      // Set from the ranges too, so it can appear beside a highlight that is not itself a
      // redaction.
      if (e.redacted) line += " redaction";
      if (t.hasTextColor) line += " color=" + colorHex(t.textColor);
      if (t.hasBackColor) line += " background=" + colorHex(t.backColor);
      if (t.hasCharAttrs) {
        char a[32];
        std::snprintf(a, sizeof a, " attrs=0x%X/0x%X", t.charAttrs, t.charAttrMask);
        line += a;
      }
      // The label is scrubbed before it is escaped, so words are compared in their plain spelling.
      if (t.hasLabel && t.label != 0)
        line += " label=\"" +
                traceEscape(scrub(model_, utf8(ANTextChars(
                                          reinterpret_cast<const void*>(t.label))))) +
                "\"";
      if (t.hasAuxValue) line += " aux=" + std::to_string(t.auxValue);
      if (t.hasStyleFlag10) line += " flag10";
    }
  }
  if (s.flags & ANTRACK_SPAN) {
    char u[48];
    std::snprintf(u, sizeof u, " span=%u user=0x%llX", t.spanPending,
                  static_cast<unsigned long long>(t.userData));
    line += u;
  }
  if (s.flags & ANTRACK_POINTVALUE) line += " value=" + std::to_string(t.value);
  if (s.flags & ANTRACK_POINTVALUE2) line += " value2=" + std::to_string(t.value);
  if (s.flags & ANTRACK_POINTSPAN)
    line += " pointspan=" + std::to_string(t.pointSpanPending);
  if (s.flags & ANTRACK_INSERTTEXT) line += " inserttext";
  if (s.flags & (ANTRACK_SPAN | ANTRACK_HILITE | ANTRACK_POINTVALUE |
                 ANTRACK_POINTVALUE2 | ANTRACK_INSERTTEXT)) {
    char id[24];
    std::snprintf(id, sizeof id, " id=0x%X", t.annoId);
    line += id;
  }
  if (s.inserted) {
    if (s.insertResult == 5) {
      if (e.redacted) {
        line += " insert=\"\xE2\x96\x88\"";
      } else if (s.insertChar >= 0xD800 && s.insertChar < 0xE000) {
        // Half of a surrogate pair has no UTF-8 form of its own, so it is written as a number, for
        // example U+D83D.
        char u[24];
        std::snprintf(u, sizeof u, " insert=U+%04X", s.insertChar);
        line += u;
      } else {
        std::string ch;
        appendUtf8(ch, s.insertChar);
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

// The walk takes a plain function and a context pointer; the context is the Collector that
// collectExport passes.
int sinkThunk(const AnExportStep* step, void* context) {
  return static_cast<Collector*>(context)->onStep(*step);
}

void collectSections(uint64_t doc, ExportModel& model) {
  uint32_t count = 0;
  EngineSectionCount(doc, &count);
  for (uint32_t i = 0; i < count; ++i) {
    Section s;
    s.number = i;
    uint32_t items = 0, chars = 0;
    EngineSectionInfo(doc, i, &s.type, &items, &chars);
    uint32_t flags = 0;
    EngineSectionFlags(doc, i, &flags);
    // If only the second of three sections is a continuation, their pages are 0, 0 and 1.
    if (i > 0)
      s.page = model.sections.back().page +
               ((flags & ENGINE_SECTION_CONTINUATION) ? 0 : 1);
    model.sections.push_back(s);
  }
  // At least one section must exist, or the size minus one in collectAreas would wrap around.
  if (model.sections.empty()) model.sections.push_back(Section{});
}

void collectAreas(uint64_t doc, ExportModel& model) {
  ANNOAREAQUERY query{};
  AreaAnnoTracker* tracker = ANStartAreaAnnoTrack(doc, &query, 0);
  if (tracker == nullptr) return;
  while (const VTRANNOTYPES* rec = ANNextAreaAnno(doc, tracker)) {
    AnnoInfo a;
    a.record = *rec;
    a.type = static_cast<uint16_t>(rec->area.areaType);
    a.annoId = rec->area.annoId;
    a.anchorId = rec->area.anchorId;
    if (a.type == ANTYPE_AREAHILITE) {
      a.redaction = (rec->area.flags & 0x80000000u) != 0;
      a.label = utf8(ANTextChars(rec->area.label));
    } else {
      a.stampSource = stampSource(doc, rec->area.ext.stampName);
    }
    readSideTables(doc, a);
    uint32_t page = rec->area.page;
    // A page beyond the list goes to the last section: with three sections, page 7 is filed under
    // index 2.
    if (page >= model.sections.size())
      page = static_cast<uint32_t>(model.sections.size() - 1);
    model.sections[page].areas.push_back(std::move(a));
  }
  ANEndAreaAnnoTrack(doc, tracker);
}

}  // namespace

uint32_t collectExport(uint64_t doc, ExportModel& model) {
  collectSections(doc, model);
  Collector collector(doc, model);
  collector.loadRedactions();
  uint32_t rc = anExportWalk(doc, sinkThunk, &collector);
  // Runs even when the walk returned an error, so the model keeps what was found up to there.
  collector.finish();
  collectAreas(doc, model);
  return rc;
}

std::string scrub(const ExportModel& model, const std::string& text) {
  return scrubWords(model.redactedWords, text);
}

}  // namespace annoexport
