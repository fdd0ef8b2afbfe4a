// Scrubbing of redacted text: every text is read into one normalised form,
// character by character, and one Aho–Corasick automaton over all redacted
// stretches and words runs over it once (twice for a text under a bidi
// override: in stored and in shown order).
#include "scrub.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <deque>
#include <memory>

namespace annoexport {
namespace {

bool isMark(char32_t c) { return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }
bool isLetter(char32_t c) { return (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0; }
bool isWordChar(char32_t c) { return u_isalnum(static_cast<UChar32>(c)) || isMark(c); }
bool isControl(char32_t c) { return (U_GET_GC_MASK(c) & U_GC_CC_MASK) != 0; }
bool isBidiControl(char32_t c) { return u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL); }
bool isOverride(char32_t c) { return c == 0x202D || c == 0x202E; }

// Scripts written without spaces between words, whose words are found by
// dictionaries: ideographs and kana, Thai, Lao, Khmer, Myanmar.
bool unspaced(char32_t c) {
  int lb = u_getIntPropertyValue(c, UCHAR_LINE_BREAK);
  return lb == U_LB_IDEOGRAPHIC || lb == U_LB_CONDITIONAL_JAPANESE_STARTER ||
         lb == U_LB_COMPLEX_CONTEXT;
}

// What a character reads as: its NFKC case folding, decomposed so that the
// marks of a precomposed letter can be dropped like separate ones; nothing
// for a character a reader does not see, a space for white space and
// control characters.
const std::u32string& foldedForm(char32_t c) {
  static const icu::Normalizer2* fold = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n =
        icu::Normalizer2::getInstance(nullptr, "nfkc_cf", UNORM2_DECOMPOSE, status);
    return U_SUCCESS(status) ? n : nullptr;
  }();
  thread_local std::unordered_map<char32_t, std::u32string> cache;
  auto known = cache.find(c);
  if (known != cache.end()) return known->second;
  std::u32string out;
  if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
  } else if (isControl(c) || u_isUWhiteSpace(c)) {
    out.push_back(U' ');
  } else {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString u(static_cast<UChar32>(c));
    icu::UnicodeString s = fold != nullptr ? fold->normalize(u, status) : u;
    if (U_FAILURE(status)) s = icu::UnicodeString(u_foldCase(c, U_FOLD_CASE_DEFAULT));
    for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) {
      char32_t d = static_cast<char32_t>(s.char32At(i));
      out += u_isUWhiteSpace(d) ? U' ' : d;
    }
  }
  return cache.emplace(c, std::move(out)).first->second;
}

// The confusable skeleton of a folded character (Unicode's confusables:
// Cyrillic "і" and dotless "ı" read as "i"), folded again; marks it adds
// to a character that is none are dropped, as after any letter.
const std::u32string& skeletonForm(char32_t d) {
  static const icu::LocalUSpoofCheckerPointer checker([] {
    UErrorCode status = U_ZERO_ERROR;
    USpoofChecker* c = uspoof_open(&status);
    if (U_FAILURE(status)) {
      uspoof_close(c);
      return static_cast<USpoofChecker*>(nullptr);
    }
    return c;
  }());
  thread_local std::unordered_map<char32_t, std::u32string> cache;
  auto known = cache.find(d);
  if (known != cache.end()) return known->second;
  UChar in[2];
  int32_t n = 0;
  U16_APPEND_UNSAFE(in, n, d);
  std::u16string skeleton;
  if (checker.isValid()) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uspoof_getSkeleton(checker.getAlias(), 0, in, n, nullptr, 0, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && length > 0) {
      skeleton.resize(static_cast<size_t>(length));
      status = U_ZERO_ERROR;
      uspoof_getSkeleton(checker.getAlias(), 0, in, n, skeleton.data(), length, &status);
    }
    if (U_FAILURE(status)) skeleton.clear();
  }
  std::u32string out;
  for (size_t i = 0; i < skeleton.size();) {
    UChar32 e;
    U16_NEXT(skeleton.data(), i, skeleton.size(), e);
    for (char32_t f : foldedForm(static_cast<char32_t>(e)))
      if (!isMark(f) || isMark(d)) out += f;
  }
  if (out.empty()) out = d;
  return cache.emplace(d, std::move(out)).first->second;
}

// A text as code points; malformed UTF-8 is U+FFFD.
struct Decoded {
  std::vector<char32_t> cps;
  bool overridden = false;  // it holds a bidi override
  bool plain = true;        // no control character, bidi control or malformed byte
};

