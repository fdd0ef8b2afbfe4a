// Scrubbing of redacted text: every text is brought into one normalised
// form, code point by code point, and one Aho–Corasick automaton over all
// redacted stretches and words runs over it once.
#include "scrub.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <deque>

namespace annoexport {
namespace {

// The normalised form of one code point: NFKC case folding, decomposed so
// that the marks of a precomposed letter can be dropped like separate ones.
const std::u32string& foldedForm(UChar32 c) {
  static const icu::Normalizer2* fold = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n =
        icu::Normalizer2::getInstance(nullptr, "nfkc_cf", UNORM2_DECOMPOSE, status);
    return U_SUCCESS(status) ? n : nullptr;
  }();
  thread_local std::unordered_map<UChar32, std::u32string> cache;
  auto known = cache.find(c);
  if (known != cache.end()) return known->second;
  std::u32string out;
  if (!u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString s =
        fold != nullptr ? fold->normalize(icu::UnicodeString(c), status) : icu::UnicodeString(c);
    if (U_FAILURE(status)) s = icu::UnicodeString(u_foldCase(c, U_FOLD_CASE_DEFAULT));
    for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1))
      out += static_cast<char32_t>(s.char32At(i));
  }
  return cache.emplace(c, std::move(out)).first->second;
}

bool isMark(char32_t c) { return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }
bool isLetter(char32_t c) { return (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0; }
bool isWordChar(char32_t c) { return u_isalnum(static_cast<UChar32>(c)) || isMark(c); }

// A text in normalised form, with the way back to its code points.
struct Normalised {
  std::u32string text;
  std::vector<size_t> origin;  // per normalised char: index of its code point
  std::vector<size_t> begin;   // per code point, and one more: its first normalised char
  std::vector<std::pair<size_t, size_t>> bytes;  // per code point: offset, length
};

Normalised normalise(const std::string& s) {
  Normalised n;
  bool afterLetter = false;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(s.data());
  int32_t length = static_cast<int32_t>(s.size());
  for (int32_t i = 0; i < length;) {
    int32_t at = i;
    UChar32 c;
    U8_NEXT(p, i, length, c);
    if (c < 0) c = 0xFFFD;
    n.begin.push_back(n.text.size());
    n.bytes.emplace_back(at, i - at);
    if (c < 0x80) {
      n.text += static_cast<char32_t>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      n.origin.push_back(n.bytes.size() - 1);
      afterLetter = (c | 32) >= 'a' && (c | 32) <= 'z';
      continue;
    }
    for (char32_t d : foldedForm(c)) {
      if (isMark(d) && afterLetter) continue;
      n.text += d;
      n.origin.push_back(n.bytes.size() - 1);
      afterLetter = isLetter(d);
    }
  }
  n.begin.push_back(n.text.size());
  return n;
}

constexpr size_t kShortest = 3;  // shorter patterns match whole tokens only

}  // namespace

void Scrubber::add(const std::string& text) {
  std::u32string n = normalise(text).text;
  size_t first = 0, last = n.size();
  while (first < last && !isWordChar(n[first])) ++first;
  while (last > first && !isWordChar(n[last - 1])) --last;
  if (first < last) patterns_.push_back(n.substr(first, last - first));
  for (size_t i = first; i < last;) {
    size_t j = i;
    while (j < last && isWordChar(n[j])) ++j;
    if (j > i && j - i < last - first) patterns_.push_back(n.substr(i, j - i));
    i = j + 1;
  }
}

void Scrubber::insert(const std::u32string& pattern) {
  int node = 0;
  for (char32_t c : pattern) {
    uint64_t key = static_cast<uint64_t>(node) << 32 | c;
    auto found = next_.find(key);
    if (found == next_.end()) {
      nodes_.emplace_back();
      found = next_.emplace(key, static_cast<int>(nodes_.size() - 1)).first;
      children_.resize(nodes_.size());
      children_[node].emplace_back(c, found->second);
    }
    node = found->second;
  }
  if (pattern.size() < kShortest)
    nodes_[node].shortLens |= static_cast<uint8_t>(1u << pattern.size());
  else if (pattern.size() > nodes_[node].longest)
    nodes_[node].longest = static_cast<uint32_t>(pattern.size());
}

void Scrubber::build() {
  nodes_.assign(1, Node{});
  children_.assign(1, {});
  next_.clear();
  for (const std::u32string& p : patterns_) insert(p);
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
      n.shortLens |= nodes_[target].shortLens;
      if (nodes_[target].longest > n.longest) n.longest = nodes_[target].longest;
      queue.push_back(child);
    }
  }
  children_.clear();
  children_.shrink_to_fit();
}

std::string Scrubber::scrub(const std::string& text) const {
  if (nodes_.size() <= 1 || text.empty()) return text;
  Normalised n = normalise(text);
  const std::u32string& t = n.text;
  size_t points = n.bytes.size();
  std::vector<int> cover(points + 1, 0);  // +1 at a hidden run's start, -1 after its end
  bool any = false;
  auto hide = [&](size_t from, size_t to) {  // normalised chars [from, to]
    size_t a = n.origin[from], b = n.origin[to] + 1;
    // Marks and ignorables right after the match belong to it.
    while (b < points && n.begin[b] == n.begin[b + 1]) ++b;
    ++cover[a];
    --cover[b];
    any = true;
  };
  int node = 0;
  for (size_t j = 0; j < t.size(); ++j) {
    for (;;) {
      auto found = next_.find(static_cast<uint64_t>(node) << 32 | t[j]);
      if (found != next_.end()) {
        node = found->second;
        break;
      }
      if (node == 0) break;
      node = nodes_[node].fail;
    }
    const Node& at = nodes_[node];
    if (at.longest != 0) hide(j + 1 - at.longest, j);
    for (size_t len = 1; len < kShortest; ++len) {
      if (!(at.shortLens & (1u << len))) continue;
      size_t s = j + 1 - len;
      if ((s == 0 || !isWordChar(t[s - 1])) && (j + 1 == t.size() || !isWordChar(t[j + 1])))
        hide(s, j);
    }
  }
  if (!any) return text;
  std::string out;
  int depth = 0;
  for (size_t k = 0; k < points; ++k) {
    depth += cover[k];
    if (depth == 0)
      out.append(text, n.bytes[k].first, n.bytes[k].second);
    else if (n.begin[k] != n.begin[k + 1])
      out += "\xE2\x96\x88";
  }
  return out;
}

}  // namespace annoexport
