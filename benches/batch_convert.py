#!/usr/bin/python3
"""Converts many real documents to PDF in one call and reports files per second beside the
two ways a converter's user does it today: a loop of single conversions run side by side
(`xargs -P`) and LibreOffice's one call (`soffice --headless --convert-to pdf --outdir`).

    benches/batch_convert.py [--cli PATH] [--files 1000] [--jobs N] [--corpus DIR]
                             [--no-libreoffice] [--keep DIR]

The documents are the .docx files of the corpus folder (default: ../shared/fixtures/corpus
beside the checkout) of at most 512 KB, copied under distinct names until there are --files
of them. Each way writes into a folder of its own; the table shows its wall time, files per
second, peak resident memory, the CPU time it used over its wall time (how many cores it kept
busy) and how many PDFs it wrote.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TIME = "/usr/bin/time"


def documents(corpus, count, folder):
    found = []
    for top, _, names in os.walk(corpus):
        for name in sorted(names):
            path = os.path.join(top, name)
            if name.lower().endswith(".docx") and os.path.getsize(path) <= 512 * 1024:
                found.append(path)
    found.sort()
    if not found:
        sys.exit("batch_convert: no .docx files under " + corpus)
    made = []
    for i in range(count):
        target = os.path.join(folder, "doc%04d.docx" % i)
        shutil.copyfile(found[i % len(found)], target)
        made.append(target)
    return made


def timed(command, cwd):
    """(wall seconds, peak MiB, CPU seconds) of one shell command, with GNU time."""
    with tempfile.NamedTemporaryFile("r", suffix=".time") as report:
        start = time.perf_counter()
        subprocess.run([TIME, "-f", "%M %U %S", "-o", report.name, "sh", "-c", command], cwd=cwd,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wall = time.perf_counter() - start
        fields = report.read().split()
    peak, user, system = (fields[-3:] if len(fields) >= 3 else ("0", "0", "0"))
    return wall, int(peak) / 1024.0, float(user) + float(system)


def written(folder):
    return sum(1 for name in os.listdir(folder) if name.endswith(".pdf")) if os.path.isdir(folder) else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--cli", default=os.path.join(ROOT, "build", "apps", "scrivano-cli", "scrivano-cli"))
    ap.add_argument("--files", type=int, default=1000)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--corpus", default=os.path.join(ROOT, "..", "shared", "fixtures", "corpus"))
    ap.add_argument("--no-libreoffice", action="store_true")
    ap.add_argument("--keep")
    args = ap.parse_args()
    cli = os.path.abspath(args.cli)

    work = args.keep or tempfile.mkdtemp(prefix="batch-convert-")
    inputs = os.path.join(work, "in")
    os.makedirs(inputs, exist_ok=True)
    documents(args.corpus, args.files, inputs)
    rows = []

    out = os.path.join(work, "one-call")
    rows.append(("scrivano-cli, one call", out,
                 timed("'%s' convert --to pdf --quiet --overwrite --jobs %d --outdir '%s' in/*.docx" % (cli, args.jobs, out),
                       work)))
    out = os.path.join(work, "xargs")
    os.makedirs(out, exist_ok=True)
    rows.append(("scrivano-cli, xargs -P %d" % args.jobs, out,
                 timed("ls in/*.docx | xargs -P %d -I{} sh -c '\"%s\" convert \"$1\" \"%s/$(basename \"$1\" .docx).pdf\"' _ {}"
                       % (args.jobs, cli, out), work)))
    if not args.no_libreoffice and shutil.which("soffice"):
        out = os.path.join(work, "libreoffice")
        profile = "file://" + os.path.join(work, "lo-profile")
        rows.append(("LibreOffice, one call", out,
                     timed("soffice -env:UserInstallation=%s --headless --convert-to pdf --outdir '%s' in/*.docx"
                           % (profile, out), work)))

    print("%d documents (%s)" % (args.files, args.corpus))
    print("%-28s %9s %11s %10s %7s %7s" % ("", "seconds", "files/s", "peak MiB", "cores", "PDFs"))
    for name, folder, (wall, peak, cpu) in rows:
        print("%-28s %9.2f %11.1f %10.0f %7.1f %7d" % (name, wall, args.files / wall, peak, cpu / wall, written(folder)))
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
