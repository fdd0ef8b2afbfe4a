"""A small generated corpus for the golden-output test: a few dozen
documents (plain text, fixtures with hidden text, objects, breaks, tags and
several sections, HTML, Markdown and CSV) with annotation files of
highlights, redactions, areas and stamps, and the searches some of them
run. The same seed always makes the same files, so that their exports can
be compared byte for byte with the outputs kept in tests/data/export-golden/.

write(folder) writes the corpus and returns its jobs: (name, document,
[annotation files], [extra options])."""

import json
import os
import random

WORDS = ("invoice", "Zoë", "Łukasz", "entrepôt", "李小龍", "report", "meeting", "budget", "draft",
         "quarter", "supplier", "Ana", "Lindqvist", "Marek", "Novak", "mañana", "Straße", "naïve",
         "\U0001F600", "\U0001F4C7", "\U0001F30D", "x\u00ADy", "zero\u200Bwidth", "total",
         "revenue", "risk", "forecast", "shipment")
ADDRESSES = ("ana.lindqvist@example.org", "marek@novak.example.com", "info@xn--caf-dma.example")
STYLES = ("background-color: #fff176", "color: #b71c1c; text-decoration: underline",
          "font-weight: bold", "background-color: #c8e6c9; font-style: italic",
          "text-decoration: line-through", "background-color: yellow; color: navy")
TAGS = ("0x80020008", "0x8003000C", "0x801D0010")


def units(text):
    """The length of `text` in UTF-16 units: the positions it takes."""
    return len(text.encode("utf-16-le")) // 2


def sentence(rng, n=None):
    words = [rng.choice(WORDS) for _ in range(n or rng.randint(3, 9))]
    if rng.random() < 0.3:
        words.insert(rng.randrange(len(words)), rng.choice(ADDRESSES))
    return " ".join(words).capitalize() + rng.choice((".", "!", "?", ";"))


def annotations(rng, size, pages, cells=False):
    """Elements over a document of `size` positions and `pages` pages."""
    out = []
    for _ in range(rng.randint(1, 6)):
        a = rng.randrange(size)
        b = min(size, a + rng.randint(1, 30))
        e = {"type": "hl-text", "style": rng.choice(STYLES), "range": {"acc": a, "accend": b}}
        if rng.random() < 0.4:
            e["label"] = rng.choice(("Date", "Key fact", "Risk", "Site \U0001F3ED"))
        if rng.random() < 0.4:
            e["comment"] = sentence(rng, 4)
        if rng.random() < 0.3:
            e["properties"] = {"owner": rng.choice(("Zoë Sørensen", "日本精工")), "n": str(a)}
        out.append(e)
    for _ in range(rng.randint(0, 3)):
        a = rng.randrange(size)
        e = {"type": "redaction", "range": {"acc": a, "accend": min(size, a + rng.randint(1, 12))}}
        if rng.random() < 0.5:
            e["comment"] = "removed"
        out.append(e)
    for _ in range(rng.randint(0, 2)):
        left, top = rng.randint(0, 300), rng.randint(0, 500)
        rect = {"type": "rect", "page": rng.randrange(pages), "left": left, "top": top,
                "right": left + rng.randint(5, 200), "bottom": top + rng.randint(5, 100)}
        kind = rng.choice(("hl-rect", "redaction", "hl-text"))
        e = {"type": kind, "range": rect}
        if kind != "redaction":
            e["style"] = rng.choice(STYLES)
        out.append(e)
    if cells:
        out.append({"type": "hl-cell", "style": "background-color: #ff9800",
                    "range": {"type": "cell", "page": 0, "c1": 1, "r1": 1, "c2": 2, "r2": 2}})
    if rng.random() < 0.3:
        out.append({"type": "sdef", "stamp": "draft", "file": "draft.png"})
        out.append({"type": "stamp", "stamp": "draft", "opacity": 0.5,
                    "range": {"page": 0, "left": 10, "right": 60, "top": 5, "bottom": 40}})
    rng.shuffle(out)
    return out


def plain_text(rng):
    lines = []
    for _ in range(rng.randint(2, 12)):
        lines.append(sentence(rng) + rng.choice(("\n", "\r\n", "\n\n")))
        if rng.random() < 0.1:
            lines.append("\f")
    return "".join(lines)


