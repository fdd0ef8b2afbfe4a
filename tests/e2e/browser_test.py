#!/usr/bin/python3
"""Browser test of the html export: headless Chromium loads the export of
the bundled example, takes a screenshot, and reports from inside the page
the computed styles of the highlights and the text of the DOM. Checks that
highlights carry their colours, that redactions are black boxes, and that no
redacted text is anywhere in the DOM; that at 900, 1024 and 1600 px the area
boxes stay on their text and nothing covers the side panel; that at 600 px
the panel is a bar over the document that opens on a click; that the
panel's groups, filter, n/p keys and clicks work, and that it lists the
redactions by label and position without their text; that the page prints
one sheet per page box, without the panel, redactions black and labelled;
that CJK and emoji in comments are drawn; and that a page of 20,000
annotations over 3 MB of text, or of 20,000 redactions, loads whole (the
time it took is printed, not judged: speed is for the benchmarks).

Usage: browser_test.py --prefix PREFIX [--work DIR] [--screenshot-out FILE]
Exits 77 (skipped) when Chromium is not installed.
"""

import argparse
import glob
import html
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

from e2e_util import EXAMPLES, REDACTED_WORDS, Failure, Tool, expect, expect_status

SKIP = 77
WIDTH, HEIGHT = 1280, 1060

# Reported by the page: every highlight span with its computed style, the
# redacted spans, the area boxes, and the page's visible text.
PROBE = """
<script>
(function () {
  function style(el) {
    var cs = getComputedStyle(el);
    return {text: el.textContent, color: cs.color, background: cs.backgroundColor,
            weight: cs.fontWeight, fontStyle: cs.fontStyle, decoration: cs.textDecorationLine};
  }
  var out = {
    highlights: Array.prototype.map.call(document.querySelectorAll('span.hl'), style),
    redacted: Array.prototype.map.call(document.querySelectorAll('.redacted'), style),
    areas: Array.prototype.map.call(document.querySelectorAll('.area, .stamp'), function (el) {
      var r = el.getBoundingClientRect();
      return {cls: el.className, width: r.width, height: r.height, background: getComputedStyle(el).backgroundColor};
    }),
    text: document.body.innerText,
    dom: document.documentElement.outerHTML.length
  };
  var pre = document.createElement('pre');
  pre.id = 'e2e-result';
  pre.textContent = JSON.stringify(out);
  document.body.appendChild(pre);
})();
</script>
"""


def chromium_path():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


def chromium(browser, profile, args, timeout=90, width=WIDTH, height=HEIGHT):
    """Runs headless Chromium on local files only, with a fresh profile."""
    argv = [browser, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-extensions", "--disable-default-apps", "--no-default-browser-check",
            "--host-resolver-rules=MAP * ~NOTFOUND", "--no-proxy-server",
            "--hide-scrollbars", "--force-device-scale-factor=1",
            "--user-data-dir=" + profile, "--window-size=%d,%d" % (width, height)]
    if os.geteuid() == 0:
        argv.append("--no-sandbox")
    argv += args
    env = dict(os.environ, LC_ALL="C.UTF-8", HOME=profile)
    p = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                       timeout=timeout)
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")


