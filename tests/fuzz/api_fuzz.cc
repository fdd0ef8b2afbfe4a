// A byte stream read as a sequence of API calls on one document: adds of
// every type at any position (the document's, ones inside or past the text
// inserted there, and ones it does not have, which must be refused), with
// host blocks as user data, clears of annotations and of user data, copies
// to and from a second document, finds, events, position mappings,
// inserted-text queries and walks. The list check runs after every call
// and every walk is bounded.
#include <set>
#include <utility>

#include "fuzz_support.h"
#include "store/user_data.h"

using anno::ANNOLISTENTRY;
using anno::BlockLock;
using anno::DocRecord;
using anno::hasUserDataBlock;
using anno::kNone;
using anno::listEntry;

namespace {

// Two sections of text with an object, a break, a tag, hidden text and
// items with a second numbering.
const char kFixture[] = R"({"sections":[
  {"type":0,"items":["Hello ",{"object":"logo"},{"text":"world\n","second":"0x40"},
    {"tag":"0x8003000C"},"tagged",{"endtag":"0x8003000C"},{"text":"hidden","hidden":true},"end"]},
  {"type":0,"items":[{"break":0},"Two\n",{"object":1},{"text":"xy","second":"0x100"}]}
]})";

int callback(uint32_t message, uint32_t, void*, uint64_t) { return message == 3 ? 1 : 0; }

uint64_t open() {
  uint64_t doc = 0;
  if (EngineOpenFixture(kFixture, sizeof kFixture - 1, &doc) != 0)
    fuzz::finding(std::string("fixture refused: ") + EngineLastError());
  if (ANInit(doc, nullptr, callback, 7) != ANERR_OK) fuzz::finding("ANInit failed");
  return doc;
}

// The positions of the plain walk of the document without annotations,
// then what ANMapPosition makes of every character position (inside a
// renumbered item an id of the main numbering, which the walk does not
// visit).
const std::vector<ANNOPOS>& places() {
  static const std::vector<ANNOPOS> list = [] {
    const uint64_t doc = open();
    std::vector<ANNOPOS> out = fuzz::boundedWalk(doc, false);
    const uint64_t chars = fuzz::documentPositions(doc);
    for (uint32_t c = 0; c < chars; ++c) {
      ANNOMAPPOS m = {sizeof m, 0x1, {0, 0, 0, 0}, c, 0};
      if (ANMapPosition(doc, &m) == ANERR_OK) out.push_back(m.pos);
    }
    ANDeInit(doc);
    EngineCloseDocument(doc);
    return out;
  }();
  return list;
}

// With ANNO_FUZZ_TRACE set, the calls that change the list and the finds
// are written to standard error: what a regression test needs to repeat
// a finding.
void trace(const std::string& call, uint32_t rc) {
  static const bool on = std::getenv("ANNO_FUZZ_TRACE") != nullptr;
  if (on) std::fprintf(stderr, "%s -> %u\n", call.c_str(), rc);
}

// Entries in the list of `doc`.
uint32_t entries(uint64_t doc) {
  DocRecord rec(doc);
  if (!rec.ok() || rec->hList == 0) return 0;
  BlockLock<ANNOLIST> list(rec->hList);
  return list ? list->count : 0;
}

class Session {
 public:
  explicit Session(fuzz::Bytes& in) : in_(in), doc_(open()), other_(open()) {}
  // The end of both documents as the README has it (ANClearUserData, then
  // ANDeInit); then the host frees the blocks it gave that the list of
  // doc_ no longer held (cleared, merged away or refused).
  ~Session() {
    for (uint64_t d : {doc_, other_}) {
      clearUserData(d);
      if (ANDeInit(d) != ANERR_OK) fuzz::finding("ANDeInit failed");
      EngineCloseDocument(d);
    }
    for (uint64_t block : given_) SYSNativeFree(block);
    if (EngineMisuseCount() != 0)
      fuzz::finding(std::string("a host block the module should have kept was freed: ") +
                    EngineLastMisuse());
  }

  void run() {
    for (int calls = 0; !in_.empty() && calls < 200; ++calls) step();
    fuzz::boundedWalk(doc_);
    fuzz::checkDoc(doc_, "the last walk");
    fuzz::checkRunWalk(doc_);
    fuzz::checkDoc(doc_, "the walks by runs");
  }

