// Reading the document's text for quote anchoring, and the quote search.
#include "json/document_text.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "anno/host.h"
#include "document/anno_doc.h"
#include "mapping/section_map.h"

namespace anno {

namespace {

constexpr uint32_t kViewOverChunker = 18;             // DAOpenDocument kind: a view over a chunker
constexpr uint32_t kNoMoreSections = ANERR_NOTFOUND;  // CHGetSectionInfo past the last one
constexpr uint32_t kChunkUnits = 4096;

// A view over the chunker with its content open, in UTF-16; closed at the
// end of the scope.
class ContentView {
 public:
  explicit ContentView(uint64_t chunker) : chunker_(chunker) {}
  ~ContentView() {
    if (content_ != 0) CACloseContent(content_);
    if (view_ != 0) DACloseDocument(view_);
  }
  ContentView(const ContentView&) = delete;
  ContentView& operator=(const ContentView&) = delete;

  uint32_t open(CAREADRECORD* rec) {
    uint64_t chunker = chunker_;
    uint32_t rc = DAOpenDocument(&view_, kViewOverChunker, &chunker, 0);
    if (rc != 0) return rc;
    uint32_t charSet = CACHARSET_UNICODE;
    rc = DASetOption(view_, DAOPT_VIEWCHARSET, &charSet, sizeof charSet);
    if (rc == 0) rc = CAOpenContent(view_, &content_);
    if (rc == 0) CAReadFirst(content_, rec);  // primes the reader
    return rc;
  }
  uint64_t content() const { return content_; }

 private:
  uint64_t chunker_;
  uint64_t view_ = 0;
  uint64_t content_ = 0;
};

// Appends the text of the section whose first item is `sid`.
uint32_t readSectionText(uint64_t content, uint32_t sid, CAREADRECORD* rec, std::u16string* out) {
  const CAPOSITION at = {sid, kNone, 0, 0};
  uint32_t rc = CASeek(content, &at);
  if (rc != 0) return rc;
  char16_t chunk[kChunkUnits];
  rec->size = sizeof *rec;
  rec->zero = 0;
  uint32_t hiddenDepth = 0;  // attribute regions without delivered text still open
  for (;;) {
    rec->room = sizeof chunk;
    rec->buffer = chunk;
    rc = CAReadNext(content, rec);
    if (rc != 0) return rc;
    if (rec->type == CAREC_END) return ANERR_OK;
    if (rec->type == CAREC_ATTRSTART && contentHidesText(rec->attr)) {
      ++hiddenDepth;
    } else if (rec->type == CAREC_ATTREND && contentHidesText(rec->attr)) {
      if (hiddenDepth > 0) --hiddenDepth;
    } else if (rec->type == CAREC_TEXT) {
      const bool undelivered = hiddenDepth > 0 || (rec->attr & CAATTR_NOTEXT) != 0;
      const uint32_t delivered =
          undelivered ? 0 : std::min<uint32_t>({rec->chars, rec->written / 2, kChunkUnits});
      out->append(chunk, delivered);
      out->append(rec->chars - delivered, u'\0');
    }
  }
}

// The occurrences of one pattern: Horspool's search, whose shift table is
// indexed by a unit's low byte (units sharing it share the smallest shift,
// which keeps every shift safe). When its comparisons exceed a few times
// the text passed over (a repetitive text and pattern), Knuth-Morris-Pratt
// takes over, so a pass is never worse than linear.
class PatternSearch {
 public:
  explicit PatternSearch(const std::u16string& pattern) : pattern_(pattern) {
    const size_t m = pattern.size();
    std::fill(std::begin(shift_), std::end(shift_), m);
    for (size_t i = 0; i + 1 < m; ++i) shift_[pattern[i] & 0xFF] = m - 1 - i;
  }
  // Calls found(start) for each start in [from, to - m] where the pattern
  // stands in `text`, in order, until it returns false.
  template <class Found>
  void each(const std::u16string& text, size_t from, size_t to, Found found) {
    const size_t m = pattern_.size();
    const char16_t lastUnit = pattern_[m - 1];
    size_t budget = 4 * (to - from + m);  // comparisons before switching
    while (from + m <= to) {
      const char16_t last = text[from + m - 1];
      size_t k = 0;
      if (last == lastUnit) {
        while (k + 1 < m && text[from + k] == pattern_[k]) ++k;
        if (k + 1 >= m && !found(from)) return;
      }
      if (k + 1 > budget) return eachLinear(text, from, to, found);
      budget -= k + 1;
      from += k + 1 >= m ? 1 : shift_[last & 0xFF];
    }
  }

