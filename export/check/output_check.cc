#include "output_check.h"

#include <simdjson.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <map>
#include <memory>

namespace annoexport {
namespace {

// ASCII bytes as they are; each stretch of other bytes through ICU, which
// replaces what is not UTF-8. No sequence holds an ASCII byte, so the
// stretches decode as the whole would.
std::u32string decodeUtf8(const char* text, size_t length) {
  std::u32string out;
  out.reserve(length);
  for (size_t i = 0; i < length;) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      out += static_cast<char32_t>(text[i++]);
      continue;
    }
    size_t j = i + 1;
    while (j < length && static_cast<unsigned char>(text[j]) >= 0x80) ++j;
    icu::UnicodeString s =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text + i, static_cast<int32_t>(j - i)));
    for (int32_t k = 0; k < s.length();) {
      UChar32 c = s.char32At(k);
      out += static_cast<char32_t>(c);
      k += U16_LENGTH(c);
    }
    i = j;
  }
  return out;
}

void appendUtf8(std::u32string& out, const std::string_view text) {
  out += decodeUtf8(text.data(), text.size());
  out += U'\n';
}

// Character references of HTML: the named ones a writer of text uses and
// every numeric one.
char32_t reference(const std::string& bytes, size_t& i) {
  static const std::map<std::string, char32_t> kNamed = {
      {"amp", U'&'},  {"lt", U'<'},  {"gt", U'>'},      {"quot", U'"'},   {"apos", U'\''},
      {"nbsp", 0xA0}, {"shy", 0xAD}, {"ndash", 0x2013}, {"mdash", 0x2014}};
  size_t semi = bytes.find(';', i);
  if (semi == std::string::npos || semi - i > 12) return 0;
  std::string name = bytes.substr(i + 1, semi - i - 1);
  char32_t c = 0;
  if (name.size() > 1 && name[0] == '#') {
    bool hex = name[1] == 'x' || name[1] == 'X';
    try {
      unsigned long v = std::stoul(name.substr(hex ? 2 : 1), nullptr, hex ? 16 : 10);
      c = v > 0 && v <= 0x10FFFF ? static_cast<char32_t>(v) : 0xFFFD;
    } catch (const std::exception&) {
      return 0;
    }
  } else {
    auto it = kNamed.find(name);
    if (it == kNamed.end()) return 0;
    c = it->second;
  }
  i = semi + 1;
  return c;
}

// Character data and attribute values, each attribute value a line of its
// own; comments and the markup itself left out. With `joinTags` the
// character data runs on across tags, as a reader reads it, and attribute
// values (read in the other view) are left out: put between the parts of
// a word they would make words of its parts that no reader reads.
std::u32string readHtml(const std::string& bytes, bool joinTags) {
  std::u32string out;
  std::string run;
  auto flush = [&] {
    out += decodeUtf8(run.data(), run.size());
    run.clear();
  };
  for (size_t i = 0; i < bytes.size();) {
    char c = bytes[i];
    if (c == '&') {
      if (char32_t r = reference(bytes, i)) {
        flush();
        out += r;
        continue;
      }
    } else if (c == '<' && bytes.compare(i, 4, "<!--") == 0) {
      size_t end = bytes.find("-->", i + 4);
      i = end == std::string::npos ? bytes.size() : end + 3;
      continue;
    } else if (c == '<') {
      flush();
      if (!joinTags) out += U'\n';
      // The tag: its quoted attribute values are read as text.
      size_t j = i + 1;
      while (j < bytes.size() && bytes[j] != '>') {
        if (bytes[j] == '"' || bytes[j] == '\'') {
          size_t close = bytes.find(bytes[j], j + 1);
          if (close == std::string::npos) close = bytes.size();
          if (joinTags) {
            j = close + 1;
            continue;
          }
          std::string value = bytes.substr(j + 1, close - j - 1);
          for (size_t k = 0; k < value.size();) {
            if (value[k] == '&')
              if (char32_t r = reference(value, k)) {
                flush();
                out += r;
                continue;
              }
            run += value[k++];
          }
          flush();
          if (!joinTags) out += U'\n';
          j = close + 1;
        } else {
          ++j;
        }
      }
      i = j + 1;
      continue;
    }
    run += c;
    ++i;
  }
  flush();
  return out;
}

