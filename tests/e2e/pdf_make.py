"""PDFs made by the tests: written by hand (objects and a computed xref),
so that each case holds exactly the construct it is about, or drawn with
cairo (python3-cairo), as a real producer writes them."""

import io
import zlib


def _literal(text):
    """A PDF literal string of Latin-1 text."""
    return b"(" + text.encode("latin-1").replace(b"\\", b"\\\\").replace(
        b"(", b"\\(").replace(b")", b"\\)") + b")"


def text_line(x, y, text, size=12, render=0, colour=None):
    """A content-stream line of text at (x, y) in PDF user space."""
    fill = b"" if colour is None else b"%g %g %g rg " % colour
    return (b"BT " + fill + b"/F1 %g Tf %d Tr %g %g Td " % (size, render, x, y) +
            _literal(text) + b" Tj ET\n")


def filled_rect(x, y, w, h, colour=(0, 0, 0)):
    return b"q %g %g %g rg %g %g %g %g re f Q\n" % (colour + (x, y, w, h))


def in_hidden_layer(content):
    """Content in the optional-content group that hand_pdf switches off."""
    return b"/OC /L1 BDC\n" + content + b"EMC\n"


def image_square(x, y, w, h, grey=0x80):
    """An opaque 2x2 grey image drawn on (x, y, w, h)."""
    data = bytes([grey]) * 4
    return (b"q %g 0 0 %g %g %g cm BI /W 2 /H 2 /BPC 8 /CS /G ID " % (w, h, x, y) + data +
            b" EI Q\n")


