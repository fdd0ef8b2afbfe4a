/*
 * Sorts findings into redactions and highlights by score and entity type, and writes them out as
 * one JSON array. writeAnnotations selects through named, passes only the redactions through
 * mergeRedactions, and then appends the elements with appendElement, redactions first. Highlights
 * keep their input order and may overlap. The helpers all append to a single output string.
 */
#include "annotation_writer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

#include "json_text.h"

namespace annoconvert {
namespace {

// Compares byte by byte. The size test must come first, because std::equal reads as many bytes of
// b as a has; the lambda takes unsigned char because std::tolower is undefined for most negative
// values.
bool sameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// The range member of a finding: code points, with the quote and its
// context when the producer gave them, so that the import checks them.
void appendRange(std::string& out, const Finding& f) {
  out += "{";
  if (f.positioned)
    out += "\"acc\": " + std::to_string(f.start) + ", \"accend\": " + std::to_string(f.end) +
           ", \"unit\": \"codepoint\"";
  // Without positions the first text member follows the brace directly, so the separator starts
  // out empty and becomes a comma once something is written.
  const char* sep = f.positioned ? ", " : "";
  for (auto [key, value] : {std::pair<const char*, const std::string*>{"quote", &f.quote},
                            {"prefix", &f.prefix},
                            {"suffix", &f.suffix}}) {
    if (value->empty()) continue;
    out += sep;
    out += "\"";
    out += key;
    out += "\": ";
    annotools::appendJsonString(out, *value);
    sep = ", ";
  }
  out += "}";
}

// Four significant digits: 0.123456 becomes 0.1235 and 1.0 becomes 1.
std::string scoreText(double score) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", score);
  return text;
}

void appendElement(std::string& out, const char* type, const Finding& f, const Choice& choice) {
  out += "  {\"type\": \"";
  out += type;
  out += "\", \"range\": ";
  appendRange(out, f);
  if (std::string(type) == "hl-text") {
    out += ", \"style\": ";
    annotools::appendJsonString(out, choice.style);
  }
  out += ", \"label\": ";
  annotools::appendJsonString(out, f.label);
  out += ", \"properties\": {\"score\": \"" + scoreText(f.score) + "\"}}";
}

// Redactions sorted by start, those that overlap merged into one whose
// label names every entity type it joins and whose score is the highest.
// A finding known by its quote alone keeps an element of its own.
std::vector<Finding> mergeRedactions(std::vector<Finding> found) {
  // Positioned findings come first, in order of start, so that one pass looking only at the last
  // merged range finds the overlaps.
  std::stable_sort(found.begin(), found.end(), [](const Finding& a, const Finding& b) {
    if (a.positioned != b.positioned) return a.positioned;
    return a.positioned && a.start < b.start;
  });
  std::vector<Finding> merged;
  std::vector<std::set<std::string>> labels;
  for (Finding& f : found) {
    // Ends are exclusive, so 10-20 and 20-25 stay apart. PERSON 10-20 at 0.6 and EMAIL 15-30 at
    // 0.9 become 10-30 at 0.9, labelled "EMAIL, PERSON", since the set sorts the names and drops
    // duplicates.
    if (!merged.empty() && f.positioned && merged.back().positioned &&
        f.start < merged.back().end) {
      Finding& m = merged.back();
      if (f.end > m.end) m.end = f.end;
      m.score = std::max(m.score, f.score);
      // The joined range is not the quote of either.
      m.quote.clear();
      m.prefix.clear();
      m.suffix.clear();
      labels.back().insert(f.label);
      continue;
    }
    labels.push_back({f.label});
    merged.push_back(std::move(f));
  }
  for (size_t i = 0; i < merged.size(); ++i) {
    std::string label;
    for (const std::string& l : labels[i]) label += (label.empty() ? "" : ", ") + l;
    merged[i].label = label;
  }
  return merged;
}

}  // namespace

bool named(const std::vector<std::string>& names, const std::string& entity) {
  for (const std::string& n : names)
    if (sameName(n, "all") || sameName(n, entity)) return true;
  return false;
}

Written writeAnnotations(const std::vector<Finding>& findings, const Choice& choice) {
  std::vector<Finding> redact, highlight;
  Written w;
  for (const Finding& f : findings) {
    if (f.score < choice.minScore)
      ++w.leftOut;
    else if (named(choice.redact, f.label))
      redact.push_back(f);
    else if (named(choice.highlight, f.label))
      highlight.push_back(f);
    else
      ++w.leftOut;
  }
  redact = mergeRedactions(std::move(redact));
  w.json = "[\n";
  // Shared by both loops, so that a comma also parts the last redaction from the first highlight.
  const char* sep = "";
  for (const Finding& f : redact) {
    w.json += sep;
    appendElement(w.json, "redaction", f, choice);
    sep = ",\n";
  }
  for (const Finding& f : highlight) {
    w.json += sep;
    appendElement(w.json, "hl-text", f, choice);
    sep = ",\n";
  }
  w.json += redact.empty() && highlight.empty() ? "]\n" : "\n]\n";
  // Counted after merging, so the three counts can add up to less than the number of findings.
  w.redactions = redact.size();
  w.highlights = highlight.size();
  return w;
}

}  // namespace annoconvert
