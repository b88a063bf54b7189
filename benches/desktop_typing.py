#!/usr/bin/python3
"""Times the desktop program's frames after a keystroke in the middle of a long document: the
real halcyon-write on a virtual X server of its own, driven through its control channel, one
typed character at a time, each frame's drawing step read from the program's log.

    benches/desktop_typing.py [--program PATH] [--pages 821] [--keys 60] [--keep DIR]
                              [--document FILE ...] [--page N] [--one-page] [--perf SECONDS]

The document is the end-to-end benchmark's "varied" mix (prose, lists, a table every third
page and a picture every fifth) calibrated with scrivano-cli to the page count asked for, or
each --document given. With --one-page a one-page document of the same mix runs beside them,
for the ratio of the frames. Every document gets a program of its own, all started together;
the keys go to them in turns of ten, so that each document's figures come from the same
stretch of time on a busy machine. The caret goes to the start of page --page ("edit.goto"),
or without it to a paragraph in the middle; each character is injected
as typed text ("ui.text"), and the next one follows once the frames it caused are drawn: the
frame that takes the key (the command and the layout after it) and the one that draws the
page's picture anew. The program logs every frame that ran commands or drew page pictures
("scrivano::ui::frame" at debug level) with the time of its drawing step ("perf.frameMs" of
that frame); the table gives the median, the 95th percentile and the largest of those frames,
of each kind, and of each keystroke's frames together, against the budget (8 ms median, 16 ms
p95, and with a one-page document at most twice its median). The rest of a frame, handing the
drawing to OpenGL (Mesa's software renderer under Xvfb), is outside the drawing step. With
--perf the interface thread of the first document's program is profiled with `perf record`
while that many seconds of characters are typed, and the report's top entries printed.
"""
import argparse
import json
import os
import re
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "benches"))

import end_to_end  # noqa: E402  (the generated documents)


