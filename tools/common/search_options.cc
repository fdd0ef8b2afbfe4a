/*
 * Turns one parsed option at a time into a change to the caller's SearchOptions. Patterns and
 * detector names are appended to one list of searches, while the modifiers set fields that are not
 * tied to a single search. A tool calls it for each code getopt_long returns.
 */
#include "search_options.h"

#include <vector>

namespace annotools {

const char kSearchOptionsHelp[] =
    "      --highlight PATTERN       highlight every match of PATTERN (PCRE2 syntax)\n"
    "      --redact PATTERN          redact every match of PATTERN\n"
    "      --detect LIST             redact what the detectors of LIST find\n"
    "                                (comma-separated: email, phone, iban, card,\n"
    "                                ipv4, ipv6, url)\n"
    "      --literal                 PATTERNs are plain text\n"
    "      --ignore-case             PATTERNs ignore case (Unicode case folding)\n"
    "      --word                    PATTERNs match whole words only\n"
    "      --style CSS               the style of highlights\n"
    "                                (default: background-color: yellow)\n"
    "      --label TEXT              the label of every annotation found\n";
bool takeSearchOption(int code, const char* value, anno::SearchOptions& options,
                      std::string& error) {
  using Kind = anno::SearchOptions::Kind;
  switch (code) {
    case kHighlight:
      // Appending keeps the command line's order and lets the option be repeated; a repeated style
      // or label replaces the earlier one.
      options.searches.push_back({Kind::Highlight, value});
      return true;
    case kRedact:
      options.searches.push_back({Kind::Redact, value});
      return true;
    case kDetect: {
      // Names are collected apart first, so a refused list adds no search at all.
      std::vector<std::string> names;
      if (!anno::detectorsFromList(value, names, error)) return false;
      for (const std::string& name : names) options.searches.push_back({Kind::Detect, name});
      return true;
    }
    case kLiteral:
      options.literal = true;
      return true;
    case kIgnoreCase:
      options.ignoreCase = true;
      return true;
    case kWord:
      options.word = true;
      return true;
    case kStyle:
      options.style = value;
      return true;
    case kLabel:
      options.label = value;
      return true;
    default:
      // An empty error tells the caller that the code is not a search option, rather than that its
      // value was bad.
      error.clear();
      return false;
  }
}

}  // namespace annotools
