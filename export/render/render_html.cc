// The html format: one standalone page (inline style and script, nothing
// loaded). Each page is a box of fixed width with its text, so area
// highlights, redactions and stamps, placed in the box's own coordinates,
// stay on their text at any window width; highlights are spans with their
// colours and attributes, inserted text is marked, comments and properties
// show on hover. The side panel groups the annotations by label (or by their
// "search" property), numbered as the text format's notes, with a filter and
// n/p to step through them; below 700 px it folds into a bar. Redacted
// characters are black boxes labelled on hover and in print, listed in the
// panel by position only: their text is nowhere in the page. Printed, each
// page box is a sheet of its own. Rendering is linear in glyphs and
// annotations.
#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <vector>

#include "render.h"
#include "render_common.h"
#include "utf.h"

namespace annoexport {
namespace {

const char kStyle[] = R"(
html, body { margin: 0; height: 100%; }
body { font: 15px/1.5 system-ui, sans-serif, "Noto Color Emoji", "WenQuanYi Micro Hei"; background: #eceff1; color: #222; display: flex; overflow: hidden; }
main { flex: 1 1 auto; min-width: 0; height: 100%; overflow: auto; padding: 24px; box-sizing: border-box; }
aside { flex: 0 0 320px; height: 100%; overflow: auto; box-sizing: border-box; padding: 12px 16px; background: #fff; border-left: 1px solid #ccc; font-size: 13px; position: relative; z-index: 10; }
aside h2 { font-size: 15px; margin: 0 0 8px; }
aside h2 button { all: unset; }
aside input { width: 100%; box-sizing: border-box; font: inherit; padding: 4px 6px; margin-bottom: 4px; }
aside .keys { color: #666; margin: 0 0 8px; font-size: 12px; }
aside details { border-top: 1px solid #eee; padding: 4px 0; }
aside summary { cursor: pointer; font-weight: 600; overflow-wrap: anywhere; }
aside .count { color: #fff; background: #78909c; border-radius: 8px; padding: 0 6px; font-size: 11px; font-weight: normal; margin-left: 4px; }
aside ol { list-style: none; margin: 4px 0 0; padding: 0; }
aside li { margin: 0 0 6px; padding: 2px 4px; border-radius: 3px; cursor: pointer; overflow-wrap: anywhere; }
aside li:hover, aside li.current { background: #fff3e0; }
aside li a { color: #1a237e; text-decoration: none; }
aside .num { display: inline-block; min-width: 2.2em; color: #666; font-variant-numeric: tabular-nums; }
aside .excerpt { color: #555; font-style: italic; }
aside .where { color: #555; font-variant-numeric: tabular-nums; }
.page { position: relative; box-sizing: content-box; width: 720px; min-height: 240px; margin: 0 auto 24px; padding: 32px 40px; background: #fff; box-shadow: 0 1px 4px rgba(0,0,0,.2); }
.page-head { position: absolute; top: 6px; right: 12px; font-size: 11px; color: #888; }
.text { white-space: pre-wrap; overflow-wrap: anywhere; position: relative; z-index: 1; }
.pl { position: absolute; white-space: pre; line-height: 1; }
.chunk { content-visibility: auto; contain-intrinsic-size: auto 9000px; }
.hl { border-radius: 2px; }
.hl.current, .redacted.current, .area.current, .stamp.current { outline: 2px solid #e65100; outline-offset: 1px; }
.redacted { background: #000; color: #000; border-radius: 1px; }
.hidden-text { outline: 1px dotted #888; }
ins.inserted { text-decoration: none; border-bottom: 2px dotted #2e7d32; color: #2e7d32; }
ins.mark { text-decoration: none; color: #2e7d32; font-weight: bold; }
.label { font-size: 10px; background: #455a64; color: #fff; border-radius: 3px; padding: 0 3px; margin-right: 2px; vertical-align: super; }
.object { display: inline-block; border: 1px dashed #999; padding: 0 6px; color: #666; font-size: 12px; }
.areas { position: absolute; left: 0; top: 0; right: 0; bottom: 0; z-index: 2; pointer-events: none; }
.area, .stamp { position: absolute; box-sizing: border-box; pointer-events: auto; }
.area.redacted { background: #000; }
.stamp { border: 2px dashed #c62828; color: #c62828; font-weight: bold; display: flex; align-items: center; justify-content: center; text-transform: uppercase; }
.area .label, .stamp .label { position: absolute; top: -14px; left: 0; }
@media (max-width: 700px) {
  body { flex-direction: column; }
  main { padding: 12px; }
  aside { order: -1; flex: 0 0 auto; height: auto; max-height: 2.6em; overflow: hidden; border-left: 0; border-bottom: 1px solid #ccc; padding: 6px 12px; box-shadow: 0 1px 3px rgba(0,0,0,.15); }
  aside.open { max-height: 60vh; overflow: auto; }
  aside h2 { margin: 0 0 6px; }
  aside h2 button { cursor: pointer; display: block; width: 100%; }
  aside h2 button::after { content: " \25BE"; color: #666; }
  aside.open h2 button::after { content: " \25B4"; }
}
@media print {
  @page { margin: 10mm; }
  html { print-color-adjust: exact; -webkit-print-color-adjust: exact; }
  html, body { height: auto; overflow: visible; display: block; background: #fff; }
  main { height: auto; overflow: visible; padding: 0; }
  aside { display: none; }
  /* Scaled so the fixed-width box fits A4 and Letter sheets. */
  .page { zoom: 0.88; margin: 0; box-shadow: none; break-after: page; }
  .page:last-of-type { break-after: auto; }
  .chunk { content-visibility: visible; }
  span.redacted[data-label] { position: relative; }
  span.redacted[data-label]::after { content: attr(data-label); position: absolute; left: 0; bottom: 100%; white-space: nowrap; font-size: 9px; line-height: 1.2; color: #fff; background: #455a64; border-radius: 2px; padding: 0 3px; }
}
)";

// The panel's behaviour: a click on an entry shows its annotation, n and p
// step to the next and previous one in document order, the filter box
// keeps the entries that hold its text.
const char kScript[] = R"js(
(function () {
  var targets = Array.prototype.slice.call(document.querySelectorAll('main [data-first], main .area, main .stamp'));
  var index = {};
  targets.forEach(function (el, i) { index[el.id] = i; });
  var current = -1;
  function show(i) {
    if (i < 0 || i >= targets.length) return;
    if (current >= 0) {
      targets[current].classList.remove('current');
      var old = document.querySelector('aside li.current');
      if (old) old.classList.remove('current');
    }
    current = i;
    var el = targets[i];
    el.classList.add('current');
    el.scrollIntoView({block: 'center'});
    var entry = document.querySelector('aside li[data-target="' + el.id + '"]');
    if (entry) entry.classList.add('current');
  }
  var aside = document.querySelector('aside');
  var toggle = document.getElementById('panel-toggle');
  var narrow = window.matchMedia('(max-width: 700px)');
  function fold(open) {
    aside.classList.toggle('open', open);
    toggle.setAttribute('aria-expanded', open ? 'true' : 'false');
  }
  toggle.addEventListener('click', function () { fold(!aside.classList.contains('open')); });
  aside.addEventListener('click', function (e) {
    var li = e.target.closest('li[data-target]');
    if (!li) return;
    e.preventDefault();
    // As a bar, the list gives the document its room back.
    if (narrow.matches) fold(false);
    var i = index[li.getAttribute('data-target')];
    if (i !== undefined) show(i);
  });
  document.addEventListener('keydown', function (e) {
    if (e.target.tagName === 'INPUT' || e.ctrlKey || e.metaKey || e.altKey) return;
    if (e.key === 'n') show(current + 1);
    else if (e.key === 'p') show(current < 0 ? targets.length - 1 : current - 1);
  });
  var filter = document.getElementById('filter');
  filter.addEventListener('input', function () {
    var q = filter.value.trim().toLowerCase();
    document.querySelectorAll('aside details').forEach(function (group) {
      var shown = 0, items = group.querySelectorAll('li');
      items.forEach(function (li) {
        var keep = !q || li.textContent.toLowerCase().indexOf(q) >= 0;
        li.hidden = !keep;
        if (keep) ++shown;
      });
      group.hidden = shown === 0;
      group.open = !!q && shown > 0;
      group.querySelector('.count').textContent = q ? shown + ' / ' + items.length : items.length;
    });
  });
})();
)js";

std::string styleOf(const Look& look) {
  std::string css;
  if (look.hasTextColor) css += "color:" + colorHex(look.textColor) + ";";
  if (look.hasBackColor) css += "background-color:" + colorHex(look.backColor) + ";";
  if (look.hasAttrs) {
    if (look.attrs & 0x4) css += "font-weight:bold;";
    if (look.attrs & 0x2) css += "font-style:italic;";
    std::string deco;
    if (look.attrs & 0x1) deco += " underline";
    if (look.attrs & 0x8) deco += " line-through";
    if (!deco.empty()) css += "text-decoration:" + deco.substr(1) + ";";
  }
  return css;
}

// Pixels from an area edge in the record's units.
std::string length(uint32_t value, uint32_t units, bool horizontal) {
  char b[32];
  switch (units) {
    case ANUNITS_TWIPS:
      std::snprintf(b, sizeof b, "%.1fpx", value / 15.0);
      break;
    case ANUNITS_PERCENT:
      std::snprintf(b, sizeof b, "%u%%", value);
      break;
    case ANUNITS_CELLS:
      std::snprintf(b, sizeof b, "%upx", value * (horizontal ? 48 : 24));
      break;
    default:
      std::snprintf(b, sizeof b, "%upx", value);
  }
  return b;
}

// A page of known size (PDF) is drawn at that size, without the margin of
// the default page, so that area annotations in pixels, twips or percent
// address the page's own coordinates (72 points are 96 CSS pixels).
std::string pageSize(const Section& section) {
  if (section.width <= 0 || section.height <= 0) return "";
  char b[96];
  std::snprintf(b, sizeof b, " style=\"width:%.1fpx;min-height:%.1fpx;padding:0\"",
                section.width * 96 / 72, section.height * 96 / 72);
  return b;
}

// The box of a placed line: its first character's, the font as high.
std::string lineDiv(const LineStart& line) {
  char b[128];
  std::snprintf(b, sizeof b, "<div class=\"pl\" style=\"left:%.1fpx;top:%.1fpx;font-size:%.1fpx\">",
                line.left * 96 / 72, line.top * 96 / 72, line.height * 0.85 * 96 / 72);
  return b;
}

// The hover text of a redaction's box: "Redacted: label — comment ...".
std::string redactionTitle(const ExportModel& model, const AnnoInfo& a) {
  std::string tip = describe(model, a);
  return " title=\"Redacted" + (tip.empty() ? "" : ": " + htmlEscape(tip)) + "\"";
}

// The label that print shows over or beside the box.
std::string redactionLabel(const ExportModel& model, const AnnoInfo& a) {
  return a.label.empty() ? "" : " data-label=\"" + htmlEscape(scrub(model, a.label)) + "\"";
}

void areaBox(const ExportModel& model, const AnnoInfo& a, int number, std::ostream& out) {
  const ANNOAREARECORD& r = a.record.area;
  std::string geometry = "left:" + length(r.left, r.units, true) +
                         ";top:" + length(r.top, r.units, false) +
                         ";width:" + length(r.width, r.units, true) +
                         ";height:" + length(r.height, r.units, false) + ";";
  std::string title = htmlEscape(describe(model, a));
  std::string label =
      a.label.empty() ? ""
                      : "<span class=\"label\">" + htmlEscape(scrub(model, a.label)) + "</span>";
  if (a.type == ANTYPE_STAMP) {
    char opacity[32];
    std::snprintf(opacity, sizeof opacity, "opacity:%.2f;", r.fill.opacity);
    std::string name = r.ext.stampName != nullptr ? scrub(model, r.ext.stampName) : "stamp";
    out << "<div class=\"stamp\" id=\"area-" << number << "\" style=\"" << geometry << opacity
        << "\" title=\"" << htmlEscape(name)
        << (a.stampSource.empty() ? "" : " (" + htmlEscape(scrub(model, a.stampSource)) + ")")
        << (title.empty() ? "" : " — " + title) << "\">" << htmlEscape(name) << "</div>";
    return;
  }
  std::string fill;
  if (a.redaction) {
    out << "<div class=\"area redacted\" id=\"area-" << number << "\" style=\"" << geometry << "\""
        << redactionTitle(model, a) << redactionLabel(model, a) << ">" << label << "</div>";
    return;
  }
  char rgba[64];
  uint32_t c = r.fill.backColor;
  std::snprintf(rgba, sizeof rgba, "background-color:rgba(%u,%u,%u,%.2f);", c & 0xFF,
                (c >> 8) & 0xFF, (c >> 16) & 0xFF, r.look.opacity);
  fill = rgba;
  if (r.ext.hilite.hasBorder) {
    const auto& h = r.ext.hilite;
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
  out << "<div class=\"area\" id=\"area-" << number << "\" style=\"" << geometry << fill
      << "\" title=\"" << title << "\">" << label << "</div>";
}

// One entry of the side panel, in the group of its label or search term.
struct PanelEntry {
  std::string target;  // id of the element it shows
  std::string number;  // as the text format's notes number it
  const AnnoInfo* info;
  std::string excerpt;   // the text it covers, scrubbed (highlights)
  std::string position;  // where it starts (redactions, which show no text)
};

std::string groupName(const ExportModel& model, const AnnoInfo& a) {
  if (a.redaction) return a.label.empty() ? "Redacted" : scrub(model, a.label);
  for (const auto& kv : a.properties)
    if (kv.first == "search") return "search: " + scrub(model, kv.second);
  return a.label.empty() ? kindName(a) : scrub(model, a.label);
}

void panelEntry(const ExportModel& model, const PanelEntry& e, std::ostream& out) {
  const AnnoInfo& a = *e.info;
  out << "<li data-target=\"" << e.target << "\"><a href=\"#" << e.target
      << "\"><span class=\"num\">" << e.number << "</span>" << kindName(a) << "</a>";
  if (!a.label.empty()) out << " <b>" << htmlEscape(scrub(model, a.label)) << "</b>";
  if (!e.position.empty()) out << "<br><span class=\"where\">" << e.position << "</span>";
  if (!a.comment.empty())
    out << "<br>" << htmlEscape(scrub(model, a.comment));
  else if (!e.excerpt.empty())
    out << "<br><span class=\"excerpt\">\xE2\x80\x9C" << htmlEscape(e.excerpt)
        << "\xE2\x80\x9D</span>";
  if (!a.properties.empty()) {
    out << "<br><small>";
    for (const auto& kv : a.properties)
      out << htmlEscape(scrub(model, kv.first)) << " = " << htmlEscape(scrub(model, kv.second))
          << "<br>";
    out << "</small>";
  }
  out << "</li>\n";
}

// The panel: groups in order of their first entry, collapsed, with counts.
void panel(const ExportModel& model, const std::vector<PanelEntry>& entries, std::ostream& out) {
  std::vector<std::string> names;
  std::map<std::string, std::vector<const PanelEntry*>> groups;
  for (const PanelEntry& e : entries) {
    std::vector<const PanelEntry*>& group = groups[groupName(model, *e.info)];
    if (group.empty()) names.push_back(groupName(model, *e.info));
    group.push_back(&e);
  }
  out << "<aside><h2><button id=\"panel-toggle\" type=\"button\" aria-expanded=\"false\">"
         "Annotations ("
      << entries.size() << ")</button></h2>"
      << "<input id=\"filter\" type=\"search\" placeholder=\"Filter\" "
         "aria-label=\"Filter the annotations\">"
      << "<p class=\"keys\">n / p: next / previous annotation</p>\n";
  for (const std::string& name : names) {
    const std::vector<const PanelEntry*>& group = groups[name];
    out << "<details><summary>" << htmlEscape(name) << "<span class=\"count\">" << group.size()
        << "</span></summary><ol>\n";
    for (const PanelEntry* e : group) panelEntry(model, *e, out);
    out << "</ol></details>\n";
  }
  out << "</aside>\n";
}

// The highlight's text where it starts, at most this many glyphs.
constexpr size_t kExcerptGlyphs = 60;
// Pages longer than this are laid out in chunks of about this many lines.
constexpr size_t kChunkGlyphs = 200000;
constexpr size_t kChunkLines = 400;

// 1204 as "1,204".
std::string grouped(uint64_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t k = 0; k < digits.size(); ++k) {
    if (k > 0 && (digits.size() - k) % 3 == 0) out += ',';
    out += digits[k];
  }
  return out;
}

// The document's characters before a glyph, as a reader counts them: a
// surrogate pair, an object or a line end (CR LF too) is one, inserted text
// none. Asked in document order, so one pass over the glyphs answers them
// all.
class CharCounter {
 public:
  explicit CharCounter(const Glyphs& g) : g_(g) {}
  uint64_t before(size_t glyph) {
    for (; at_ < glyph; ++at_) {
      GlyphKind kind = g_.kind(at_);
      uint16_t unit = g_.unit(at_);
      bool trail = unit >= 0xDC00 && unit < 0xE000;
      bool crBeforeLf =
          unit == '\r' && at_ + 1 < g_.size() && g_.unit(at_ + 1) == '\n' &&
          (g_.kind(at_ + 1) == GlyphKind::Char || g_.kind(at_ + 1) == GlyphKind::Break);
      if (kind == GlyphKind::Object || kind == GlyphKind::Break ||
          (kind == GlyphKind::Char && !trail && !crBeforeLf))
        ++count_;
    }
    return count_;
  }

 private:
  const Glyphs& g_;
  size_t at_ = 0;
  uint64_t count_ = 0;
};

}  // namespace

void renderHtml(const ExportModel& model, std::ostream& out, const std::string& title) {
  out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      << "<meta name=\"viewport\" content=\"width=device-width\">"
      << "<title>" << htmlEscape(scrub(model, title)) << "</title><style>" << kStyle
      << "</style></head>\n<body><main>\n";
  const Glyphs& g = model.glyphs;
  // Each highlight once: its record, its tooltip, where it starts.
  struct Known {
    const AnnoInfo* info = nullptr;
    std::string tip;
    size_t first = SIZE_MAX;
  };
  std::unordered_map<int, Known> known;
  for (const auto& h : model.highlights) known[h.first].info = &h.second;
  std::vector<PanelEntry> entries;
  CharCounter chars(g);
  int areaNumber = 0;
  for (const Page& page : pagesOf(model)) {
    out << "<section class=\"page\" id=\"page-" << page.number + 1 << "\" data-page=\""
        << page.number + 1 << "\"" << pageSize(model.sections[page.firstSection])
        << "><div class=\"page-head\">page " << page.number + 1 << "</div><div class=\"text\">";
    // A long page without areas is cut into chunks at line ends outside
    // annotations; the browser lays out only the chunks in view. Areas need
    // the whole page laid out, so their pages stay whole.
    // A page of known size has its lines where the page has them instead.
    const Section& first = model.sections[page.firstSection];
    bool placed = first.width > 0;
    bool chunked = !placed && !page.hasAreas && page.endGlyph - page.firstGlyph > kChunkGlyphs;
    auto line = std::lower_bound(model.lineStarts.begin(), model.lineStarts.end(), page.firstGlyph,
                                 [](const LineStart& l, size_t glyph) { return l.glyph < glyph; });
    bool inLine = false;
    size_t lines = 0;
    if (chunked) out << "<div class=\"chunk\">";
    auto isLineEnd = [&](size_t k) {
      return g.kind(k) == GlyphKind::Break || (g.kind(k) == GlyphKind::Char && g.unit(k) == '\n');
    };
    size_t i = page.firstGlyph;
    while (i < page.endGlyph) {
      size_t run = g.runOf(i), end = std::min(page.endGlyph, g.runEnd(run));
      while (line != model.lineStarts.end() && line->glyph < i) ++line;
      if (placed && line != model.lineStarts.end() && line->glyph == i) {
        out << (inLine ? "</div>" : "") << lineDiv(*line);
        inLine = true;
        ++line;
      }
      if (placed && line != model.lineStarts.end() && line->glyph < end) end = line->glyph;
      size_t j = i + 1;
      GlyphKind kind = g.kind(i);
      bool insertedRun = g.inserted(i);
      while (j < end && g.kind(j) != GlyphKind::Object && kind != GlyphKind::Object &&
             g.inserted(j) == insertedRun)
        ++j;
      const Look& look = g.runs()[run].look;
      bool plain = look.hilite < 0 && !look.redacted && !insertedRun && kind != GlyphKind::Object &&
                   look.hidden == 0;
      std::string text;
      if (kind == GlyphKind::Object)
        text = look.redacted ? "\xE2\x96\x88" : "<span class=\"object\">image</span>";
      else if (!(chunked && plain))
        text = htmlEscape(runText(g, i, j));
      if (insertedRun && !look.redacted)
        text = "<ins class=\"" + std::string(kind == GlyphKind::InsertMark ? "mark" : "inserted") +
               "\">" + (text.empty() ? "^" : text) + "</ins>";
      if (const char* hidden = hiddenName(look))  // written with --show-hidden
        out << "<span class=\"hidden-text\" title=\"hidden: " << hidden << "\">";
      if (look.redacted) {
        // The redaction's own record when tracking reports it; a stretch
        // redacted under another highlight shows as "Redacted" only.
        Known* k = look.hilite >= 0 ? &known[look.hilite] : nullptr;
        if (k != nullptr && (k->info == nullptr || !k->info->redaction)) k = nullptr;
        out << "<span class=\"redacted\"";
        if (k != nullptr && k->first == SIZE_MAX) {
          k->first = i;
          k->tip = redactionTitle(model, *k->info);
          entries.push_back({"a-" + std::to_string(look.hilite), std::to_string(look.hilite),
                             k->info, "",
                             "page " + std::to_string(page.number + 1) + ", character " +
                                 grouped(chars.before(i) + 1)});
          out << " id=\"a-" << look.hilite << "\" data-first=\"1\""
              << redactionLabel(model, *k->info);
        }
        out << (k != nullptr ? k->tip : " title=\"Redacted\"") << ">" << text << "</span>";
      } else if (look.hilite >= 0) {
        Known& k = known[look.hilite];
        bool first = k.first == SIZE_MAX;
        if (first) {
          k.first = i;
          if (k.info != nullptr) {
            k.tip = htmlEscape(describe(model, *k.info));
            // The glyphs from i on while the highlight lasts, run by run.
            size_t excerpt = i;
            for (size_t r = run; r < g.runs().size() && g.runs()[r].look.hilite == look.hilite &&
                                 excerpt - i < kExcerptGlyphs;
                 ++r)
              excerpt = std::min(g.runEnd(r), i + kExcerptGlyphs);
            entries.push_back({"a-" + std::to_string(look.hilite), std::to_string(look.hilite),
                               k.info, scrub(model, runText(g, i, excerpt)), ""});
          }
        }
        bool labelled = first && k.info != nullptr && !k.info->label.empty();
        if (labelled)
          out << "<span class=\"label\">" << htmlEscape(scrub(model, k.info->label)) << "</span>";
        out << "<span class=\"hl\" data-anno=\"" << look.hilite << "\"";
        if (first) out << " id=\"a-" << look.hilite << "\" data-first=\"1\"";
        out << " style=\"" << styleOf(look) << "\""
            << (k.tip.empty() ? "" : " title=\"" + k.tip + "\"") << ">" << text << "</span>";
      } else if (chunked && plain) {
        size_t from = i;
        for (size_t k = i; k < j; ++k) {
          if (!isLineEnd(k) || ++lines < kChunkLines) continue;
          out << htmlEscape(runText(g, from, k + 1)) << "</div><div class=\"chunk\">";
          from = k + 1;
          lines = 0;
        }
        out << htmlEscape(runText(g, from, j));
      } else {
        out << text;
      }
      if (look.hidden != 0) out << "</span>";
      if (chunked && !plain)
        for (size_t k = i; k < j; ++k) lines += isLineEnd(k) ? 1 : 0;
      i = j;
    }
    if (chunked || inLine) out << "</div>";
    out << "</div><div class=\"areas\">";
    for (size_t s = page.firstSection; s < page.endSection; ++s)
      for (const AnnoInfo& a : model.sections[s].areas) {
        entries.push_back({"area-" + std::to_string(areaNumber),
                           "p" + std::to_string(page.number + 1), &a, "", ""});
        areaBox(model, a, areaNumber++, out);
      }
    out << "</div></section>\n";
  }
  out << "</main>\n";
  panel(model, entries, out);
  out << "<script>" << kScript << "</script>\n</body></html>\n";
}

}  // namespace annoexport