def png_pixels(path):
    """Width, height and rows of RGB(A) tuples of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    expect(data[:8] == b"\x89PNG\r\n\x1a\n", "%s is not a PNG" % path)
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            expect(depth == 8 and colour in (2, 6), "unexpected PNG form %d/%d" % (depth, colour))
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 0xFF
            elif f == 2:
                line[i] = (line[i] + b) & 0xFF
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


def colour_count(rows, bpp, rgb):
    target = bytes(rgb)
    n = 0
    for row in rows:
        for x in range(0, len(row), bpp):
            if row[x:x + 3] == target:
                n += 1
    return n


def export_page(tool, work):
    page = os.path.join(work, "example.html")
    r = tool.run(["--tags", "--styles", os.path.join(EXAMPLES, "styles.json"),
                  os.path.join(EXAMPLES, "report.json"),
                  os.path.join(EXAMPLES, "report.annotations.json"), "-o", page],
                 cwd=EXAMPLES)
    expect_status(r, 0)
    return page


def check_screenshot(browser, work, page, keep):
    shot = os.path.join(work, "screenshot.png")
    rc, out, err = chromium(browser, os.path.join(work, "profile-shot"),
                            ["--screenshot=" + shot, "file://" + page])
    expect(rc == 0 and os.path.exists(shot), "chromium took no screenshot (%d):\n%s" % (rc, err[-3000:]))
    width, height, bpp, rows = png_pixels(shot)
    expect((width, height) == (WIDTH, HEIGHT), "screenshot is %dx%d" % (width, height))
    # The search hits' yellow, the overlapping green, and the redaction's black.
    for name, rgb, least in (("search-hit yellow", (0xff, 0xf1, 0x76), 200),
                             ("headline green", (0xc8, 0xe6, 0xc9), 200),
                             ("redaction black", (0, 0, 0), 200)):
        n = colour_count(rows, bpp, rgb)
        expect(n >= least, "the screenshot shows %d pixels of %s, expected at least %d" % (n, name, least))
    if keep:
        os.makedirs(os.path.dirname(os.path.abspath(keep)), exist_ok=True)
        shutil.copyfile(shot, keep)


def probe_page(browser, work, page, script, name, width=WIDTH):
    """Loads `page` with `script` run at the end of its body; the script
    hands its findings to report(value). Returns the value."""
    probe = os.path.join(work, name + ".html")
    with open(page, encoding="utf-8") as f:
        text = f.read()
    expect("</body>" in text, "the page has no </body>")
    helper = ("<script>function report(v) { var pre = document.createElement('pre');"
              " pre.id = 'e2e-result'; pre.textContent = JSON.stringify(v);"
              " document.body.appendChild(pre); }</script>")
    with open(probe, "w", encoding="utf-8") as f:
        f.write(text.replace("</body>", helper + "<script>" + script + "</script></body>"))
    rc, dom, err = chromium(browser, os.path.join(work, "profile-" + name),
                            ["--dump-dom", "file://" + probe], width=width)
    expect(rc == 0, "chromium --dump-dom failed (%d):\n%s" % (rc, err[-3000:]))
    m = re.search(r'<pre id="e2e-result">(.*?)</pre>', dom, re.S)
    expect(m is not None, "the page did not report (script not run?):\n" + dom[-2000:])
    return json.loads(html.unescape(m.group(1)))


# At one window width: where each area box sits in its page box, the size
# of each text box, and every box that reaches into the side panel.
LAYOUT = """
var aside = document.querySelector('aside').getBoundingClientRect();
var main = document.querySelector('main').getBoundingClientRect();
function box(r) { return [r.left, r.top, r.right, r.bottom]; }
function meets(a, b) { return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom; }
var areas = [], covering = [];
document.querySelectorAll('.area, .stamp').forEach(function (el) {
  var r = el.getBoundingClientRect(), page = el.closest('.page').getBoundingClientRect();
  areas.push([el.id, r.left - page.left, r.top - page.top, r.width, r.height]);
});
document.querySelectorAll('main .area, main .stamp, main .hl, main .page').forEach(function (el) {
  var r = el.getBoundingClientRect();
  var shown = {left: Math.max(r.left, main.left), right: Math.min(r.right, main.right),
               top: Math.max(r.top, main.top), bottom: Math.min(r.bottom, main.bottom)};
  if (shown.left < shown.right && shown.top < shown.bottom && meets(shown, aside))
    covering.push(el.className + ' ' + el.id);
});
var probe = document.elementFromPoint(aside.left + 20, aside.top + 20);
report({areas: areas, covering: covering, asideOnTop: !!(probe && probe.closest('aside')),
        texts: Array.prototype.map.call(document.querySelectorAll('.page .text'), function (t) {
          var r = t.getBoundingClientRect(); return [r.width, r.height]; }),
        aside: box(aside), main: box(main)});
