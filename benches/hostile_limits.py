#!/usr/bin/python3
"""Times scrivano-cli on hostile files and reports each one's outcome, wall time and peak
memory: deflate bombs at the real package allowances (one part past 256 MiB declared
honestly, the same declaring 10 bytes, three parts of 200 MiB), 20,001 entries, 100,000
nested and 8,100,000 XML elements, 5,000 nested JSON arrays, a PNG header claiming
100,000 x 100,000 pixels inside a package, and size and nesting bombs for the other readers:
10 million short Markdown lines, a Markdown list 10,000 levels deep, 20 million RTF
paragraphs, 1,000,000 text lines, 10 million repeated-space elements in an .odt, 5 million
HTML table cells, LaTeX past 32 MiB, and the shared hostile fixtures when present (an .odt of
27 million and a .docx of 7.9 million empty paragraphs); then many separate lists, paragraphs
hidden in nesting and in other parts, one paragraph of a million runs in every text format,
list numbers starting at 2147483647, 84 nested tables, tables of 40,000 rows and a row of 100
cells (kept whole, with the reader's warning), a row of 63 cells over up to 160,000 rows of one
(read, and a .docx of 8,000 such rows saved as .odt and .md) and lists nested 65 deep. `--only TEXT`
makes and runs only the cases whose label holds TEXT.

    benches/hostile_limits.py [--cli PATH] [--keep DIR] [--only TEXT]
"""
import argparse
import os
import struct
import sys
import tempfile
import zipfile
import zlib

from measure import measure

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MIB = 1024 * 1024

CONTENT_TYPES = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                 '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                 '<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>'
                 '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>')
PACKAGE_RELS = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>')
DOC_OPEN = ('<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
            ' xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
            ' xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"'
            ' xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"'
            ' xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"><w:body>')
DOC_CLOSE = '</w:body></w:document>'
PARAGRAPH = '<w:p><w:r><w:t>Text</w:t></w:r></w:p>'


class Zeros:
    """A file-like source of zero bytes, so that huge parts never sit in memory."""

    def __init__(self, size):
        self.left = size

    def read(self, n=-1):
        n = self.left if n < 0 else min(n, self.left)
        self.left -= n
        return bytes(n)


def package(path, body, extra=(), document_rels=None, zero_parts=()):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES)
        z.writestr("_rels/.rels", PACKAGE_RELS)
        z.writestr("word/document.xml", DOC_OPEN + body + DOC_CLOSE)
        if document_rels:
            z.writestr("word/_rels/document.xml.rels", document_rels)
        for name, data in extra:
            z.writestr(name, data)
        for name, size in zero_parts:
            with z.open(name, "w", force_zip64=False) as out:
                source = Zeros(size)
                while True:
                    chunk = source.read(16 * MIB)
                    if not chunk:
                        break
                    out.write(chunk)


def declare_size(path, name, size):
    """Rewrites the declared uncompressed size of one entry (directory and local header)."""
    data = bytearray(open(path, "rb").read())
    wanted = name.encode()
    at = data.find(b"PK\x01\x02")
    while at >= 0:
        name_len = struct.unpack_from("<H", data, at + 28)[0]
        if bytes(data[at + 46:at + 46 + name_len]) == wanted:
            struct.pack_into("<I", data, at + 24, size)
            local = struct.unpack_from("<I", data, at + 42)[0]
            struct.pack_into("<I", data, local + 22, size)
        at = data.find(b"PK\x01\x02", at + 4)
    open(path, "wb").write(data)


def huge_png():
    ihdr = struct.pack(">IIBBBBB", 100000, 100000, 8, 6, 0, 0, 0)
    chunk = struct.pack(">I", 13) + b"IHDR" + ihdr + struct.pack(">I", zlib.crc32(b"IHDR" + ihdr))
    return b"\x89PNG\r\n\x1a\n" + chunk