Decoded decode(const std::string& s) {
  Decoded d;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(s.data());
  int32_t length = static_cast<int32_t>(s.size());
  d.cps.reserve(s.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(p, i, length, c);
    if (c < 0) {
      c = 0xFFFD;
      d.plain = false;
    }
    if (isControl(c) || isBidiControl(c)) d.plain = false;
    d.overridden = d.overridden || isOverride(c);
    d.cps.push_back(static_cast<char32_t>(c));
  }
  return d;
}

// A text read in one order (stored, or as shown under bidi overrides): its
// folded characters, their skeletons, and the way back to its code points.
struct Reading {
  std::vector<uint32_t> order;  // position -> code point
  std::vector<bool> produced;   // per position: it gave folded characters
  std::u32string fold;
  std::vector<uint32_t> foldAt;  // per folded character: its position
  std::u32string skel;
  std::vector<uint32_t> skelAt;  // per skeleton character: its folded character
};

std::vector<uint32_t> storedOrder(const Decoded& d) {
  std::vector<uint32_t> order(d.cps.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  return order;
}

// The code points in the order they are shown (Unicode's bidi algorithm,
// paragraph by paragraph); the stored order when ICU cannot tell.
std::vector<uint32_t> shownOrder(const Decoded& d) {
  std::u16string units;
  std::vector<uint32_t> point;  // per unit: its code point
  for (uint32_t i = 0; i < d.cps.size(); ++i) {
    UChar u[2];
    int32_t n = 0;
    U16_APPEND_UNSAFE(u, n, d.cps[i]);
    units.append(u, static_cast<size_t>(n));
    point.resize(units.size(), i);
  }
  UErrorCode status = U_ZERO_ERROR;
  icu::LocalUBiDiPointer bidi(ubidi_open());
  int32_t length = static_cast<int32_t>(units.size());
  std::vector<int32_t> map(units.size());
  ubidi_setPara(bidi.getAlias(), units.data(), length, UBIDI_DEFAULT_LTR, nullptr, &status);
  ubidi_getVisualMap(bidi.getAlias(), map.data(), &status);
  if (U_FAILURE(status)) return storedOrder(d);
  std::vector<uint32_t> order;
  for (int32_t logical : map) {
    if (logical < 0 || logical >= length) continue;
    uint32_t cp = point[static_cast<size_t>(logical)];
    if (order.empty() || order.back() != cp) order.push_back(cp);
  }
  return order;
}

// Marks after a letter are dropped and white space runs are one space, so
// that a text reads the same however it is composed or spaced.
Reading read(const Decoded& d, std::vector<uint32_t> order) {
  Reading r;
  r.order = std::move(order);
  r.produced.assign(r.order.size(), false);
  for (uint32_t v = 0; v < r.order.size(); ++v) {
    for (char32_t f : foldedForm(d.cps[r.order[v]])) {
      if (isMark(f) && !r.fold.empty() && isLetter(r.fold.back())) continue;
      if (f == U' ' && (r.fold.empty() || r.fold.back() == U' ')) continue;
      r.produced[v] = true;
      uint32_t at = static_cast<uint32_t>(r.fold.size());
      r.fold += f;
      r.foldAt.push_back(v);
      for (char32_t s : skeletonForm(f)) {
        r.skel += s;
        r.skelAt.push_back(at);
      }
    }
  }
  return r;
}

// The places between folded characters where a word may start or end.
// `icu`: Unicode's word breaks (dictionaries for unspaced scripts); `shift`:
// a lower-case letter followed by a capital, a letter next to a digit
// (a reader sees two words in "AnaLindqvist" and "Lindqvist2024");
// `edge`: next to a character that is not part of a word.
struct Breaks {
  std::vector<bool> icu, shift, edge;
};

Breaks breaksOf(const Reading& r, const Decoded& d) {
  size_t n = r.fold.size();
  Breaks b;
  b.icu.assign(n + 1, false);
  b.shift.assign(n + 1, false);
  b.edge.assign(n + 1, false);
  b.icu[0] = b.icu[n] = true;
  icu::UnicodeString text;
  std::vector<uint32_t> unitAt;  // per UTF-16 unit: its folded character
  for (size_t i = 0; i < n; ++i) {
    text.append(static_cast<UChar32>(r.fold[i]));
    unitAt.resize(static_cast<size_t>(text.length()), static_cast<uint32_t>(i));
  }
  thread_local std::unique_ptr<icu::BreakIterator> words([] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    return U_SUCCESS(status) ? std::move(it) : nullptr;
  }());
  if (words != nullptr) {
    words->setText(text);
    for (int32_t p = words->first(); p != icu::BreakIterator::DONE; p = words->next())
      b.icu[p < text.length() ? unitAt[static_cast<size_t>(p)] : n] = true;
    static const icu::UnicodeString kNothing;
    words->setText(kNothing);  // keeps no reference to `text`
  }
  for (size_t i = 1; i < n; ++i) {
    char32_t a = r.fold[i - 1], c = r.fold[i];
    b.edge[i] = !isWordChar(a) || !isWordChar(c);
    if (b.edge[i]) continue;
    bool digits = u_isdigit(static_cast<UChar32>(a)) != u_isdigit(static_cast<UChar32>(c));
    UChar32 before = static_cast<UChar32>(d.cps[r.order[r.foldAt[i - 1]]]);
    UChar32 here = static_cast<UChar32>(d.cps[r.order[r.foldAt[i]]]);
    bool capital =
        r.foldAt[i - 1] != r.foldAt[i] && u_islower(before) && (u_isupper(here) || u_istitle(here));
    b.shift[i] = (digits && (isLetter(a) || isLetter(c))) || capital;
  }
  return b;
}