"""


def check_widths(browser, work, page):
    seen = {}
    for width in (900, 1024, 1600):
        got = probe_page(browser, work, page, LAYOUT, "layout-%d" % width, width=width)
        expect(not got["covering"], "at %d px these boxes reach into the side panel: %r"
               % (width, got["covering"]))
        expect(got["asideOnTop"], "at %d px the side panel is covered" % width)
        expect(got["main"][2] <= got["aside"][0] + 0.5,
               "at %d px the document area runs under the panel: %r" % (width, got))
        expect(len(got["areas"]) == 3, "three area boxes at %d px: %r" % (width, got["areas"]))
        seen[width] = got
    for width in (900, 1024):
        expect(seen[width]["areas"] == seen[1600]["areas"],
               "area boxes move against their page box between %d and 1600 px:\n%r\n%r"
               % (width, seen[width]["areas"], seen[1600]["areas"]))
        expect(seen[width]["texts"] == seen[1600]["texts"],
               "the text reflows between %d and 1600 px: %r %r"
               % (width, seen[width]["texts"], seen[1600]["texts"]))
    return seen[1600]


# At 600 px: the panel as a bar, then opened by a click on it, then an
# entry clicked; the document area beside it each time.
NARROW = """
function box(el) { var r = el.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; }
var aside = document.querySelector('aside'), main = document.querySelector('main');
function state() {
  var a = box(aside), m = box(main);
  var entries = Array.prototype.filter.call(aside.querySelectorAll('summary'), function (s) {
    var r = s.getBoundingClientRect(); return r.height > 0 && r.top >= a[1] && r.bottom <= a[3];
  }).length;
  var mid = document.elementFromPoint((m[0] + m[2]) / 2, (m[1] + m[3]) / 2);
  return {aside: a, main: m, shownGroups: entries, mainFree: !!(mid && mid.closest('main')),
          window: [innerWidth, innerHeight]};
}
var areas = [];
document.querySelectorAll('.area, .stamp').forEach(function (el) {
  var r = el.getBoundingClientRect(), page = el.closest('.page').getBoundingClientRect();
  areas.push([el.id, r.left - page.left, r.top - page.top, r.width, r.height]);
});
var bar = state();
var toggle = aside.querySelector('h2 button') || aside.querySelector('h2');
var mid = box(toggle);
document.elementFromPoint((mid[0] + mid[2]) / 2, (mid[1] + mid[3]) / 2).click();
var opened = state();
aside.querySelector('details').open = true;
var li = aside.querySelector('li[data-target]');
li.click();
var picked = document.getElementById(li.getAttribute('data-target'));
var after = state();
report({bar: bar, opened: opened, after: after, areas: areas,
        picked: picked.classList.contains('current')});
