// anno-export's job run in-process on documents and annotation files
// written by a test, and its outputs read as a reader reads them: for the
// tests that look for redacted text in every format.
#ifndef ANNO_TESTS_EXPORT_EXPORT_READER_SUPPORT_H
#define ANNO_TESTS_EXPORT_EXPORT_READER_SUPPORT_H

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "export_job.h"
#include "finder.h"

namespace export_test {

using annoexport::Format;

constexpr Format kFormats[] = {Format::Html, Format::Text, Format::Trace, Format::Json};

inline const char* formatName(Format f) {
  switch (f) {
    case Format::Html:
      return "html";
    case Format::Text:
      return "text";
    case Format::Trace:
      return "trace";
    default:
      return "json";
  }
}

// The search options of a command line (finder codes and values).
using SearchOptions = std::vector<std::pair<int, std::string>>;

// One export: `document` (a fixture when it starts with '{', plain text
// otherwise) and `annotations` (none when empty) written to a scratch
// folder, exported in `format` with `search`. The folder goes with it.
class ExportRun {
 public:
  ExportRun(const std::string& document, const std::string& annotations,
            const SearchOptions& search, Format format) {
    static std::atomic<unsigned> serial{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("anno_export_reader." + std::to_string(::getpid()) + "." + std::to_string(serial++));
    std::filesystem::create_directories(dir_);
    std::string doc = (dir_ / (document.compare(0, 1, "{") == 0 ? "doc.json" : "doc.txt")).string();
    std::ofstream(doc, std::ios::binary) << document;
    std::vector<std::string> files;
    if (!annotations.empty()) {
      files.push_back((dir_ / "doc.annotations.json").string());
      std::ofstream(files.back(), std::ios::binary) << annotations;
    }
    annofind::Finder finder;
    std::string error;
    for (const auto& [code, value] : search) ok_ = ok_ && finder.take(code, value.c_str(), error);
    ok_ = ok_ && finder.compile(error);
    annoexport::JobOptions options;
    options.format = format;
    if (!search.empty()) options.finder = &finder;
    std::string out = (dir_ / "out").string();
    if (ok_) result_ = annoexport::runJob(doc, files, out, options);
    result_.messages += error;
    std::ifstream in(out, std::ios::binary);
    output_.assign(std::istreambuf_iterator<char>(in), {});
  }
  ~ExportRun() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  ExportRun(const ExportRun&) = delete;
  ExportRun& operator=(const ExportRun&) = delete;

  bool exported() const { return ok_ && result_.status == 0; }
  const std::string& messages() const { return result_.messages; }
  const std::string& output() const { return output_; }

 private:
  std::filesystem::path dir_;
  bool ok_ = true;
  annoexport::JobResult result_;
  std::string output_;
};

inline void appendUtf8(std::string& out, uint32_t c) {
  icu::UnicodeString(static_cast<UChar32>(c)).toUTF8String(out);
}

// An output with its format's escapes undone: html's character references,
// the \uXXXX, \" and \\ of json and the trace, the \xHH and \\ of the text
// format.
inline std::string decoded(Format format, const std::string& out) {
  std::string text;
  for (size_t i = 0; i < out.size(); ++i) {
    char c = out[i];
    if (format == Format::Html && c == '&') {
      size_t semi = out.find(';', i);
      std::string name = semi == std::string::npos ? "" : out.substr(i + 1, semi - i - 1);
      static const std::pair<const char*, char> kNamed[] = {
          {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
      bool done = false;
      for (const auto& [n, v] : kNamed)
        if (name == n) {
          text += v;
          done = true;
        }
      if (!done && name.size() > 1 && name[0] == '#') {
        bool hex = name[1] == 'x' || name[1] == 'X';
        appendUtf8(text, static_cast<uint32_t>(
                             std::strtoul(name.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10)));
        done = true;
      }
      if (done) {
        i = semi;
        continue;
      }
    } else if (c == '\\' && i + 1 < out.size() && format != Format::Html) {
      char e = out[i + 1];
      if (format == Format::Text && e == 'x' && i + 3 < out.size()) {
        appendUtf8(text,
                   static_cast<uint32_t>(std::strtoul(out.substr(i + 2, 2).c_str(), nullptr, 16)));
        i += 3;
        continue;
      }
      if (format != Format::Text && e == 'u' && i + 5 < out.size()) {
        uint32_t u = static_cast<uint32_t>(std::strtoul(out.substr(i + 2, 4).c_str(), nullptr, 16));
        i += 5;
        if (U16_IS_LEAD(u) && i + 6 < out.size() && out[i + 1] == '\\' && out[i + 2] == 'u') {
          u = U16_GET_SUPPLEMENTARY(u, std::strtoul(out.substr(i + 3, 4).c_str(), nullptr, 16));
          i += 6;
        }
        appendUtf8(text, u);
        continue;
      }
      text += e;
      ++i;
      continue;
    }
    text += c;
  }
  return text;
}

// A text as a reader reads it, written independently of the scrubber:
// what no reader sees left out, NFKC with case folding, no marks, white
// space and control characters as one space, then the confusable
// skeleton (UTS #39) of the whole, folded again.
inline std::u16string readerView(const std::string& utf8) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  icu::UnicodeString in = icu::UnicodeString::fromUTF8(utf8), seen;
  for (int32_t i = 0; i < in.length(); i = in.moveIndex32(i, 1)) {
    UChar32 c = in.char32At(i);
    if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) continue;
    seen.append(u_isUWhiteSpace(c) || u_charType(c) == U_CONTROL_CHAR ? UChar32(' ') : c);
  }
  auto bare = [&](const icu::UnicodeString& s) {
    icu::UnicodeString d = nfd->normalize(fold->normalize(s, status), status), out;
    for (int32_t i = 0; i < d.length(); i = d.moveIndex32(i, 1)) {
      UChar32 c = d.char32At(i);
      if ((U_GET_GC_MASK(c) & U_GC_M_MASK) != 0) continue;
      if (c == ' ' && (out.isEmpty() || out.endsWith(icu::UnicodeString(u" ")))) continue;
      out.append(c);
    }
    return out;
  };
  icu::UnicodeString plain = bare(seen);
  USpoofChecker* checker = uspoof_open(&status);
  int32_t n =
      uspoof_getSkeleton(checker, 0, plain.getBuffer(), plain.length(), nullptr, 0, &status);
  std::u16string skeleton(static_cast<size_t>(n > 0 ? n : 0), u'\0');
  if (status == U_BUFFER_OVERFLOW_ERROR) status = U_ZERO_ERROR;
  uspoof_getSkeleton(checker, 0, plain.getBuffer(), plain.length(), skeleton.data(), n, &status);
  uspoof_close(checker);
  if (U_FAILURE(status))
    return std::u16string(plain.getBuffer(), static_cast<size_t>(plain.length()));
  icu::UnicodeString again = bare(icu::UnicodeString(skeleton.data(), n));
  return std::u16string(again.getBuffer(), static_cast<size_t>(again.length()));
}

inline size_t occurrences(const std::u16string& text, const std::u16string& what) {
  size_t n = 0;
  if (what.empty()) return 0;
  for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// How often a reader reads `secret` in `view` (a readerView): as written,
// and reversed as a bidi override shows it.
inline size_t readings(const std::u16string& view, const std::string& secret) {
  std::u16string s = readerView(secret);
  icu::UnicodeString reversed(s.data(), static_cast<int32_t>(s.size()));
  reversed.reverse();
  std::u16string r(reversed.getBuffer(), static_cast<size_t>(reversed.length()));
  return occurrences(view, s) + (r != s ? occurrences(view, r) : 0);
}

// The views of an output a reader reads: the whole of it, and for html
// also its text without the markup (where elements split no word).
inline std::vector<std::u16string> outputViews(Format format, const std::string& out) {
  std::string text = decoded(format, out);
  std::vector<std::u16string> views{readerView(text)};
  if (format == Format::Html) {
    std::string bare;
    bool inTag = false;
    for (char c : out) {
      if (c == '<') inTag = true;
      if (!inTag) bare += c;
      if (c == '>') inTag = false;
    }
    views.push_back(readerView(decoded(format, bare)));
  }
  return views;
}

}  // namespace export_test

#endif  // ANNO_TESTS_EXPORT_EXPORT_READER_SUPPORT_H