 private:
  template <class Found>
  void eachLinear(const std::u16string& text, size_t from, size_t to, Found found) {
    const size_t m = pattern_.size();
    // border[i]: length of the longest proper border of pattern[0, i].
    std::vector<size_t> border(m, 0);
    for (size_t i = 1, k = 0; i < m; ++i) {
      while (k > 0 && pattern_[i] != pattern_[k]) k = border[k - 1];
      if (pattern_[i] == pattern_[k]) ++k;
      border[i] = k;
    }
    for (size_t i = from, k = 0; i < to; ++i) {
      while (k > 0 && (k == m || text[i] != pattern_[k])) k = border[k - 1];
      if (text[i] == pattern_[k]) ++k;
      if (k == m && !found(i + 1 - m)) return;
    }
  }

  const std::u16string& pattern_;
  size_t shift_[256];
};

}  // namespace

uint32_t DocumentText::load() {
  if (!loaded_) {
    code_ = read();
    loaded_ = true;
    if (code_ != ANERR_OK) units_.clear();
  }
  return code_;
}

uint32_t DocumentText::read() {
  uint64_t chunker = 0;
  {
    DocRecord record(doc_);
    if (!record.ok()) return record.status();
    chunker = record->hChunker;
  }
  CAREADRECORD rec{};
  ContentView view(chunker);
  uint32_t rc = view.open(&rec);
  if (rc != 0) return rc;
  for (uint32_t index = 0;; ++index) {
    CHINFO info;
    rc = CHGetSectionInfo(chunker, index, &info);
    if (rc == kNoMoreSections && index > 0) return ANERR_OK;
    if (rc != 0) return rc;
    const uint32_t sid = info.word[2];
    uint32_t base = 0;
    rc = CHGetItemCountById(chunker, 2, sid, &base);
    if (rc != 0) return rc;
    // A section starts where the text so far ends; a gap holds no
    // character that could be quoted.
    if (base < units_.size()) return ANERR_FAILED;
    units_.resize(base, u'\0');
    rc = readSectionText(view.content(), sid, &rec, &units_);
    if (rc != 0) return rc;
  }
}

std::vector<int64_t> findQuotes(const std::u16string& text, const std::u16string& quote,
                                const std::u16string& prefix, const std::u16string& suffix,
                                size_t limit) {
  // The quote with its context is one pattern; a hit at h puts the quote
  // at h + prefix.size().
  std::vector<int64_t> found;
  const std::u16string pattern = prefix + quote + suffix;
  if (quote.empty() || pattern.size() > text.size() || limit == 0) return found;
  PatternSearch search(pattern);
  search.each(text, 0, text.size(), [&](size_t hit) {
    found.push_back(static_cast<int64_t>(hit + prefix.size()));
    return found.size() < limit;
  });
  return found;
}

namespace {

bool isHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

const std::vector<uint32_t>& DocumentText::countsIn(uint32_t unit) {
  std::vector<uint32_t>& counts = unit == ANPOSUNIT_UTF8 ? utf8Bytes_ : codePoints_;
  if (!counts.empty()) return counts;
  counts.resize(units_.size() + 1);
  uint32_t n = 0;
  for (size_t i = 0; i < units_.size(); ++i) {
    counts[i] = n;
    const char16_t u = units_[i];
    // A pair counts as one character, when its second half is passed.
    if (isHigh(u) && i + 1 < units_.size() && isLow(units_[i + 1])) continue;
    const bool pairEnd = isLow(u) && i > 0 && isHigh(units_[i - 1]);
    if (unit == ANPOSUNIT_UTF8)
      n += pairEnd ? 4 : u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
    else
      n += 1;
  }
  counts[units_.size()] = n;
  return counts;
}

int64_t DocumentText::toUnits(uint32_t unit, int64_t pos) {
  const int64_t n = static_cast<int64_t>(units_.size());
  if (unit != ANPOSUNIT_CODEPOINT && unit != ANPOSUNIT_UTF8) {
    if (pos > n) return kPastEnd;
    if (pos > 0 && pos < n && isLow(units_[static_cast<size_t>(pos)]) &&
        isHigh(units_[static_cast<size_t>(pos) - 1]))
      return kInside;
    return pos;
  }
  const std::vector<uint32_t>& counts = countsIn(unit);
  if (pos > static_cast<int64_t>(counts.back())) return kPastEnd;
  const auto at = std::lower_bound(counts.begin(), counts.end(), static_cast<uint32_t>(pos));
  if (*at != pos) return kInside;
  return at - counts.begin();
}

int64_t DocumentText::fromUnits(uint32_t unit, int64_t pos) {
  if (unit != ANPOSUNIT_CODEPOINT && unit != ANPOSUNIT_UTF8) return pos;
  return countsIn(unit)[static_cast<size_t>(pos)];
}

}  // namespace anno
