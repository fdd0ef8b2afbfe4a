// Edit distance and the nearest known name.
#include "json/nearest_name.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace anno {

// Keeps a single row of the distance table: after pass i, row[j] is the number of edits between
// the first i bytes of a and the first j bytes of b.
size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // Saved before the overwrite, since the next column needs it as its diagonal.
      const size_t above = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string_view nearestName(std::string_view written, const std::string_view* known, size_t count,
                             size_t maxEdits) {
  std::string_view nearest;
  size_t best = maxEdits + 1;
  for (size_t i = 0; i < count; ++i) {
    // An exact match discards any near name found earlier.
    if (known[i] == written) return {};
    const size_t d = editDistance(written, known[i]);
    // On a tie the earlier name stays. "px" against "tw" needs 2 edits, and 4 > 2 rejects it.
    if (d < best && 2 * d <= std::max(written.size(), known[i].size())) {
      best = d;
      nearest = known[i];
    }
  }
  return nearest;
}

std::string didYouMean(std::string_view nearest) {
  if (nearest.empty()) return "";
  return " (did you mean \"" + std::string(nearest) + "\"?)";
}

}  // namespace anno
