// Number conversions of the CSS style parser that stay defined for any
// value a style string can hold (huge, infinite or NaN numbers included).
#ifndef ANNO_JSON_CSS_NUMBERS_H
#define ANNO_JSON_CSS_NUMBERS_H

#include <cmath>
#include <cstdint>
#include <limits>

namespace anno {

// trunc(v) as a 32-bit integer, limited to the 32-bit range; NaN gives 0.
inline int32_t truncToInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(std::trunc(v));
}

// The low 8 bits of trunc(v) (two's complement); 0 when v is not finite.
inline uint32_t lowByteOfTrunc(double v) {
  if (!std::isfinite(v)) return 0;
  double r = std::fmod(std::trunc(v), 256.0);  // -255 .. 255, exact
  if (r < 0) r += 256.0;
  return static_cast<uint32_t>(r);
}

}  // namespace anno

#endif  // ANNO_JSON_CSS_NUMBERS_H