class Control:
    """One authorized connection to the program's control channel."""

    def __init__(self, port, key):
        self.sock = socket.create_connection(("127.0.0.1", port))
        self.stream = self.sock.makefile("rwb")
        self.next_id = 0
        self.call("auth", {"key": key})

    def call(self, method, params=None):
        self.next_id += 1
        line = json.dumps({"id": self.next_id, "method": method, "params": params or {}})
        self.stream.write(line.encode() + b"\n")
        self.stream.flush()
        reply = json.loads(self.stream.readline())
        if not reply.get("ok"):
            raise RuntimeError("%s failed: %s" % (method, reply.get("error")))
        return reply.get("result")

    def execute(self, command, params=None):
        return self.call("engine.execute", {"command": command, "params": params or {}})


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_xvfb():
    """A virtual X server on a free display; (process, display)."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 1)
        if not chunk:
            break
        number += chunk
    os.close(read)
    return server, ":" + number.decode().strip()


def wait_for(what, done, seconds=120):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = done()
        if value:
            return value
        time.sleep(0.05)
    sys.exit("gave up waiting for " + what)


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


FRAME_RECORD = re.compile(r"scrivano::ui::frame: drawn in ([0-9.]+) ms: ([0-9]+) commands, ([0-9]+) page pictures")


class FrameLog:
    """The frames that ran commands or drew page pictures, as the program logs them on its
    standard error: (drawing milliseconds, commands, pictures) each."""

    def __init__(self, path):
        self.path = path
        self.seen = 0

    def new_frames(self):
        with open(self.path, errors="replace") as f:
            lines = f.read().splitlines()
        frames = [(float(m.group(1)), int(m.group(2)), int(m.group(3)))
                  for m in map(FRAME_RECORD.search, lines[self.seen:]) if m]
        self.seen = len(lines)
        return frames


def type_and_measure(control, log, count):
    """Types `count` characters one by one, each once the frames of the last one are drawn: the
    frame that took the character (command, layout) and the frame that drew the page's picture
    anew. Answers the frames of each keystroke."""
    log.new_frames()
    keystrokes = []
    for i in range(count):
        control.call("ui.text", {"text": "x" if i % 8 else " "})
        frames = wait_for("the frame of keystroke %d" % i, log.new_frames)
        # The page's picture is drawn in a frame of its own after the one that took the key.
        deadline = time.monotonic() + 1
        while not any(pictures for _, _, pictures in frames) and time.monotonic() < deadline:
            time.sleep(0.01)
            frames += log.new_frames()
        time.sleep(0.05)
        frames += log.new_frames()
        keystrokes.append(frames)
    return keystrokes


class Running:
    """One document open in a program of its own, on a virtual X server of its own."""

    def __init__(self, args, document, folder):
        self.document = document
        self.server, display = start_xvfb()
        self.program = None
        port = free_port()
        config = os.path.join(folder, "config")
        os.makedirs(config, exist_ok=True)
        env = dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=config, HALCYON_WRITE_NO_PREFS="1",
                   SPDLOG_LEVEL="warn,scrivano::ui::frame=debug")
        stderr = os.path.join(folder, "stderr.txt")
        self.program = subprocess.Popen([args.program, "--control", str(port), document], env=env,
                                        stdout=subprocess.DEVNULL, stderr=open(stderr, "w"))
        self.log = FrameLog(stderr)
        self.port = port
        self.key_file = os.path.join(config, "Halcyon Dovud", "control-key.local-%d" % port)
        self.control = None
        self.pages = 0
        self.keystrokes = []

    def connect(self, page):
        wait_for("the control key", lambda: os.path.exists(self.key_file) and os.path.getsize(self.key_file) >= 64)
        self.control = Control(self.port, open(self.key_file).read().strip())
        self.pages = wait_for("the pages", lambda: len(self.control.call("ui.inspect")["pages"]) or None)
        self.control.call("ui.focus")
        if page:
            self.control.execute("edit.goto", {"page": min(page, self.pages)})
        else:
            # The caret at the start of a paragraph in the middle of the body.
            blocks = self.control.execute("file.info")["paragraphs"]
            for index in range(blocks // 2, blocks):
                reply = self.control.execute("caret.set", {"pos": {"story": "body", "path": [index], "off": 0}})
                if reply["focus"]["path"] == [index]:
                    break

    def stop(self):
        if self.program:
            self.program.kill()
            self.program.wait()
        self.server.terminate()
        self.server.wait()


def report(running, one_page):
    keystrokes = running.keystrokes
    frames = [ms for frames in keystrokes for ms, _, _ in frames]
    rows = [("every frame", frames),
            ("frame taking the key", [ms for frames in keystrokes for ms, commands, _ in frames if commands]),
            ("frame drawing the page", [ms for frames in keystrokes for ms, commands, pictures in frames
                                        if pictures and not commands]),
            ("keystroke (its frames)", [sum(ms for ms, _, _ in frames) for frames in keystrokes])]
    print("%s: %d pages; %d keystrokes, %d frames" % (os.path.basename(running.document), running.pages,
                                                     len(keystrokes), len(frames)))
    print("%-26s %9s %9s %9s" % ("ms (drawing step)", "median", "p95", "max"))
    for label, values in rows:
        if values:
            print("%-26s %9.2f %9.2f %9.2f" % (label, statistics.median(values), percentile(values, 95),
                                               max(values)))
    if one_page and one_page is not running and frames and one_page.keystrokes:
        base = statistics.median([ms for frames in one_page.keystrokes for ms, _, _ in frames])
        print("every frame's median over the one-page document's: %.2fx (budget: at most 2x)"
              % (statistics.median(frames) / base if base else float("inf")))
    print()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default=os.path.join(ROOT, "build/apps/halcyon-write/halcyon-write"))
    parser.add_argument("--cli", default=os.path.join(ROOT, "build/apps/scrivano-cli/scrivano-cli"))
    parser.add_argument("--pages", type=int, default=821)
    parser.add_argument("--keys", type=int, default=60)
    parser.add_argument("--document", action="append", default=[])
    parser.add_argument("--page", type=int, default=0)
    parser.add_argument("--one-page", action="store_true")
    parser.add_argument("--keep")
    parser.add_argument("--perf", type=float, default=0)
    args = parser.parse_args()

    folder = args.keep or tempfile.mkdtemp(prefix="desktop_typing_")
    os.makedirs(folder, exist_ok=True)
    documents = list(args.document)
    generated = [args.pages] if not documents else []
    if args.one_page:
        generated.append(1)
    if generated:
        picture = os.path.join(folder, "picture.png")
        with open(picture, "wb") as f:
            f.write(end_to_end.png(200, 120))
    one_page_document = None
    for pages in generated:
        name = "varied_%d.docx" % pages
        laid_out, _ = end_to_end.calibrated_document(args.cli, "varied", pages, folder, name, picture)
        documents.append(os.path.join(folder, name))
        if pages == 1:
            one_page_document = documents[-1]
        print("document: %s, %d pages laid out" % (documents[-1], laid_out))

    runs = []
    try:
        for i, document in enumerate(documents):
            own = os.path.join(folder, "program-%d" % i)
            os.makedirs(own, exist_ok=True)
            runs.append(Running(args, document, own))
        for running in runs:
            # The one-page document has no page of that number: its caret stays at the start.
            running.connect(args.page if running.document != one_page_document else 0)
        time.sleep(1)
        for running in runs:
            type_and_measure(running.control, running.log, 5)  # the first keystrokes warm the caches up

        if args.perf > 0:
            first = runs[0]
            data = os.path.join(folder, "perf.data")
            # The interface thread only (its id is the process's), with the callers of each sample.
            recorder = subprocess.Popen(["perf", "record", "-F", "1000", "--call-graph", "dwarf,16384", "-o", data,
                                         "-t", str(first.program.pid)], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
            time.sleep(0.5)
            type_and_measure(first.control, first.log, max(1, int(args.perf / 0.1)))
            recorder.send_signal(2)
            recorder.wait()
            top = subprocess.run(["perf", "report", "-i", data, "--children", "--no-inline", "--percent-limit", "2",
                                  "--stdio", "-g", "none", "--sort", "sym"], capture_output=True, text=True).stdout
            print("\n".join(line for line in top.splitlines() if line and not line.startswith("#")))

        # The documents take their keys in turns, so a busy stretch of the machine falls on all.
        left = args.keys
        while left > 0:
            turn = min(10, left)
            for running in runs:
                running.keystrokes += type_and_measure(running.control, running.log, turn)
            left -= turn
        one_page = next((r for r in runs if r.document == one_page_document), None)
        for running in runs:
            report(running, one_page)
        print("budget: every frame median <= 8, p95 <= 16")
    finally:
        for running in runs:
            running.stop()
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
