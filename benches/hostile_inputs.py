#!/usr/bin/env python3
"""Time and peak memory of the command-line program on small files that ask for a lot of work.

Usage: hostile_inputs.py PROGRAM [WORK_FOLDER]

Makes each file in the work folder, converts it to PDF and its first page to PNG, and prints
one line per run: the case, the output kind, the exit status, seconds, seconds of CPU (user and
system) and peak resident MiB.
"""
import os
import resource
import struct
import subprocess
import sys
import time
import zipfile
import zlib

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" ' \
    'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" ' \
    'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" ' \
    'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" ' \
    'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"'
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"


def package(path, body, rels=(), parts=(), sect=""):
    rel_xml = "".join(f'<Relationship Id="{rid}" Type="{REL}{kind}" Target="{target}"/>'
                      for rid, kind, target in rels)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr("[Content_Types].xml",
                   '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Default Extension="png" ContentType="image/png"/>'
                   '<Default Extension="emf" ContentType="image/x-emf"/>'
                   '<Default Extension="gif" ContentType="image/gif"/>'
                   '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
                   '</Types>')
        z.writestr("_rels/.rels",
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   f'<Relationship Id="rId1" Type="{REL}officeDocument" Target="word/document.xml"/>'
                   '</Relationships>')
        z.writestr("word/document.xml", f"<w:document {W}><w:body>{body}<w:sectPr>{sect}</w:sectPr></w:body></w:document>")
        z.writestr("word/_rels/document.xml.rels",
                   f'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">{rel_xml}</Relationships>')
        for name, data in parts:
            z.writestr(name, data)


def picture(rid, cx_emu, cy_emu):
    return ('<w:p><w:r><w:drawing><wp:inline>'
            f'<wp:extent cx="{cx_emu}" cy="{cy_emu}"/><wp:docPr id="1" name="p"/>'
            '<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic>'
            f'<pic:blipFill><a:blip r:embed="{rid}"/></pic:blipFill><pic:spPr/></pic:pic></a:graphicData></a:graphic>'
            '</wp:inline></w:drawing></w:r></w:p>')


def emf(points, pen_width=0, polyline=False):
    """An EMF of one zig-zag polygon (or polyline) of `points` 16-bit points in a 0..1000 frame."""
    def rec(kind, payload):
        return struct.pack("<II", kind, 8 + len(payload)) + payload
    head = struct.pack("<II4i4iIIIIHHIII2i2i", 1, 88, 0, 0, 1000, 1000, 0, 0, 26458, 26458,
                       0x464D4520, 0x10000, 0, 0, 0, 0, 0, 0, 0, 1000, 1000, 265, 265)
    body = b""
    if pen_width:
        body += rec(38, struct.pack("<IIiiI", 1, 0, pen_width, 0, 0)) + rec(37, struct.pack("<I", 1))
    pts = b"".join(struct.pack("<hh", (i * 1000) // points, 0 if i % 2 == 0 else 1000) for i in range(points))
    body += rec(87 if polyline else 86, struct.pack("<4iI", 0, 0, 1000, 1000, points) + pts)
    body += rec(14, struct.pack("<III", 0, 0, 20))
    data = bytearray(head + body)
    struct.pack_into("<II", data, 48, len(data), 2 + (2 if pen_width else 0) + 1)
    return bytes(data)


def bowtie_emf(points):
    """An EMF of one polygon of `points` 32-bit points going round a bow tie in a 0..100 frame
    again and again: every edge crosses the whole height."""
    corners = [(0, 0), (100, 100), (0, 100), (100, 0)]
    head = struct.pack("<II4i4iIIIIHHIII2i2i", 1, 88, 0, 0, 100, 100, 0, 0, 2540, 2540,
                       0x464D4520, 0x10000, 0, 0, 0, 0, 0, 0, 0, 100, 100, 26, 26)
    pts = b"".join(struct.pack("<ii", *corners[i % 4]) for i in range(points))
    body = struct.pack("<II4iI", 3, 28 + len(pts), 0, 0, 100, 100, points) + pts
    body += struct.pack("<IIIII", 14, 20, 0, 0, 20)
    data = bytearray(head + body)
    struct.pack_into("<II", data, 48, len(data), 3)
    return bytes(data)


def sparse_gif():
    """A GIF of a few bytes whose 11,308 x 11,496 screen holds one pixel's frame."""
    return (b"GIF89a" + struct.pack("<HHBBB", 11308, 11496, 0x80, 0, 0) + b"\xff\0\0\xff\xff\xff" +
            b"," + struct.pack("<HHHHB", 6000, 600, 1, 1, 0) + b"\x02\x02\x44\x01\x00;")


def png(width, height, colour_type=0, pixel=b"\x80"):
    """A PNG of the given size, grey unless told otherwise: rows of one colour compress to
    almost nothing."""
    raw = zlib.compressobj(9)
    row = b"\0" + pixel * width
    chunks = [raw.compress(row) for _ in range(height)]
    data = b"".join(chunks) + raw.flush()
    def chunk(kind, payload):
        return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)) +
            chunk(b"IDAT", data) + chunk(b"IEND", b""))


