// The list's fast paths against plain walks of the chain. Random documents
// (text items and objects over several blocks of the block index) get
// random annotation sets of every list type in random order, with clears
// and copies between them. Along the way:
// - every place and block query of the index answers what a walk of the
//   chain answers, and a new entry of types 1, 2, 4 and 7 stands right
//   behind the entry that walking back from the tail finds (the placement
//   of old), so the chain is the one the plain walks build;
// - a full export walk reads, position by position, the same positions,
//   ANTrackAnno flags and fields and ANGetAnnoText characters as a walk
//   made of the plain steps: the cursor without block index, the inserted
//   text of a place read off the chain, the next inserted-text position
//   found from the head;
// - ANNextAnnoTextPos asked at positions in random order answers as the
//   walk from the head does, ANFindAnno's searches from a position as
//   they do without block index, and ANGetAnno tells the free slots as
//   the free chain does.
// A few fixed seeds run by default; ANNO_RANDOM_SEEDS and ANNO_RANDOM_STEPS
// (see store/store_list_support.h) run others.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "edit/clear_support.h"
#include "store/list_index.h"
#include "util/param_names.h"

using anno::ANNOLISTENTRY;
using anno::BlockLock;
using anno::checkDocList;
using anno::comparePlaces;
using anno::DocRecord;
using anno::indexBlockOf;
using anno::insertedTextOf;
using anno::insertionSize;
using anno::isInsertionType;
using anno::kNone;
using anno::listEntry;
using anno::samePlace;
using anno::StoredListRecord;