// The strings of `e` in order: with `texts` only the values of members
// named "text", joined as a reader rebuilding the document joins its runs;
// else every string, keys included, each ended by U+FFFF, a noncharacter
// that no stretch holds and no reader's view folds into white space, so
// that no stretch is found across two strings (a key "text" and the run
// "pa" after it are not "text pa").
constexpr char32_t kStringEnd = 0xFFFF;

void readJsonValue(simdjson::dom::element e, bool texts, std::u32string& out) {
  switch (e.type()) {
    case simdjson::dom::element_type::STRING:
      if (texts) break;
      appendUtf8(out, std::string_view(e.get_string().value_unsafe()));
      out += kStringEnd;
      break;
    case simdjson::dom::element_type::ARRAY: {
      simdjson::dom::array array = e.get_array().value_unsafe();
      for (simdjson::dom::element child : array) readJsonValue(child, texts, out);
      break;
    }
    case simdjson::dom::element_type::OBJECT: {
      simdjson::dom::object object = e.get_object().value_unsafe();
      for (auto field : object) {
        if (texts && field.key == "text" && field.value.is_string()) {
          appendUtf8(out, std::string_view(field.value.get_string().value_unsafe()));
          continue;
        }
        if (!texts) {
          appendUtf8(out, field.key);
          out += kStringEnd;
        }
        readJsonValue(field.value, texts, out);
      }
      break;
    }
    default:
      break;
  }
}

bool unspaced(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
  return script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA ||
         script == USCRIPT_THAI || script == USCRIPT_LAO || script == USCRIPT_KHMER ||
         script == USCRIPT_MYANMAR;
}

// What a character adds to the reader's view once normalized: whether it
// is left out, and whether it is white space.
bool unseenInView(UChar32 c) {
  return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
         u_charType(c) == U_NON_SPACING_MARK || u_charType(c) == U_ENCLOSING_MARK;
}

// The view of each ASCII character standing alone (normalization
// boundaries before it and after it): its folded form, 0 when it is left
// out, ' ' for white space; and whether it has a boundary before it.
struct AsciiView {
  char32_t folded[128];
  bool boundary[128];
  explicit AsciiView(const icu::Normalizer2* nfkc) {
    for (UChar32 c = 0; c < 128; ++c) {
      UErrorCode status = U_ZERO_ERROR;
      icu::UnicodeString f =
          nfkc != nullptr ? nfkc->normalize(icu::UnicodeString(c), status) : icu::UnicodeString(c);
      if (U_FAILURE(status)) f = icu::UnicodeString(c);
      boundary[c] = nfkc == nullptr || nfkc->hasBoundaryBefore(c);
      // An ASCII character folds to at most one character, itself or a
      // letter's small form, or to nothing.
      folded[c] = 0;
      if (f.length() == 1 && !unseenInView(f.char32At(0)))
        folded[c] = u_isUWhiteSpace(f.char32At(0)) ? U' ' : static_cast<char32_t>(f.char32At(0));
      if (f.length() > 1) boundary[c] = false;  // never taken alone
    }
  }
};

