// The position mapper's section maps: for one section, which chunker item
// holds each of its characters, read from the section's content through a
// second view of the document. The document record keeps the map of every
// section mapped so far, and where each section starts, so that mappings
// in any order read a section's content once.
#ifndef ANNO_MAPPING_SECTION_MAP_H
#define ANNO_MAPPING_SECTION_MAP_H

#include <cstdint>
#include <memory>
#include <vector>

#include "document/anno_doc.h"

namespace anno {

// No section (the high half of an item id that is not a section's).
constexpr uint16_t kNoSection = 0xFFFF;
// Entry value of a character that belongs to no item of the section.
constexpr uint32_t kNoItemEntry = 0xFFFF0000u;
// The content's answer when it cannot seek to a section; passed on as is.
constexpr uint32_t kSeekFailed = 9;

// The id of a section's first item: (section << 16).
inline uint32_t sectionId(uint32_t section) { return section << 16; }

// A section's map while it is read: one entry per character.
struct ANNOSECTIONMAP {
  uint16_t section;
  uint32_t* map;   // entry i: item index of the section's character i
  uint32_t count;  // entries filled
  uint32_t base;   // document character position of the section's first character
};

// A section's map as it is kept: the characters of one item in a row form
// a run, so a map costs a few bytes per item rather than per character.
class SectionMap {
 public:
  SectionMap(uint16_t section, uint32_t base) : section_(section), base_(base) {}
  // Takes the entries of a map read whole.
  explicit SectionMap(const ANNOSECTIONMAP& read);

  uint16_t section() const { return section_; }
  uint32_t base() const { return base_; }
  uint32_t count() const { return count_; }
  bool covers(uint32_t p) const { return p >= base_ && p - base_ < count_; }
  // The item index of the section's character i. REQUIRES: i < count().
  uint32_t itemAt(uint32_t i) const;
  // The same, trying first the run *run names and the one after it (any
  // value is safe); *run gets the run of i, so that in-order look-ups
  // cost no search.
  uint32_t itemAt(uint32_t i, uint32_t* run) const;
  // The first character whose item is not before item index j (and is an
  // item), or count() when there is none.
  uint32_t firstFromItem(uint32_t j) const;

 private:
  struct Run {
    uint32_t first;  // the run's first character
    uint32_t item;
  };
  uint16_t section_;
  uint32_t base_;
  uint32_t count_ = 0;
  std::vector<Run> runs_;  // by first character
};

// The section maps of one document and the table of its sections (from the
// chunker's section information, read as far as a mapping has needed it).
class SectionMapCache {
 public:
  // The map that covers character position p, or null: O(log sections),
  // trying first the section of index *index (any value is safe); *index
  // gets the index of the section p lies in.
  const SectionMap* find(uint32_t p, uint32_t* index) const;
  // The map of `section`, or null when it has not been read.
  const SectionMap* get(uint16_t section) const;

 private:
  friend uint32_t loadSectionMap(ANNODOC* doc, uint16_t section, const SectionMap** out);
  // The index of the section whose first item id is sid, reading section
  // information as far as needed; false with *rc the failing call's code.
  bool indexOf(uint64_t chunker, uint32_t sid, uint32_t* index, uint32_t* rc);
  uint32_t lowerIndex(uint32_t sid) const;

  std::vector<uint32_t> firstItems_;               // of section index i (information word 2)
  std::vector<uint32_t> starts_;                   // character position of index i, from the counts
  uint32_t nextStart_ = 0;                         // of the section after the last one read
  std::vector<std::unique_ptr<SectionMap>> maps_;  // by section index; null: not read
};

// Sets *out to the map of `section`, reading it when the cache does not
// hold it yet (opening the second view and its content at the first need).
// Returns
//   0   *out is the section's map (count 0: it holds no character);
//   13  the host blocks of the map being read could not be allocated or
//       pinned;
//   the code of the chunker, document or content call that failed while
//   the map was built (a failing CASeek gives kSeekFailed).
// A map that could not be built whole is not kept, nor is anything when
// the section's start is unknown.
// REQUIRES: doc is the locked record; section != kNoSection.
uint32_t loadSectionMap(ANNODOC* doc, uint16_t section, const SectionMap** out);

// Whether a content attribute region of this value carries no delivered
// text (its chunks hold positions but no characters).
bool contentHidesText(uint32_t attr);

// Records that the next `chars` characters of the section belong to item
// index `itemIndex`. A content chunk may bring more characters than the
// map was sized for: count stops at `capacity`, the entries allocated.
// REQUIRES: m.map has room for `capacity` entries; m.count <= capacity.
void appendMapEntries(ANNOSECTIONMAP& m, uint32_t capacity, uint32_t chars, uint32_t itemIndex);

}  // namespace anno

#endif  // ANNO_MAPPING_SECTION_MAP_H