 private:
  // Mostly a position of the document, now and then one it does not have
  // (an item or character id out of reach, another kind); a third of them
  // inside the text inserted at the place, up to a few characters past its
  // end.
  ANNOPOS position() {
    ANNOPOS p = places()[in_.below(static_cast<uint32_t>(places().size()))];
    const uint8_t how = in_.u8();
    if (how % 16 == 0) {
      p.itemId = (in_.below(3) << 16) | in_.below(16);
      p.charId = in_.u8() % 4 == 0 ? ANPOS_NONE : in_.below(0x140);
    } else if (how % 16 == 1) {
      p.kind = in_.below(8);
      p.textIndex = in_.u8();
      return p;
    }
    if (in_.u8() % 3 == 0) {
      p.kind = ANPOS_INSERTED;
      p.textIndex = in_.below(fuzz::placeChars(doc_, p.itemId, p.charId) + 4);
    }
    return p;
  }

  // A range: two positions, mostly in order.
  void range(ANNOPOS* start, ANNOPOS* end) {
    *start = position();
    *end = position();
    if (in_.u8() % 8 != 0 && ANCompPos(end, start) < 0) std::swap(*start, *end);
  }

  // User data of types 1, 3 and 5: mostly a host block that the document
  // is to free on ANClearUserData, at times none.
  uint64_t hostBlock() {
    if (in_.u8() % 4 == 0) return 0;
    const uint64_t block = SYSNativeAlloc(4 + in_.below(28));
    if (block != 0) given_.insert(block);
    return block;
  }

  // ANClearUserData on `d`. The blocks the host gave that the list of
  // `doc_` holds as its own are freed by it (the copies in `other_`, and
  // copies back into `doc_` of blocks it had let go of, are borrowed); the
  // rest stay the host's.
  void clearUserData(uint64_t d) {
    std::set<uint64_t> held;
    if (d == doc_) {
      DocRecord rec(d);
      if (rec.ok() && rec->hList != 0) {
        BlockLock<ANNOLIST> list(rec->hList);
        for (uint32_t s = list ? list->head : kNone; s != kNone;
             s = listEntry(list.get(), s).next) {
          const ANNOLISTENTRY& e = listEntry(list.get(), s);
          const uint64_t data = e.anno.list.userData;
          // A block doc_ borrowed (it came back by a copy after doc_ let go
          // of it) stays the host's.
          const bool borrowed = rec->userData != nullptr && rec->userData->isBorrowed(data);
          if (hasUserDataBlock(e.type) && ownsUserDataBlock(e) && given_.count(data) && !borrowed)
            held.insert(data);
        }
      }
    }
    trace(std::string("ANClearUserData(") + (d == doc_ ? "doc" : "other") + ")",
          ANClearUserData(d));
    fuzz::checkDoc(d, "ANClearUserData");
    for (uint64_t block : held) given_.erase(block);
  }