// The reader's view of a text (see LeakSearch). Normalization is run
// between the boundaries ICU reports, so that a stretch of ASCII
// characters that normalize alone is read from a table and only the rest
// goes through the normalizer: the same view, in one pass over the text.
std::u32string readerView(const std::u32string& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCCasefoldInstance(status);
  if (U_FAILURE(status)) nfkc = nullptr;
  static const AsciiView ascii(nfkc);
  std::u32string out;
  out.reserve(text.size());
  bool space = false;
  auto add = [&](char32_t c) {
    if (c == U' ') {
      space = true;
      return;
    }
    if (space && !out.empty()) out += U' ';
    space = false;
    out += c;
  };
  auto boundaryBefore = [&](size_t i) {
    if (i >= text.size()) return true;
    const char32_t c = text[i];
    return c < 128 ? ascii.boundary[c] : nfkc == nullptr || nfkc->hasBoundaryBefore(c);
  };
  icu::UnicodeString source;
  for (size_t i = 0; i < text.size();) {
    const char32_t c = text[i];
    if (c < 128 && ascii.boundary[c] && boundaryBefore(i + 1)) {
      if (ascii.folded[c] != 0) add(ascii.folded[c]);
      ++i;
      continue;
    }
    // Up to the next boundary before a character that stands alone.
    size_t j = i + 1;
    while (j < text.size() && !(boundaryBefore(j) && text[j] < 128 && ascii.boundary[text[j]] &&
                                boundaryBefore(j + 1)))
      ++j;
    source.remove();
    for (size_t k = i; k < j; ++k) source.append(static_cast<UChar32>(text[k]));
    status = U_ZERO_ERROR;
    icu::UnicodeString folded = nfkc != nullptr ? nfkc->normalize(source, status) : source;
    if (U_FAILURE(status)) folded = source;
    for (int32_t k = 0; k < folded.length();) {
      UChar32 f = folded.char32At(k);
      k += U16_LENGTH(f);
      if (unseenInView(f)) continue;
      add(u_isUWhiteSpace(f) ? U' ' : static_cast<char32_t>(f));
    }
    i = j;
  }
  return out;
}

bool wordChar(char32_t c) { return u_isalnum(static_cast<UChar32>(c)) != 0; }

// An Aho-Corasick automaton over the stretches' reader views. Built with
// maps, then searched through sorted edge lists (the root's ASCII edges
// in a table, since most characters of a text lead back to it) and links
// to the nearest node where a stretch ends.
class Matcher {
 public:
  void add(const std::u32string& pattern, size_t stretch) {
    int node = 0;
    for (char32_t c : pattern) {
      auto [it, fresh] = building_[node].try_emplace(c, static_cast<int>(nodes_.size()));
      if (fresh) {
        nodes_.emplace_back();
        building_.emplace_back();
      }
      node = it->second;
    }
    nodes_[node].ends.push_back({stretch, pattern.size()});
  }

  void build() {
    for (size_t n = 0; n < nodes_.size(); ++n)
      nodes_[n].edges.assign(building_[n].begin(), building_[n].end());
    building_.clear();
    for (int& child : rootAscii_) child = 0;
    for (const auto& [c, child] : nodes_[0].edges)
      if (c < 128) rootAscii_[c] = child;
    std::vector<int> queue;
    for (const auto& edge : nodes_[0].edges) queue.push_back(edge.second);
    for (size_t q = 0; q < queue.size(); ++q) {
      const int node = queue[q];
      for (const auto& [c, child] : nodes_[node].edges) {
        int f = nodes_[node].fail;
        while (f != 0 && next(f, c) < 0) f = nodes_[f].fail;
        const int to = next(f, c);
        nodes_[child].fail = to >= 0 && to != child ? to : 0;
        const int fail = nodes_[child].fail;
        nodes_[child].output = !nodes_[fail].ends.empty() ? fail : nodes_[fail].output;
        queue.push_back(child);
      }
    }
  }

