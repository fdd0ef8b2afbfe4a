#!/usr/bin/python3
"""Browser test of the demo page: headless Chromium loads the html export of
the bundled example, takes a screenshot, and reports from inside the page
the computed styles of the highlights and the text of the DOM. Checks that
highlights carry their colours, that redactions are black boxes, and that no
redacted text is anywhere in the DOM.

Usage: browser_test.py --prefix PREFIX [--work DIR] [--screenshot-out FILE]
Exits 77 (skipped) when Chromium is not installed.
"""

import argparse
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

from e2e_util import EXAMPLES, Failure, Tool, expect, expect_status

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


def chromium(browser, profile, args, timeout=90):
    """Runs headless Chromium on local files only, with a fresh profile."""
    argv = [browser, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-extensions", "--disable-default-apps", "--no-default-browser-check",
            "--host-resolver-rules=MAP * ~NOTFOUND", "--no-proxy-server",
            "--hide-scrollbars", "--force-device-scale-factor=1",
            "--user-data-dir=" + profile, "--window-size=%d,%d" % (WIDTH, HEIGHT)]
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
