// The json format: the export for programs (docs/export-format.md). Each
// page lists its runs of text with the annotations in effect, and its areas
// and stamps; the annotations are listed once, by the number the text
// format's notes give them. Redacted runs carry their length only, and every
// text that does not come from the document is scrubbed as in html.
#include <algorithm>
#include <cstdio>
#include <map>

#include "render.h"
#include "render_common.h"
#include "utf.h"

namespace annoexport {
namespace {

std::string quoted(const std::string& text) { return "\"" + traceEscape(text) + "\""; }

std::string styleJson(const Look& look) {
  std::string out;
  auto add = [&](const char* name, const std::string& value) {
    out += std::string(out.empty() ? "" : ", ") + "\"" + name + "\": " + value;
  };
  if (look.hasTextColor) add("color", quoted(colorHex(look.textColor)));
  if (look.hasBackColor) add("background", quoted(colorHex(look.backColor)));
  if (look.hasAttrs) {
    static const struct {
      uint32_t bit;
      const char* name;
    } kAttrs[] = {{0x4, "bold"}, {0x2, "italic"}, {0x1, "underline"}, {0x8, "strike"}};
    for (const auto& a : kAttrs)
      if (look.attrMask & a.bit) add(a.name, (look.attrs & a.bit) ? "true" : "false");
  }
  return "{" + out + "}";
}

// "label", "comment" and "properties" of an annotation, scrubbed.
std::string sideTables(const ExportModel& model, const AnnoInfo& a) {
  std::string out;
  if (!a.label.empty()) out += ", \"label\": " + quoted(scrub(model, a.label));
  if (!a.comment.empty()) out += ", \"comment\": " + quoted(scrub(model, a.comment));
  if (!a.properties.empty()) {
    out += ", \"properties\": {";
    for (size_t i = 0; i < a.properties.size(); ++i)
      out += std::string(i ? ", " : "") + quoted(scrub(model, a.properties[i].first)) + ": " +
             quoted(scrub(model, a.properties[i].second));
    out += "}";
  }
  return out;
}

const char* unitsName(uint32_t units) {
  switch (units) {
    case ANUNITS_TWIPS:
      return "twips";
    case ANUNITS_CELLS:
      return "cells";
    case ANUNITS_PERCENT:
      return "percent";
    default:
      return "pixels";
  }
}

std::string areaJson(const ExportModel& model, const AnnoInfo& a) {
  const ANNOAREARECORD& r = a.record.area;
  char geometry[160];
  std::snprintf(geometry, sizeof geometry,
                "\"left\": %u, \"top\": %u, \"width\": %u, \"height\": %u, \"units\": \"%s\"",
                r.left, r.top, r.width, r.height, unitsName(r.units));
  std::string out = "{\"id\": " + std::to_string(a.annoId) + ", " + geometry;
  if (a.type == ANTYPE_STAMP) {
    char opacity[32];
    std::snprintf(opacity, sizeof opacity, ", \"opacity\": %.2f", r.fill.opacity);
    if (r.ext.stampName != nullptr) out += ", \"name\": " + quoted(scrub(model, r.ext.stampName));
    if (!a.stampSource.empty()) out += ", \"source\": " + quoted(scrub(model, a.stampSource));
    out += opacity;
  } else {
    out += std::string(", \"type\": ") + (a.redaction ? "\"redaction\"" : "\"highlight\"");
    if (!a.redaction) {
      char fill[64];
      std::snprintf(fill, sizeof fill, ", \"opacity\": %.2f", r.look.opacity);
      out += ", \"background\": " + quoted(colorHex(r.fill.backColor & 0xFFFFFFu)) + fill;
    }
  }
  return out + sideTables(model, a) + "}";
}

// One run's members after its text: the annotation in effect and how the
// characters came to be.
std::string runTail(const Look& look, bool inserted) {
  std::string out = ", \"annotations\": [";
  if (look.hilite >= 0) out += std::to_string(look.hilite);
  out += "]";
  if (inserted) out += ", \"inserted\": true";
  if (look.inSpan) out += ", \"span\": true";
  if (const char* hidden = hiddenName(look)) out += ", \"hidden\": " + quoted(hidden);
  return out + "}";
}

// The runs of glyphs [from, to): a new run where the look or the kind of
// text changes; a redacted run ends at each line break, which stays text.
void runsJson(const ExportModel& model, size_t from, size_t to, std::string& out) {
  const Glyphs& g = model.glyphs;
  bool first = true;
  size_t i = from;
  while (i < to) {
    size_t run = g.runOf(i), end = std::min(to, g.runEnd(run));
    const Look& look = g.runs()[run].look;
    bool redacted = look.redacted && g.kind(i) != GlyphKind::Break;
    size_t j = i + 1;
    while (j < end && g.inserted(j) == g.inserted(i) &&
           (!redacted || g.kind(j) != GlyphKind::Break) &&
           !(look.redacted && g.kind(i) == GlyphKind::Break))
      ++j;
    std::string text = runText(g, i, j);
    if (text.empty()) {  // an insertion mark alone
      i = j;
      continue;
    }
    out += first ? "\n      " : ",\n      ";
    first = false;
    if (redacted) {
      size_t chars = 0;
      for (size_t k = i; k < j; ++k)
        if (g.kind(k) != GlyphKind::InsertMark && !(g.unit(k) >= 0xDC00 && g.unit(k) < 0xE000))
          ++chars;
      out += "{\"redacted\": " + std::to_string(chars);
    } else {
      out += "{\"text\": " + quoted(text);
    }
    out += runTail(look, g.inserted(i));
    i = j;
  }
}

}  // namespace

void renderJson(const ExportModel& model, std::ostream& stream, const std::string& title) {
  std::string out =
      "{\"format\": \"anno-export\", \"version\": 1, \"document\": " + quoted(scrub(model, title)) +
      ",\n \"pages\": [";
  std::map<int, const Look*> firstLook;  // each highlight's style, where it starts
  for (const Glyphs::LookRun& run : model.glyphs.runs())
    if (run.look.hilite >= 0) firstLook.emplace(run.look.hilite, &run.look);
  bool firstPage = true;
  for (const Page& page : pagesOf(model)) {
    out += firstPage ? "\n  " : ",\n  ";
    firstPage = false;
    out += "{\"page\": " + std::to_string(page.number + 1) + ", \"sections\": [";
    for (size_t s = page.firstSection; s < page.endSection; ++s)
      out += (s > page.firstSection ? ", " : "") + std::to_string(s);
    out += "],\n    \"runs\": [";
    runsJson(model, page.firstGlyph, page.endGlyph, out);
    std::string areas, stamps;
    for (size_t s = page.firstSection; s < page.endSection; ++s)
      for (const AnnoInfo& a : model.sections[s].areas) {
        std::string& list = a.type == ANTYPE_STAMP ? stamps : areas;
        list += (list.empty() ? "\n      " : ",\n      ") + areaJson(model, a);
      }
    out += "],\n    \"areas\": [" + areas + "],\n    \"stamps\": [" + stamps + "]}";
  }
  out += "],\n \"annotations\": [";
  bool firstNote = true;
  for (const auto& h : model.highlights) {
    const AnnoInfo& a = h.second;
    out += firstNote ? "\n  " : ",\n  ";
    firstNote = false;
    out += "{\"number\": " + std::to_string(h.first) + ", \"id\": " + std::to_string(a.annoId) +
           ", \"type\": " + quoted(a.redaction ? "redaction" : "highlight");
    auto look = firstLook.find(h.first);
    if (look != firstLook.end() && !a.redaction) out += ", \"style\": " + styleJson(*look->second);
    out += sideTables(model, a) + "}";
  }
  out += "]}\n";
  stream << out;
}

}  // namespace annoexport
