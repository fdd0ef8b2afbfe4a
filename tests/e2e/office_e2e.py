#!/usr/bin/python3
"""End-to-end tests of the installed tools on word-processing documents and
mail made here (Python's zipfile and email packages): text the file holds
but a reader does not see is numbered by the engine and never shown, and
--detect email leaves no address in any output format, wherever the
document keeps it.

Usage: office_e2e.py --prefix PREFIX [--work DIR] CASE    (--list names the cases)
"""

import email.charset
import email.mime.application
import email.mime.multipart
import email.mime.text
import email.policy
import email.utils
import os
import subprocess
import sys
import zipfile

from e2e_util import Failure, expect, expect_status, main, read_text

W = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
     'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"')
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
ODF = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
       'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
       'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
       'xmlns:dc="http://purl.org/dc/elements/1.1/" '
       'xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" '
       'xmlns:xlink="http://www.w3.org/1999/xlink"')


def w_part(root, inner):
    return '<?xml version="1.0"?><%s %s>%s</%s>' % (root, W, inner, root)


def w_para(text, run_properties=""):
    return ('<w:p><w:r>%s<w:t xml:space="preserve">%s</w:t></w:r></w:p>'
            % ("<w:rPr>%s</w:rPr>" % run_properties if run_properties else "", text))


def rel(rid, kind, target, base=REL, external=False):
    return '<Relationship Id="%s" Type="%s%s" Target="%s"%s/>' % (
        rid, base, kind, target, ' TargetMode="External"' if external else "")


def write_docx(path, places):
    """A DOCX holding places["visible"] in its body and every other place
    where its name says: a hidden run, a tracked deletion, a field code, a
    link target, a footer, a comment (text and author) and the core
    properties."""
    body = (
        '<w:p><w:r><w:t xml:space="preserve">Dear %(visible)s, </w:t></w:r>'
        '<w:r><w:rPr><w:vanish/></w:rPr><w:t>%(hidden-run)s</w:t></w:r><w:r><w:t>|</w:t></w:r>'
        '<w:del w:id="1" w:author="A"><w:r><w:delText>%(deletion)s</w:delText></w:r></w:del>'
        '<w:r><w:t>|</w:t></w:r><w:r><w:fldChar w:fldCharType="begin"/></w:r>'
        '<w:r><w:instrText xml:space="preserve"> MERGEFIELD %(field-code)s </w:instrText></w:r>'
        '<w:r><w:fldChar w:fldCharType="end"/></w:r>'
        '<w:hyperlink r:id="rLink"><w:r><w:t>write</w:t></w:r></w:hyperlink></w:p>' % places)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml",
                   '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
        z.writestr("_rels/.rels", '<Relationships xmlns="%s">%s%s</Relationships>' % (
            PKG, rel("r1", "officeDocument", "word/document.xml"),
            rel("r2", "/metadata/core-properties", "docProps/core.xml", base=PKG)))
        z.writestr("word/document.xml", w_part("w:document", "<w:body>%s</w:body>" % body))
        z.writestr("word/_rels/document.xml.rels", '<Relationships xmlns="%s">%s%s%s</Relationships>' % (
            PKG, rel("rF", "footer", "footer1.xml"), rel("rC", "comments", "comments.xml"),
            rel("rLink", "hyperlink", "mailto:" + places["link-target"], external=True)))
        z.writestr("word/footer1.xml", w_part("w:ftr", w_para(places["footer"])))
        z.writestr("word/comments.xml", w_part(
            "w:comments", '<w:comment w:id="0" w:author="%s">%s</w:comment>'
            % (places["comment-author"], w_para(places["comment"]))))
        z.writestr("docProps/core.xml", (
            '<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/'
            'metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/">'
            '<dc:title>%(title)s</dc:title><dc:creator>%(author)s</dc:creator>'
            '</cp:coreProperties>') % places)


def write_odt(path, places):
    """An ODT with a hidden span, a hidden paragraph, a tracked deletion, a
    link target, a footnote, a comment and meta.xml."""
    content = (
        '<?xml version="1.0"?><office:document-content %s><office:automatic-styles>'
        '<style:style style:name="T1" style:family="text"><style:text-properties text:display="none"/></style:style>'
        '</office:automatic-styles><office:body><office:text>'
        '<text:tracked-changes><text:changed-region text:id="c1"><text:deletion>'
        '<office:change-info><dc:creator>A</dc:creator></office:change-info>'
        '<text:p>%(deletion)s</text:p></text:deletion></text:changed-region></text:tracked-changes>'
        '<text:p>Dear %(visible)s, <text:span text:style-name="T1">%(hidden-run)s</text:span>|'
        '<text:change text:change-id="c1"/><text:a xlink:href="mailto:%(link-target)s">write</text:a>'
        '<text:note text:note-class="footnote"><text:note-citation>1</text:note-citation>'
        '<text:note-body><text:p>%(footer)s</text:p></text:note-body></text:note>'
        '<office:annotation><dc:creator>%(comment-author)s</dc:creator><text:p>%(comment)s</text:p>'
        '</office:annotation></text:p>'
        '<text:p><text:hidden-paragraph text:is-hidden="true"/>%(field-code)s</text:p>'
        '</office:text></office:body></office:document-content>').replace("%s", ODF, 1) % places
    meta = ('<?xml version="1.0"?><office:document-meta %s><office:meta><dc:title>%s</dc:title>'
            '<meta:initial-creator>%s</meta:initial-creator></office:meta></office:document-meta>'
            % (ODF, places["title"], places["author"]))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.text",
                   compress_type=zipfile.ZIP_STORED)
        z.writestr("content.xml", content)
        z.writestr("meta.xml", meta)


