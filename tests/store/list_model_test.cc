// A reference model of the annotation list beside the module: random adds
// through ANAddAnno, clears and copies, with the chain (types, positions,
// texts, ids) and the text a walk reads at each place compared after every
// step.
//
// The model holds the cases whose rules are plain:
// - highlights (type 1) and point values (types 2, 4) start at plain
//   positions of characters that hold no inserted text; the chain is
//   ordered by start (an inserted-text position of a place before the
//   place, in index order), and an entry goes after every entry with an
//   equal start; a point value covers one character;
// - a highlight may end at a place of insertions: when text is next
//   inserted there, its end moves to the index of the first character
//   inserted then, and stays there through later insertions; clearing the
//   place's insertions moves it back to the place;
// - insertions (types 5, 6) go to the plain positions of the other
//   characters. A place keeps its insertions as pieces in the order they
//   came; a text that follows a text at the place joins it. The last piece
//   starts at the plain place, every other one at the inserted-text index
//   just after its own characters; each ends one further;
// - every insertion at a place has the same id, so a clear takes all of a
//   place's insertions or none, and leaves nothing at the place;
// - a copy into a document without annotations has the same chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "store/store_list_support.h"

using anno::checkDocList;
using anno::oneFurther;

namespace {

using anno_test::pos;
using store_test::chain;
using store_test::describeChain;
using store_test::EntryView;
using store_test::posText;
using store_test::samePos;

constexpr uint32_t kLines = 4;
constexpr uint32_t kLineChars = 13;  // twelve letters and the line break
constexpr uint32_t kPlaceIdBase = 0x100;

// Insertions go to every third character, the rest is for the others.
bool insertionPlace(uint32_t ch) { return ch % 3 == 1; }

// The order of two positions, by the rules of the list.
bool before(const ANNOPOS& a, const ANNOPOS& b) {
  if (a.itemId != b.itemId) return a.itemId < b.itemId;
  if (a.charId != b.charId) return a.charId < b.charId;
  const bool ai = a.kind == ANPOS_INSERTED, bi = b.kind == ANPOS_INSERTED;
  if (ai != bi) return ai;
  return ai && a.textIndex < b.textIndex;
}

struct Piece {
  uint16_t type;        // 5 or 6
  std::u16string text;  // type 5
  uint32_t size() const {
    return type == ANTYPE_INSERTTEXT ? static_cast<uint32_t>(text.size()) : 1;
  }
};

struct Entry {
  uint16_t type;
  ANNOPOS start, end;
  uint32_t annoId;
  int piece = -1;  // insertions: index into their place's pieces
};

class Model {
 public:
  // Non-insertions: after every entry whose start is not after theirs.
  void add(uint16_t type, ANNOPOS start, ANNOPOS end, uint32_t annoId) {
    auto at = std::upper_bound(plain_.begin(), plain_.end(), start,
                               [](const ANNOPOS& p, const Entry& e) { return before(p, e.start); });
    plain_.insert(at, Entry{type, start, end, annoId});
  }
  void insert(uint32_t item, uint32_t ch, const Piece& p) {
    std::vector<Piece>& pieces = places_[{item, ch}];
    uint32_t count = 0;
    for (const Piece& q : pieces) count += q.size();
    for (Entry& e : plain_)
      if (e.type == ANTYPE_HILITE && samePos(e.end, pos(item, ch)))
        e.end = pos(item, ch, ANPOS_INSERTED, count);
    if (p.type == ANTYPE_INSERTTEXT && !pieces.empty() && pieces.back().type == ANTYPE_INSERTTEXT)
      pieces.back().text += p.text;
    else
      pieces.push_back(p);
  }
  void clear(uint16_t mode, uint32_t key) {
    auto selected = [&](uint32_t id) {
      if (mode & 0x2000) return id == key;
      if (mode & 0x1000) return (id & key) == key;
      return mode == 0 && (id & 0x80000000u) == 0;
    };
    plain_.erase(std::remove_if(plain_.begin(), plain_.end(),
                                [&](const Entry& e) { return selected(e.annoId); }),
                 plain_.end());
    for (auto it = places_.begin(); it != places_.end();) {
      if (!selected(placeId(it->first.second))) {
        ++it;
        continue;
      }
      for (Entry& e : plain_)
        if (e.end.kind == ANPOS_INSERTED && e.end.itemId == it->first.first &&
            e.end.charId == it->first.second)
          e.end = pos(e.end.itemId, e.end.charId);
      it = places_.erase(it);
    }
  }
  // The chain the list should hold, with the texts of the insertions.
  std::vector<EntryView> expected() const {
    std::vector<Entry> all = plain_;
    for (const auto& [place, pieces] : places_) {
      uint32_t after = 0;
      for (size_t k = 0; k < pieces.size(); ++k) {
        after += pieces[k].size();
        Entry e{pieces[k].type,
                pos(place.first, place.second),
                {},
                placeId(place.second),
                static_cast<int>(k)};
        if (k + 1 < pieces.size()) e.start = pos(place.first, place.second, ANPOS_INSERTED, after);
        e.end = oneFurther(e.start);
        // Pieces of a place follow every other entry that starts before
        // them and precede the ones after; nothing else starts there.
        auto at =
            std::upper_bound(all.begin(), all.end(), e.start,
                             [](const ANNOPOS& p, const Entry& x) { return before(p, x.start); });
        all.insert(at, e);
      }
    }
    std::vector<EntryView> out;
    for (const Entry& e : all) {
      EntryView v{0, e.type, e.start, e.end, "", 0, e.annoId};
      if (e.type == ANTYPE_INSERTTEXT) {
        const auto& pieces = places_.at({e.start.itemId, e.start.charId});
        const std::u16string& t = pieces[e.piece].text;
        v.text = anno_test::u8(reinterpret_cast<const uint16_t*>(t.c_str()));
      }
      out.push_back(v);
    }
    return out;
  }
  // What a walk reads before each place that holds insertions: text units,
  // and -1 for a mark.
  std::map<std::pair<uint32_t, uint32_t>, std::vector<int>> readings() const {
    std::map<std::pair<uint32_t, uint32_t>, std::vector<int>> out;
    for (const auto& [place, pieces] : places_)
      for (const Piece& p : pieces) {
        if (p.type == ANTYPE_INSERTMARK) out[place].push_back(-1);
        for (char16_t c : p.text) out[place].push_back(c);
      }
    return out;
  }
  static uint32_t placeId(uint32_t ch) { return kPlaceIdBase + ch; }