DRAWING = ('<w:p><w:r><w:t>Before</w:t></w:r><w:r><w:drawing><wp:inline><wp:extent cx="914400" cy="914400"/>'
           '<wp:docPr id="1" name="Huge"/><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">'
           '<pic:pic><pic:nvPicPr><pic:cNvPr id="1" name="huge.png"/><pic:cNvPicPr/></pic:nvPicPr>'
           '<pic:blipFill><a:blip r:embed="rIdPic"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>'
           '<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="914400" cy="914400"/></a:xfrm><a:prstGeom prst="rect"/></pic:spPr>'
           '</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r><w:r><w:t>After</w:t></w:r></w:p>')
PICTURE_RELS = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                '<Relationship Id="rIdPic" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/huge.png"/></Relationships>')


def make_files(folder):
    """(label, file, program arguments) of every case, the files written into the folder."""
    cases = []
    p = os.path.join(folder, "bomb_honest.docx")
    package(p, PARAGRAPH, zero_parts=[("word/media/big.bin", 268435457)])
    cases.append(("one part of 268,435,457 bytes, declared", p, ["text"]))
    p2 = os.path.join(folder, "bomb_lying.docx")
    package(p2, PARAGRAPH, zero_parts=[("word/media/big.bin", 268435457)])
    declare_size(p2, "word/media/big.bin", 10)
    cases.append(("the same part declaring 10 bytes", p2, ["text"]))
    p = os.path.join(folder, "bomb_three.docx")
    package(p, PARAGRAPH, zero_parts=[("a.bin", 200 * MIB), ("b.bin", 200 * MIB), ("c.bin", 200 * MIB)])
    cases.append(("three parts of 200 MiB", p, ["convert", "@", "out.pdf"]))
    p = os.path.join(folder, "entries.docx")
    package(p, PARAGRAPH, extra=[("e/%d" % i, b"") for i in range(19998)])
    cases.append(("20,001 entries", p, ["text"]))
    p = os.path.join(folder, "deep.docx")
    package(p, "<w:p>" * 100000 + "</w:p>" * 100000)
    cases.append(("100,000 nested XML elements", p, ["text"]))
    p = os.path.join(folder, "wide.docx")
    package(p, "<w:p/>" * 8100000)
    cases.append(("8,100,000 XML elements", p, ["convert", "@", "out.json"]))
    p = os.path.join(folder, "deep.json")
    with open(p, "w") as f:
        f.write("[" * 5000 + "]" * 5000)
    cases.append(("5,000 nested JSON arrays", p, ["text"]))
    p = os.path.join(folder, "huge_picture.docx")
    package(p, DRAWING, extra=[("word/media/huge.png", huge_png())], document_rels=PICTURE_RELS)
    cases.append(("PNG claiming 100,000 x 100,000 pixels", p, ["convert", "@", "out.pdf"]))
    return cases


FIXTURES = os.path.join(os.path.dirname(ROOT), "..", "shared", "fixtures", "hostile")

ODT_OPEN = ('<?xml version="1.0" encoding="UTF-8"?><office:document-content'
            ' xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
            ' xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:text>')
ODT_CLOSE = '</office:text></office:body></office:document-content>'