namespace {

using anno_test::pos;
using clear_test::kIns;
using store_test::posText;

// ---- The plain walks --------------------------------------------------

// Walking back from the tail, the first entry whose start is not after
// `start`: the place a new entry goes behind.
uint32_t plainFindPlace(ANNOLIST* list, const ANNOPOS& start) {
  uint32_t p = list->tail;
  while (p != kNone && ANCompPos(&start, &listEntry(list, p).anno.list.start) < 0)
    p = listEntry(list, p).prev;
  return p;
}

uint32_t plainLastAtOrBefore(ANNOLIST* list, const ANNOPOS& p) {
  uint32_t found = kNone;
  for (uint32_t s = list->head; s != kNone; s = listEntry(list, s).next)
    if (comparePlaces(listEntry(list, s).anno.list.start, p) <= 0) found = s;
  return found;
}

uint32_t plainFirstAt(ANNOLIST* list, const ANNOPOS& p) {
  for (uint32_t s = list->head; s != kNone; s = listEntry(list, s).next)
    if (samePlace(listEntry(list, s).anno.list.start, p)) return s;
  return kNone;
}

uint32_t plainFirstAtInsertionPlaceAfter(ANNOLIST* list, const ANNOPOS& p) {
  for (uint32_t s = list->head; s != kNone; s = listEntry(list, s).next) {
    const ANNOLISTENTRY& e = listEntry(list, s);
    if (isInsertionType(e.type) && comparePlaces(e.anno.list.start, p) > 0)
      return plainFirstAt(list, e.anno.list.start);
  }
  return kNone;
}

// The first entry of the chain touching the lowest block at or above
// `itemId`'s that any entry touches.
uint32_t plainFirstFromBlock(ANNOLIST* list, uint32_t itemId) {
  uint64_t best = UINT64_MAX;
  uint32_t found = kNone;
  const uint32_t block = indexBlockOf(itemId);
  for (uint32_t s = list->head; s != kNone; s = listEntry(list, s).next) {
    const StoredListRecord& r = listEntry(list, s).anno.list;
    const uint64_t first = std::max(indexBlockOf(r.start.itemId), block);
    if (first > indexBlockOf(r.end.itemId)) continue;
    if (first < best) {
      best = first;
      found = s;
    }
  }
  return found;
}

// The next inserted-text position as the module found it before it kept
// an index of places: a walk of the whole chain from its head.
uint32_t plainNextAnnoTextPos(ANNOLIST* list, const ANNOPOS& pos, ANNOPOS* next) {
  if (list->hasInserts == 0 || list->head == kNone) return ANERR_NOTFOUND;
  const bool inRun = pos.kind == ANPOS_INSERTED;
  uint64_t counter = 0;
  for (uint32_t e = list->head; e != kNone; e = listEntry(list, e).next) {
    const ANNOLISTENTRY& entry = listEntry(list, e);
    if (!isInsertionType(entry.type)) continue;
    const uint32_t size = insertionSize(entry);
    const int order = comparePlaces(entry.anno.list.start, pos);
    if (order == 0 && inRun) {
      counter += size;
      if (static_cast<uint64_t>(pos.textIndex) + 1 < counter) {
        *next = pos;
        next->textIndex += 1;
        return ANERR_OK;
      }
    } else if (order > 0 && size != 0) {
      *next =
          ANNOPOS{entry.anno.list.start.itemId, entry.anno.list.start.charId, ANPOS_INSERTED, 0};
      return ANERR_OK;
    }
  }
  return ANERR_NOTFOUND;
}

// The inserted character at `pos`, read off the insertions of its place in
// chain order: 5 with the unit, 6 at a single position, 25 without one.
uint32_t plainAnnoText(ANNOLIST* list, const ANNOPOS& pos, uint16_t* ch) {
  uint64_t before = 0;
  for (uint32_t e = list->head; e != kNone; e = listEntry(list, e).next) {
    const ANNOLISTENTRY& entry = listEntry(list, e);
    if (!isInsertionType(entry.type) || !samePlace(entry.anno.list.start, pos)) continue;
    const uint32_t size = insertionSize(entry);
    if (pos.textIndex >= before && pos.textIndex < before + size) {
      if (entry.type == ANTYPE_INSERTMARK) {
        *ch = 0;
        return ANTYPE_INSERTMARK;
      }
      *ch = insertedTextOf(entry.anno)->chars()[pos.textIndex - before];
      return ANTYPE_INSERTTEXT;
    }
    before += size;
  }
  return ANERR_NOTFOUND;
}

// ---- Access to the document's list ------------------------------------

// Runs `f(list)` on the document's pinned list block (not at all without
// one).
template <class F>
void withList(uint64_t doc, F&& f) {
  DocRecord rec(doc);
  if (!rec.ok() || rec->hList == 0) return;
  BlockLock<ANNOLIST> list(rec->hList);
  if (list) f(list.get());
}

// ANTrackAnno with the block index out of the list's header, so that the
// cursor's scans start at the head.
uint32_t plainTrackAnno(uint64_t doc, const ANNOPOS& p, ANNOTRACK* t, bool start) {
  AnnoListIndex* index = nullptr;
  withList(doc, [&](ANNOLIST* list) {
    index = list->index;
    list->index = nullptr;
  });
  const uint32_t flags = start ? ANStartAnnoTrack(doc, &p, t) : ANTrackAnno(doc, &p, t);
  withList(doc, [&](ANNOLIST* list) { list->index = index; });
  return flags;
}

// The next position from the plain steps: the chunker's (asked with the
// annotations suppressed) and the plain next inserted-text position,
// combined as ANNextPos combines them.
uint32_t plainNextPos(uint64_t doc, const ANNOPOS& p, ANNOPOS* next) {
  ANNOPOS t{};
  bool inserted = false;
  withList(doc, [&](ANNOLIST* list) { inserted = plainNextAnnoTextPos(list, p, &t) == ANERR_OK; });
  if (inserted && p.kind == ANPOS_INSERTED && samePlace(t, p)) {
    *next = t;
    return ANERR_OK;
  }
  ANSuppressAnnos(doc, 1);
  ANNOPOS c{};
  const uint32_t rc = ANNextPos(doc, &p, &c, 0);
  ANSuppressAnnos(doc, 0);
  if (rc != ANERR_OK) return rc;
  const ANNOPOS after = inserted && ANCompPos(&t, &c) < 0 ? t : c;
  if (ANCompPos(&after, &p) <= 0) return ANERR_FAILED;
  *next = after;
  return ANERR_OK;
}

// The entry ANFindAnno's searches from a position (kinds 3 to 6) find,
// by walks from the head or the tail; kNone when none.
uint32_t plainFind(ANNOLIST* list, uint32_t flags, const ANNOFIND& f) {
  auto entry = [&](uint32_t s) -> const StoredListRecord& { return listEntry(list, s).anno.list; };
  auto idMatches = [&](uint32_t s) { return entry(s).annoId == static_cast<uint32_t>(f.key); };
  auto eligible = [&](uint32_t s, bool backwards) {
    const StoredListRecord& r = entry(s);
    if (f.key > 0)
      return (r.flags & 0x10000) != 0 || (backwards && r.end.kind == kNone) ||
             r.end.charId != kNone;
    return !backwards || !(f.pos.itemId == r.end.kind && f.pos.charId == r.end.textIndex);
  };
  auto forward = [&](uint32_t s) {
    for (; s != kNone; s = listEntry(list, s).next)
      if (idMatches(s)) return s;
    return kNone;
  };
  uint32_t s = kNone;
  switch (f.mode & 0xFF) {
    case 3:
      s = list->tail;
      while (s != kNone && (ANCompPos(&entry(s).end, &f.pos) > 0 || !eligible(s, true)))
        s = listEntry(list, s).prev;
      for (; s != kNone; s = listEntry(list, s).prev)
        if (idMatches(s)) return s;
      return kNone;
    case 4:
      for (s = list->head; s != kNone; s = listEntry(list, s).next) {
        const ANNOPOS& start = entry(s).start;
        const bool over =
            ANCompPos(&start, &f.pos) <= 0 || ((flags & 1) != 0 && ANCompPos(&start, &f.end) <= 0);
        if (!over && eligible(s, false)) break;
      }
      return forward(s);
    case 5:
      for (s = list->head; s != kNone && ANCompPos(&entry(s).start, &f.pos) < 0;
           s = listEntry(list, s).next) {
      }
      return forward(s);
    default:
      for (s = list->head; s != kNone; s = listEntry(list, s).next) {
        if (ANCompPos(&entry(s).start, &f.pos) > 0) break;
        if (ANCompPos(&f.pos, &entry(s).end) <= 0 && idMatches(s)) return s;
      }
      return kNone;
  }
}

bool plainIsFree(ANNOLIST* list, uint32_t slot) {
  for (uint32_t s = list->freeHead; s != kNone; s = listEntry(list, s).next)
    if (s == slot) return true;
  return false;
}

// ---- The comparisons ---------------------------------------------------

// Every search kind from `p` against the plain walks: the same entry (its
// id, user data, and range where it is not an insertion); "" when they
// agree.
std::string compareFinds(uint64_t doc, const ANNOPOS& p, const ANNOPOS& end, uint32_t id) {
  for (uint32_t kind = 3; kind <= 6; ++kind) {
    for (const int32_t key : {0, static_cast<int32_t>(id)}) {
      for (const uint32_t flags : {0u, 1u}) {
        ANNOFIND f{};
        f.size = 72;
        f.mode = kind | 0x2000;
        f.key = key;
        f.pos = p;
        f.end = end;
        uint32_t slot = kNone;
        std::string want = "not found";
        withList(doc, [&](ANNOLIST* list) {
          slot = plainFind(list, flags, f);
          if (slot == kNone) return;
          const ANNOLISTENTRY& e = listEntry(list, slot);
          want = "#" + std::to_string(e.anno.list.annoId) + " user " +
                 std::to_string(e.anno.list.userData);
          if (!isInsertionType(e.type))
            want += " " + posText(e.anno.list.start) + "-" + posText(e.anno.list.end);
        });
        const uint32_t rc = ANFindAnno(doc, flags, &f);
        std::string got = "not found";
        if (rc == ANERR_OK) {
          got = "#" + std::to_string(f.annoId) + " user " + std::to_string(f.userData);
          if (want.find('-') != std::string::npos)
            got += " " + posText(f.start) + "-" + posText(f.end);
        }
        if (got != want)
          return "ANFindAnno kind " + std::to_string(kind) + " key " + std::to_string(key) +
                 " at " + posText(p) + ": " + got + ", plain walk " + want;
      }
    }
  }
  return "";
}

// ANGetAnno of every slot below the entry count against the free chain.
std::string compareGetAnno(uint64_t doc) {
  std::vector<uint32_t> freeSlots;
  uint32_t count = 0;
  withList(doc, [&](ANNOLIST* list) {
    count = list->count;
    for (uint32_t s = 0; s < count; ++s)
      if (plainIsFree(list, s)) freeSlots.push_back(s);
  });
  for (uint32_t s = 0; s < count; ++s) {
    ANNOGETRECORD out{};
    const bool copied = ANGetAnno(doc, s, &out) == 2;
    const bool free = std::find(freeSlots.begin(), freeSlots.end(), s) != freeSlots.end();
    if (copied == free)
      return "ANGetAnno of slot " + std::to_string(s) +
             (free ? " copied a free slot" : " copied nothing");
  }
  return "";
}

// Every index query at `p` against the plain walk; "" when all agree.
std::string compareQueries(uint64_t doc, const ANNOPOS& p) {
  std::string out;
  withList(doc, [&](ANNOLIST* list) {
    const AnnoListIndex& index = *list->index;
    auto expect = [&](const char* what, uint32_t got, uint32_t want) {
      if (got != want && out.empty())
        out = std::string(what) + " at " + posText(p) + ": index " + std::to_string(got) +
              ", plain walk " + std::to_string(want);
    };
    expect("lastAtOrBefore", index.lastAtOrBefore(p), plainLastAtOrBefore(list, p));
    expect("firstAt", index.firstAt(p), plainFirstAt(list, p));
    expect("firstAtInsertionPlaceAfter", index.firstAtInsertionPlaceAfter(p),
           plainFirstAtInsertionPlaceAfter(list, p));
    expect("firstAnnoFromBlock", index.firstAnnoFromBlock(p.itemId),
           plainFirstFromBlock(list, p.itemId));
  });
  return out;
}

std::string trackText(uint32_t flags, const ANNOTRACK& t) {
  return "flags " + std::to_string(flags) + " hilite " + std::to_string(t.hilite) + " colors " +
         std::to_string(t.textColor) + "/" + std::to_string(t.backColor) + " id " +
         std::to_string(t.annoId) + " value " + std::to_string(t.value) + " user " +
         std::to_string(t.userData) + " text " + std::to_string(t.text != 0) + " next " +
         posText(t.nextPos);
}

// The export walk with the module's steps and with the plain ones, side by
// side from the document's first position; "" when they agree everywhere.
// *positions gets the positions walked.
std::string compareWalks(uint64_t doc, size_t* positions) {
  ANNOTRACK fast{};
  ANNOTRACK plain{};
  ANNOTEXTTRACK tt{};
  ANNOPOS p{0, ANPOS_NONE, 0, 0};
  const uint32_t fastStart = ANStartAnnoTrack(doc, &p, &fast);
  const uint32_t plainStart = plainTrackAnno(doc, p, &plain, true);
  if (fastStart != plainStart) return "ANStartAnnoTrack answers differ";
  if (ANStartAnnoTextTrack(doc, &tt) != ANERR_OK) return "no text track";
  std::string out;
  for (size_t n = 0;; ++n) {
    *positions = n + 1;
    const std::string at = "at " + posText(p) + ": ";
    if (fastStart != 0) {
      const uint32_t f = ANTrackAnno(doc, &p, &fast);
      const uint32_t g = plainTrackAnno(doc, p, &plain, false);
      const std::string a = trackText(f, fast);
      const std::string b = trackText(g, plain);
      if (a != b) {
        out = at + "ANTrackAnno " + a + ", plain " + b;
        break;
      }
    }
    if (ANIsAnnoTextPos(&p) != 0) {
      uint16_t ch = 0xFFFF;
      uint16_t plainCh = 0xFFFF;
      const uint32_t rc = ANGetAnnoText(doc, &tt, &p, &ch);
      uint32_t plainRc = ANERR_NOTFOUND;
      withList(doc, [&](ANNOLIST* list) { plainRc = plainAnnoText(list, p, &plainCh); });
      if (rc != plainRc || (rc == ANTYPE_INSERTTEXT && ch != plainCh)) {
        out = at + "ANGetAnnoText " + std::to_string(rc) + "/" + std::to_string(ch) + ", plain " +
              std::to_string(plainRc) + "/" + std::to_string(plainCh);
        break;
      }
    }
    ANNOPOS next{};
    ANNOPOS plainNext{};
    const uint32_t rc = ANNextPos(doc, &p, &next, 0);
    const uint32_t plainRc = plainNextPos(doc, p, &plainNext);
    if (rc != plainRc || (rc == ANERR_OK && ANCompPos(&next, &plainNext) != 0) ||
        (rc == ANERR_OK && next.kind != plainNext.kind)) {
      out = at + "ANNextPos " + std::to_string(rc) + " " + posText(next) + ", plain " +
            std::to_string(plainRc) + " " + posText(plainNext);
      break;
    }
    if (rc != ANERR_OK) break;
    p = next;
  }
  ANEndAnnoTextTrack(doc, &tt);
  return out;
}

// ---- Random documents and annotations ----------------------------------

// Items of one to five characters and objects; now and then a long run
// of one-character items, so that places lie in several blocks.
std::string randomDocument(std::mt19937& rng) {
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  const uint32_t items = rng() % 2 == 0 ? 3 + pick(30) : 260 + pick(300);
  std::string json = R"({"items": [)";
  for (uint32_t i = 0; i < items; ++i) {
    if (i > 0) json += ", ";
    if (pick(8) == 0) {
      json += R"({"object": "x"})";
    } else {
      json += '"' +
              std::string(1 + (items > 100 ? 0 : pick(5)), static_cast<char>('a' + pick(26))) + '"';
    }
  }
  return json + "]}";
}

// Every position a walk of the bare document visits.
std::vector<ANNOPOS> documentPositions(uint64_t doc) {
  std::vector<ANNOPOS> out;
  ANNOPOS p{0, ANPOS_NONE, 0, 0};
  for (;;) {
    out.push_back(p);
    ANNOPOS next{};
    if (ANNextPos(doc, &p, &next, 0) != ANERR_OK) break;
    p = next;
  }
  return out;
}

class ListReferenceTest : public anno_test::AnnoTest,
                          public ::testing::WithParamInterface<uint32_t> {};

TEST_P(ListReferenceTest, FastPathsAnswerAsThePlainWalks) {
  std::mt19937 rng(GetParam());
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  const std::string json = randomDocument(rng);
  const uint64_t doc = openFixture(json);
  const uint64_t other = openFixture(json);
  const std::vector<ANNOPOS> places = documentPositions(doc);
  ASSERT_GT(places.size(), 2u);
  const int steps = store_test::randomSteps(300);
  // Annotations of a set are made first, then added shuffled; sets
  // alternate with clears of one id, walks and copies.
  uint32_t placed = 0;
  size_t walked = 0;
  for (int step = 0; step < steps;) {
    const uint32_t setSize = 1 + pick(40);
    std::vector<uint32_t> order(setSize);
    for (uint32_t i = 0; i < setSize; ++i) order[i] = pick(static_cast<uint32_t>(places.size()));
    std::shuffle(order.begin(), order.end(), rng);
    for (const uint32_t at : order) {
      const uint64_t d = pick(6) == 0 ? other : doc;
      const uint16_t type = static_cast<uint16_t>(1 + pick(7));
      ANNOPOS start = places[at];
      const uint32_t chars = store_test::placeChars(d, start.itemId, start.charId);
      const bool insertion = isInsertionType(type);
      if (pick(3) == 0 && (insertion || chars > 0))
        start = pos(start.itemId, start.charId, kIns, pick(insertion ? chars + 1 : chars));
      const uint32_t id = 1 + pick(6);
      ANNOPOS end = places[std::min<size_t>(at + pick(12), places.size() - 1)];
      if (pick(4) == 0 && chars > 0) end = pos(start.itemId, start.charId, kIns, pick(chars + 1));
      if (ANCompPos(&end, &start) < 0) std::swap(start, end);
      ASSERT_EQ("", compareQueries(d, start)) << "step " << step;
      // Where the placement of old puts an entry that nothing moves.
      const bool plainType = type == ANTYPE_HILITE || type == ANTYPE_POINTVALUE ||
                             type == ANTYPE_POINTVALUE2 || type == ANTYPE_POINTSPAN;
      uint32_t expectedPrev = kNone;
      withList(d, [&](ANNOLIST* list) { expectedPrev = plainFindPlace(list, start); });
      const std::vector<store_test::EntryView> before = store_test::chain(d);
      uint32_t rc;
      if (type == ANTYPE_HILITE || type == ANTYPE_SPAN) {
        rc = type == ANTYPE_HILITE ? AN(clear_test::addHilite(d, start, end, id))
                                   : AN(clear_test::addSpan(d, start, end, id));
      } else if (type == ANTYPE_INSERTTEXT) {
        rc = AN(clear_test::addText(
            d, start, std::string(1 + pick(3), static_cast<char>('A' + pick(26))), id));
      } else if (type == ANTYPE_POINTVALUE || type == ANTYPE_POINTVALUE2) {
        rc = AN(clear_test::addValue(d, type, start, step, id));
      } else {
        rc = AN(clear_test::addAt(d, type, start, id));
      }
      ++step;
      if (rc == ANERR_BADPARAM && insertion) continue;
      ASSERT_EQ(ANERR_OK, rc) << "step " << step << " type " << type << " at " << posText(start);
      ASSERT_EQ("", checkDocList(d)) << "step " << step;
      const std::vector<store_test::EntryView> after = store_test::chain(d);
      if (plainType) {
        ASSERT_EQ(before.size() + 1, after.size()) << "step " << step;
        size_t i = 0;
        while (i < before.size() && before[i].slot == after[i].slot) ++i;
        const uint32_t prev = i == 0 ? kNone : after[i - 1].slot;
        ASSERT_EQ(expectedPrev, prev)
            << "step " << step << ": type " << type << " at " << posText(start) << "\n"
            << store_test::describeChain(after);
        ++placed;
      }
    }
    // Queries at random positions: going forward, with insertions added
    // ahead of them now and then (what the queries kept from the last
    // call no longer holds), or in random order.
    const bool forward = pick(2) == 0;
    std::vector<uint32_t> asked(20);
    for (uint32_t& a : asked) a = pick(static_cast<uint32_t>(places.size()));
    if (forward) std::sort(asked.begin(), asked.end());
    for (const uint32_t a : asked) {
      ANNOPOS p = places[a];
      if (pick(2) == 0) p = pos(p.itemId, p.charId, kIns, pick(4));
      if (forward && pick(2) == 0) {
        const ANNOPOS ahead = places[a + pick(static_cast<uint32_t>(places.size() - a))];
        const uint32_t rc = AN(clear_test::addText(doc, ahead, "ab", 7));
        ASSERT_TRUE(rc == ANERR_OK || rc == ANERR_BADPARAM) << rc;
      }
      ASSERT_EQ("", compareQueries(doc, p));
      ANNOPOS next{};
      ANNOPOS plainNext{};
      const uint32_t rc = AN(ANNextAnnoTextPos(doc, &p, &next));
      uint32_t plainRc = ANERR_NOTFOUND;
      withList(doc, [&](ANNOLIST* list) { plainRc = plainNextAnnoTextPos(list, p, &plainNext); });
      ASSERT_EQ("", compareFinds(doc, p, places[std::min<size_t>(a + pick(4), places.size() - 1)],
                                 1 + pick(6)));
      ASSERT_EQ(plainRc, rc) << posText(p);
      if (rc == ANERR_OK) {
        ASSERT_EQ(posText(plainNext), posText(next)) << posText(p);
      }
    }
    for (const uint64_t d : {doc, other}) {
      size_t n = 0;
      ASSERT_EQ("", compareWalks(d, &n)) << "after step " << step;
      walked += n;
    }
    switch (pick(5)) {
      case 0:
        ASSERT_AN_OK(ANClearAnnos(doc, 0x2000, 1 + pick(6)));
        break;
      case 1:
        ASSERT_AN_OK(ANCopyAnnos(doc, other));
        break;
      case 2:
        ASSERT_AN_OK(ANClearAnnos(other, 0, 0));
        break;
      default:
        continue;
    }
    ASSERT_EQ("", checkDocList(doc));
    ASSERT_EQ("", checkDocList(other));
    ASSERT_EQ("", compareGetAnno(doc));
  }
  if (steps >= 300) {
    EXPECT_GT(placed, 50u);
    EXPECT_GE(walked, 10 * places.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ListReferenceTest,
                         ::testing::ValuesIn(store_test::randomSeeds({20251224, 3, 11, 42})),
                         test_names::BySeed());

}  // namespace