"""


def check_narrow(browser, work, page, wide):
    got = probe_page(browser, work, page, NARROW, "narrow", width=600)
    width = got["bar"]["window"][0]
    for name in ("bar", "opened", "after"):
        s = got[name]
        expect(s["main"][1] >= s["aside"][3] - 0.5 or s["main"][3] <= s["aside"][1] + 0.5,
               "at 600 px the panel (%s) covers the document area: %r" % (name, s))
        expect(s["main"][2] - s["main"][0] >= width - 1 and s["mainFree"],
               "at 600 px the document area (%s) does not take the width: %r" % (name, s))
    bar = got["bar"]["aside"]
    expect(bar[2] - bar[0] >= width - 1 and bar[3] - bar[1] <= 60 and got["bar"]["shownGroups"] == 0,
           "at 600 px the panel is not a bar across the window: %r" % got["bar"])
    opened = got["opened"]["aside"]
    expect(opened[3] - opened[1] > 150 and got["opened"]["shownGroups"] >= 3,
           "a click on the bar does not open the list: %r" % got["opened"])
    expect(got["picked"] and got["after"]["aside"][3] - got["after"]["aside"][1] <= 60,
           "an entry clicked in the bar does not show its annotation and fold the bar: %r" % got)
    expect(got["areas"] == wide["areas"],
           "area boxes move against their page box at 600 px:\n%r\n%r" % (got["areas"], wide["areas"]))


# The panel: groups, counts, entries, the filter, n/p and a click.
PANEL = """
function state() {
  var cur = document.querySelector('main .current');
  return cur ? cur.id : null;
}
var groups = Array.prototype.map.call(document.querySelectorAll('aside details'), function (d) {
  return [d.querySelector('summary').firstChild.textContent, d.querySelector('.count').textContent,
          d.open, d.querySelectorAll('li').length];
});
var entries = Array.prototype.map.call(document.querySelectorAll('aside li'), function (li) {
  return [li.getAttribute('data-target'), li.textContent];
});
function key(k) { document.dispatchEvent(new KeyboardEvent('keydown', {key: k, bubbles: true})); return state(); }
var steps = [key('n'), key('n'), key('p'), key('p')];
var last = document.querySelector('aside li:last-of-type');
var target = document.querySelector('aside details:last-of-type li').getAttribute('data-target');
document.querySelector('aside details:last-of-type li').click();
var el = document.getElementById(target).getBoundingClientRect();
var main = document.querySelector('main').getBoundingClientRect();
var clicked = [state(), target, el.top >= main.top && el.bottom <= main.bottom];
var filter = document.getElementById('filter');
filter.value = 'ENTREP';
filter.dispatchEvent(new Event('input'));
var filtered = Array.prototype.map.call(document.querySelectorAll('aside li'), function (li) {
  return li.hidden ? null : li.getAttribute('data-target'); }).filter(function (x) { return x; });
var openGroups = Array.prototype.filter.call(document.querySelectorAll('aside details'), function (d) {
  return d.open && !d.hidden; }).length;
var redacted = document.querySelector('span.redacted[data-first]');
for (var i = 0; i < 40; ++i) key('p');
var stepped = [state()];
for (var i = 0; i < 40 && stepped.indexOf(redacted.id) < 0; ++i) stepped.push(key('n'));
report({groups: groups, entries: entries, steps: steps, clicked: clicked, filtered: filtered,
        openGroups: openGroups, first: document.querySelector('main [data-first]').id,
        redaction: [redacted.id, redacted.title, redacted.getAttribute('data-label'), stepped],
        headline: document.querySelector('aside h2').textContent});