// Characters as a reader counts them: marks and the vowels and final
// consonants of a Hangul syllable count with the letter before them.
size_t characters(const std::u32string& f, size_t from, size_t to) {
  size_t n = 0;
  for (size_t i = from; i < to; ++i) {
    int type = u_getIntPropertyValue(f[i], UCHAR_HANGUL_SYLLABLE_TYPE);
    if (!isMark(f[i]) && type != U_HST_VOWEL_JAMO && type != U_HST_TRAILING_JAMO) ++n;
  }
  return n;
}

// The skeleton of folded characters [from, to).
std::u32string skeletonOf(const Reading& r, size_t from, size_t to) {
  auto first = std::lower_bound(r.skelAt.begin(), r.skelAt.end(), from);
  auto last = std::lower_bound(first, r.skelAt.end(), to);
  return r.skel.substr(static_cast<size_t>(first - r.skelAt.begin()),
                       static_cast<size_t>(last - first));
}

// The patterns of a redacted stretch read as `r`: the stretch itself and
// without the punctuation around it, then its words: those of Unicode's
// word breaks, and the runs of letters and digits between other
// characters, also split where `shift` breaks them ("jane@example.com"
// is one word to Unicode, three to a reader).
void patternsOf(const Reading& r, const Decoded& d,
                std::vector<std::pair<std::u32string, bool>>& out) {
  const std::u32string& f = r.fold;
  size_t first = 0, last = f.size();
  while (last > first && f[last - 1] == U' ') --last;
  size_t length = characters(f, first, last);
  if (length >= 2)
    out.emplace_back(skeletonOf(r, first, last), false);
  else if (length == 1 && isWordChar(f[first]))  // a letter or digit alone: where it is a word
    out.emplace_back(skeletonOf(r, first, last), true);
  size_t wordFirst = first, wordLast = last;
  while (wordFirst < wordLast && !isWordChar(f[wordFirst])) ++wordFirst;
  while (wordLast > wordFirst && !isWordChar(f[wordLast - 1])) --wordLast;
  bool trimmed = wordFirst != first || wordLast != last;
  if (trimmed && characters(f, wordFirst, wordLast) >= 2)
    out.emplace_back(skeletonOf(r, wordFirst, wordLast), false);
  Breaks b = breaksOf(r, d);
  std::vector<std::pair<size_t, size_t>> words;
  auto split = [&](auto breaks) {
    for (size_t from = first; from < last;) {
      size_t to = from + 1;
      while (to < last && !breaks(to)) ++to;
      size_t a = from, z = to;
      from = to;
      while (a < z && !isWordChar(f[a])) ++a;
      while (z > a && !isWordChar(f[z - 1])) --z;
      if (a < z) words.emplace_back(a, z);
    }
  };
  split([&](size_t i) { return b.icu[i]; });
  split([&](size_t i) { return b.edge[i]; });
  split([&](size_t i) { return b.edge[i] || b.shift[i]; });
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  for (const auto& [a, z] : words) {
    if ((a == first && z == last) || (a == wordFirst && z == wordLast)) continue;
    bool dictionary = std::any_of(f.begin() + static_cast<std::ptrdiff_t>(a),
                                  f.begin() + static_cast<std::ptrdiff_t>(z), unspaced);
    if (characters(f, a, z) >= (dictionary ? 2u : 3u)) out.emplace_back(skeletonOf(r, a, z), true);
  }
}

}  // namespace

void Scrubber::add(const std::string& text) {
  Decoded d = decode(text);
  patternsOf(read(d, storedOrder(d)), d, patterns_);
  if (d.overridden) patternsOf(read(d, shownOrder(d)), d, patterns_);
}