def charset(name, encoding):
    cs = email.charset.Charset(name)
    cs.body_encoding = encoding
    return cs


def write_eml(path, places):
    """A mail with addresses in its header fields (the From field RFC 2047
    encoded), a base64 body in Latin-1, a quoted-printable part whose soft
    line break falls inside an address, and a base64 text attachment."""
    message = email.mime.multipart.MIMEMultipart()
    message["From"] = email.utils.formataddr(("Zoë", places["author"]), "utf-8")
    message["To"] = places["comment-author"]
    message["Subject"] = "Offer for %s" % places["title"]
    message.attach(email.mime.text.MIMEText(
        "Dear %s, café\n" % places["visible"], "plain", charset("iso-8859-1", email.charset.BASE64)))
    message.attach(email.mime.text.MIMEText(
        "x" * 70 + " %s\n" % places["deletion"], "plain", charset("utf-8", email.charset.QP)))
    attachment = email.mime.application.MIMEApplication(
        ("notes: %s\n" % places["footer"]).encode("utf-8"), "octet-stream")
    attachment.replace_header("Content-Type", 'text/plain; charset="utf-8"')
    attachment.add_header("Content-Disposition", "attachment", filename="notes.txt")
    message.attach(attachment)
    with open(path, "wb") as f:
        f.write(message.as_bytes(policy=email.policy.SMTP))


PLACES = ["visible", "hidden-run", "deletion", "field-code", "link-target", "footer",
          "comment", "comment-author", "title", "author"]
HIDDEN = ["hidden-run", "deletion", "field-code", "link-target"]
WRITERS = {"docx": write_docx, "odt": write_odt, "eml": write_eml}


def addresses(kind):
    return {place: "%s.%s@example.org" % (place.replace("-", ""), kind) for place in PLACES}


def engine_dump(tool, path):
    dump = os.path.join(os.path.dirname(tool.path), "engine-dump")
    p = subprocess.run([dump, path], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if p.returncode != 0:
        raise Failure("engine-dump %s failed:\n%s" % (path, p.stderr.decode()))
    return p.stdout.decode("utf-8")


def hidden_is_numbered_never_shown(tool, work):
    """docx and odt: every hidden place is in a hidden item (so it has
    character positions), and no output format writes it; the visible
    places are written."""
    for kind in ("docx", "odt"):
        places = addresses(kind)
        path = os.path.join(work, "letter." + kind)
        WRITERS[kind](path, places)
        hidden_lines = [line for line in engine_dump(tool, path).splitlines()
                        if " text hidden " in line]
        for place in HIDDEN:
            # engine-dump cuts long items: look for the address's start.
            expect(any(places[place][:12] in line for line in hidden_lines),
                   "%s: the %s is hidden text:\n%s" % (kind, place, "\n".join(hidden_lines)))
        for fmt in ("html", "text", "trace", "json"):
            out = os.path.join(work, "letter.%s.%s" % (kind, fmt))
            r = tool.run(["-f", fmt, "-o", out, path])
            expect_status(r, 0)
            written = read_text(out)
            for place in HIDDEN:
                expect(places[place] not in written,
                       "%s -f %s writes the %s" % (kind, fmt, place), r)
            if fmt != "trace":  # a trace shows annotations, not the text
                expect(places["visible"] in written, "%s -f %s writes the body" % (kind, fmt), r)


def detect_email_everywhere(tool, work):
    """--detect email over documents that keep addresses in every place a
    word processor or a mail has: no output format shows any of them."""
    for kind in ("docx", "odt", "eml"):
        places = addresses(kind)
        path = os.path.join(work, "planted." + kind)
        WRITERS[kind](path, places)
        for fmt in ("html", "text", "trace", "json"):
            out = os.path.join(work, "planted.%s.%s" % (kind, fmt))
            r = tool.run(["--detect", "email", "-f", fmt, "-o", out, path])
            expect_status(r, 0)
            written = read_text(out) + r.err
            for place, address in places.items():
                expect(address not in written and address.split("@")[0] + "@" not in written,
                       "%s -f %s leaves the %s address: %s" % (kind, fmt, place, address), r)


def mail_text_is_decoded(tool, work):
    """A mail's parts come out decoded: no transfer encoding, no charset
    bytes, the text a reader sees."""
    places = addresses("eml")
    path = os.path.join(work, "decoded.eml")
    write_eml(path, places)
    out = os.path.join(work, "decoded.txt")
    r = tool.run(["-f", "text", "-o", out, path])
    expect_status(r, 0)
    text = read_text(out)
    for place in ("visible", "deletion", "footer", "author", "title"):
        expect(places[place] in text, "the %s address is read: %s" % (place, text), r)
    expect("café" in text and "=C3" not in text and "=E9" not in text, "the text is decoded", r)
    expect("Zoë" in text, "the From field is decoded", r)


def refused_package(tool, work):
    """A package whose XML is malformed is refused naming the file and the
    part, and nothing is written."""
    path = os.path.join(work, "broken.docx")
    with zipfile.ZipFile(path, "w") as z:
        z.writestr("word/document.xml", w_part("w:document", "<w:body><w:p></w:body>"))
    out = os.path.join(work, "broken.html")
    r = tool.run(["-o", out, path])
    expect_status(r, 1)
    expect("broken.docx: word/document.xml: line 1" in r.err and "XML error" in r.err,
           "the message names the file, the part and the line", r)
    expect(not os.path.exists(out), "nothing is written", r)


CASES = {
    "hidden-is-numbered-never-shown": hidden_is_numbered_never_shown,
    "detect-email-everywhere": detect_email_everywhere,
    "mail-text-is-decoded": mail_text_is_decoded,
    "refused-package": refused_package,
}


if __name__ == "__main__":
    sys.exit(main(CASES, sys.argv[1:]))
