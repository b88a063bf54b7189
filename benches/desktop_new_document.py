#!/usr/bin/python3
"""The desktop program's memory after a long document is replaced by a new one: the real
halcyon-write on a virtual X server of its own, driven through its control channel.

    benches/desktop_new_document.py [--program PATH] [--document FILE] [--pages-at-least N]
                                    [--keep DIR]

Two programs run one after the other. The first starts on an empty document and gives the
fresh figure. The second opens the document (the corpus's 804-page .odt unless --document
says otherwise), lays it out, pages to its end with Ctrl+End, then takes "file.new" (a new
document in the same window, as Ctrl+N makes one only in a window of its own over a document
with content); its figures are read once the pages are drawn, after the
end is reached and after the new document. Each figure waits for the resident memory to hold
still for two seconds. The table gives VmRSS and, from smaps_rollup, the anonymous and the
file-backed resident memory in MiB; the last row is the new document's excess over the fresh
start. File-backed pages (program code, mapped font files) are clean: the system may drop them.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "benches"))

import desktop_typing  # noqa: E402  (the control channel, the X server)

DEFAULT_DOCUMENT = os.path.join(ROOT, "..", "shared", "fixtures", "corpus", "odftoolkit", "xslt-runner", "src",
                                "test", "resources", "odf12", "OpenDocument-v1.2-os-part1.odt")


def memory(pid):
    """(VmRSS, anonymous, file-backed) resident memory in MiB."""
    with open("/proc/%d/status" % pid) as status:
        rss = next(int(line.split()[1]) for line in status if line.startswith("VmRSS:"))
    anonymous = 0
    with open("/proc/%d/smaps_rollup" % pid) as rollup:
        for line in rollup:
            if line.startswith("Anonymous:"):
                anonymous = int(line.split()[1])
    return rss / 1024, anonymous / 1024, (rss - anonymous) / 1024


def settled(pid, seconds=2.0, limit=120):
    """The memory once VmRSS has held within 1 MiB for `seconds`."""
    deadline = time.monotonic() + limit
    last = memory(pid)
    since = time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.25)
        now = memory(pid)
        if abs(now[0] - last[0]) > 1:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= seconds:
            return now
    return memory(pid)


class Program:
    """halcyon-write with a control channel, on a virtual X server of its own."""

    def __init__(self, program, folder, document=None):
        self.server, display = desktop_typing.start_xvfb()
        port = desktop_typing.free_port()
        config = os.path.join(folder, "config")
        os.makedirs(config, exist_ok=True)
        env = dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=config, HALCYON_WRITE_NO_PREFS="1")
        self.process = subprocess.Popen([program, "--control", str(port)] + ([document] if document else []),
                                        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        key_file = os.path.join(config, "Halcyon Dovud", "control-key.local-%d" % port)
        desktop_typing.wait_for("the control key", lambda: os.path.exists(key_file) and os.path.getsize(key_file) >= 64)
        self.control = desktop_typing.Control(port, open(key_file).read().strip())
        self.control.call("ui.focus")

    def pages(self):
        return len(self.control.call("ui.inspect")["pages"])

    def stop(self):
        self.process.kill()
        self.process.wait()
        self.server.terminate()
        self.server.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default=os.path.join(ROOT, "build", "apps", "halcyon-write", "halcyon-write"))
    parser.add_argument("--document", default=DEFAULT_DOCUMENT)
    parser.add_argument("--pages-at-least", type=int, default=2, help="pages the document must lay out to")
    parser.add_argument("--keep", help="keep the programs' folders here")
    args = parser.parse_args()
    if not os.path.exists(args.document):
        sys.exit("no document at " + args.document)
    folder = args.keep or tempfile.mkdtemp(prefix="desktop-new-document-")
    rows = []
    try:
        fresh = Program(args.program, os.path.join(folder, "fresh"))
        try:
            desktop_typing.wait_for("the page", lambda: fresh.pages() == 1)
            rows.append(("fresh start", settled(fresh.process.pid)))
        finally:
            fresh.stop()

        long = Program(args.program, os.path.join(folder, "long"), args.document)
        try:
            pages = desktop_typing.wait_for("the pages", lambda: long.pages() >= args.pages_at_least and long.pages())
            rows.append(("%d pages opened" % pages, settled(long.process.pid)))
            long.control.call("ui.key", {"key": "End", "ctrl": True})
            rows.append(("at its end (Ctrl+End)", settled(long.process.pid)))
            long.control.execute("file.new")
            desktop_typing.wait_for("the new document", lambda: long.pages() == 1)
            rows.append(("new document (file.new)", settled(long.process.pid)))
        finally:
            long.stop()
    finally:
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)

    print("%s" % os.path.basename(args.document))
    print("%-26s %9s %9s %9s" % ("MiB", "VmRSS", "anonymous", "file"))
    for name, (rss, anonymous, mapped) in rows:
        print("%-26s %9.1f %9.1f %9.1f" % (name, rss, anonymous, mapped))
    excess = [after - before for after, before in zip(rows[-1][1], rows[0][1])]
    print("%-26s %9.1f %9.1f %9.1f" % ("new document - fresh", *excess))


if __name__ == "__main__":
    main()
