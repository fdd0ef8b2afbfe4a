// The parts of an OpenDocument text that hold its stories: styles.xml (the
// common styles, and the headers and footers of its master pages) and
// content.xml (the body, with its footnotes, comments and tracked
// deletions inside it). What a reader sees becomes text; what the file
// holds but a reader does not see (text:display="none", hidden paragraphs
// and hidden-text fields, tracked deletions, link targets) hidden text;
// frames with an image or an embedded object become objects named by
// their svg:desc, svg:title or file name.
#ifndef READERS_ODT_STORY_H
#define READERS_ODT_STORY_H

#include <string_view>

#include "odt_styles.h"
#include "text_flow.h"

namespace readers {

// Reads styles.xml: its common styles into `common`, its headers and
// footers, each a section of its own, into `headers`.
void readOdtStyles(std::string_view part, std::string_view xml, OdtStyleMap& common,
                   RecordedItems& headers);

// Reads content.xml: the body into `body` (whose current section is the
// first page), the notes into `notes` and the comments into `comments`,
// each preceded by its own section. `common`: the styles read from
// styles.xml.
void readOdtContent(std::string_view part, std::string_view xml, const OdtStyleMap& common,
                    ItemSink& body, RecordedItems& notes, RecordedItems& comments);

}  // namespace readers

#endif  // READERS_ODT_STORY_H