def make(folder):
    cases = {}
    for name, points, pen, line in [("emf-200k", 200_000, 0, False), ("emf-2m", 2_000_000, 0, False),
                                    ("emf-wide-pen", 200_000, 2**31 - 1, True)]:
        path = os.path.join(folder, name + ".docx")
        package(path, picture("rId9", 5486400, 5486400), [("rId9", "image", "media/p.emf")],
                [("word/media/p.emf", emf(points, pen, line))])
        cases[name] = path

    for name, points in [("emf-bowtie-200k", 200_000), ("emf-bowtie-2m", 2_000_000)]:
        path = os.path.join(folder, name + ".docx")
        package(path, picture("rId9", 914400, 914400), [("rId9", "image", "media/p.emf")],
                [("word/media/p.emf", bowtie_emf(points))])
        cases[name] = path

    path = os.path.join(folder, "gif-sparse.docx")
    package(path, picture("rId9", 5486400, 5486400), [("rId9", "image", "media/p.gif")],
            [("word/media/p.gif", sparse_gif())])
    cases["gif-sparse"] = path

    words = " ".join(["word"] * 10_000)
    header = f'<w:hdr {W}><w:p><w:r><w:t>{words}</w:t></w:r></w:p></w:hdr>'
    path = os.path.join(folder, "tall-header.docx")
    package(path, "<w:p><w:r><w:t>x</w:t></w:r></w:p>" * 5000, [("rId7", "header", "header1.xml")],
            [("word/header1.xml", header)], '<w:headerReference w:type="default" r:id="rId7"/>')
    cases["tall-header"] = path

    side = 11_000
    rels, parts, body = [], [], ""
    for i in range(8):
        rels.append((f"rId{20 + i}", "image", f"media/big{i}.png"))
        parts.append((f"word/media/big{i}.png", png(side + i, side)))
        body += picture(f"rId{20 + i}", 1828800, 1828800)
    path = os.path.join(folder, "big-pictures.docx")
    package(path, body, rels, parts)
    cases["big-pictures"] = path

    # The same with a colour and an alpha channel, which a PDF carries as two images.
    rels, parts, body = [], [], ""
    for i in range(8):
        rels.append((f"rId{20 + i}", "image", f"media/big{i}.png"))
        parts.append((f"word/media/big{i}.png", png(side + i, side, 6, bytes([200, 100, 50, 128 + i]))))
        body += picture(f"rId{20 + i}", 1828800, 1828800)
    path = os.path.join(folder, "big-alpha-pictures.docx")
    package(path, body, rels, parts)
    cases["big-alpha-pictures"] = path

    path = os.path.join(folder, "text-50mb.docx")
    package(path, "<w:p><w:r><w:t>" + "abcdefghi " * 5_000_000 + "</w:t></w:r></w:p>")
    cases["text-50mb"] = path

    # A million link definitions with no blank line between them: Markdown text of one paragraph
    # of fifty megabytes, whose words are all different.
    path = os.path.join(folder, "md-link-definitions.md")
    with open(path, "w") as f:
        f.write("".join(f"see [l{i}] and [x][l{i * 997 % 1_000_000}].\n\n" for i in range(0, 1_000_000, 1000)))
        f.write("".join(f'[l{i}]: http://example.invalid/{i} "t{i}"\n' for i in range(1_000_000)))
        f.write("\nafter\n")
    cases["md-link-definitions"] = path
    return cases


def run(program, args):
    start = time.monotonic()
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    proc = subprocess.run([program] + args, capture_output=True, timeout=1800)
    seconds = time.monotonic() - start
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    # ru_maxrss of the children is the largest so far: runs go from cheap to dear or report the same.
    return proc.returncode, seconds, max(peak, before) / 1024, proc.stderr.decode(errors="replace").strip()


def main():
    program = sys.argv[1]
    folder = sys.argv[2] if len(sys.argv) > 2 else "hostile-inputs"
    os.makedirs(folder, exist_ok=True)
    only = sys.argv[3:]
    for name, path in make(folder).items():
        if only and name not in only:
            continue
        for kind in ("pdf", "png"):
            out = os.path.join(folder, f"{name}.{kind}")
            # A fresh process per run so that the peak is the run's own.
            status, seconds, cpu, peak, err = child_run(program, ["convert", path, out])
            print(f"{name:18} {kind:4} status {status}  {seconds:7.2f} s  {cpu:7.2f} s of CPU  {peak:8.1f} MiB  {err[:80]}",
                  flush=True)


def child_run(program, args):
    code = ("import resource,subprocess,sys,time,json;t=time.monotonic();"
            "p=subprocess.run(sys.argv[1:],capture_output=True,timeout=1800);"
            "u=resource.getrusage(resource.RUSAGE_CHILDREN);"
            "print(json.dumps([p.returncode,time.monotonic()-t,u.ru_utime+u.ru_stime,"
            "u.ru_maxrss/1024,p.stderr.decode(errors='replace').strip()]))")
    import json
    out = subprocess.run([sys.executable, "-c", code, program] + args, capture_output=True, timeout=1900)
    return json.loads(out.stdout)


if __name__ == "__main__":
    main()