class HandPdf:
    """Objects numbered from 1; `build` lays out the file and its xref."""

    def __init__(self):
        self.objects = []

    def add(self, body):
        self.objects.append(body if isinstance(body, bytes) else body.encode("latin-1"))
        return len(self.objects)

    def reserve(self):
        self.objects.append(None)
        return len(self.objects)

    def set(self, number, body):
        self.objects[number - 1] = body if isinstance(body, bytes) else body.encode("latin-1")

    def stream(self, data, extra=b""):
        return self.add(b"<< /Length %d %s>>\nstream\n" % (len(data), extra) + data +
                        b"\nendstream")

    def build(self, root, info=None):
        out = io.BytesIO()
        out.write(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
        offsets = []
        for i, body in enumerate(self.objects):
            offsets.append(out.tell())
            out.write(b"%d 0 obj\n" % (i + 1) + body + b"\nendobj\n")
        xref = out.tell()
        out.write(b"xref\n0 %d\n0000000000 65535 f \n" % (len(self.objects) + 1))
        for offset in offsets:
            out.write(b"%010d 00000 n \n" % offset)
        trailer = b"/Size %d /Root %d 0 R" % (len(self.objects) + 1, root)
        if info:
            trailer += b" /Info %d 0 R" % info
        out.write(b"trailer\n<< " + trailer + b" >>\nstartxref\n%d\n%%%%EOF\n" % xref)
        return out.getvalue()


def hand_pdf(pages, info=None, xmp=None, outline=(), fields=(), size=(612, 792)):
    """pages: a list of dicts with "content" (bytes), optional "crop"
    (x0 y0 x1 y1), "rotate" (degrees), "notes" [(text, author)], "links" [uri]. info: a dict of
    document info strings; outline: titles; fields: (name, value)."""
    pdf = HandPdf()
    catalog = pdf.reserve()
    tree = pdf.reserve()
    font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                   "/Encoding /WinAnsiEncoding >>")
    # One layer, hidden when the document opens (in_hidden_layer).
    layer = pdf.add("<< /Type /OCG /Name (Draft notes) >>")
    kids, widgets = [], []
    for page in pages:
        number = pdf.reserve()
        content = pdf.stream(page["content"])
        annots = []
        for text, author in page.get("notes", ()):
            annots.append(pdf.add(b"<< /Type /Annot /Subtype /Text /Rect [20 20 40 40] "
                                  b"/Contents " + _literal(text) + b" /T " + _literal(author) +
                                  b" >>"))
        for uri in page.get("links", ()):
            annots.append(pdf.add(b"<< /Type /Annot /Subtype /Link /Rect [72 72 200 90] "
                                  b"/Border [0 0 0] /A << /S /URI /URI " + _literal(uri) +
                                  b" >> >>"))
        if not widgets:
            for name, value in fields:
                widget = pdf.add(b"<< /Type /Annot /Subtype /Widget /FT /Tx /Rect [300 40 500 60] "
                                 b"/T " + _literal(name) + b" /V " + _literal(value) +
                                 b" /P %d 0 R >>" % number)
                widgets.append(widget)
                annots.append(widget)
        crop = page.get("crop")
        rotate = "/Rotate %d " % page["rotate"] if page.get("rotate") else ""
        pdf.set(number, ("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %g %g] %s%s"
                         "/Resources << /Font << /F1 %d 0 R >> /Properties << /L1 %d 0 R >> >> "
                         "/Contents %d 0 R %s>>") % (
            tree, size[0], size[1], "/CropBox [%g %g %g %g] " % crop if crop else "", rotate, font,
            layer, content, "/Annots [%s] " % " ".join("%d 0 R" % a for a in annots) if annots else ""))
        kids.append(number)
    pdf.set(tree, "<< /Type /Pages /Kids [%s] /Count %d >>" % (
        " ".join("%d 0 R" % k for k in kids), len(kids)))
    extra = " /OCProperties << /OCGs [%d 0 R] /D << /OFF [%d 0 R] >> >>" % (layer, layer)
    if xmp:
        extra += " /Metadata %d 0 R" % pdf.stream(xmp.encode("utf-8"),
                                                 b"/Type /Metadata /Subtype /XML ")
    if outline:
        top = pdf.reserve()
        items = [pdf.reserve() for _ in outline]
        for i, (number, title) in enumerate(zip(items, outline)):
            links = ""
            if i > 0:
                links += " /Prev %d 0 R" % items[i - 1]
            if i + 1 < len(items):
                links += " /Next %d 0 R" % items[i + 1]
            pdf.set(number, b"<< /Title " + _literal(title) +
                    (" /Parent %d 0 R /Dest [%d 0 R /Fit]%s >>" % (top, kids[0], links)).encode())
        pdf.set(top, "<< /Type /Outlines /First %d 0 R /Last %d 0 R /Count %d >>" % (
            items[0], items[-1], len(items)))
        extra += " /Outlines %d 0 R" % top
    if widgets:
        extra += " /AcroForm << /Fields [%s] >>" % " ".join("%d 0 R" % w for w in widgets)
    pdf.set(catalog, "<< /Type /Catalog /Pages %d 0 R%s >>" % (tree, extra))
    info_number = None
    if info:
        info_number = pdf.add(b"<< " + b" ".join(b"/" + k.encode() + b" " + _literal(v)
                                                  for k, v in info.items()) + b" >>")
    return pdf.build(catalog, info_number)


def xmp_packet(creator):
    return ('<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?>'
            '<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF '
            'xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">'
            '<rdf:Description rdf:about="" xmlns:dc="http://purl.org/dc/elements/1.1/">'
            '<dc:creator><rdf:Seq><rdf:li>%s</rdf:li></rdf:Seq></dc:creator>'
            '</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end="w"?>' % creator)


def cairo_pdf(path, pages, metadata=None, outline=(), links=()):
    """pages: lists of (x, y, text) with y from the top, in points, drawn
    in 12 pt Sans; metadata: cairo's PDF metadata (title, author, ...);
    outline: titles pointing at page 1; links: URIs, one link each."""
    import cairo
    surface = cairo.PDFSurface(path, 612, 792)
    for key, value in (metadata or {}).items():
        surface.set_metadata(getattr(cairo.PDFMetadata, key.upper()), value)
    for title in outline:
        surface.add_outline(cairo.PDF_OUTLINE_ROOT, title, "page=1", 0)
    ctx = cairo.Context(surface)
    ctx.select_font_face("DejaVu Sans")
    ctx.set_font_size(12)
    for index, lines in enumerate(pages):
        for x, y, text in lines:
            ctx.move_to(x, y)
            ctx.show_text(text)
        if index == 0:
            for i, uri in enumerate(links):
                ctx.tag_begin(cairo.TAG_LINK, "uri='%s'" % uri)
                ctx.move_to(72, 760 - 16 * i)
                ctx.show_text("link %d" % (i + 1))
                ctx.tag_end(cairo.TAG_LINK)
        ctx.show_page()
    surface.finish()