  // 1 to 6 UTF-16 units: letters, other BMP characters and whole
  // surrogate pairs.
  std::u16string text() {
    std::u16string t;
    const uint32_t n = 1 + in_.below(6);
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t k = in_.u8();
      if (k < 160) {
        t.push_back(static_cast<char16_t>('a' + k % 26));
      } else if (k < 230) {
        uint16_t c = static_cast<uint16_t>(in_.u16() | 1);
        if (c >= 0xD800 && c < 0xE000) c = 0x2588;
        t.push_back(static_cast<char16_t>(c));
      } else {
        t.push_back(static_cast<char16_t>(0xD800 + in_.below(0x400)));
        t.push_back(static_cast<char16_t>(0xDC00 + in_.below(0x400)));
      }
    }
    return t;
  }

  void addList(uint16_t type) {
    const uint8_t idKind = in_.u8();
    const uint32_t annoId = idKind % 4 == 0   ? 0x80000000u | in_.u8()
                            : idKind % 8 == 1 ? 0x84000000u | in_.u8()
                                              : in_.u8();
    VTRANNOTYPES r{};
    std::u16string label;
    switch (type) {
      case ANTYPE_HILITE: {
        r.list.size = 80;
        range(&r.list.start, &r.list.end);
        r.list.data.hilite.display = in_.u32() & 0xF000FFFFu;
        r.list.data.hilite.anchorId = in_.u8();
        // Highlights built from tags carry an item id, not a block.
        r.list.userData = annoId >> 24 == 0x84 ? in_.u32() : hostBlock();
        if (in_.u8() % 2 == 0) {
          label = text();
          r.list.data.hilite.label = label.c_str();
        }
        break;
      }
      case ANTYPE_POINTVALUE:
      case ANTYPE_POINTVALUE2:
        r.list.size = 72;
        r.list.start = r.list.end = position();
        r.list.userData = in_.u64();
        r.list.data.value = in_.u64();
        break;
      case ANTYPE_SPAN: {
        ANNOSPAN48* s = reinterpret_cast<ANNOSPAN48*>(&r);
        s->size = sizeof *s;
        range(&s->start, &s->end);
        s->userData = hostBlock();
        break;
      }
      case ANTYPE_INSERTTEXT: {
        ANNOINSERTTEXT48* s = reinterpret_cast<ANNOINSERTTEXT48*>(&r);
        s->size = sizeof *s;
        s->start = position();
        s->userData = hostBlock();
        label = text();
        s->text = reinterpret_cast<const uint16_t*>(label.c_str());
        break;
      }
      default: {
        ANNOPOSITION32* s = reinterpret_cast<ANNOPOSITION32*>(&r);
        s->size = sizeof *s;
        s->start = position();
        s->userData = in_.u64();
        break;
      }
    }
    r.head.annoId = annoId;
    if (type == ANTYPE_HILITE || type == ANTYPE_POINTVALUE || type == ANTYPE_POINTVALUE2)
      r.list.eventMask = in_.u8();
    trace("ANAddAnno type " + std::to_string(type) + " id " + std::to_string(annoId) + " " +
              fuzz::posText(r.list.start) +
              (type == ANTYPE_HILITE || type == ANTYPE_SPAN ? " - " + fuzz::posText(r.list.end)
                                                            : "") +
              (type == ANTYPE_INSERTTEXT ? " text of " + std::to_string(label.size()) : ""),
          ANAddAnno(doc_, type, &r));
    fuzz::checkDoc(doc_, "ANAddAnno");
  }

  void addArea() {
    ANNOAREARECORD a{};
    const bool stamp = in_.u8() % 2 == 0;
    a.size = stamp ? 112 : 152;
    a.annoId = in_.u8();
    a.page = in_.below(3);
    a.left = in_.u16();
    a.top = in_.u16();
    a.width = in_.u16();
    a.height = in_.u16();
    a.units = 1 + in_.below(4);
    a.areaType = stamp ? ANTYPE_STAMP : ANTYPE_AREAHILITE;
    a.flags = in_.u8() % 2 == 0 ? 0x80000000u : 0;
    std::u16string label = text();
    if (stamp) {
      a.fill.opacity = 0.5f;
      a.look.sizing = 1 + in_.below(3);
      a.ext.stampName = in_.u8() % 2 == 0 ? "approved" : nullptr;
    } else {
      a.look.opacity = 1.0;
      a.label = label.c_str();
    }
    ANAddAnno(doc_, a.areaType, &a);
    fuzz::checkDoc(doc_, "ANAddAnno (area)");
  }

  void find() {
    ANNOFIND f{};
    f.size = sizeof f;
    f.mode =
        (1 + in_.below(6)) | (in_.u8() % 3 == 1 ? 0x1000u : 0) | (in_.u8() % 3 == 2 ? 0x2000u : 0);
    f.key = static_cast<int32_t>(in_.u8());
    f.pos = position();
    f.end = position();
    for (int i = 0; i < 64; ++i) {
      const uint32_t flags = in_.u8() & 0x3;
      const std::string call = "ANFindAnno flags " + std::to_string(flags) + " mode " +
                               std::to_string(f.mode) + " key " + std::to_string(f.key) + " pos " +
                               fuzz::posText(f.pos) + " end " + fuzz::posText(f.end);
      trace(call + " (calling)", 0);
      const uint32_t rc = ANFindAnno(doc_, flags, &f);
      trace(call, rc);
      if (rc != ANERR_OK || fuzz::samePos(f.pos, f.start)) break;
      f.pos = f.start;
    }
    fuzz::checkDoc(doc_, "ANFindAnno");
  }

  void map() {
    ANNOMAPPOS m{};
    m.size = sizeof m;
    if (in_.u8() % 2 == 0) {
      m.direction = 0x1;
      m.charPos = in_.below(64);
    } else {
      m.direction = 0x2;
      m.pos = position();
    }
    ANMapPosition(doc_, &m);
    fuzz::checkDoc(doc_, "ANMapPosition");
  }

  void insertedText() {
    ANNOTEXTTRACK tt;
    if (ANStartAnnoTextTrack(doc_, &tt) != ANERR_OK) return;
    ANNOPOS p = position();
    for (int i = 0; i < 32; ++i) {
      uint16_t ch = 0;
      ANGetAnnoText(doc_, &tt, &p, &ch);
      ANNOPOS next;
      if (ANNextAnnoTextPos(doc_, &p, &next) != ANERR_OK) break;
      p = next;
    }
    ANEndAnnoTextTrack(doc_, &tt);
    fuzz::checkDoc(doc_, "ANGetAnnoText");
  }

  void step() {
    const uint8_t op = in_.u8();
    switch (op % 16) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
      case 5:
      case 6:
        addList(static_cast<uint16_t>(1 + op % 16));
        break;
      case 7:
        addArea();
        break;
      case 8: {
        static const uint16_t modes[] = {0, 0x2000, 0x1000};
        const uint32_t which = in_.below(5);
        if (which >= 3) {
          clearUserData(which == 3 ? doc_ : other_);
          break;
        }
        const uint16_t mode = modes[which];
        const uint32_t key = in_.u8() % 4 == 0 ? 0x80000000u : in_.u8();
        trace("ANClearAnnos mode " + std::to_string(mode) + " key " + std::to_string(key),
              ANClearAnnos(doc_, mode, key));
        fuzz::checkDoc(doc_, "ANClearAnnos");
        break;
      }
      case 9: {
        // Into the second document, back from it, or into itself. Copies
        // add to what is there, so copies back and forth double the lists
        // and the texts inserted at a place: past a few hundred entries or
        // a few thousand characters they only make the run slow.
        const uint32_t way = in_.below(3);
        if (entries(doc_) + entries(other_) > 512 ||
            fuzz::insertedChars(doc_) + fuzz::insertedChars(other_) > 4096)
          break;
        if (way == 0) {
          trace("ANCopyAnnos(other, doc)", ANCopyAnnos(other_, doc_));
          fuzz::checkDoc(other_, "ANCopyAnnos");
          fuzz::boundedWalk(other_);
        } else if (way == 1) {
          trace("ANCopyAnnos(doc, other)", ANCopyAnnos(doc_, other_));
        } else {
          trace("ANCopyAnnos(doc, doc)", ANCopyAnnos(doc_, doc_));
        }
        fuzz::checkDoc(doc_, "ANCopyAnnos");
        break;
      }
      case 10:
        find();
        break;
      case 11: {
        const ANNOPOS p = position();
        const uint32_t slot = in_.u8() % 2 == 0 ? 0xFFFFFFFEu : in_.below(16);
        ANAnnoEvent(doc_, in_.below(8), slot, &p);
        fuzz::checkDoc(doc_, "ANAnnoEvent");
        break;
      }
      case 12:
        map();
        break;
      case 13: {
        ANNOGETRECORD out;
        ANGetAnno(doc_, in_.below(32), &out);
        fuzz::checkDoc(doc_, "ANGetAnno");
        break;
      }
      case 14:
        insertedText();
        break;
      default:
        fuzz::boundedWalk(doc_);
        fuzz::checkDoc(doc_, "the walk");
        fuzz::checkRunWalk(doc_);
        break;
    }
  }

  fuzz::Bytes& in_;
  uint64_t doc_;
  uint64_t other_;
  std::set<uint64_t> given_;  // host blocks given to doc_ and not freed by it yet
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  places();
  const uint64_t blocks = EngineLiveBlocks();
  fuzz::Bytes in(data, size);
  {
    Session session(in);
    session.run();
  }
  if (EngineLiveBlocks() != blocks)
    fuzz::finding("host blocks leaked: " + std::to_string(EngineLiveBlocks() - blocks));
  if (EngineHeldLocks() != 0 || EngineMisuseCount() != 0)
    fuzz::finding(std::string("engine misuse: ") + EngineLastMisuse());
  return 0;
}
