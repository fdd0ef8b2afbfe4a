// anno::takeSearchOption: the one reading of a search option, for the
// tools' command lines, a manifest's members and the finder alike.
#include <algorithm>

#include "anno/export.h"
#include "finder.h"

namespace anno {

bool takeSearchOption(int code, const char* value, SearchOptions& options, std::string& error) {
  using Kind = SearchOptions::Kind;
  switch (code) {
    case kHighlight:
      options.searches.push_back({Kind::Highlight, value});
      return true;
    case kRedact:
      options.searches.push_back({Kind::Redact, value});
      return true;
    case kDetect: {
      // All names are checked before any is taken.
      std::vector<std::string> names;
      if (!annofind::detectorList(value, names, error)) return false;
      for (const std::string& name : names) {
        bool known = std::any_of(options.searches.begin(), options.searches.end(),
                                 [&](const SearchOptions::Search& s) {
                                   return s.kind == Kind::Detect && s.value == name;
                                 });
        if (!known) options.searches.push_back({Kind::Detect, name});
      }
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
      error.clear();
      return false;
  }
}

}  // namespace anno