def fixture(rng):
    """A fixture and its number of positions and pages."""
    sections, size = [], 0
    for s in range(rng.randint(1, 3)):
        items = []
        for _ in range(rng.randint(2, 10)):
            r = rng.random()
            if r < 0.45:
                text = sentence(rng) + " "
                items.append(text)
                size += units(text)
            elif r < 0.6:
                text = rng.choice(("internal draft ", "Ana Lindqvist ", "\U0001F600 secret "))
                items.append({"text": text, "hidden": True})
                size += units(text)
            elif r < 0.7:
                items.append({"object": rng.choice(("logo.png", "chart of Q3", 1))})
                size += 1
            elif r < 0.78:
                items.append({"break": True})
            elif r < 0.83:
                items.append({"invisible": rng.choice((240, 241))})
            else:
                tag = rng.choice(TAGS)
                text = sentence(rng, 3) + "\n"
                items += [{"tag": tag}, text, {"endtag": tag}]
                size += units(text)
        sections.append({"type": 0, "items": items})
    doc = {"sections": sections}
    if rng.random() < 0.3:
        doc["properties"] = {"Title": sentence(rng, 3), "Author": "Zoë Sørensen"}
    if rng.random() < 0.3:
        doc["options"] = {"286159": rng.choice((255, 65280))}
    return doc, max(size, 1), len(sections)


def html(rng):
    paras = "".join("<p>%s <b>%s</b> %s</p>\n" % (sentence(rng), rng.choice(WORDS), sentence(rng))
                    for _ in range(rng.randint(1, 4)))
    return ("<!DOCTYPE html>\n<html><head><title>%s</title></head><body>\n<h1>%s</h1>\n%s"
            "<ul><li>%s</li><li>%s</li></ul>\n<img alt=\"a chart\" src=\"c.png\">\n</body></html>\n"
            % (rng.choice(WORDS), sentence(rng, 3), paras, rng.choice(WORDS), rng.choice(ADDRESSES)))


def markdown(rng):
    return "# %s\n\n%s\n\n- %s\n- *%s*\n\n> %s\n" % (sentence(rng, 3), sentence(rng), sentence(rng, 4),
                                                   rng.choice(WORDS), sentence(rng))


def csv(rng):
    rows = ["name,mail,amount"] + ["%s,%s,%d" % (rng.choice(WORDS), rng.choice(ADDRESSES),
                                                 rng.randint(1, 9999)) for _ in range(4)]
    return "\n".join(rows) + "\n"


SEARCHES = (
    [],
    ["--detect", "email"],
    ["--redact", "Ana|Marek"],
    ["--highlight", "report", "--label", "found"],
    ["--redact", "zoë", "--ignore-case", "--literal"],
    ["--highlight", "budget", "--word", "--style", "color: red", "--detect", "email,url"],
)


def write(folder, seed=21, count=36):
    rng = random.Random(seed)
    os.makedirs(folder, exist_ok=True)
    jobs = []
    for n in range(count):
        kind = ("txt", "fixture", "fixture", "txt", "html", "md", "csv")[n % 7]
        name = "doc%02d" % n
        cells = False
        if kind == "txt":
            text = plain_text(rng)
            size, pages = units(text), text.count("\f") + 1
            data, ext = text.encode("utf-8"), ".txt"
        elif kind == "fixture":
            doc, size, pages = fixture(rng)
            data, ext = json.dumps(doc, ensure_ascii=rng.random() < 0.5).encode("utf-8"), ".json"
        else:
            text = {"html": html, "md": markdown, "csv": csv}[kind](rng)
            # Positions past the text are refused alike before and after.
            size, pages, cells = units(text) // 2, 1, kind == "csv"
            data, ext = text.encode("utf-8"), "." + kind
        path = os.path.join(folder, name + ext)
        with open(path, "wb") as f:
            f.write(data)
        files = []
        if rng.random() < 0.85:
            ann = os.path.join(folder, name + ".annotations.json")
            with open(ann, "w", encoding="utf-8") as f:
                json.dump(annotations(rng, size, pages, cells), f, ensure_ascii=False, indent=1)
            files.append(ann)
        options = list(SEARCHES[n % len(SEARCHES)])
        if kind == "fixture" and rng.random() < 0.5:
            options.append("--tags")
        if rng.random() < 0.25:
            options.append("--show-hidden")
        if rng.random() < 0.2:
            options.append("--keep-going")
        jobs.append((name, path, files, options))
    return jobs