"""


def check_panel(browser, work, page):
    got = probe_page(browser, work, page, PANEL, "panel")
    groups = {g[0]: g for g in got["groups"]}
    expect("search: revenue" in groups and groups["search: revenue"][1:] == ["3", False, 3],
           "the three search hits form one collapsed group of 3: %r" % got["groups"])
    expect("Site" in groups and not any(g[2] for g in got["groups"]),
           "a group per label, all collapsed: %r" % got["groups"])
    expect(sum(g[3] for g in got["groups"]) == len(got["entries"]), "every entry is in a group")
    bare = [e for e in got["entries"] if e[1].strip().endswith("highlight")]
    expect(not bare, "entries without a comment show their text: %r" % bare)
    expect(any("\u201c" in e[1] for e in got["entries"]), "entries show a text excerpt: %r" % got["entries"])
    expect(got["steps"][0] == got["first"] and got["steps"][1] != got["steps"][0] and
           got["steps"][2] == got["steps"][0], "n and p step through the annotations: %r" % got["steps"])
    expect(got["clicked"][0] == got["clicked"][1] and got["clicked"][2],
           "a click on an entry shows its annotation: %r" % got["clicked"])
    rid, title, label, stepped = got["redaction"]
    expect(title == "Redacted: personal data \u2014 Name withheld under the distribution policy."
           and label == "personal data",
           "the redaction's box names its label on hover and for print: %r" % got["redaction"])
    listed = [e for e in got["entries"] if e[0] == rid]
    expect("personal data" in groups and groups["personal data"][1:] == ["1", False, 1] and
           len(listed) == 1 and "redaction" in listed[0][1] and
           re.search(r"page 3, character \d{3}(?!\d)", listed[0][1]),
           "the redaction is listed in its label's group with its position: %r %r"
           % (got["groups"], listed))
    expect(stepped and stepped[-1] == rid, "n steps to the redaction: %r" % stepped)
    expect(got["headline"].startswith("Annotations (%d)" % len(got["entries"])),
           "the panel's count: %r" % got["headline"])
    expect(len(got["filtered"]) == 1 and got["openGroups"] == 1,
           "the filter keeps the one entry with 'entrepôt' and opens its group: %r %r"
           % (got["filtered"], got["openGroups"]))


def check_fonts(browser, work, page):
    """The comment with CJK and emoji, its group opened, in a screenshot: the
    emoji in colour, the CJK characters as glyphs (not blank boxes)."""
    opened = os.path.join(work, "fonts.html")
    with open(page, encoding="utf-8") as f:
        text = f.read()
    script = ("<script>document.querySelectorAll('aside details').forEach(function (d) {"
              " d.open = d.querySelector('summary').firstChild.textContent === 'Site'; });</script>")
    with open(opened, "w", encoding="utf-8") as f:
        f.write(text.replace("</body>", script + "</body>"))
    shot = os.path.join(work, "fonts.png")
    rc, out, err = chromium(browser, os.path.join(work, "profile-fonts"),
                            ["--screenshot=" + shot, "file://" + opened], width=1600)
    expect(rc == 0 and os.path.exists(shot), "chromium took no screenshot (%d):\n%s" % (rc, err[-3000:]))
    width, height, bpp, rows = png_pixels(shot)
    panel = [row[(width - 320) * bpp:] for row in rows]
    # Colour emoji have strongly saturated pixels; the panel's own colours do not.
    vivid = 0
    for row in panel:
        for x in range(0, len(row), bpp):
            r, g, b = row[x], row[x + 1], row[x + 2]
            if max(r, g, b) - min(r, g, b) > 120 and r > 150:
                vivid += 1
    expect(vivid >= 30, "no colour emoji in the opened panel (%d vivid pixels); see %s" % (vivid, shot))
    measured = probe_page(browser, work, page, r"""
var c = document.createElement('canvas').getContext('2d');
var font = getComputedStyle(document.body).fontFamily;
function ink(t) { c.font = '30px ' + font; c.clearRect(0, 0, 300, 60); c.canvas.width = 300; c.canvas.height = 60;
  c.font = '30px ' + font; c.fillText(t, 0, 40); var d = c.getImageData(0, 0, 300, 60).data, n = 0;
  for (var i = 3; i < d.length; i += 4) if (d[i] > 128) ++n; return n; }
