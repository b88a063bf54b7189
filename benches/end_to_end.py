#!/usr/bin/python3
"""Times the main jobs of scrivano-cli end to end on generated documents of 10, 100, 1,000
and 3,000 pages, each with its peak memory, beside LibreOffice converting the same .docx to
PDF in the same run, and prints one table beside the performance budgets.

    benches/end_to_end.py [--cli PATH] [--pages 10,100,1000,3000] [--runs 3] [--keep DIR]
                          [--mix varied|prose] [--no-libreoffice]

Two documents mixes: "varied" (prose, bulleted and numbered lists, a table every third page
and a picture every fifth) and "prose" (three paragraphs of about 150 words a page with bold
and italic runs, a heading every 30 paragraphs and a 6 by 4 table every 45). Each job runs
--runs times; the table shows the median wall time and the largest peak resident memory.
LibreOffice (`soffice --headless --convert-to pdf`, with a profile folder of its own) runs
once per size; the last column is its time over ours for the same conversion. The documents
are written with python-docx (a test peer set up by scripts/setup) into a temporary folder,
or into --keep DIR to look at them afterwards. Each document is calibrated: its amount of
content is scaled until scrivano-cli lays it out to the page count it is named for (within
half a per cent), and the table prints the laid-out count beside the figures.
"""
import argparse
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import zlib

from measure import measure

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

WORDS = ("the layout engine breaks paragraphs into lines and pages while shaping every run of text "
         "with fonts found through family resolution fallback tables a document opens quickly "
         "editing one word touches only its own paragraph because the cache keeps others").split()


class Prose:
    """Deterministic sentences from a small word list."""

    def __init__(self):
        self.seed = 0x9E3779B97F4A7C15

    def sentence(self, min_chars):
        out = []
        size = 0
        while size < min_chars:
            self.seed ^= (self.seed << 13) & 0xFFFFFFFFFFFFFFFF
            self.seed ^= self.seed >> 7
            self.seed ^= (self.seed << 17) & 0xFFFFFFFFFFFFFFFF
            word = WORDS[self.seed % len(WORDS)]
            out.append(word)
            size += len(word) + 1
        text = " ".join(out)
        return text[0].upper() + text[1:] + "."


