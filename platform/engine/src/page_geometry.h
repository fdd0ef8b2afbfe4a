// Where a paged document's characters stand: a section's page size and a
// box per character position, in points (72 per inch) from the page's top
// left. Only readers of paged formats (PDF) give them; a document without
// any keeps no geometry at all.
#ifndef ENGINE_PAGE_GEOMETRY_H
#define ENGINE_PAGE_GEOMETRY_H

#include <cstdint>
#include <vector>

namespace engine {

// Floats: a hundredth of a point is far below what a float keeps on any
// page, and a box per position costs 16 bytes instead of 32.
struct CharBox {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left && bottom <= top; }  // no box: an added separator
};

struct SectionGeometry {
  double width = 0, height = 0;  // 0, 0: no page size
  std::vector<CharBox> boxes;    // empty, or one per character position of the section
};

}  // namespace engine

#endif  // ENGINE_PAGE_GEOMETRY_H
