#!/usr/bin/python3
"""Times scrivano-cli on hostile files and reports each one's outcome, wall time and peak
memory: deflate bombs at the real package allowances (one part past 256 MiB declared
honestly, the same declaring 10 bytes, three parts of 200 MiB), 20,001 entries, 100,000
nested and 8,100,000 XML elements, 5,000 nested JSON arrays, a PNG header claiming
100,000 x 100,000 pixels inside a package, and size and nesting bombs for the other readers:
10 million short Markdown lines, a Markdown list 10,000 levels deep, 20 million RTF
paragraphs, 1,000,000 text lines, 10 million repeated-space elements in an .odt, 5 million
HTML table cells, LaTeX past 32 MiB, and the shared hostile fixtures when present (an .odt of
27 million and a .docx of 7.9 million empty paragraphs).

    benches/hostile_limits.py [--cli PATH] [--keep DIR]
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


run = measure


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cli", default=os.path.join(ROOT, "build", "apps", "scrivano-cli", "scrivano-cli"))
    parser.add_argument("--keep")
    args = parser.parse_args()
    cli = os.path.abspath(args.cli)
    if not os.access(cli, os.X_OK):
        sys.exit("no program at %s (build it first)" % cli)
    folder = args.keep or tempfile.mkdtemp(prefix="hostile_")
    os.makedirs(folder, exist_ok=True)

    rows = []
    for label, path, job in make_files(folder) + make_reader_bombs(folder):
        name = os.path.basename(path)
        argv = [a if a != "@" else name for a in job]
        if "@" not in job:
            argv.append(name)
        status, err, seconds, peak = run(cli, argv, folder)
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