  // Hands `take` every hit in `text` that does not stand inside a longer
  // word, in order, until it answers true; true then.
  template <typename Take>
  bool each(const std::u32string& text, const std::vector<std::u32string>& patterns,
            Take&& take) const {
    int node = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      char32_t c = text[i];
      int to = -1;
      while ((to = next(node, c)) < 0 && node != 0) node = nodes_[node].fail;
      node = to < 0 ? 0 : to;
      for (int n = nodes_[node].ends.empty() ? nodes_[node].output : node; n != 0;
           n = nodes_[n].output) {
        for (const auto& [stretch, length] : nodes_[n].ends) {
          size_t start = i + 1 - length;
          const std::u32string& p = patterns[stretch];
          bool before =
              start > 0 && wordChar(text[start - 1]) && wordChar(p.front()) && !unspaced(p.front());
          bool after = i + 1 < text.size() && wordChar(text[i + 1]) && wordChar(p.back()) &&
                       !unspaced(p.back());
          if (!before && !after && take(stretch, start)) return true;
        }
      }
    }
    return false;
  }

 private:
  struct Node {
    std::vector<std::pair<char32_t, int>> edges;  // sorted by character
    int fail = 0;
    int output = 0;  // the nearest node down the fail links with ends; 0 none
    std::vector<std::pair<size_t, size_t>> ends;  // (stretch, length)
  };

  // The child of `node` by `c`, or -1.
  int next(int node, char32_t c) const {
    if (node == 0 && c < 128) return rootAscii_[c] != 0 ? rootAscii_[c] : -1;
    const auto& edges = nodes_[node].edges;
    auto it =
        std::lower_bound(edges.begin(), edges.end(), c,
                         [](const std::pair<char32_t, int>& e, char32_t v) { return e.first < v; });
    return it != edges.end() && it->first == c ? it->second : -1;
  }

  std::vector<Node> nodes_ = std::vector<Node>(1);
  std::vector<std::map<char32_t, int>> building_ = std::vector<std::map<char32_t, int>>(1);
  int rootAscii_[128] = {};
};

}  // namespace

size_t readBackCount(Readback kind) { return kind == Readback::Plain ? 1 : 2; }

std::u32string readBackText(Readback kind, const std::string& bytes, size_t index) {
  if (kind == Readback::Html) return readHtml(bytes, index == 0);
  if (kind == Readback::Json) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    std::u32string out;
    // Text that is not JSON is read as it stands, so nothing escapes.
    if (parser.parse(bytes).get(root) == simdjson::SUCCESS) {
      readJsonValue(root, index == 0, out);
      return out;
    }
  }
  return decodeUtf8(bytes.data(), bytes.size());
}

std::vector<std::u32string> readBack(Readback kind, const std::string& bytes) {
  std::vector<std::u32string> texts;
  for (size_t i = 0; i < readBackCount(kind); ++i) texts.push_back(readBackText(kind, bytes, i));
  return texts;
}

struct LeakSearch::State {
  std::vector<std::u32string> patterns;
  Matcher matcher;
  std::vector<bool> shown;  // by stretch: the document shows it elsewhere
  bool any = false;         // a stretch is searched for
};

LeakSearch::LeakSearch(const std::vector<std::string>& stretches, const std::u32string& kept)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.patterns.resize(stretches.size());
  for (size_t i = 0; i < stretches.size(); ++i) {
    s.patterns[i] = readerView(decodeUtf8(stretches[i].data(), stretches[i].size()));
    size_t letters = 0;
    bool cjk = false;
    for (char32_t c : s.patterns[i]) {
      letters += c != U' ';
      cjk = cjk || unspaced(c);
    }
    if (letters < (cjk ? 2u : 3u)) continue;
    s.matcher.add(s.patterns[i], i);
    s.any = true;
  }
  if (!s.any) return;
  s.matcher.build();
  // A stretch the document shows elsewhere proves nothing where it is read.
  s.shown.assign(stretches.size(), false);
  s.matcher.each(readerView(kept), s.patterns, [&](size_t stretch, size_t) {
    s.shown[stretch] = true;
    return false;
  });
}

LeakSearch::~LeakSearch() = default;

bool LeakSearch::find(const std::u32string& text, Leak& leak) const {
  const State& s = *state_;
  if (!s.any) return false;
  return s.matcher.each(readerView(text), s.patterns, [&](size_t stretch, size_t start) {
    if (s.shown[stretch]) return false;
    leak.stretch = stretch;
    leak.offset = start;
    return true;
  });
}

}  // namespace annoexport
