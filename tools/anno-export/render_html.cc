// The html format: one standalone page. Each page or section is a box with
// its text; highlights are spans with their colours and attributes, inserted
// text is marked, comments and properties show on hover and in the side
// panel, area highlights, redactions and stamps are drawn over the box.
// Redacted characters are black boxes: their text is nowhere in the page.
#include <cstdio>

#include "render.h"
#include "render_common.h"
#include "utf.h"

namespace annoexport {
namespace {

// Writes the page in one pass over the sections and the glyphs, cutting the glyphs into runs of
// equal look and placing each section's areas in a layer above its text. A second pass fills the
// side panel, whose links must rebuild the same ids that the first pass wrote. Text taken from
// annotations is scrubbed before it is HTML-escaped, since escaping first would change words and
// stop them from matching. The style sheet is embedded, and its class names must agree with those
// written by the code.
const char kStyle[] = R"(
body { margin: 0; font: 15px/1.5 system-ui, sans-serif; background: #eceff1; color: #222; display: flex; }
main { flex: 1; padding: 24px; }
aside { width: 320px; padding: 16px; background: #fff; border-left: 1px solid #ccc; font-size: 13px; }
aside h2 { font-size: 15px; margin: 0 0 8px; }
aside li { margin-bottom: 8px; }
.page { position: relative; background: #fff; margin: 0 auto 24px; max-width: 720px; min-height: 240px; padding: 32px 40px; box-shadow: 0 1px 4px rgba(0,0,0,.2); }
.page-head { position: absolute; top: 6px; right: 12px; font-size: 11px; color: #888; }
.text { white-space: pre-wrap; position: relative; z-index: 1; }
.hl { border-radius: 2px; }
.redacted { background: #000; color: #000; border-radius: 1px; }
ins.inserted { text-decoration: none; border-bottom: 2px dotted #2e7d32; color: #2e7d32; }
ins.mark { text-decoration: none; color: #2e7d32; font-weight: bold; }
.label { font-size: 10px; background: #455a64; color: #fff; border-radius: 3px; padding: 0 3px; margin-right: 2px; vertical-align: super; }
.object { display: inline-block; border: 1px dashed #999; padding: 0 6px; color: #666; font-size: 12px; }
.areas { position: absolute; left: 0; top: 0; right: 0; bottom: 0; z-index: 2; pointer-events: none; }
.area, .stamp { position: absolute; box-sizing: border-box; pointer-events: auto; }
.area.redacted { background: #000; }
.stamp { border: 2px dashed #c62828; color: #c62828; font-weight: bold; display: flex; align-items: center; justify-content: center; text-transform: uppercase; }
.area .label, .stamp .label { position: absolute; top: -14px; left: 0; }
)";

// Yields declarations only for what the look sets, so a look without colours or attributes gives
// an empty string and the text inherits the page's style.
std::string styleOf(const Look& look) {
  std::string css;
  if (look.hasTextColor) css += "color:" + colorHex(look.textColor) + ";";
  if (look.hasBackColor) css += "background-color:" + colorHex(look.backColor) + ";";
  if (look.hasAttrs) {
    if (look.attrs & 0x4) css += "font-weight:bold;";
    if (look.attrs & 0x2) css += "font-style:italic;";
    // Both lines go into one declaration, because a second text-decoration would replace the
    // first. Attributes 0x9 give "text-decoration:underline line-through;" once the leading space
    // is cut.
    std::string deco;
    if (look.attrs & 0x1) deco += " underline";
    if (look.attrs & 0x8) deco += " line-through";
    if (!deco.empty()) css += "text-decoration:" + deco.substr(1) + ";";
  }
  return css;
}

// Pixels from an area edge in the record's units.
std::string length(uint32_t value, uint32_t units, bool horizontal) {
  // A twip is 1/1440 inch and a CSS pixel 1/96 inch, hence the divisor 15: 300 twips give 20.0px.
  // Cells are taken as 48 by 24 pixels, so 2 cells are 96px across but 48px down. Other units pass
  // through as pixels.
  char b[32];
  switch (units) {
    case ANUNITS_TWIPS: std::snprintf(b, sizeof b, "%.1fpx", value / 15.0); break;
    case ANUNITS_PERCENT: std::snprintf(b, sizeof b, "%u%%", value); break;
    case ANUNITS_CELLS: std::snprintf(b, sizeof b, "%upx", value * (horizontal ? 48 : 24)); break;
    default: std::snprintf(b, sizeof b, "%upx", value);
  }
  return b;
}

// Draws one area as an absolutely positioned box. The type is tested before the redaction flag, so
// a stamp is drawn as a stamp in either case. The number becomes the id that the side panel links
// to.
void areaBox(const ExportModel& model, const AnnoInfo& a, int number,
             std::ostream& out) {
  const ANNOAREARECORD& r = a.record.area;
  std::string geometry = "left:" + length(r.left, r.units, true) +
                         ";top:" + length(r.top, r.units, false) +
                         ";width:" + length(r.width, r.units, true) +
                         ";height:" + length(r.height, r.units, false) + ";";
  // describe has already scrubbed this text, so only escaping is left. An empty title is
  // meaningful below: it drops the dash for a stamp and selects the word Redacted for a redaction.
  std::string title = htmlEscape(describe(model, a));
  std::string label = a.label.empty() ? "" :
      "<span class=\"label\">" + htmlEscape(scrub(model, a.label)) + "</span>";
  if (a.type == ANTYPE_STAMP) {
    char opacity[32];
    std::snprintf(opacity, sizeof opacity, "opacity:%.2f;", r.fill.opacity);
    // A record without a stamp name falls back to a fixed word, so the box is not left blank.
    std::string name = r.ext.stampName != nullptr ? scrub(model, r.ext.stampName) : "stamp";
    out << "<div class=\"stamp\" id=\"area-" << number << "\" style=\"" << geometry
        << opacity << "\" title=\"" << htmlEscape(name)
        << (a.stampSource.empty() ? "" : " (" + htmlEscape(scrub(model, a.stampSource)) + ")")
        << (title.empty() ? "" : " — " + title) << "\">" << htmlEscape(name) << "</div>";
    return;
  }
  std::string fill;
  // Leaves before the record's fill and borders are read, so the black of the style sheet is not
  // overridden by an inline colour.
  if (a.redaction) {
    out << "<div class=\"area redacted\" id=\"area-" << number << "\" style=\""
        << geometry << "\" title=\"" << (title.empty() ? "Redacted" : title)
        << "\">" << label << "</div>";
    return;
  }
  char rgba[64];
  // The lowest byte is red: 0x0000FF gives rgba(255,0,0,...), and 0xFF0000 is blue.
  uint32_t c = r.fill.backColor;
  std::snprintf(rgba, sizeof rgba, "background-color:rgba(%u,%u,%u,%.2f);",
                c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, r.look.opacity);
  fill = rgba;
  if (r.ext.hilite.hasBorder) {
    const auto& h = r.ext.hilite;
    // Border widths are divided by 15 whatever units the area itself uses, so a width of 15 gives
    // 1.0px.
    auto side = [&](const char* name, uint32_t color, uint32_t width) {
      char b[96];
      std::snprintf(b, sizeof b, "border-%s:%.1fpx solid %s;", name, width / 15.0,
                    colorHex(color).c_str());
      fill += b;
    };
    side("top", h.borderTopColor, h.borderTopWidth);
    side("left", h.borderLeftColor, h.borderLeftWidth);
    side("bottom", h.borderBottomColor, h.borderBottomWidth);
    side("right", h.borderRightColor, h.borderRightWidth);
  }
  out << "<div class=\"area\" id=\"area-" << number << "\" style=\"" << geometry
      << fill << "\" title=\"" << title << "\">" << label << "</div>";
}

// The kind is written without escaping because kindName returns fixed words; label, comment and
// properties come from the annotation and are scrubbed and escaped.
void panelEntry(const ExportModel& model, const AnnoInfo& a, const std::string& anchor,
                std::ostream& out) {
  out << "<li><a href=\"#" << anchor << "\">" << kindName(a) << "</a>";
  if (!a.label.empty()) out << " <b>" << htmlEscape(scrub(model, a.label)) << "</b>";
  if (!a.comment.empty()) out << "<br>" << htmlEscape(scrub(model, a.comment));
  if (!a.properties.empty()) {
    out << "<br><small>";
    for (const auto& kv : a.properties)
      out << htmlEscape(scrub(model, kv.first)) << " = "
          << htmlEscape(scrub(model, kv.second)) << "<br>";
    out << "</small>";
  }
  out << "</li>\n";
}

}  // namespace

void renderHtml(const ExportModel& model, std::ostream& out,
                const std::string& title) {
  out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      << "<title>" << htmlEscape(scrub(model, title)) << "</title><style>" << kStyle
      << "</style></head>\n<body><main>\n";
  const std::vector<Glyph>& g = model.glyphs;
  // Runs on across the sections and never goes back, so glyphs and sections must both be in
  // ascending section order.
  size_t i = 0;
  int areaNumber = 0;
  for (const Section& s : model.sections) {
    out << "<section class=\"page\" data-section=\"" << s.number << "\">"
        << "<div class=\"page-head\">page " << s.number + 1 << "</div><div class=\"text\">";
    while (i < g.size() && g[i].section < s.number) ++i;
    while (i < g.size() && g[i].section == s.number) {
      size_t j = i + 1;
      GlyphKind kind = g[i].kind;
      bool insertedRun = kind == GlyphKind::Inserted || kind == GlyphKind::InsertMark;
      // A run ends where the section, the look or the inserted state changes. An object always
      // stands alone, because it is written as markup instead of text.
      while (j < g.size() && g[j].section == s.number && g[j].look == g[i].look &&
             g[j].kind != GlyphKind::Object && kind != GlyphKind::Object &&
             (g[j].kind == GlyphKind::Inserted || g[j].kind == GlyphKind::InsertMark) ==
                 insertedRun)
        ++j;
      const Look& look = g[i].look;
      std::string text;
      if (kind == GlyphKind::Object)
        text = look.redacted ? "\xE2\x96\x88" : "<span class=\"object\">image</span>";
      else
        text = htmlEscape(runText(g, i, j));
      // Marks contribute no text to runText, so a run made only of them would be invisible without
      // the caret.
      if (insertedRun && !look.redacted)
        text = "<ins class=\"" + std::string(kind == GlyphKind::InsertMark ? "mark" : "inserted") +
               "\">" + (text.empty() ? "^" : text) + "</ins>";
      // Tested before the highlight, so a redacted run inside one carries neither its number nor
      // its description.
      if (look.redacted) {
        out << "<span class=\"redacted\" title=\"Redacted\">" << text << "</span>";
      } else if (look.hilite >= 0) {
        const AnnoInfo* info = model.highlight(look.hilite);
        std::string tip = info != nullptr ? describe(model, *info) : "";
        // A highlight may be split into several runs, for instance where its style changes; only
        // the run that starts it shows the label.
        bool first = i == 0 || g[i - 1].look.hilite != look.hilite;
        std::string label = info != nullptr && first && !info->label.empty()
                                ? "<span class=\"label\">" +
                                      htmlEscape(scrub(model, info->label)) + "</span>"
                                : "";
        // The index of the first glyph is part of the id, because several runs of one highlight
        // would otherwise share it.
        out << label << "<span class=\"hl\" data-anno=\"" << look.hilite
            << "\" id=\"hl-" << look.hilite << "-" << i << "\" style=\""
            << styleOf(look) << "\"" << (tip.empty() ? "" : " title=\"" + htmlEscape(tip) + "\"")
            << ">" << text << "</span>";
      } else {
        out << text;
      }
      i = j;
    }
    // The layer ignores the pointer while its boxes accept it, so the hover titles of the text
    // still work where no box covers them.
    out << "</div><div class=\"areas\">";
    for (const AnnoInfo& a : s.areas) areaBox(model, a, areaNumber++, out);
    out << "</div></section>\n";
  }
  out << "</main>\n<aside><h2>Annotations</h2><ol>\n";
  for (const auto& h : model.highlights) {
    std::string anchor;
    // The first glyph of a highlight starts a run, since its look differs from the glyph before,
    // so this index matches the id of a visible run. If no glyph carries the highlight, the anchor
    // stays empty.
    for (size_t k = 0; k < g.size(); ++k)
      if (g[k].look.hilite == h.first) {
        anchor = "hl-" + std::to_string(h.first) + "-" + std::to_string(k);
        break;
      }
    panelEntry(model, h.second, anchor, out);
  }
  // Counting restarts and walks the areas in the same order as above; a change to one loop's order
  // must be made in the other.
  areaNumber = 0;
  for (const Section& s : model.sections)
    for (const AnnoInfo& a : s.areas)
      panelEntry(model, a, "area-" + std::to_string(areaNumber++), out);
  out << "</ol></aside>\n</body></html>\n";
}

}  // namespace annoexport