report({cjk: ink('\u65e5\u672c\u7cbe\u5de5'), tofu: ink('\udb80\udc00\udb80\udc01\udb80\udc02\udb80\udc03')});
""", "fonts")
    expect(measured["cjk"] > 0 and measured["cjk"] != measured["tofu"],
           "CJK characters draw no glyphs of their own: %r" % measured)


def ppm_pixels(path):
    """Width, height and RGB bytes of a binary (P6) PPM."""
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    expect(fields[0] == b"P6" and fields[3] == b"255", "%s is not an 8-bit P6 PPM" % path)
    return int(fields[1]), int(fields[2]), data[pos + 1:]


def check_print(browser, work, page):
    """Printed: one PDF page per page box, none of the panel, the redaction
    a black box with its label and without its text."""
    pdf = os.path.join(work, "print.pdf")
    rc, out, err = chromium(browser, os.path.join(work, "profile-print"),
                            ["--no-pdf-header-footer", "--print-to-pdf=" + pdf, "file://" + page])
    expect(rc == 0 and os.path.exists(pdf), "chromium printed no PDF (%d):\n%s" % (rc, err[-3000:]))
    for tool in ("pdfinfo", "pdftotext", "pdftoppm"):
        expect(shutil.which(tool), "%s is not installed (Debian package poppler-utils)" % tool)
    info = subprocess.run(["pdfinfo", pdf], stdout=subprocess.PIPE, check=True).stdout.decode()
    sheets = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    with open(page, encoding="utf-8") as f:
        boxes = f.read().count('<section class="page"')
    expect(sheets == boxes, "the print has %d pages for %d page boxes" % (sheets, boxes))
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], stdout=subprocess.PIPE,
                          check=True).stdout.decode("utf-8", "replace")
    pages = text.split("\f")
    for panel_text in ("Annotations (", "n / p", "Filter", "Name withheld"):
        expect(panel_text not in text, "the print shows the panel's %r:\n%s" % (panel_text, text))
    for word in REDACTED_WORDS:
        expect(not re.search(r"\b%s\b" % word, text), "the print shows %r" % word)
    where = [n for n, t in enumerate(pages) if "Prepared by:" in t]
    expect(len(where) == 1 and "personal data" in pages[where[0]],
           "the redaction's label is not printed by its page's text:\n%s" % text)
    for n, t in enumerate(pages[:boxes]):
        expect("page %d" % (n + 1) in t, "sheet %d does not hold page box %d:\n%s" % (n + 1, n + 1, t))
    # The redacted name's black box, drawn though printing drops backgrounds.
    prefix = os.path.join(work, "print")
    subprocess.run(["pdftoppm", "-r", "50", "-f", str(where[0] + 1), "-l", str(where[0] + 1),
                    pdf, prefix], check=True)
    width, height, rgb = ppm_pixels(sorted(glob.glob(prefix + "*.ppm"))[0])
    black = sum(1 for k in range(0, len(rgb), 3) if rgb[k] < 30 and rgb[k + 1] < 30 and rgb[k + 2] < 30)
    expect(black >= 100, "the printed redaction is not a black box (%d black pixels)" % black)


BIG_PROBE = """
var last = document.querySelectorAll('section.page');
last[last.length - 1].getBoundingClientRect();
report({ms: performance.now(), entries: document.querySelectorAll('aside li').length,
        pages: last.length, groups: document.querySelectorAll('aside details').length});