def odt(path, body_pieces):
    """An .odt whose content.xml holds the pieces, streamed so that they never sit whole in memory."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.text")
        with z.open("content.xml", "w", force_zip64=True) as out:
            out.write(ODT_OPEN.encode())
            for piece in body_pieces:
                out.write(piece)
            out.write(ODT_CLOSE.encode())


def chunks(piece, count, per_chunk=100000):
    data = piece.encode() if isinstance(piece, str) else piece
    while count > 0:
        n = min(count, per_chunk)
        yield data * n
        count -= n


def write_chunks(path, head, pieces, tail):
    with open(path, "wb") as f:
        f.write(head.encode())
        for piece in pieces:
            f.write(piece)
        f.write(tail.encode())


def make_reader_bombs(folder):
    """The size and nesting bombs of the readers other than .docx."""
    cases = []
    p = os.path.join(folder, "lines.md")
    write_chunks(p, "", chunks("a\n\n", 5000000), "")
    cases.append(("Markdown, 10 million short lines", p, ["text"]))
    p = os.path.join(folder, "deep.md")
    with open(p, "w") as f:
        for level in range(10000):
            f.write("  " * level + "- x\n")
    cases.append(("Markdown list 10,000 levels deep", p, ["text"]))
    p = os.path.join(folder, "pars.rtf")
    write_chunks(p, "{\\rtf1 ", chunks("\\par ", 20000000), "}")
    cases.append(("RTF, 20 million \\par", p, ["text"]))
    p = os.path.join(folder, "lines.txt")
    write_chunks(p, "", chunks("\n", 1000000), "")
    cases.append(("text, 1,000,000 line ends", p, ["text"]))
    p = os.path.join(folder, "spaces.odt")
    odt(p, [b"<text:p>"] + list(chunks('<text:s text:c="1000"/>', 10000000)) + [b"</text:p>"])
    cases.append(("ODT, text:s text:c=1000 x 10 million", p, ["text"]))
    p = os.path.join(folder, "cells.html")
    write_chunks(p, "<table><tr>", chunks("<td>a</td>", 5000000), "</tr></table>")
    cases.append(("HTML, 5 million table cells", p, ["text"]))
    p = os.path.join(folder, "big.tex")
    write_chunks(p, "\\begin{document}\n", chunks("a\n\n", 12000000), "\\end{document}\n")
    cases.append(("LaTeX, 36 MB of paragraphs", p, ["text"]))
    for name, label in (("odt-27m-empty-paragraphs.odt", "ODT, 27 million empty paragraphs"),
                        ("docx-7.9m-empty-paragraphs.docx", "DOCX, 7.9 million empty paragraphs")):
        source = os.path.join(FIXTURES, name)
        if os.path.exists(source):
            p = os.path.join(folder, name)
            with open(source, "rb") as f, open(p, "wb") as out:
                out.write(f.read())
            cases.append((label, p, ["text"]))
    return cases


# ---- Many lists, the paragraph budget's side doors, run floods and huge numbering ----

W_NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
        ' xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"')
REL_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
DOCX_TYPES = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
              '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
              '<Default Extension="xml" ContentType="application/xml"/>'
              '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>')


def docx_streamed(path, body, parts=(), rels=()):
    """A .docx whose document body (and extra parts) are lists of byte pieces, streamed."""
    rel_xml = "".join('<Relationship Id="%s" Type="%s%s" Target="%s"/>' % (rid, REL_NS, kind, target)
                      for rid, kind, target in rels)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr("[Content_Types].xml", DOCX_TYPES)
        z.writestr("_rels/.rels", PACKAGE_RELS)
        z.writestr("word/_rels/document.xml.rels",
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">%s</Relationships>' % rel_xml)
        main = ("word/document.xml", "<w:document %s><w:body>" % W_NS, body, "</w:body></w:document>")
        for name, head, pieces, tail in [main] + list(parts):
            with z.open(name, "w", force_zip64=True) as out:
                out.write(head.encode())
                for piece in pieces:
                    out.write(piece)
                out.write(tail.encode())


def numbering_part(start, formats):
    """numbering.xml: abstract list 0 whose levels 0.. have the formats, each starting at `start`."""
    levels = "".join('<w:lvl w:ilvl="%d"><w:start w:val="%d"/><w:numFmt w:val="%s"/><w:lvlText w:val="%%%d."/></w:lvl>'
                     % (i, start, f, i + 1) for i, f in enumerate(formats))
    return ("word/numbering.xml", "<w:numbering %s>" % W_NS,
            [('<w:abstractNum w:abstractNumId="0">%s</w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>'
              % levels).encode()], "</w:numbering>")


HUGE_FORMATS = ["cardinalText", "ordinalText", "upperRoman", "lowerRoman", "upperLetter", "decimal", "ordinal",
                "decimalZero", "lowerLetter"]


def make_growth_cases(folder, wanted):
    """Many separate lists, paragraphs hidden in nesting and other parts, one paragraph of a
    million runs, and list numbers starting at 2147483647; only the wanted files are written."""
    cases = []

    def add(label, name, job, write):
        if not wanted(label):
            return
        path = os.path.join(folder, name)
        write(path)
        cases.append((label, path, job))

    pdf = ["convert", "@", "out.pdf"]
    two_items = "<ol><li>a</li><li>b</li></ol><p>Text</p>"
    add("Markdown, 20,000 two-item lists", "lists.md", pdf,
        lambda p: write_chunks(p, "", chunks("1. a\n2. b\n\nText\n\n", 20000), ""))
    add("HTML, 20,000 two-item lists", "lists.html", pdf,
        lambda p: write_chunks(p, "<html><body>", chunks(two_items, 20000), "</body></html>"))
    add("HTML, 5,000 lists in a table cell", "lists_in_table.html", pdf,
        lambda p: write_chunks(p, "<html><body><table><tr><td>", chunks(two_items, 5000),
                               "</td></tr></table></body></html>"))

    paragraph = "<w:p><w:r><w:t>x</w:t></w:r></w:p>"
    for label, head, tail in (("content control", "<w:sdt><w:sdtContent>", "</w:sdtContent></w:sdt>"),
                              ("w:customXml", '<w:customXml w:element="x">', "</w:customXml>"),
                              ("block-level w:ins", '<w:ins w:id="1" w:author="a">', "</w:ins>")):
        add("DOCX, 600,000 paragraphs in a %s" % label, "nested_%s.docx" % label[-3:].replace(":", ""), pdf,
            lambda p, head=head, tail=tail: docx_streamed(p, [head.encode()] + list(chunks(paragraph, 600000)) + [tail.encode()]))
    add("DOCX, 7.9 million paragraphs in content controls", "sdt_7m.docx", ["text"],
        lambda p: docx_streamed(p, [b"<w:sdt><w:sdtContent>"] + list(chunks("<w:p/>", 7900000)) +
                                [b"</w:sdtContent></w:sdt>"]))

    def six_headers(p):
        def refs(first):
            return "".join('<w:headerReference w:type="%s" r:id="rIdH%d"/>' % (kind, first + k)
                           for k, kind in enumerate(["default", "first", "even"]))
        body = "<w:p><w:pPr><w:sectPr>%s</w:sectPr></w:pPr></w:p><w:p/><w:sectPr>%s</w:sectPr>" % (refs(1), refs(4))
        headers = [("word/header%d.xml" % i, "<w:hdr %s>" % W_NS, chunks("<w:p/>", 3900000), "</w:hdr>")
                   for i in range(1, 7)]
        docx_streamed(p, [body.encode()], parts=headers,
                      rels=[("rIdH%d" % i, "header", "header%d.xml" % i) for i in range(1, 7)])
    add("DOCX, six headers of 3.9 million paragraphs", "headers.docx", pdf, six_headers)
    for count in (600000, 5000000):
        add("JSON, {:,} paragraphs".format(count), "pars_%d.json" % count, pdf,
            lambda p, count=count: write_chunks(p, '{"body":[', chunks('{"kind":"para","text":"a","runs":[{"len":1}]},', count),
                                                '{"kind":"para","text":"","runs":[]}]}'))

    runs = 1000000
    for label, name, head, piece, tail in (
            ("Markdown", "runs.md", "", "**a**b", "\n"),
            ("LaTeX", "runs.tex", "\\begin{document}\n", "\\textbf{a}b", "\n\\end{document}\n"),
            ("RTF", "runs.rtf", "{\\rtf1 ", "{\\b a}b", "\\par}"),
            ("HTML", "runs.html", "<p>", "<b>a</b>b", "</p>"),
            ("DOCX", "runs.docx", None, "<w:r><w:rPr><w:b/></w:rPr><w:t>a</w:t></w:r><w:r><w:t>b</w:t></w:r>", None)):
        def write(p, head=head, piece=piece, tail=tail):
            if head is None:
                docx_streamed(p, [b"<w:p>"] + list(chunks(piece, runs // 2)) + [b"</w:p>"])
            else:
                write_chunks(p, head, chunks(piece, runs // 2), tail)
        add("%s, one paragraph of 1,000,000 runs" % label, name, pdf, write)

    item = ('<w:p><w:pPr><w:numPr><w:ilvl w:val="%d"/><w:numId w:val="1"/></w:numPr></w:pPr>'
            '<w:r><w:t>x</w:t></w:r></w:p>')
    nine = "".join(item % level for level in range(len(HUGE_FORMATS)))
    add("DOCX, 20,000 items numbered from 2147483647 in nine formats", "huge_numbers.docx", pdf,
        lambda p: docx_streamed(p, chunks(nine, 20000 // len(HUGE_FORMATS)),
                                parts=[numbering_part(2147483647, HUGE_FORMATS)],
                                rels=[("rIdN", "numbering", "numbering.xml")]))
    add("DOCX, 450,000 cardinalText items from 2147483647", "huge_numbers_450k.docx", pdf,
        lambda p: docx_streamed(p, chunks(item % 0, 450000), parts=[numbering_part(2147483647, ["cardinalText"])],
                                rels=[("rIdN", "numbering", "numbering.xml")]))
    rtf_head = ("{\\rtf1{\\*\\listtable{\\list\\listid1{\\listlevel\\levelnfc6\\levelstartat2147483647"
                "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}}}"
                "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}")
    add("RTF, 300,000 items numbered from 2147483647", "huge_numbers.rtf", pdf,
        lambda p: write_chunks(p, rtf_head, chunks("\\pard\\ls1\\ilvl0 x\\par\n", 300000), "}"))
    separate = '<ol start="2147483647" type="I"><li>x</li></ol><p>t</p>'
    add("HTML, 20,000 one-item lists numbered from 2147483647", "huge_separate.html", pdf,
        lambda p: write_chunks(p, "<html><body>", chunks(separate, 20000), "</body></html>"))

    def nested_tables(p):
        levels = 84
        body = "".join("<w:tbl><w:tr><w:tc><w:p><w:r><w:t>level %d</w:t></w:r></w:p>" % (i + 1) for i in range(levels))
        docx_streamed(p, [(body + "</w:tc></w:tr></w:tbl><w:p/>" * levels).encode()])
    add("DOCX, 84 nested tables", "nested_tables.docx", ["convert", "@", "out.json"], nested_tables)
    row_xml = "".join("<w:tr><w:tc><w:p><w:r><w:t>r%d</w:t></w:r></w:p></w:tc></w:tr>" % r for r in range(40000))
    add("DOCX, a table of 40,000 rows", "rows.docx", pdf,
        lambda p: docx_streamed(p, [("<w:tbl>" + row_xml + "</w:tbl><w:p/>").encode()]))
    add("ODT, a table of 40,000 rows", "rows.odt", pdf,
        lambda p: odt(p, [b"<table:table>"] + [("<table:table-row><table:table-cell><text:p>r%d</text:p>"
                                                 "</table:table-cell></table:table-row>" % r).encode() for r in range(40000)] +
                       [b"</table:table>"]))
    add("HTML, a table of 40,000 rows", "rows.html", pdf,
        lambda p: write_chunks(p, "<table>", [("<tr><td>r%d</td></tr>" % r).encode() for r in range(40000)], "</table>"))
    add("DOCX, a row of 100 cells", "cells.docx", pdf,
        lambda p: docx_streamed(p, [("<w:tbl><w:tr>" + "".join("<w:tc><w:p><w:r><w:t>c%d</w:t></w:r></w:p></w:tc>" % c
                                                              for c in range(100)) + "</w:tr></w:tbl><w:p/>").encode()]))
    # A row of 63 cells, then rows of one cell: read without a cell for every column of the
    # short rows, and written the same way.
    wide = "".join("<table:table-cell><text:p>w%d</text:p></table:table-cell>" % c for c in range(63))
    for count in (40000, 160000):
        add("ODT, a row of 63 cells then {:,} rows of one".format(count), "ragged_%d.odt" % count, ["text"],
            lambda p, count=count: odt(p, [("<table:table><table:table-row>" + wide + "</table:table-row>").encode()] +
                                       [("<table:table-row><table:table-cell><text:p>r%d</text:p></table:table-cell>"
                                         "</table:table-row>" % r).encode() for r in range(count)] + [b"</table:table>"]))
    add("HTML, a row of 63 cells then 160,000 rows of one", "ragged.html", ["text"],
        lambda p: write_chunks(p, "<table><tr>" + "".join("<td>w%d</td>" % c for c in range(63)) + "</tr>",
                               [("<tr><td>r%d</td></tr>" % r).encode() for r in range(160000)], "</table>"))
    add("RTF, a row of 63 cells then 160,000 rows of one", "ragged.rtf", ["text"],
        lambda p: write_chunks(p, "{\\rtf1 \\trowd" + "".join("\\cellx%d" % (100 * (c + 1)) for c in range(63)) +
                               "\\pard\\intbl " + "".join("w%d\\cell " % c for c in range(63)) + "\\row\n",
                               [("\\trowd\\cellx100\\pard\\intbl r%d\\cell\\row\n" % r).encode()
                                for r in range(160000)], "\\pard after\\par}"))
    for target in ("odt", "md"):
        add("DOCX, 8,000 one-cell rows under a row of 63, saved as .%s" % target, "ragged_8000.docx",
            ["convert", "@", "out." + target],
            lambda p: docx_streamed(p, [("<w:tbl><w:tr>" + "".join("<w:tc><w:p><w:r><w:t>w%d</w:t></w:r></w:p></w:tc>" % c
                                                                   for c in range(63)) + "</w:tr>").encode()] +
                                    [("<w:tr><w:tc><w:p><w:r><w:t>r%d</w:t></w:r></w:p></w:tc></w:tr>" % r).encode()
                                     for r in range(8000)] + [b"</w:tbl><w:p/>"]))
    add("ODT, lists nested 65 deep", "deep_lists.odt", ["text"],
        lambda p: odt(p, [b"<text:list><text:list-item>" * 65, b"<text:p>x</text:p>",
                          b"</text:list-item></text:list>" * 65]))
    return cases

run = measure


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cli", default=os.path.join(ROOT, "build", "apps", "scrivano-cli", "scrivano-cli"))
    parser.add_argument("--keep")
    parser.add_argument("--only", help="run only the cases whose label holds this text")
    args = parser.parse_args()
    cli = os.path.abspath(args.cli)
    if not os.access(cli, os.X_OK):
        sys.exit("no program at %s (build it first)" % cli)
    folder = args.keep or tempfile.mkdtemp(prefix="hostile_")
    os.makedirs(folder, exist_ok=True)

    rows = []
    def wanted(label):
        return not args.only or args.only.lower() in label.lower()

    cases = [case for case in make_files(folder) + make_reader_bombs(folder) if wanted(case[0])]
    for label, path, job in cases + make_growth_cases(folder, wanted):
        name = os.path.basename(path)
        argv = [a if a != "@" else name for a in job]
        if "@" not in job:
            argv.append(name)
        status, err, seconds, peak = run(cli, argv, folder)
        err = "; ".join(line for line in err.splitlines() if line)  # a warning and "wrote ..." on one line
        outcome = err if status != 0 else "exit 0: " + (err or "text printed")
        rows.append([label, " ".join(argv[:1]), outcome, "%.2f s" % seconds, "%.0f MB" % peak])
    header = ["input", "job", "outcome", "time", "peak memory"]
    widths = [max(len(r[i]) for r in [header] + rows) for i in range(len(header))]
    print("| " + " | ".join(h.ljust(w) for h, w in zip(header, widths)) + " |")
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print("| " + " | ".join(c.ljust(w) for c, w in zip(r, widths)) + " |")


if __name__ == "__main__":
    main()
