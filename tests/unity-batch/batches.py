#!/usr/bin/env python3
"""Runs the batching program on small source trees and checks where each file lands.

usage: batches.py UNITY_BATCH
"""
import pathlib
import subprocess
import sys
import tempfile
import unittest

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else "unity_batch"


def run_batching(files, batch_count, order):
    """Writes `files` (path -> text) below a fresh source folder, batches the sources named in
    `order` and answers (the text of each batch, the text of each stub, the depfile's text)."""
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        src = root / "src"
        for path, text in files.items():
            (src / path).parent.mkdir(parents=True, exist_ok=True)
            (src / path).write_text(text)
        batches = [root / "out" / f"m_0_{i}.cpp" for i in range(1, batch_count + 1)]
        pairs = []
        for source in order:
            pairs += [source, str(root / "out" / "alone" / source)]
        depfile = root / "out" / "m_0.d"
        subprocess.run([PROGRAM, str(src), str(depfile), str(batch_count), *map(str, batches), *pairs],
                       check=True)
        batch_texts = [b.read_text() for b in batches]
        stub_texts = {s: (root / "out" / "alone" / s).read_text() for s in order}
        return batch_texts, stub_texts, depfile.read_text()


def included(text):
    return [line.split("<")[1].rstrip(">") for line in text.splitlines() if line.startswith("#include")]


class Batches(unittest.TestCase):
    def test_a_file_reaching_a_header_with_plain_macros_ends_its_batch(self):
        # a.cpp reaches <X11/Xlib.h> (which defines None, Bool, Status) through two project
        # headers; b.cpp, after it, must not compile behind those macros.
        files = {
            "m/a.cpp": '#include "m/window.h"\nint a() { return 1; }\n',
            "m/window.h": '#pragma once\n#include "m/platform.h"\n',
            "m/platform.h": "#pragma once\n#include <X11/Xlib.h>\n",
            "m/b.cpp": "#include <vector>\nint b() { return 2; }\n",
        }
        batch_texts, stubs, depfile = run_batching(files, 1, ["m/a.cpp", "m/b.cpp"])
        self.assertEqual(included(batch_texts[0]), ["m/a.cpp"])
        self.assertEqual(included(stubs["m/b.cpp"]), ["m/b.cpp"])  # compiled on its own
        self.assertIn("m/window.h", depfile)
        self.assertIn("m/platform.h", depfile)

    def test_files_reaching_only_tidy_libraries_share_a_batch(self):
        files = {
            "m/a.cpp": '#include "m/text.h"\nint a() { return 1; }\n',
            "m/text.h": "#pragma once\n#include <fmt/format.h>\n#include <unistd.h>\n#include <string>\n",
            "m/b.cpp": '#include "m/text.h"\nint b() { return 2; }\n',
        }
        batch_texts, stubs, _ = run_batching(files, 1, ["m/a.cpp", "m/b.cpp"])
        self.assertEqual(included(batch_texts[0]), ["m/a.cpp", "m/b.cpp"])
        self.assertEqual(included(stubs["m/a.cpp"]), [])

    def test_files_whose_names_could_meet_go_to_different_batches(self):
        files = {
            "m/a.cpp": "namespace {\nint helper() { return 1; }\n}  // namespace\nint a() { return helper(); }\n",
            "m/b.cpp": "namespace {\nint helper() { return 2; }\n}  // namespace\nint b() { return helper(); }\n",
            "m/c.cpp": "int c() { return 3; }\n",
        }
        batch_texts, _, _ = run_batching(files, 2, ["m/a.cpp", "m/b.cpp", "m/c.cpp"])
        self.assertEqual(included(batch_texts[0]), ["m/a.cpp", "m/c.cpp"])
        self.assertEqual(included(batch_texts[1]), ["m/b.cpp"])

    def test_headers_including_each_other_are_read_once(self):
        files = {
            "m/a.cpp": '#include "m/x.h"\nint a() { return 1; }\n',
            "m/x.h": '#pragma once\n#include "m/y.h"\n',
            "m/y.h": '#pragma once\n#include "m/x.h"\n#include <SDL.h>\n',
            "m/b.cpp": "int b() { return 2; }\n",
        }
        batch_texts, stubs, _ = run_batching(files, 1, ["m/a.cpp", "m/b.cpp"])
        self.assertEqual(included(batch_texts[0]), ["m/a.cpp"])
        self.assertEqual(included(stubs["m/b.cpp"]), ["m/b.cpp"])


if __name__ == "__main__":
    unittest.main()