"""


def big_text(work, name, size_goal, secrets=0):
    """About `size_goal` bytes of lines of words; with `secrets`, the first
    that many lines start with a word of their own (SECRET00001, ...).
    Returns the file and its size, and where each secret starts."""
    import random
    rnd = random.Random(17)
    words = "the quick brown fox jumps over a lazy dog revenue budget forecast".split()
    lines, size, starts = [], 0, []
    while size < size_goal:
        line = " ".join(rnd.choice(words) for _ in range(rnd.randint(5, 15))) + "\n"
        if len(starts) < secrets:
            starts.append(size)
            line = "SECRET%05d " % len(starts) + line
        lines.append(line)
        size += len(line)
    expect(len(starts) == secrets, "the text holds %d of %d secrets" % (len(starts), secrets))
    doc = os.path.join(work, name)
    with open(doc, "w", encoding="utf-8") as f:
        f.write("".join(lines))
    return doc, size, starts


def check_big(browser, work, tool):
    """20,000 annotations over 3 MB of text: every entry is in the panel."""
    doc, size, _ = big_text(work, "big.txt", 3000000)
    step = size // 20000
    annos = []
    for i in range(20000):
        a = {"type": "hl-text", "style": "background-color: #fff176",
             "range": {"acc": i * step, "accend": i * step + 5}}
        if i % 3 == 0:
            a["properties"] = {"search": ("revenue", "budget", "forecast")[i % 9 // 3]}
        elif i % 3 == 1:
            a["label"] = "Label %d" % (i % 7)
        else:
            a["comment"] = "Comment %d \u65e5\u672c \U0001F69A" % i
        annos.append(a)
    notes = os.path.join(work, "big.annotations.json")
    with open(notes, "w", encoding="utf-8") as f:
        json.dump(annos, f)
    page = os.path.join(work, "big.html")
    expect_status(tool.run([doc, notes, "-o", page], timeout=120), 0)
    got = probe_page(browser, work, page, BIG_PROBE, "big", width=1600)
    expect(got["entries"] == 20000 and got["pages"] == 1,
           "20,000 panel entries on one page: %r" % got)
    expect(got["groups"] == 3 + 7 + 1, "groups: 3 search terms, 7 labels, the comments: %r" % got)
    print("20,000 annotations: loaded and laid out in %.0f ms" % got["ms"])


BIG_REDACTIONS_PROBE = """
var groups = {};
document.querySelectorAll('aside details').forEach(function (d) {
  groups[d.querySelector('summary').firstChild.textContent] = +d.querySelector('.count').textContent;
});
var items = document.querySelectorAll('aside li');
var boxes = document.querySelectorAll('main span.redacted[data-first]');
report({ms: performance.now(), entries: items.length, groups: groups,
        sample: [items[0].textContent, items[items.length - 1].textContent],
        boxes: boxes.length, titles: [boxes[0].title, boxes[1].title]});
