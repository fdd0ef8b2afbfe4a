// One WordprocessingML story part (the body, a header or footer, the
// footnotes, endnotes or comments) walked into a TextFlow: what a reader
// sees as text, what the file holds but a reader does not see (hidden runs,
// tracked deletions, field codes, link targets) as hidden text, and
// drawings, pictures and embedded objects as objects named by their alt
// text or file name.
#ifndef READERS_DOCX_STORY_H
#define READERS_DOCX_STORY_H

#include <string_view>

#include "docx_package.h"
#include "text_flow.h"

namespace readers {

// Walks `xml`, the part `part`, whose r:ids `relationships` resolve. Throws
// LoadError naming the part when it is malformed.
void readDocxStory(std::string_view part, std::string_view xml, const Relationships& relationships,
                   const DocxStyles& styles, TextFlow& flow);

}  // namespace readers

#endif  // READERS_DOCX_STORY_H
