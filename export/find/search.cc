#define PCRE2_CODE_UNIT_WIDTH 16
#include "search.h"

#include <pcre2.h>

#include <algorithm>
#include <new>

#include "anno/nuk/string.h"

namespace annofind {
namespace {

std::vector<uint16_t> utf16(const std::string& utf8) {
  nuk::WString w(utf8.c_str());
  return std::vector<uint16_t>(w.chars(), w.chars() + w.length());
}

// A pattern that matches `text` as it is: every ASCII character other than
// a letter or digit escaped. (PCRE2_LITERAL would refuse PCRE2_UCP, and
// with it Unicode word boundaries for --word.)
std::vector<uint16_t> quoted(const std::vector<uint16_t>& text) {
  std::vector<uint16_t> out;
  for (uint16_t c : text) {
    bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (c < 0x80 && !alnum) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

std::string pcreMessage(int code) {
  PCRE2_UCHAR units[256];
  int n = pcre2_get_error_message(code, units, sizeof units / sizeof units[0]);
  return n < 0 ? "error " + std::to_string(code)
               : nuk::WString(reinterpret_cast<const uint16_t*>(units), 0, n).toString().chars();
}

// The detector's check of the candidate so far: a failed check makes the
// match backtrack, so that a shorter candidate may still be found.
int runCheck(pcre2_callout_block* block, void* data) {
  Check check = *static_cast<const Check*>(data);
  const uint16_t* subject = reinterpret_cast<const uint16_t*>(block->subject);
  return check(subject + block->start_match, block->current_position - block->start_match) ? 0 : 1;
}

// What one search over a text matches with, freed however it ends;
// std::bad_alloc when it cannot be had.
struct Matching {
  explicit Matching(const pcre2_code* code)
      : match(pcre2_match_data_create_from_pattern(code, nullptr)),
        context(pcre2_match_context_create(nullptr)),
        // Deep patterns on long lines need more than JIT's default 32 KiB.
        stack(pcre2_jit_stack_create(32 * 1024, 8 * 1024 * 1024, nullptr)) {
    if (match == nullptr || context == nullptr || stack == nullptr) {
      release();
      throw std::bad_alloc();
    }
  }
  ~Matching() { release(); }
  void release() {
    pcre2_jit_stack_free(stack);
    pcre2_match_context_free(context);
    pcre2_match_data_free(match);
  }
  Matching(const Matching&) = delete;
  Matching& operator=(const Matching&) = delete;

  pcre2_match_data* match;
  pcre2_match_context* context;
  pcre2_jit_stack* stack;
};

}  // namespace

struct Search::Compiled {
  pcre2_code* code = nullptr;
  ~Compiled() { pcre2_code_free(code); }
};

Search::Search(Action action, std::string name, Check check, Split split, Windows windows)
    : action_(action),
      name_(std::move(name)),
      check_(check),
      split_(split),
      windows_(windows),
      code_(new Compiled) {}

Search::~Search() = default;

bool Search::compile(const std::vector<uint16_t>& pattern, uint32_t options, uint32_t extra,
                     std::string& error) {
  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  if (context == nullptr) throw std::bad_alloc();
  pcre2_set_compile_extra_options(context, extra);
  int code = 0;
  PCRE2_SIZE offset = 0;
  code_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                              options | PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &code,
                              &offset, context);
  pcre2_compile_context_free(context);
  if (code == PCRE2_ERROR_HEAP_FAILED) throw std::bad_alloc();
  if (code_->code == nullptr) {
    // The offset in characters of the pattern as written, not in units.
    size_t chars = 0;
    for (size_t i = 0; i < offset && i < pattern.size(); ++i)
      if (pattern[i] < 0xDC00 || pattern[i] > 0xDFFF) ++chars;
    error =
        "bad pattern '" + name_ + "': " + pcreMessage(code) + " at offset " + std::to_string(chars);
    return false;
  }
  // Without JIT (a platform lacking it) the interpreter matches the same.
  pcre2_jit_compile(code_->code, PCRE2_JIT_COMPLETE);
  return true;
}

std::unique_ptr<Search> Search::pattern(Action action, const std::string& pattern,
                                        const PatternOptions& options, std::string& error) {
  std::unique_ptr<Search> s(new Search(action, pattern, nullptr, nullptr, nullptr));
  std::vector<uint16_t> units = utf16(pattern);
  if (options.literal) units = quoted(units);
  uint32_t flags = options.ignoreCase ? PCRE2_CASELESS : 0;
  uint32_t extra = options.word ? PCRE2_EXTRA_MATCH_WORD : 0;
  if (!s->compile(units, flags, extra, error)) return nullptr;
  return s;
}

std::unique_ptr<Search> Search::detector(const Detector& detector, std::string& error) {
  std::unique_ptr<Search> s(
      new Search(Action::Redact, detector.name, detector.check, detector.split, detector.windows));
  std::string text = detector.pattern;
  if (detector.check != nullptr) text = "(?:" + text + ")(?C1)";
  if (!s->compile(utf16(text), 0, 0, error)) return nullptr;
  return s;
}

bool Search::findAll(const uint16_t* text, size_t length, std::vector<Hit>& hits,
                     std::string& error) const {
  const Matching matching(code_->code);
  pcre2_match_data* match = matching.match;
  pcre2_match_context* context = matching.context;
  Check check = check_;
  pcre2_jit_stack_assign(context, nullptr, matching.stack);
  if (check != nullptr) pcre2_set_callout(context, runCheck, &check);
  bool ok = true;
  PCRE2_SPTR subject = reinterpret_cast<PCRE2_SPTR>(text);
  // Without windows the whole text is one. Windows close together are
  // searched as one, so that no unit is matched twice.
  Window next{0, length, length, length};
  bool more = windows_ == nullptr || windows_(text, length, 0, next);
  for (size_t at = 0; ok && more;) {
    Window w = next;
    more = windows_ != nullptr && windows_(text, length, w.after, next);
    while (more && next.start < w.read) {
      w = {w.start, next.end, std::max(w.read, next.read), next.after};
      more = windows_(text, length, w.after, next);
    }
    for (size_t from = std::max(at, w.start); from < w.end;) {
      int rc = pcre2_match(code_->code, subject, w.read, from, PCRE2_NOTEMPTY, match, context);
      if (rc == PCRE2_ERROR_NOMATCH) break;
      if (rc == PCRE2_ERROR_NOMEMORY) throw std::bad_alloc();
      if (rc < 0) {
        error = "search '" + name_ + "': " + pcreMessage(rc);
        ok = false;
        break;
      }
      const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match);
      const size_t start = ovector[0], end = ovector[1];
      if (start >= w.end) break;  // the next window's, if anywhere
      if (split_ == nullptr) {
        hits.push_back({start, end});
      } else {
        const size_t first = hits.size();
        split_(text + start, end - start, hits);
        for (size_t i = first; i < hits.size(); ++i)
          hits[i] = {start + hits[i].start, start + hits[i].end};
      }
      at = from = end;
    }
  }
  return ok;
}

}  // namespace annofind