"""


def check_big_redactions(browser, work, tool):
    """20,000 redactions over 1.4 MB of text: each in the panel by label,
    with its position and without its text."""
    doc, _, starts = big_text(work, "secrets.txt", 1400000, secrets=20000)
    labels = ("Label 0", "Label 1", "Label 2", "Label 3", None)
    annos = []
    for i, at in enumerate(starts):
        a = {"type": "redaction", "range": {"acc": at, "accend": at + 11}}
        if labels[i % 5]:
            a["label"] = labels[i % 5]
        annos.append(a)
    notes = os.path.join(work, "secrets.annotations.json")
    with open(notes, "w", encoding="utf-8") as f:
        json.dump(annos, f)
    page = os.path.join(work, "secrets.html")
    expect_status(tool.run([doc, notes, "-o", page], timeout=120), 0)
    with open(page, encoding="utf-8") as f:
        shown = len(re.findall(r"SECRET\d", f.read()))
    expect(shown == 0, "the page shows %d redacted words" % shown)
    got = probe_page(browser, work, page, BIG_REDACTIONS_PROBE, "secrets", width=1600)
    expect(got["entries"] == 20000 and got["boxes"] == 20000,
           "20,000 redactions in the panel and in the text: %r" % got)
    expect(got["groups"] == {"Label 0": 4000, "Label 1": 4000, "Label 2": 4000, "Label 3": 4000,
                             "Redacted": 4000}, "a group per label, and Redacted: %r" % got["groups"])
    expect(got["titles"] == ["Redacted: Label 0", "Redacted: Label 1"],
           "the boxes name their label: %r" % got["titles"])
    last = "page 1, character {:,}".format(starts[-1] + 1)
    expect(re.search(r"page 1, character 1(?![\d,])", got["sample"][0]) and last in got["sample"][1],
           "the first and last redaction's positions (%r): %r" % (last, got["sample"]))
    print("20,000 redactions: loaded and laid out in %.0f ms" % got["ms"])


def check_dom(browser, work, page):
    probe = os.path.join(work, "probe.html")
    with open(page, encoding="utf-8") as f:
        text = f.read()
    expect("</body>" in text, "the page has no </body>")
    with open(probe, "w", encoding="utf-8") as f:
        f.write(text.replace("</body>", PROBE + "</body>"))
    rc, dom, err = chromium(browser, os.path.join(work, "profile-dom"),
                            ["--dump-dom", "file://" + probe])
    expect(rc == 0, "chromium --dump-dom failed (%d):\n%s" % (rc, err[-3000:]))
    m = re.search(r'<pre id="e2e-result">(.*?)</pre>', dom, re.S)
    expect(m is not None, "the page did not report (script not run?):\n" + dom[-2000:])
    report = json.loads(html.unescape(m.group(1)))

    for word in ("Ana", "Lindqvist"):
        expect(not re.search(r"\b%s\b" % word, dom, re.I), "%r is in the DOM" % word)
        expect(not re.search(r"\b%s\b" % word, report["text"], re.I), "%r is in the page text" % word)
    expect("Prepared by: █████████████, Head of Planning" in report["text"],
           "the redacted name shows as blocks in the page text")

    spans = {}
    for s in report["highlights"]:
        spans.setdefault(s["text"], s)
    hits = [s for s in report["highlights"] if s["text"].lower() == "revenue"]
    expect(len(hits) == 3 and all(s["background"] == "rgb(255, 241, 118)" for s in hits),
           "the three search hits are yellow: %r" % hits)
    want = {
        "Leeds": {"background": "rgb(255, 224, 178)", "weight": "700"},
        "4.2 million, 12% above": {"color": "rgb(183, 28, 28)", "decoration": "underline"},
        "third quarter reached ": {"background": "rgb(200, 230, 201)"},
        "a third": {"background": "rgb(144, 202, 249)", "weight": "700"},
        "4.3 and 4.6 million": {"color": "rgb(106, 27, 154)", "fontStyle": "italic"},
        "exchange rate": {"background": "rgb(255, 205, 210)", "decoration": "line-through"},
        "Order lead times fell from nine days to six": {"background": "rgb(225, 190, 231)",
                                                        "decoration": "underline"},
    }
    for text, props in want.items():
        expect(text in spans, "no highlight span %r in the page (spans: %r)" % (text, sorted(spans)))
        for key, value in props.items():
            expect(spans[text][key] == value, "%r has %s %r, expected %r"
                   % (text, key, spans[text][key], value))
    title = [s for t, s in spans.items() if t.startswith("Fenwick Components")]
    expect(title and title[0]["color"] == "rgb(13, 71, 161)" and title[0]["weight"] == "700",
           "the tagged title has shared style 4100: %r" % title)
    expect(report["redacted"] and all(s["background"] == "rgb(0, 0, 0)" and set(s["text"]) <= {"█", " "}
                                      for s in report["redacted"]),
           "redacted spans are black boxes of blocks: %r" % report["redacted"])
    boxes = [a for a in report["areas"] if a["width"] > 10 and a["height"] > 10]
    expect(len(boxes) == 3, "the area, the cell and the stamp are laid out: %r" % report["areas"])


def run(args):
    browser = chromium_path()
    if browser is None:
        print("SKIP: chromium is not installed (Debian package 'chromium'); browser test skipped")
        return SKIP
    root = args.work or tempfile.gettempdir()
    os.makedirs(root, exist_ok=True)
    work = tempfile.mkdtemp(prefix="browser.", dir=root)
    try:
        tool = Tool(args.prefix)
        page = export_page(tool, work)
        check_screenshot(browser, work, page, args.screenshot_out)
        check_dom(browser, work, page)
        wide = check_widths(browser, work, page)
        check_narrow(browser, work, page, wide)
        check_panel(browser, work, page)
        check_print(browser, work, page)
        check_fonts(browser, work, page)
        check_big(browser, work, tool)
        check_big_redactions(browser, work, tool)
    except (Failure, subprocess.TimeoutExpired) as failure:
        print("FAIL browser\n%s\n(scratch files kept in %s)" % (failure, work))
        return 1
    shutil.rmtree(work, ignore_errors=True)
    print("ok browser")
    return 0


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--work")
    parser.add_argument("--screenshot-out")
    sys.exit(run(parser.parse_args()))