void Scrubber::insert(const std::u32string& pattern, bool word) {
  int node = 0;
  for (char32_t c : pattern) {
    uint64_t key = static_cast<uint64_t>(node) << 32 | c;
    auto found = next_.find(key);
    if (found == next_.end()) {
      Node child;
      child.depth = nodes_[node].depth + 1;
      nodes_.push_back(child);
      found = next_.emplace(key, static_cast<int>(nodes_.size() - 1)).first;
      children_.resize(nodes_.size());
      children_[node].emplace_back(c, found->second);
    }
    node = found->second;
  }
  if (word)
    nodes_[node].word = true;
  else
    nodes_[node].longest = std::max(nodes_[node].longest, static_cast<uint32_t>(pattern.size()));
}

void Scrubber::build() {
  nodes_.assign(1, Node{});
  children_.assign(1, {});
  next_.clear();
  for (const auto& [pattern, word] : patterns_) insert(pattern, word);
  patterns_.clear();
  patterns_.shrink_to_fit();
  // Breadth first, so that a node's fail target is complete before it.
  std::deque<int> queue;
  for (const auto& kid : children_[0]) queue.push_back(kid.second);
  while (!queue.empty()) {
    int node = queue.front();
    queue.pop_front();
    for (const auto& [c, child] : children_[node]) {
      int f = nodes_[node].fail;
      int target = 0;
      for (;;) {
        auto found = next_.find(static_cast<uint64_t>(f) << 32 | c);
        if (found != next_.end()) {
          target = found->second;
          break;
        }
        if (f == 0) break;
        f = nodes_[f].fail;
      }
      Node& n = nodes_[child];
      n.fail = target;
      n.longest = std::max(n.longest, nodes_[target].longest);
      n.wordLink = nodes_[target].word ? target : nodes_[target].wordLink;
      queue.push_back(child);
    }
  }
  children_.clear();
  children_.shrink_to_fit();
}

std::string Scrubber::scrub(const std::string& text) const {
  Decoded d = decode(text);
  std::vector<bool> hidden(d.cps.size(), false);
  bool any = false;
  // Marks the code points of every match in `r`: a stretch anywhere, a
  // word where it starts and ends at a word's edges.
  auto scan = [&](const Reading& r) {
    const std::u32string& s = r.skel;
    std::vector<int> cover(r.order.size() + 1, 0);  // +1 at a match's start, -1 after its end
    Breaks breaks;
    auto hide = [&](size_t from, size_t to) {  // folded characters [from, to)
      size_t a = r.foldAt[from], b = r.foldAt[to - 1] + 1;
      // Marks and ignorables right after the match belong to it.
      while (b < r.order.size() && !r.produced[b]) ++b;
      ++cover[a];
      --cover[b];
      any = true;
    };
    int node = 0;
    for (size_t j = 0; j < s.size(); ++j) {
      for (;;) {
        auto found = next_.find(static_cast<uint64_t>(node) << 32 | s[j]);
        if (found != next_.end()) {
          node = found->second;
          break;
        }
        if (node == 0) break;
        node = nodes_[node].fail;
      }
      const Node& at = nodes_[node];
      if (at.longest != 0) hide(r.skelAt[j + 1 - at.longest], r.skelAt[j] + 1);
      for (int m = at.word ? node : at.wordLink; m >= 0; m = nodes_[m].wordLink) {
        size_t start = j + 1 - nodes_[m].depth;
        // Whole characters only: not a part of one character's skeleton.
        if (start > 0 && r.skelAt[start - 1] == r.skelAt[start]) continue;
        if (j + 1 < s.size() && r.skelAt[j + 1] == r.skelAt[j]) continue;
        size_t from = r.skelAt[start], to = r.skelAt[j] + 1;
        if (breaks.icu.empty()) breaks = breaksOf(r, d);
        auto edge = [&](size_t i) { return breaks.icu[i] || breaks.shift[i] || breaks.edge[i]; };
        if (edge(from) && edge(to)) hide(from, to);
      }
    }
    int depth = 0;
    for (size_t v = 0; v < r.order.size(); ++v) {
      depth += cover[v];
      if (depth > 0) hidden[r.order[v]] = true;
    }
  };
  if (nodes_.size() <= 1 && d.plain) return text;
  Reading stored;
  if (nodes_.size() > 1) {
    stored = read(d, storedOrder(d));
    scan(stored);
    if (d.overridden) scan(read(d, shownOrder(d)));
  }
  if (!any && d.plain) return text;
  std::string out;
  out.reserve(text.size());
  for (size_t k = 0; k < d.cps.size(); ++k) {
    char32_t c = d.cps[k];
    if (isBidiControl(c)) continue;
    if (hidden[k]) {
      if (stored.produced[k]) out += "\xE2\x96\x88";
      continue;
    }
    if (isControl(c)) c = U' ';
    char bytes[4];
    int32_t n = 0;
    U8_APPEND_UNSAFE(bytes, n, c);
    out.append(bytes, static_cast<size_t>(n));
  }
  return out;
}

}  // namespace annoexport
