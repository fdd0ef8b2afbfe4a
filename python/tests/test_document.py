"""Opening documents of every reader's format, from a path and from bytes;
the text as the engine numbers it and its conversions between code points
and UTF-16 offsets."""

import pytest

import anno
from conftest import EMOJI_CRLF, write
from samples import DOCUMENTS, SENTENCE, as_bytes

BY_FORMAT = pytest.mark.parametrize("reader, name, data", DOCUMENTS,
                                    ids=[d[0] for d in DOCUMENTS])


@BY_FORMAT
def test_open_path_and_bytes_alike(tmp_path, reader, name, data):
    path = write(str(tmp_path / name), as_bytes(data))
    with anno.open(path, format=reader) as named, anno.open(path) as found, \
            anno.open_bytes(as_bytes(data), name, format=reader) as held:
        assert SENTENCE in named.text
        assert found.text == named.text == held.text
        assert named.name == path and held.name == name


@BY_FORMAT
def test_export_every_format(tmp_path, reader, name, data):
    with anno.open_bytes(as_bytes(data), name, format=reader) as doc:
        doc.search(redact="Lindqvist")
        for fmt in anno.FORMATS:
            out = doc.export(fmt)
            assert out and b"Lindqvist" not in out, fmt


def test_open_refusals_name_the_file(tmp_path):
    missing = str(tmp_path / "nowhere.txt")
    with pytest.raises(anno.Error) as e:
        anno.open(missing)
    assert missing in str(e.value) and e.value.source == missing
    with pytest.raises(anno.Error) as e:
        anno.open_bytes(b"text", "memo.txt", format="no-such-reader")
    assert "no-such-reader" in str(e.value)
    with pytest.raises(anno.Error) as e:
        anno.open_bytes(b"PK\x03\x04 not a package", "broken.docx", format="docx")
    assert "broken.docx" in str(e.value)


def test_closed_document():
    doc = anno.open_bytes(b"Some text.\n", "memo.txt")
    with doc:
        assert not doc.closed
    assert doc.closed
    with pytest.raises(ValueError, match="closed"):
        doc.export("text")
    doc.close()  # a second close is harmless


def test_text_and_unit_conversions():
    with anno.open_bytes(EMOJI_CRLF.encode("utf-8"), "memo.txt") as doc:
        text = doc.text
        assert "😀" in text and "\r\n" in text and text.replace("\r\n", "\n") == \
            EMOJI_CRLF.replace("\r\n", "\n")
        for cp in range(len(text) + 1):
            u16 = len(text[:cp].encode("utf-16-le")) // 2
            assert doc.to_utf16(cp) == u16
            assert doc.to_codepoint(u16) == cp
        inside = len(text[:text.index("😀")].encode("utf-16-le")) // 2 + 1
        with pytest.raises(ValueError):
            doc.to_codepoint(inside)
        with pytest.raises(ValueError):
            doc.to_utf16(len(text) + 1)


def test_version_and_detectors():
    assert anno.__version__ and anno.__version__[0].isdigit()
    assert "email" in anno.detector_names()
