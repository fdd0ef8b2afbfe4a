#include "output_check.h"

#include <simdjson.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <map>
#include <memory>

namespace annoexport {
namespace {

std::u32string decodeUtf8(const char* text, size_t length) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(text, length));
  std::u32string out;
  out.reserve(static_cast<size_t>(s.length()));
  for (int32_t i = 0; i < s.length();) {
    UChar32 c = s.char32At(i);
    out += static_cast<char32_t>(c);
    i += U16_LENGTH(c);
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
// own; comments and the markup itself left out.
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

void readJsonValue(simdjson::dom::element e, std::u32string& out) {
  switch (e.type()) {
    case simdjson::dom::element_type::STRING:
      appendUtf8(out, std::string_view(e.get_string().value_unsafe()));
      break;
    case simdjson::dom::element_type::ARRAY: {
      simdjson::dom::array array = e.get_array().value_unsafe();
      for (simdjson::dom::element child : array) readJsonValue(child, out);
      break;
    }
    case simdjson::dom::element_type::OBJECT: {
      simdjson::dom::object object = e.get_object().value_unsafe();
      for (auto field : object) {
        appendUtf8(out, field.key);
        readJsonValue(field.value, out);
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

// The reader's view of a text (see findLeak).
std::u32string readerView(const std::u32string& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCCasefoldInstance(status);
  icu::UnicodeString source;
  for (char32_t c : text) source.append(static_cast<UChar32>(c));
  icu::UnicodeString folded = U_SUCCESS(status) ? nfkc->normalize(source, status) : source;
  if (U_FAILURE(status)) folded = source;
  std::u32string out;
  out.reserve(static_cast<size_t>(folded.length()));
  bool space = false;
  for (int32_t i = 0; i < folded.length();) {
    UChar32 c = folded.char32At(i);
    i += U16_LENGTH(c);
    if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
        u_charType(c) == U_NON_SPACING_MARK || u_charType(c) == U_ENCLOSING_MARK)
      continue;
    if (u_isUWhiteSpace(c)) {
      space = true;
      continue;
    }
    if (space && !out.empty()) out += U' ';
    space = false;
    out += static_cast<char32_t>(c);
  }
  return out;
}

bool wordChar(char32_t c) { return u_isalnum(static_cast<UChar32>(c)) != 0; }

// An Aho-Corasick automaton over the stretches' reader views.
class Matcher {
 public:
  void add(const std::u32string& pattern, size_t stretch) {
    int node = 0;
    for (char32_t c : pattern) {
      auto [it, fresh] = nodes_[node].next.try_emplace(c, static_cast<int>(nodes_.size()));
      if (fresh) nodes_.emplace_back();
      node = it->second;
    }
    nodes_[node].ends.push_back({stretch, pattern.size()});
  }

  void build() {
    std::vector<int> queue;
    for (auto& [c, child] : nodes_[0].next) queue.push_back(child);
    for (size_t q = 0; q < queue.size(); ++q) {
      int node = queue[q];
      for (auto& [c, child] : nodes_[node].next) {
        int f = nodes_[node].fail;
        while (f != 0 && !nodes_[f].next.count(c)) f = nodes_[f].fail;
        auto it = nodes_[f].next.find(c);
        nodes_[child].fail = it != nodes_[f].next.end() && it->second != child ? it->second : 0;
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
      while (node != 0 && !nodes_[node].next.count(c)) node = nodes_[node].fail;
      auto it = nodes_[node].next.find(c);
      node = it == nodes_[node].next.end() ? 0 : it->second;
      for (int n = node; n != 0; n = nodes_[n].fail) {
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
    std::map<char32_t, int> next;
    int fail = 0;
    std::vector<std::pair<size_t, size_t>> ends;  // (stretch, length)
  };
  std::vector<Node> nodes_ = std::vector<Node>(1);
};

}  // namespace

std::vector<std::u32string> readBack(Readback kind, const std::string& bytes) {
  if (kind == Readback::Html) return {readHtml(bytes, true), readHtml(bytes, false)};
  if (kind == Readback::Json) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    std::u32string out;
    // Text that is not JSON is read as it stands, so nothing escapes.
    if (parser.parse(bytes).get(root) == simdjson::SUCCESS) {
      readJsonValue(root, out);
      return {out};
    }
  }
  return {decodeUtf8(bytes.data(), bytes.size())};
}

bool findLeak(const std::u32string& text, const std::vector<std::string>& stretches,
              const std::u32string& kept, Leak& leak) {
  std::vector<std::u32string> patterns(stretches.size());
  Matcher matcher;
  bool any = false;
  for (size_t i = 0; i < stretches.size(); ++i) {
    patterns[i] = readerView(decodeUtf8(stretches[i].data(), stretches[i].size()));
    size_t letters = 0;
    bool cjk = false;
    for (char32_t c : patterns[i]) {
      letters += c != U' ';
      cjk = cjk || unspaced(c);
    }
    if (letters < (cjk ? 2u : 3u)) continue;
    matcher.add(patterns[i], i);
    any = true;
  }
  if (!any) return false;
  matcher.build();
  // A stretch the document shows elsewhere proves nothing where it is read.
  std::vector<bool> shown(stretches.size(), false);
  matcher.each(readerView(kept), patterns, [&](size_t stretch, size_t) {
    shown[stretch] = true;
    return false;
  });
  return matcher.each(readerView(text), patterns, [&](size_t stretch, size_t start) {
    if (shown[stretch]) return false;
    leak.stretch = stretch;
    leak.offset = start;
    return true;
  });
}

}  // namespace annoexport
