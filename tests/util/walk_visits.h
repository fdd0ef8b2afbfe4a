// The two walks of an export filter, position by position: the plain walk
// (ANTrackAnno, ANGetAnnoText, ANNextPos at every position) and the walk
// by runs (ANNextRun), each written down as what it gives at every
// position it visits, so that tests and fuzz targets compare them. The
// plain walk is the reference: it defines what the run walk must give.
// Plain C++ over anno.h and engine.h, without a test framework.
#ifndef ANNO_TESTS_UTIL_WALK_VISITS_H
#define ANNO_TESTS_UTIL_WALK_VISITS_H

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "anno/anno.h"
#include "anno/engine.h"

namespace walk_visits {

// What a walk gives at one position.
struct Visit {
  ANNOPOS pos{};
  uint32_t flags = 0;  // ANTrackAnno's
  // The tracking record after that call, as bytes: a copy of the struct
  // need not copy its padding, which both walks leave as ANStartAnnoTrack
  // zeroed it.
  std::array<unsigned char, sizeof(ANNOTRACK)> track{};
  uint32_t insertResult = 0;  // ANGetAnnoText's, at an inserted-text position
  uint16_t insertChar = 0;
  int32_t unit = -1;  // the document's own UTF-16 unit there; -1 none
  uint32_t step = 0;  // ANNextPos's answer
  ANNOPOS next{};     // and its position, when step is 0
};

struct Walk {
  std::vector<Visit> visits;
  bool cut = false;  // stopped at the bound before the walk ended
};

// The document's own unit at a plain position of a text item, walked in
// the numbering that `flags` chooses (the second one unless 0x800000).
inline int32_t documentUnit(uint64_t doc, const ANNOPOS& pos, uint32_t flags) {
  ENGINEITEM item;
  if (pos.kind == ANPOS_INSERTED || pos.charId == ANPOS_NONE) return -1;
  if (EngineGetItem(doc, pos.itemId, &item) != ENGINE_OK || item.type != 7 || item.text == nullptr)
    return -1;
  const bool second = item.value[2] != ANPOS_NONE && (flags & 0x800000u) == 0;
  const uint32_t index = pos.charId - (second ? item.value[2] : item.value[0]);
  return index < item.chars ? item.text[index] : -1;
}

// The plain walk from `start`, at most `bound` positions.
inline Walk plainWalk(uint64_t doc, ANNOPOS start, bool trackAnnos, uint32_t flags, size_t bound) {
  Walk walk;
  ANNOTRACK track;
  ANNOTEXTTRACK text;
  ANNOPOS pos = start;
  const uint32_t tracking = trackAnnos ? ANStartAnnoTrack(doc, &pos, &track) : 0;
  if (ANStartAnnoTextTrack(doc, &text) != ANERR_OK) return walk;
  for (;;) {
    if (walk.visits.size() == bound) {
      walk.cut = true;
      break;
    }
    Visit v;
    v.pos = pos;
    v.flags = tracking != 0 ? ANTrackAnno(doc, &pos, &track) : 0;
    if (tracking != 0) std::memcpy(v.track.data(), &track, sizeof track);
    if (ANIsAnnoTextPos(&pos)) v.insertResult = ANGetAnnoText(doc, &text, &pos, &v.insertChar);
    v.unit = documentUnit(doc, pos, flags);
    v.step = ANNextPos(doc, &pos, &v.next, flags);
    if (v.step != ANERR_OK) v.next = ANNOPOS{};
    walk.visits.push_back(v);
    if (v.step != ANERR_OK) break;
    pos = v.next;
  }
  ANEndAnnoTextTrack(doc, &text);
  if (tracking != 0) ANEndAnnoTrack(doc, &track);
  return walk;
}

// The walk by runs from `start`, written down position by position; each
// run is also checked against what a run is (one position unless it is a
// stretch of one text item's characters, with their units).
inline Walk runWalk(uint64_t doc, ANNOPOS start, bool trackAnnos, uint32_t flags, size_t bound,
                    std::string* fault) {
  Walk walk;
  ANNOTRACK track;
  ANNOTEXTTRACK text;
  ANNOPOS pos = start;
  const uint32_t tracking = trackAnnos ? ANStartAnnoTrack(doc, &pos, &track) : 0;
  if (ANStartAnnoTextTrack(doc, &text) != ANERR_OK) return walk;
  ANNORUN run;
  std::memset(&run, 0, sizeof run);
  run.size = ANNORUN_SIZE_V1;
  run.pos = pos;
  for (;;) {
    if (walk.visits.size() >= bound) {
      walk.cut = true;
      break;
    }
    const uint32_t rc = ANNextRun(doc, &run, tracking != 0 ? &track : nullptr, &text, flags);
    if (rc != ANERR_OK || run.length == 0) {
      *fault =
          "ANNextRun answered " + std::to_string(rc) + " with length " + std::to_string(run.length);
      break;
    }
    if (run.length > 1 && (run.text == nullptr || run.pos.kind == ANPOS_INSERTED)) {
      *fault = "a run of " + std::to_string(run.length) + " positions that is no text stretch";
      break;
    }
    for (uint32_t k = 0; k < run.length; ++k) {
      Visit v;
      v.pos = run.pos;
      v.pos.charId += k;
      v.flags = k == 0 ? run.trackFlags : 0;
      if (tracking != 0) std::memcpy(v.track.data(), &track, sizeof track);
      v.insertResult = run.insertResult;
      v.insertChar = run.insertChar;
      v.unit = run.text != nullptr ? run.text[k] : -1;
      if (k + 1 < run.length) {
        v.next = v.pos;
        v.next.charId += 1;
      } else {
        v.step = run.step;
        if (run.step == ANERR_OK) v.next = run.next;
      }
      walk.visits.push_back(v);
    }
    if (run.step != ANERR_OK) break;
    run.pos = run.next;
  }
  ANEndAnnoTextTrack(doc, &text);
  if (tracking != 0) ANEndAnnoTrack(doc, &track);
  return walk;
}

inline std::string posText(const ANNOPOS& p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%08X:%08X/%u+%u", p.itemId, p.charId, p.kind, p.textIndex);
  return buf;
}

inline bool samePos(const ANNOPOS& a, const ANNOPOS& b) {
  return a.itemId == b.itemId && a.charId == b.charId && a.kind == b.kind &&
         a.textIndex == b.textIndex;
}

// The first position at which the two walks differ, in words; empty when
// they agree everywhere.
inline std::string firstDifference(const Walk& plain, const Walk& runs) {
  const size_t n =
      plain.visits.size() < runs.visits.size() ? plain.visits.size() : runs.visits.size();
  for (size_t i = 0; i < n; ++i) {
    const Visit& a = plain.visits[i];
    const Visit& b = runs.visits[i];
    std::string what;
    if (!samePos(a.pos, b.pos))
      what = "position " + posText(b.pos);
    else if (a.flags != b.flags)
      what = "flags " + std::to_string(b.flags) + " instead of " + std::to_string(a.flags);
    else if (a.track != b.track)
      what = "the tracking record";
    else if (a.insertResult != b.insertResult || a.insertChar != b.insertChar)
      what = "inserted text " + std::to_string(b.insertResult) + "/" +
             std::to_string(b.insertChar) + " instead of " + std::to_string(a.insertResult) + "/" +
             std::to_string(a.insertChar);
    else if (a.unit != b.unit)
      what = "unit " + std::to_string(b.unit) + " instead of " + std::to_string(a.unit);
    else if (a.step != b.step || !samePos(a.next, b.next))
      what = "step " + std::to_string(b.step) + " to " + posText(b.next) + " instead of " +
             std::to_string(a.step) + " to " + posText(a.next);
    if (!what.empty())
      return "visit " + std::to_string(i) + " at " + posText(a.pos) + ": the run walk gives " +
             what;
  }
  if (plain.visits.size() != runs.visits.size() && !plain.cut && !runs.cut)
    return "the plain walk visits " + std::to_string(plain.visits.size()) +
           " positions, the run walk " + std::to_string(runs.visits.size());
  return "";
}

}  // namespace walk_visits

#endif  // ANNO_TESTS_UTIL_WALK_VISITS_H