def png(width, height):
    """A small RGB gradient as PNG bytes."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\x00" + bytes(v for x in range(width) for v in (x * 255 // width, y * 255 // height, 128))
                    for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def add_table(d, prose, rows, cols):
    """A grid table of short sentences."""
    table = d.add_table(rows=rows, cols=cols)
    table.style = "Table Grid"
    for row in table.rows:
        for cell in row.cells:
            cell.text = prose.sentence(20)


def make_document(units, path, picture):
    """Units of about one page of US Letter: prose, a bulleted and a numbered list; a table
    every third unit and a picture every fifth."""
    import docx
    from docx.shared import Inches
    prose = Prose()
    d = docx.Document()
    d.add_heading("Generated document of %d units" % units, 0)
    for page in range(units):
        if page % 10 == 0:
            d.add_heading("Chapter %d" % (page // 10 + 1), 1)
        for _ in range(4):
            d.add_paragraph(prose.sentence(600))
        for _ in range(3):
            d.add_paragraph(prose.sentence(60), style="List Bullet")
        for _ in range(3):
            d.add_paragraph(prose.sentence(60), style="List Number")
        if page % 3 == 2:
            add_table(d, prose, 5, 3)
        if page % 5 == 4:
            d.add_picture(picture, width=Inches(1.5))
    d.save(path)


def make_prose_document(units, path, picture):
    """Long prose: three paragraphs of about 150 words per unit, some words bold or italic, a
    heading every 30 paragraphs and a 6 by 4 table every 45."""
    import docx
    prose = Prose()
    d = docx.Document()
    d.add_heading("Generated document of %d units" % units, 0)
    for i in range(3 * units):
        if i % 30 == 0:
            d.add_heading("Chapter %d" % (i // 30 + 1), 1)
        paragraph = d.add_paragraph()
        for k in range(10):
            run = paragraph.add_run(prose.sentence(90) + " ")
            run.bold = k == 3
            run.italic = k == 7
        if i % 45 == 44:
            add_table(d, prose, 6, 4)
    d.save(path)


MIXES = {"varied": make_document, "prose": make_prose_document}


def run(cli, args, cwd):
    """Wall seconds and peak resident memory (MiB) of one run; fails loudly on an error."""
    status, err, seconds, peak = measure(cli, args, cwd)
    if status != 0:
        sys.exit("%s %s failed: %s" % (cli, " ".join(args), err))
    return seconds, peak


def page_count(cli, name, cwd):
    out = subprocess.run([cli, "info", name], cwd=cwd, capture_output=True, check=True, text=True).stdout
    import json
    return json.loads(out).get("pages")


def calibrated_document(cli, mix, pages, folder, name, picture):
    """Writes the document of the mix that lays out to `pages` pages (within half a per cent,
    at least one page), scaling its units by the pages it gave; answers (pages, units)."""
    units = pages
    path = os.path.join(folder, name)
    for _ in range(6):
        MIXES[mix](units, path, picture)
        laid_out = page_count(cli, name, folder)
        if abs(laid_out - pages) <= max(1, pages // 200) or units == 1:
            break
        units = max(1, round(units * pages / laid_out))
    return laid_out, units


JOBS = [
    ("open and text", lambda f: ["text", f]),
    ("open and lay out (info)", lambda f: ["info", f]),
    ("convert to .pdf", lambda f: ["convert", f, "out.pdf"]),
    ("render page 1 at scale 2", lambda f: ["render", f, "out.png", "--page", "1", "--scale", "2"]),
    ("convert to .docx", lambda f: ["convert", f, "out.docx"]),
    ("convert to .json", lambda f: ["convert", f, "out.json"]),
]

BUDGETS = {
    "open and lay out (info)": "1,000 pages < 0.5 s",
    "convert to .pdf": "1,000 pages <= 120 MB, 3,000 <= 180 MB; linear; >= 60x LibreOffice",
    "render page 1 at scale 2": "PNG page at scale 2 < 10 ms (page only)",
}

PDF_JOB = "convert to .pdf"
LIBREOFFICE_JOB = "LibreOffice convert to .pdf"


def libreoffice(name, folder):
    """Wall seconds and peak MiB of LibreOffice converting the .docx to PDF in a folder of its
    own, with its own profile so that no other instance is joined; None when it failed."""
    out = os.path.join(folder, "libreoffice")
    os.makedirs(out, exist_ok=True)
    profile = "file://" + os.path.join(folder, "libreoffice-profile")
    args = ["-env:UserInstallation=" + profile, "--headless", "--convert-to", "pdf", "--outdir", out, name]
    status, err, seconds, peak = measure("soffice", args, folder)
    pdf = os.path.join(out, os.path.splitext(os.path.basename(name))[0] + ".pdf")
    if status != 0 or not os.path.exists(pdf):
        print("LibreOffice failed on %s: %s" % (name, err), file=sys.stderr)
        return None
    return seconds, peak


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cli", default=os.path.join(ROOT, "build", "apps", "scrivano-cli", "scrivano-cli"))
    parser.add_argument("--pages", default="10,100,1000,3000")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--keep")
    parser.add_argument("--mix", choices=sorted(MIXES), default="varied")
    parser.add_argument("--no-libreoffice", action="store_true")
    args = parser.parse_args()
    cli = os.path.abspath(args.cli)
    if not os.access(cli, os.X_OK):
        sys.exit("no program at %s (build it first)" % cli)
    sizes = [int(p) for p in args.pages.split(",")]

    folder = args.keep or tempfile.mkdtemp(prefix="end_to_end_")
    os.makedirs(folder, exist_ok=True)
    picture = os.path.join(folder, "picture.png")
    with open(picture, "wb") as f:
        f.write(png(96, 64))

    results = {}  # (job, pages) -> (median seconds, peak MiB)
    laid_out = {}
    jobs = list(JOBS)
    if not args.no_libreoffice:
        jobs.append((LIBREOFFICE_JOB, None))
    for pages in sizes:
        name = "%s_%d.docx" % (args.mix, pages)
        laid_out[pages] = calibrated_document(cli, args.mix, pages, folder, name, picture)
        for job, make_args in JOBS:
            times, peaks = [], []
            for _ in range(args.runs):
                seconds, peak = run(cli, make_args(name), folder)
                times.append(seconds)
                peaks.append(peak)
            results[(job, pages)] = (statistics.median(times), max(peaks))
        if not args.no_libreoffice:
            measured = libreoffice(name, folder)
            if measured:
                results[(LIBREOFFICE_JOB, pages)] = measured

    header = ["job"] + ["%d pages (%d laid out, %d units)" % ((p,) + laid_out[p]) for p in sizes] + ["growth", "budget"]
    rows = []
    for job, _ in jobs:
        cells = ["%.3f s, %.0f MB" % results[(job, p)] if (job, p) in results else "-" for p in sizes]
        # Time growth between neighbouring sizes: near the ratio of pages means linear cost.
        growth = ", ".join("x%.1f (%d to %d)" % (results[(job, b)][0] / results[(job, a)][0], a, b)
                           for a, b in zip(sizes, sizes[1:]) if (job, a) in results and (job, b) in results)
        rows.append([job] + cells + [growth, BUDGETS.get(job, "")])
    if not args.no_libreoffice:
        # How many times longer LibreOffice takes for the same conversion.
        cells = ["x%.1f" % (results[(LIBREOFFICE_JOB, p)][0] / results[(PDF_JOB, p)][0])
                 if (LIBREOFFICE_JOB, p) in results else "-" for p in sizes]
        rows.append(["LibreOffice time / ours (.pdf)"] + cells + ["", ">= x60 at 1,000 pages"])
    widths = [max(len(r[i]) for r in [header] + rows) for i in range(len(header))]
    print("| " + " | ".join(h.ljust(w) for h, w in zip(header, widths)) + " |")
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print("| " + " | ".join(c.ljust(w) for c, w in zip(r, widths)) + " |")
    print("\n(median of %d runs; memory is the peak resident size of the largest run; documents in %s)"
          % (args.runs, folder))


if __name__ == "__main__":
    main()
