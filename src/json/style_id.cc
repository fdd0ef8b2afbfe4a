// Choosing a style id that no other style holds.
#include "json/style_id.h"

#include <cstring>

#include "tables/style_table.h"

namespace anno {

namespace {

constexpr uint32_t kStyleIdCount = 0x10000;
constexpr uint32_t kTagStyleA = 0x1002;
constexpr uint32_t kTagStyleB = 0x1004;

// True when `id` can take `style`: no style, or the same style, is there.
bool usable(const ANNODOC& doc, const VTRANNOHILITESTYLE81& style, uint32_t id) {
  return findHiliteStyle(doc, id) == nullptr || holdsStyle(doc, style, id);
}

}  // namespace

bool holdsStyle(const ANNODOC& doc, const VTRANNOHILITESTYLE81& style, uint32_t id) {
  const VTRANNOHILITESTYLE81* held = findHiliteStyle(doc, id);
  if (held == nullptr) return false;
  VTRANNOHILITESTYLE81 present = *held;
  VTRANNOHILITESTYLE81 wanted = style;
  wanted.styleId = present.styleId = id;
  return std::memcmp(&wanted, &present, sizeof wanted) == 0;
}

uint32_t chooseStyleId(const ANNODOC& doc, const VTRANNOHILITESTYLE81& style, uint32_t preferred,
                       uint32_t* id) {
  for (uint32_t step = 0; step < kStyleIdCount; ++step) {
    const uint32_t candidate = (preferred + step) % kStyleIdCount;
    if (candidate == kTagStyleA || candidate == kTagStyleB) continue;
    if (usable(doc, style, candidate)) {
      *id = candidate;
      return ANERR_OK;
    }
  }
  return ANERR_ALLOCFAILED;
}

}  // namespace anno