def scanned_pdf(path, lines, dpi=200):
    """A page that is only an image: `lines` drawn at 18 pt into a bitmap
    with cairo, the bitmap placed over the whole page."""
    import cairo
    scale = dpi / 72.0
    image = cairo.ImageSurface(cairo.FORMAT_RGB24, int(612 * scale), int(792 * scale))
    ctx = cairo.Context(image)
    ctx.set_source_rgb(1, 1, 1)
    ctx.paint()
    ctx.set_source_rgb(0, 0, 0)
    ctx.select_font_face("DejaVu Sans")
    ctx.set_font_size(18 * scale)
    for i, text in enumerate(lines):
        ctx.move_to(72 * scale, (100 + 30 * i) * scale)
        ctx.show_text(text)
    surface = cairo.PDFSurface(path, 612, 792)
    page = cairo.Context(surface)
    page.scale(1 / scale, 1 / scale)
    page.set_source_surface(image, 0, 0)
    page.paint()
    surface.finish()


def compressed(data):
    return zlib.compress(data)


# ---- Encryption (the standard security handler, revision 2: RC4, 40 bits) ----

_PAD = bytes.fromhex("28bf4e5e4e758a4164004e56fffa01082e2e00b6d0683e802f0ca9fe6453697a")


def _rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) % 256
        s[i], s[j] = s[j], s[i]
    out, i, j = bytearray(), 0, 0
    for byte in data:
        i = (i + 1) % 256
        j = (j + s[i]) % 256
        s[i], s[j] = s[j], s[i]
        out.append(byte ^ s[(s[i] + s[j]) % 256])
    return bytes(out)


def encrypted_pdf(lines, user, owner):
    """One page of `lines` ((x, y, text) in user space), encrypted so that
    it opens only with `user` or `owner` as password."""
    import hashlib
    doc_id = hashlib.md5(b"anno test").digest()
    padded = lambda pw: (pw.encode("latin-1") + _PAD)[:32]
    o_entry = _rc4(hashlib.md5(padded(owner)).digest()[:5], padded(user))
    permissions = -4
    key = hashlib.md5(padded(user) + o_entry + permissions.to_bytes(4, "little", signed=True) +
                      doc_id).digest()[:5]
    u_entry = _rc4(key, _PAD)
    pdf = HandPdf()
    catalog = pdf.reserve()
    tree = pdf.reserve()
    font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    content = b"".join(text_line(x, y, text) for x, y, text in lines)
    number = len(pdf.objects) + 1
    object_key = hashlib.md5(key + number.to_bytes(3, "little") + b"\0\0").digest()[:10]
    pdf.stream(_rc4(object_key, content))
    page = pdf.add("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] /Resources << /Font "
                   "<< /F1 %d 0 R >> >> /Contents %d 0 R >>" % (tree, font, number))
    pdf.set(tree, "<< /Type /Pages /Kids [%d 0 R] /Count 1 >>" % page)
    pdf.set(catalog, "<< /Type /Catalog /Pages %d 0 R >>" % tree)
    encrypt = pdf.add(b"<< /Filter /Standard /V 1 /R 2 /O <" + o_entry.hex().encode() +
                      b"> /U <" + u_entry.hex().encode() + b"> /P %d >>" % permissions)
    data = pdf.build(catalog)
    trailer = b"/Encrypt %d 0 R /ID [<%s> <%s>] /Root" % (encrypt, doc_id.hex().encode(),
                                                          doc_id.hex().encode())
    return data.replace(b"/Root", trailer, 1)
