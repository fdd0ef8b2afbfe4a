// "Did you mean" for names a producer misspelt: the known name a few edits
// away from what was written.
#ifndef ANNO_JSON_NEAREST_NAME_H
#define ANNO_JSON_NEAREST_NAME_H

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace anno {

// Edits (insertions, deletions, substitutions) between a and b, letters
// compared without case.
size_t editDistance(std::string_view a, std::string_view b);

// The name of `known` nearest to `written` when it differs from it by case
// or by at most `maxEdits` edits, and not by more edits than half its
// length; empty otherwise (and for a name written exactly).
std::string_view nearestName(std::string_view written, const std::string_view* known, size_t count,
                             size_t maxEdits = 2);

// " (did you mean \"NAME\"?)" for nearestName's answer; empty without one.
std::string didYouMean(std::string_view nearest);

}  // namespace anno

#endif  // ANNO_JSON_NEAREST_NAME_H
