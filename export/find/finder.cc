/*
 * Runs the configured searches over a document's text and writes their hits as a JSON array of
 * highlight and redaction annotations. Options are taken one by one, then compiled into searches;
 * finding and annotating use those compiled searches, so options taken later have no effect until
 * the next compile. The text is gathered from the engine's items into one array of UTF-16 units
 * with a parallel array marking hidden ones. Hits are found in folded views of it, mapped back to
 * stored positions, thinned and numbered, and named so that the output does not repeat what was
 * redacted.
 */
#include "finder.h"

#include <algorithm>
#include <cstdio>

#include "anno/engine.h"
#include "anno/nuk/string.h"
#include "anno/nuk/utf8_encoder.h"
#include "engine_document_source.h"
#include "json_text.h"
#include "reader_text.h"

namespace annofind {

namespace {

// A UTF-8 text with each malformed sequence as U+FFFD, so that what is
// written stays valid JSON.
std::string wellFormed(const char* text) { return nuk::WString(text).toString().chars(); }

// Units of the document's text as a JSON string (hits hold no lone
// surrogate: PCRE2 never matches one).
void appendJsonString(std::string& out, const uint16_t* units, size_t length,
                      std::string& scratch) {
  // The exact encoded length is asked for first, so the encoder has room for the whole text. The
  // caller passes the same scratch string for each quote, which saves an allocation per hit.
  int n = static_cast<int>(length);
  scratch.resize(static_cast<size_t>(nuk::UTF8Encoder::encodedLength(units, n)));
  int written = nuk::UTF8Encoder::encode(&scratch[0], static_cast<int>(scratch.size()), units, n);
  annotools::appendJsonString(out, scratch.data(), static_cast<size_t>(written));
}

// The option code of a search's kind.
int codeOf(anno::SearchOptions::Kind kind) {
  using Kind = anno::SearchOptions::Kind;
  return kind == Kind::Highlight ? kHighlight : kind == Kind::Redact ? kRedact : kDetect;
}

}  // namespace

// Hidden units become U+0000 rather than being removed, so an index into the result is still a
// position in the document. With no hidden text the hidden array is empty and this is a plain
// copy.
std::vector<uint16_t> DocumentText::readerUnits() const {
  std::vector<uint16_t> shown = units;
  for (size_t i = 0; i < hidden.size(); ++i)
    if (hidden[i] != 0) shown[i] = 0;
  return shown;
}

// Works in two passes: the sections' character counts are summed to size the array, then each item
// is copied to its own position. The first engine error stops both passes through rc and becomes
// the message at the end; the text may then be partly filled.
bool documentText(anno::DocumentSource& source, DocumentText& text, std::string& error) {
  uint32_t sections = 0;
  uint32_t rc = source.sectionCount(&sections);
  std::vector<uint32_t> items(sections);
  size_t total = 0;
  for (uint32_t s = 0; rc == ENGINE_OK && s < sections; ++s) {
    uint32_t type, chars;
    rc = source.sectionInfo(s, &type, &items[s], &chars);
    total += chars;
  }
  // Positions that no item covers stay U+0000.
  text.units.assign(total, 0);
  text.hidden.clear();
  text.hiddenItems.clear();
  for (uint32_t s = 0; rc == ENGINE_OK && s < sections; ++s) {
    for (uint32_t i = 0; rc == ENGINE_OK && i < items[s]; ++i) {
      anno::DocumentSource::Item item;
      // An item's index carries the section in its upper 16 bits and the place within the section
      // in the lower 16.
      rc = source.getItem(s << 16 | i, &item);
      if (rc != ENGINE_OK || item.text == nullptr || item.chars == 0) continue;
      // Checked by subtraction so that a huge position or count cannot wrap around. With a total
      // of 100, an item of 5 characters at 98 fails because 5 is more than the 2 left.
      if (item.firstPos > total || item.chars > total - item.firstPos) {
        rc = ENGINE_EFAILED;
        break;
      }
      std::copy(item.text, item.text + item.chars, text.units.begin() + item.firstPos);
      if (!item.hidden) continue;
      uint32_t kind = 0;
      rc = hiddenKindOf(source, item.itemId, kind);
      if (rc != ENGINE_OK) break;
      // Allocated at the first hidden item only. An empty array therefore means that nothing is
      // hidden, which find() uses to skip the second view.
      if (text.hidden.empty()) text.hidden.assign(total, 0);
      std::fill_n(text.hidden.begin() + item.firstPos, item.chars, static_cast<uint8_t>(kind));
      if (text.hiddenItems.size() <= kind) text.hiddenItems.resize(kind + 1, 0);
      ++text.hiddenItems[kind];
    }
  }
  if (rc != ENGINE_OK)
    error = "cannot read the document's text (engine code " + std::to_string(rc) + ")";
  return rc == ENGINE_OK;
}

// The kind is stored in one byte per unit, where 0 means shown. A kind of 0, or one such as 0x100
// that would be cut down to 0, is replaced so that the item does not pass for visible text.
uint32_t hiddenKindOf(anno::DocumentSource& source, uint32_t itemId, uint32_t& kind) {
  kind = 0;
  uint32_t rc = source.hiddenKind(itemId, &kind);
  kind = kind == 0 || kind > 0xFF ? ENGINE_HIDDEN_TEXT : kind;  // hidden all the same
  return rc;
}

bool documentText(uint64_t doc, DocumentText& text, std::string& error) {
  anno::EngineDocumentSource source(doc);
  return documentText(source, text, error);
}

std::vector<Option> optionsOf(const anno::SearchOptions& options) {
  std::vector<Option> out;
  for (const anno::SearchOptions::Search& s : options.searches)
    out.push_back({codeOf(s.kind), s.value});
  if (options.literal) out.push_back({kLiteral, ""});
  if (options.ignoreCase) out.push_back({kIgnoreCase, ""});
  if (options.word) out.push_back({kWord, ""});
  if (!options.style.empty()) out.push_back({kStyle, options.style});
  if (!options.label.empty()) out.push_back({kLabel, options.label});
  return out;
}

// Splits at commas, trims spaces and skips empty entries, so "email, ,iban" gives email and iban.
// Duplicates are kept. The loop runs while from is at most the size, because the last entry ends
// at the end of the string and only then does from move past it. After an unknown name the list
// still holds the names before it.
bool detectorList(const std::string& list, std::vector<std::string>& names, std::string& error) {
  names.clear();
  for (size_t from = 0; from <= list.size();) {
    size_t comma = std::min(list.find(',', from), list.size());
    std::string name = list.substr(from, comma - from);
    from = comma + 1;
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    if (name.empty()) continue;
    if (findDetector(name.c_str()) == nullptr) {
      error = "unknown detector '" + wellFormed(name.c_str()) + "' (" + detectorNames() + ")";
      return false;
    }
    names.push_back(name);
  }
  if (names.empty()) {
    error = std::string("--detect needs a detector (") + detectorNames() + ")";
    return false;
  }
  return true;
}

// A false return with no message means that the code is not a search option; a message already set
// is kept.
bool Finder::take(int code, const char* value, std::string& error) {
  if (anno::takeSearchOption(code, value, options_, error)) return true;
  if (error.empty()) error = "not a search option";
  return false;
}

// Fills wanted_ and searches_ in the same order, so that one index serves both and also
// Found::search. A detector's name has to be a known one by now, as the lookup's result is
// dereferenced. When a search does not compile, searches_ is left holding only those before it.
bool Finder::compile(std::string& error) {
  wanted_.clear();
  for (const anno::SearchOptions::Search& s : options_.searches)
    wanted_.push_back({codeOf(s.kind), wellFormed(s.value.c_str())});
  style_ = options_.style.empty() ? "background-color: yellow" : wellFormed(options_.style.c_str());
  label_ = wellFormed(options_.label.c_str());
  PatternOptions modifiers{options_.literal, options_.ignoreCase, options_.word};
  searches_.clear();
  for (const Wanted& w : wanted_) {
    std::unique_ptr<Search> s =
        w.code == kDetect
            ? Search::detector(*findDetector(w.value.c_str()), error)
            : Search::pattern(w.code == kHighlight ? Action::Highlight : Action::Redact, w.value,
                              modifiers, error);
    if (s == nullptr) return false;
    searches_.push_back(std::move(s));
  }
  return true;
}

// Chooses the text that stands for each search in the output. A pattern could itself spell out
// redacted text, so a redacting search is named by its number, and so is a highlighting search
// with a hit that meets a redacted stretch.
std::vector<std::string> Finder::searchNames(const std::vector<uint16_t>& text,
                                             const std::vector<Found>& found,
                                             const Ranges& redacted) const {
  // The redacted stretches as a reader sees them: the ranges given and
  // the hits of the redacting searches, widened over the unseen units
  // around them, so that a hit meets one when they touch or overlap.
  std::vector<std::pair<size_t, size_t>> stretches;
  auto clamp = [&](int64_t v) {
    return static_cast<size_t>(
        std::min<int64_t>(std::max<int64_t>(v, 0), static_cast<int64_t>(text.size())));
  };
  // Ranges that are empty or reversed once clamped to the text are dropped.
  for (const auto& [from, to] : redacted)
    if (clamp(from) < clamp(to)) stretches.emplace_back(clamp(from), clamp(to));
  for (const Found& f : found)
    if (searches_[f.search]->action() == Action::Redact)
      stretches.emplace_back(f.hit.start, f.hit.end);
  for (auto& [from, to] : stretches) {
    while (from > 0 && unseen(text[from - 1])) --from;
    while (to < text.size() && unseen(text[to])) ++to;
  }
  std::sort(stretches.begin(), stretches.end());
  // Sorting orders the stretches by start only, and an early one may outlast later ones. With [0,
  // 50) and [10, 20), a hit at [30, 35) is past the end of the last stretch before it, but the
  // running maximum of 50 shows that it meets the first.
  std::vector<size_t> reach;  // the furthest end of the stretches up to each
  for (const auto& r : stretches)
    reach.push_back(std::max(reach.empty() ? 0 : reach.back(), r.second));
  std::vector<bool> meets(searches_.size(), false);
  for (const Found& f : found) {
    // Counts the stretches that start at or before the hit's end, so one that only touches it
    // counts too: a hit [5, 8) meets a stretch [8, 12).
    size_t before =
        static_cast<size_t>(std::upper_bound(stretches.begin(), stretches.end(), f.hit.end,
                                             [](size_t at, const std::pair<size_t, size_t>& r) {
                                               return at < r.first;
                                             }) -
                            stretches.begin());
    if (before > 0 && reach[before - 1] >= f.hit.start) meets[f.search] = true;
  }
  std::vector<std::string> names;
  size_t redacts = 0, highlights = 0;  // the place of each among its option's
  for (size_t s = 0; s < searches_.size(); ++s) {
    int code = wanted_[s].code;
    // Counted for each search, also when its name is shown, so that the number is the option's
    // place among those of its kind: if only the second highlight meets a redaction, it is still
    // "#2".
    size_t place = code == kRedact ? ++redacts : code == kHighlight ? ++highlights : 0;
    if (code == kDetect || (code == kHighlight && !meets[s]))
      names.push_back(searches_[s]->name());
    else
      names.push_back((code == kRedact ? "--redact #" : "--highlight #") + std::to_string(place));
  }
  return names;
}

bool Finder::find(const DocumentText& text, std::vector<Found>& found, std::vector<size_t>& counts,
                  std::string& error) const {
  // The reader's view leaves hidden text out, so that what it joins is
  // found joined; the view with hidden text in place finds what a hidden
  // run holds. Each is built once, in the form a search needs, when one
  // needs it.
  const std::vector<uint16_t> shown = text.readerUnits();
  const size_t forms = text.hidden.empty() ? 1 : 2;
  std::unique_ptr<ReaderText> views[2][2];  // [hidden in place][detector]
  std::vector<Found> all;
  // Searches that are not detectors keep rank 0; ties fall back to the order of the searches.
  std::vector<size_t> rank(searches_.size(), 0);
  std::vector<Hit> hits, own;
  for (size_t s = 0; s < searches_.size(); ++s) {
    const bool detector = wanted_[s].code == kDetect;
    if (detector) rank[s] = detectorRank(*findDetector(wanted_[s].value.c_str()));
    own.clear();
    for (size_t form = 0; form < forms; ++form) {
      std::unique_ptr<ReaderText>& view = views[form][detector ? 1 : 0];
      if (view == nullptr)
        view.reset(new ReaderText(form == 0 ? shown : text.units,
                                  detector ? Fold::Detectors : Fold::None));
      hits.clear();
      if (!searches_[s]->findAll(view->data(), view->size(), hits, error)) return false;
      for (const Hit& h : hits) own.push_back(view->stored(h));
    }
    // Of the search's hits in both views, one within another goes.
    std::sort(own.begin(), own.end(), [](const Hit& a, const Hit& b) {
      return a.start != b.start ? a.start < b.start : a.end > b.end;
    });
    // With the longer hit first at each start, a hit lies within an earlier one exactly when it
    // ends at or before reach. Of [10, 20) from both views, [12, 18) and [15, 25), one [10, 20)
    // and [15, 25) remain.
    size_t reach = 0;
    for (size_t i = 0; i < own.size(); ++i) {
      if (i > 0 && own[i].end <= reach) continue;
      reach = own[i].end;
      all.push_back({own[i], s, 0});
    }
  }
  // Document order; of hits that start together the longer first, then
  // the detector of lower rank.
  std::sort(all.begin(), all.end(), [&](const Found& a, const Found& b) {
    if (a.hit.start != b.hit.start) return a.hit.start < b.hit.start;
    if (a.hit.end != b.hit.end) return a.hit.end > b.hit.end;
    return rank[a.search] != rank[b.search] ? rank[a.search] < rank[b.search] : a.search < b.search;
  });
  // One detector per stretch: a detector's hit within another's goes.
  found.clear();
  counts.assign(searches_.size(), 0);
  size_t detected = 0;  // the end of the detectors' hits so far
  for (const Found& f : all) {
    // Pattern hits are neither dropped here nor counted in detected, so they may overlap a
    // detector's hit. Detector hits that overlap only in part both stay.
    if (wanted_[f.search].code == kDetect) {
      if (f.hit.end <= detected) continue;
      detected = f.hit.end;
    }
    // Numbers are given after the thinning, from 1 within each search, so they run without gaps up
    // to the final count.
    found.push_back({f.hit, f.search, ++counts[f.search]});
  }
  return true;
}

bool Finder::annotate(const DocumentText& text, std::string& json, std::string& error,
                      const Ranges& redacted) const {
  std::vector<Found> found;
  std::vector<size_t> counts;
  if (!find(text, found, counts, error)) return false;
  // Quotes as the module numbers the text: hidden units as U+0000.
  const std::vector<uint16_t> shown = text.readerUnits();
  std::vector<std::string> names = searchNames(shown, found, redacted);

  // Without hits the result is still a valid, empty array.
  json = "[\n";
  std::string scratch;
  for (size_t i = 0; i < found.size(); ++i) {
    const Found& f = found[i];
    const Search& search = *searches_[f.search];
    bool highlight = search.action() == Action::Highlight;
    // Any action other than highlighting is written as a redaction, and only highlights carry a
    // style.
    json += highlight ? "{\"type\": \"hl-text\"" : "{\"type\": \"redaction\"";
    json += ", \"range\": {\"acc\": " + std::to_string(f.hit.start) +
            ", \"accend\": " + std::to_string(f.hit.end) + ", \"quote\": ";
    appendJsonString(json, shown.data() + f.hit.start, f.hit.end - f.hit.start, scratch);
    json += "}";
    if (highlight) {
      json += ", \"style\": ";
      annotools::appendJsonString(json, style_);
    }
    if (!label_.empty()) {
      json += ", \"label\": ";
      annotools::appendJsonString(json, label_);
    }
    json += ", \"properties\": {\"search\": ";
    annotools::appendJsonString(json, names[f.search]);
    json += ", \"hit\": \"" + std::to_string(f.number) + " of " + std::to_string(counts[f.search]) +
            "\"}}";
    json += i + 1 < found.size() ? ",\n" : "\n";
  }
  json += "]\n";
  return true;
}

bool Finder::annotate(uint64_t doc, std::string& json, std::string& error,
                      const Ranges& redacted) const {
  DocumentText text;
  return documentText(doc, text, error) && annotate(text, json, error, redacted);
}

}  // namespace annofind
