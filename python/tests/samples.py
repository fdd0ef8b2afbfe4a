"""Small documents of every format the readers take, made here: each holds
the sentence SENTENCE."""

import email.mime.text
import io
import zipfile

SENTENCE = "Ana Lindqvist signed the report"

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
ODF = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
       'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"')


def docx(text):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml",
                   '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
        z.writestr("_rels/.rels",
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
                   'relationships"><Relationship Id="r1" Type="http://schemas.openxmlformats.org/'
                   'officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>'
                   '</Relationships>')
        z.writestr("word/document.xml",
                   '<?xml version="1.0"?><w:document %s><w:body><w:p><w:r><w:t>%s</w:t></w:r>'
                   '</w:p></w:body></w:document>' % (W, text))
    return out.getvalue()


def odt(text):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.text",
                   compress_type=zipfile.ZIP_STORED)
        z.writestr("content.xml",
                   '<?xml version="1.0"?><office:document-content %s><office:body><office:text>'
                   '<text:p>%s</text:p></office:text></office:body></office:document-content>'
                   % (ODF, text))
    return out.getvalue()


def eml(text):
    message = email.mime.text.MIMEText(text + "\n", "plain", "utf-8")
    message["From"] = "clerk@example.org"
    message["Subject"] = "Minutes"
    return message.as_bytes()


def pdf(text):
    import cairo
    out = io.BytesIO()
    surface = cairo.PDFSurface(out, 400, 200)
    context = cairo.Context(surface)
    context.select_font_face("DejaVu Sans")
    context.set_font_size(12)
    context.move_to(20, 40)
    context.show_text(text)
    surface.finish()
    return out.getvalue()


def fixture(text):
    return '{"sections": [{"type": 0, "items": ["%s\\n"]}]}' % text


# (reader's name, file name, the document's bytes or text)
DOCUMENTS = [
    ("text", "memo.txt", SENTENCE + ".\n"),
    ("fixture", "memo.json", fixture(SENTENCE)),
    ("html", "memo.html", "<p>%s <b>today</b>.</p>" % SENTENCE),
    ("markdown", "memo.md", "# Memo\n\n%s *today*.\n" % SENTENCE),
    ("csv", "memo.csv", "who,what\n\"%s\",yes\n" % SENTENCE),
    ("docx", "memo.docx", docx(SENTENCE)),
    ("odt", "memo.odt", odt(SENTENCE)),
    ("eml", "memo.eml", eml(SENTENCE)),
    ("pdf", "memo.pdf", pdf(SENTENCE)),
]


def as_bytes(data):
    return data.encode("utf-8") if isinstance(data, str) else data