 private:
  std::vector<Entry> plain_;
  std::map<std::pair<uint32_t, uint32_t>, std::vector<Piece>> places_;
};

// The chains side by side, for a failure message.
std::string sideBySide(const std::vector<EntryView>& want, const std::vector<EntryView>& got) {
  return "model:\n" + describeChain(want) + "list:\n" + describeChain(got);
}

bool sameChain(const std::vector<EntryView>& want, const std::vector<EntryView>& got) {
  if (want.size() != got.size()) return false;
  for (size_t i = 0; i < want.size(); ++i) {
    const EntryView& a = want[i];
    const EntryView& b = got[i];
    if (a.type != b.type || !samePos(a.start, b.start) || !samePos(a.end, b.end) ||
        a.text != b.text || a.annoId != b.annoId)
      return false;
  }
  return true;
}

// The inserted text a walk reads at each place.
std::map<std::pair<uint32_t, uint32_t>, std::vector<int>> walkReadings(uint64_t doc) {
  std::map<std::pair<uint32_t, uint32_t>, std::vector<int>> out;
  ANNOTEXTTRACK tt;
  EXPECT_AN_OK(ANStartAnnoTextTrack(doc, &tt));
  ANNOPOS p = {0, ANPOS_NONE, 0, 0}, next;
  for (int steps = 0; steps < 100000; ++steps) {
    if (ANIsAnnoTextPos(&p)) {
      uint16_t ch = 0;
      const uint32_t rc = AN(ANGetAnnoText(doc, &tt, &p, &ch));
      out[{p.itemId, p.charId}].push_back(rc == 5   ? ch
                                          : rc == 6 ? -1
                                                    : -1000 - static_cast<int>(rc));
    }
    if (AN(ANNextPos(doc, &p, &next, 0)) != ANERR_OK) break;
    p = next;
  }
  EXPECT_AN_OK(ANEndAnnoTextTrack(doc, &tt));
  return out;
}

class ListModelTest : public anno_test::AnnoTest, public ::testing::WithParamInterface<uint32_t> {
 protected:
  std::string text() const {
    std::string t;
    for (uint32_t i = 0; i < kLines; ++i) t += std::string(kLineChars - 1, 'a' + i) + "\n";
    return t;
  }
};

TEST_P(ListModelTest, ListFollowsTheModel) {
  const uint64_t doc = openText(text());
  std::mt19937 rng(GetParam());
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  // A character of the document: its item (one per line) and id.
  auto character = [&](bool forInsertion) {
    for (;;) {
      const uint32_t line = pick(kLines);
      const uint32_t ch = line * kLineChars + pick(kLineChars);
      if (insertionPlace(ch) == forInsertion) return pos(line, ch);
    }
  };
  Model model;
  const int steps = store_test::randomSteps(1500);
  uint32_t inserted = 0, cleared = 0, copied = 0;
  for (int step = 0; step < steps; ++step) {
    const uint32_t what = pick(20);
    std::string said;
    if (what < 8) {
      // A highlight or a point value with its own or a shared id; some
      // ids have bit 31 set, which a clear of mode 0 keeps.
      const uint32_t annoId = (pick(4) == 0 ? 0x80000000u : 0) | (1 + pick(40));
      VTRANNOTYPES r{};
      uint16_t type;
      if (what < 4) {
        type = ANTYPE_HILITE;
        // The start holds no inserted text; now and then the end does.
        ANNOPOS a, b;
        do {
          a = character(false);
          b = character(pick(3) == 0);
        } while (!before(a, b));
        r.list.size = 80;
        r.list.start = a;
        r.list.end = b;
        model.add(type, a, b, annoId);
      } else {
        type = what < 6 ? ANTYPE_POINTVALUE : ANTYPE_POINTVALUE2;
        const ANNOPOS a = character(false);
        r.list.size = 72;
        r.list.start = r.list.end = a;
        r.list.data.value = step;
        model.add(type, a, oneFurther(a), annoId);
      }
      r.list.annoId = annoId;
      said = "type " + std::to_string(type) + " " + posText(r.list.start) + "-" +
             posText(r.list.end) + " #" + std::to_string(annoId);
      ASSERT_EQ(ANERR_OK, AN(ANAddAnno(doc, type, &r))) << said;
    } else if (what < 15) {
      const ANNOPOS at = character(true);
      const uint32_t annoId = Model::placeId(at.charId);
      Piece piece{static_cast<uint16_t>(what < 12 ? ANTYPE_INSERTTEXT : ANTYPE_INSERTMARK), u""};
      uint32_t rc;
      if (piece.type == ANTYPE_INSERTTEXT) {
        for (uint32_t n = 1 + pick(3); n > 0; --n) piece.text.push_back(u'A' + pick(26));
        ANNOINSERTTEXT48 r{
            sizeof r, annoId, at, 0, reinterpret_cast<const uint16_t*>(piece.text.c_str()), 0};
        rc = AN(ANAddAnno(doc, ANTYPE_INSERTTEXT, &r));
      } else {
        ANNOPOSITION32 r{sizeof r, annoId, at, 0};
        rc = AN(ANAddAnno(doc, ANTYPE_INSERTMARK, &r));
      }
      said = "type " + std::to_string(piece.type) + " at " + posText(at);
      ASSERT_EQ(ANERR_OK, rc) << said;
      model.insert(at.itemId, at.charId, piece);
      ++inserted;
    } else if (what < 18) {
      // By one place's or highlight's id, by bits, or everything a host
      // added; the bits chosen select now and then a few ids.
      static const uint16_t modes[] = {0x2000, 0x1000, 0};
      const uint16_t mode = modes[pick(3)];
      uint32_t key = pick(2) == 0 ? 1 + pick(40) : Model::placeId(character(true).charId);
      if (mode == 0x1000) key |= 0x20;
      if (mode == 0 && pick(4) != 0) continue;  // seldom everything
      said = "clear mode " + std::to_string(mode) + " key " + std::to_string(key);
      AN(ANClearAnnos(doc, mode, key));
      model.clear(mode, key);
      ++cleared;
    } else {
      // A copy into a fresh document has the same chain.
      const uint64_t copy = openText(text());
      ASSERT_AN_OK(ANCopyAnnos(copy, doc));
      const std::vector<EntryView> want = model.expected(), got = chain(copy);
      ASSERT_TRUE(sameChain(want, got)) << "step " << step << ", copy:\n" << sideBySide(want, got);
      ASSERT_EQ(model.readings(), walkReadings(copy)) << "step " << step << ", copy";
      ASSERT_AN_OK(ANDeInit(copy));
      ++copied;
      continue;
    }
    ASSERT_EQ("", checkDocList(doc)) << "step " << step << ": " << said;
    const std::vector<EntryView> want = model.expected(), got = chain(doc);
    ASSERT_TRUE(sameChain(want, got)) << "step " << step << ": " << said << "\n"
                                      << sideBySide(want, got);
    ASSERT_EQ(model.readings(), walkReadings(doc)) << "step " << step << ": " << said;
  }
  if (steps >= 1500) {
    EXPECT_GT(inserted, 300u);
    EXPECT_GT(cleared, 50u);
    EXPECT_GT(copied, 50u);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ListModelTest,
                         ::testing::ValuesIn(store_test::randomSeeds({20241224, 3, 11})),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                           return "seed" + std::to_string(info.param);
                         });

}  // namespace
